/*
 * Checks how band and shelf parameters are turned into equaliser addresses, and how an enumeration
 * becomes a list of item ranges. An address joins a key, made of kind, subtype and index, with a
 * code for the value it stands for. The tests call the setters directly and compare the resulting
 * fields, including those left after a call with false.
 */
#include "devices/processor/services/EnumItemRanges.h"
#include "devices/processor/services/PParam.h"
#include "devices/processor/services/ParamAddress.h"
#include "devices/processor/services/tests/LabelledItems.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

using eq_data::FilterT;

TEST(ParamAddress, SetBuildsTheKeyOfTheBandKindOrTheEmptyAddress)
{
    ParamAddress address;
    address.set(true, 2, 5, FrequencyCode);
    EXPECT_TRUE(address.valid);
    EXPECT_EQ(address.key.kind(), eq_data::HPF);
    EXPECT_EQ(address.key.index(), 5u);
    EXPECT_EQ(address.code, FrequencyCode);

    // The same object is set again, so this also shows that nothing of the earlier address
    // survives: the key bits return to 0 and the code to GainCode.
    address.set(false, 2, 5, FrequencyCode);
    EXPECT_FALSE(address.valid);
    EXPECT_EQ(address.key.bits(), 0u);
    EXPECT_EQ(address.code, GainCode);
}

TEST(ParamAddress, ShelfAddressesTakeTheShelfOfTheirOrdinal)
{
    const struct
    {
        int ordinal;
        uint8_t kind;
        uint8_t subtype;
    } cases[] = {{0, eq_data::LSF, 2}, {1, eq_data::HSF, 2}, {4, eq_data::HSF, 4}, {6, eq_data::LSF, 3},
                 {8, eq_data::LSF, 5}, {9, eq_data::InvalidKind, 0}, {-1, eq_data::InvalidKind, 0}};
    // Even ordinals give LSF and odd ones HSF. Ordinals 9 and -1 lie outside the range and give
    // InvalidKind with subtype 0, yet the parameter still counts as bound and keeps index 3 and
    // SlopeCode.
    for (const auto& entry : cases) {
        PParam parameter;
        parameter.setShelfAddress(true, entry.ordinal, 3, SlopeCode);
        EXPECT_TRUE(parameter.eqBound) << entry.ordinal;
        EXPECT_EQ(parameter.eqKey.kind(), entry.kind) << entry.ordinal;
        EXPECT_EQ(parameter.eqKey.subtype(), entry.subtype) << entry.ordinal;
        EXPECT_EQ(parameter.eqKey.index(), 3u) << entry.ordinal;
        EXPECT_EQ(parameter.eqRole, SlopeCode) << entry.ordinal;
    }
    // Unlike ParamAddress::set, false here keeps the shelf of ordinal 1 and resets just the index
    // and the role.
    PParam cleared;
    cleared.setShelfAddress(false, 1, 3, SlopeCode);
    EXPECT_TRUE(cleared.eqBound);
    EXPECT_EQ(cleared.eqKey.kind(), eq_data::HSF);
    EXPECT_EQ(cleared.eqKey.index(), 0u);
    EXPECT_EQ(cleared.eqRole, GainCode);
}

TEST(EnumItemRanges, TheWholeEnumerationAsOneRun)
{
    testing::LabelledItems items({"a", "b", "c"});
    const EnumItemRanges all(&items);
    EXPECT_EQ(all.enumeration, &items);
    EXPECT_EQ(all.ranges, (QList<QPair<int, int>>{{0, 3}}));
    // A null enumeration still yields one run, an empty one, rather than an empty list.
    EXPECT_EQ(EnumItemRanges(nullptr).ranges, (QList<QPair<int, int>>{{0, 0}}));
}

} // namespace
} // namespace zok
