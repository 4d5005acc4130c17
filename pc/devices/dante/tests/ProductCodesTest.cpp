/*
 * Checks the table that converts product names to 64-bit codes and back.
 */
#include "definitions/ProductCodes.h"

#include <gtest/gtest.h>

using namespace zok;

TEST(ProductCodes, NamesAndCodesOfTheTableConvertBothWays)
{
    // A code is the name's ASCII bytes from the highest byte down, filled up with zeros: "LOSK" is
    // 4C 4F 53 4B and four zero bytes, while "KVQ7111D" uses all eight.
    const struct
    {
        const char* name;
        quint64 code;
    } rows[] = {
        {"LOSK", 0x4C4F534B00000000ull},
        {"KV72", 0x4B56373200000000ull},
        {"MIRT2", 0x4D49525432000000ull},
        {"KVQ7111D", 0x4B56513731313144ull},
        {"DRUP", 0x4452555000000000ull},
        {"ZPT72", 0x5A50543732000000ull},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(productCodeFromName(row.name), row.code);
        EXPECT_EQ(productNameFromCode(row.code), row.name);
    }
}

TEST(ProductCodes, NamesCompareWithoutCaseAndUnknownsGiveNothing)
{
    // A lower-case name yields the code of its upper-case row, not one packed from its own
    // letters.
    EXPECT_EQ(productCodeFromName("losk"), 0x4C4F534B00000000ull);
    EXPECT_EQ(productCodeFromName("kvq7217d"), 0x4B56513732313744ull);
    // The whole name must match, so a known name with one more character gives 0.
    EXPECT_EQ(productCodeFromName("LOSK2"), 0u);
    EXPECT_EQ(productCodeFromName(""), 0u);

    EXPECT_TRUE(productNameFromCode(0).isEmpty());
    EXPECT_TRUE(productNameFromCode(packedAsciiCode("ZOK")).isEmpty());
    // Upper-case rows only: the code of a lower-case text names no row.
    EXPECT_TRUE(productNameFromCode(packedAsciiCode("losk")).isEmpty());
}
