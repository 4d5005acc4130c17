/*
 * Checks how the typed attribute readers treat absent, empty, malformed and out-of-range texts, by
 * giving them an element built from a snippet of attributes. The numeric readers return the
 * caller's default whenever the text does not parse as a whole, while the boolean and string
 * readers use it only when the attribute is absent.
 */
#include "core/DomAttributes.h"
#include "DefinitionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::elementOf;

class DomAttributes : public ::testing::Test
{
protected:
    QDomElement element(const char* attributes)
    {
        return elementOf(document, QStringLiteral("<e %1/>").arg(QLatin1String(attributes)));
    }

    // Held by the fixture so that the document outlives the elements a test takes from it.
    QDomDocument document;
};

TEST_F(DomAttributes, IntegersFallBackToTheDefaultAndFollowTheBase)
{
    // Each call passes 1 as the default. Base 0 takes the base from the prefix, so 010 gives 8
    // there and 10 in base 10; 4294967296 is 2 to the 32nd and does not fit an int.
    const struct {
        const char* attributes;
        int base;
        int value;
    } cases[] = {
        {"", 10, 1},          {"a='7'", 10, 7},      {"a=''", 10, 1},      {"a='0x10'", 10, 1},
        {"a='0x10'", 0, 16},  {"a='010'", 0, 8},     {"a='010'", 10, 10},  {"a='-4'", 10, -4},
        {"a='ff'", 16, 255},  {"a='1.5'", 10, 1},    {"a='4294967296'", 10, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(domAttributeInt(element(c.attributes), "a", 1, c.base), c.value) << c.attributes << " base " << c.base;
}

TEST_F(DomAttributes, UnsignedRefusesNegativeTexts)
{
    EXPECT_EQ(domAttributeUInt(element("a='-1'"), "a", 5, 10), 5u);
    EXPECT_EQ(domAttributeUInt(element("a='4294967295'"), "a", 5, 10), 4294967295u);
    EXPECT_EQ(domAttributeUInt(element("a='0xFF'"), "a", 5, 0), 255u);
    EXPECT_EQ(domAttributeUInt(element(""), "a", 5, 10), 5u);
}

TEST_F(DomAttributes, FloatsReadTheCLocale)
{
    EXPECT_FLOAT_EQ(domAttributeFloat(element("a='abc'"), "a", 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(domAttributeFloat(element("a='1e3'"), "a", 2.5f), 1000.0f);
    EXPECT_FLOAT_EQ(domAttributeFloat(element("a='-0.25'"), "a", 2.5f), -0.25f);
    EXPECT_FLOAT_EQ(domAttributeFloat(element("a='0,5'"), "a", 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(domAttributeFloat(element(""), "a", 2.5f), 2.5f);
}

TEST_F(DomAttributes, BooleansAreTheDefaultOnlyWhenAbsent)
{
    // The default is true, so a false result shows that the text was read and not skipped.
    const struct {
        const char* attributes;
        bool value;
    } cases[] = {
        {"", true},        {"a=''", false},    {"a='0'", false}, {"a='2'", true},
        {"a='TRUE'", true}, {"a='yes'", false}, {"a='false'", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(domAttributeBool(element(c.attributes), "a", true), c.value) << c.attributes;
}

TEST_F(DomAttributes, AnEmptyTextIsNotTheDefault)
{
    EXPECT_EQ(domAttributeString(element("a=''"), "a", "x"), "");
    EXPECT_EQ(domAttributeString(element("a='text'"), "a", "x"), "text");
    EXPECT_EQ(domAttributeString(element(""), "a", "x"), "x");
}

} // namespace
