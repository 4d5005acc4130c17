#include "definitions/QuembraPDFSection.h"
#include "DefinitionTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace zok;
using zok::testing::elementOf;
using zok::testing::fixtureText;

// Reads a group element whose content the test writes, as a group of path dev/g.
QuembraPDFGroup readGroup(const QString& content, bool save = false)
{
    QDomDocument document;
    const QDomElement element = elementOf(document, QStringLiteral("<Section name='g'>%1</Section>").arg(content));
    QuembraPDFGroup group;
    group.save = save;
    ExpansionBudget budget;
    EXPECT_TRUE(group.read(element, QStringLiteral("dev/g"), 3, budget));
    return group;
}

QuembraPDFParam readParam(const QString& attributes)
{
    const QuembraPDFGroup group = readGroup(QStringLiteral("<Param name='p' %1/>").arg(attributes));
    EXPECT_EQ(group.params.size(), 1u);
    return group.params.empty() ? QuembraPDFParam() : group.params.front();
}

TEST(QuembraParam, IntegerLimitsAndDefaultsByType)
{
    const struct {
        const char* attributes;
        bool isSigned;
        qint64 lower, upper, defaultValue;
        bool lowerGiven, upperGiven, defaultGiven;
    } cases[] = {
        {"type='i16' min='-' max='-'", true, -32768, 32767, 0, false, false, false},
        {"type='i8' min='-' max='-' def='-'", true, -128, 127, 0, false, false, false},
        {"type='i32' min='-' max='-' def='-5'", true, -2147483647LL - 1, 2147483647, -5, false, false, true},
        {"type='i8' min='-10' max='0x7f' def='abc'", true, -10, 127, 0, true, true, false},
        {"type='u8' def='0x10' min='-' max='-'", false, 0, 255, 16, false, false, true},
        {"type='u8' def='010'", false, 0, 0, 8, false, false, true},
        {"type='u8' def='-1'", false, 0, 0, 0, false, false, false},
        {"type='u16' min='-' max='-'", false, 0, 65535, 0, false, false, false},
        {"type='u32' min='1' max='-'", false, 1, 4294967295LL, 0, true, false, false},
        {"type='F32' min='-' max='-'", false, 0, 4294967295LL, 0, false, false, false},
        {"min='-' max='-'", false, 0, 4294967295LL, 0, false, false, false},
        {"type='c8' len='16' def='abc' min='-' max='-'", true, 32, 126, 32, false, false, true},
    };
    for (const auto& c : cases) {
        const QuembraPDFParam param = readParam(c.attributes);
        qint64 lower = 0, upper = 0, defaultValue = 0;
        if (c.isSigned) {
            qint32 l, u, d;
            EXPECT_TRUE(param.signedLimits(l, u, d)) << c.attributes;
            lower = l, upper = u, defaultValue = d;
        } else {
            quint32 l, u, d;
            EXPECT_EQ(param.unsignedLimits(l, u, d), param.type != 0) << c.attributes;
            lower = l, upper = u, defaultValue = d;
        }
        EXPECT_EQ(lower, c.lower) << c.attributes;
        EXPECT_EQ(upper, c.upper) << c.attributes;
        EXPECT_EQ(defaultValue, c.defaultValue) << c.attributes;
        EXPECT_EQ(param.lowerGiven, c.lowerGiven) << c.attributes;
        EXPECT_EQ(param.upperGiven, c.upperGiven) << c.attributes;
        EXPECT_EQ(param.defaultGiven, c.defaultGiven) << c.attributes;
    }
}

TEST(QuembraParam, FloatLimitsAndDefaults)
{
    const QuembraPDFParam open = readParam("type='float' min='-' max='-' def='-'");
    float lower, upper, defaultValue;
    ASSERT_TRUE(open.floatLimits(lower, upper, defaultValue));
    EXPECT_EQ(lower, -3.40282347e38f);
    EXPECT_EQ(upper, 3.40282347e38f);
    EXPECT_EQ(defaultValue, 0.0f);
    EXPECT_FALSE(open.lowerGiven || open.upperGiven || open.defaultGiven);

    const QuembraPDFParam given = readParam("type='f32' min='-1.5' max='2e1' def='0.25'");
    ASSERT_TRUE(given.floatLimits(lower, upper, defaultValue));
    EXPECT_FLOAT_EQ(lower, -1.5f);
    EXPECT_FLOAT_EQ(upper, 20.0f);
    EXPECT_FLOAT_EQ(defaultValue, 0.25f);
    EXPECT_TRUE(given.lowerGiven && given.upperGiven && given.defaultGiven);

    qint32 l, u, d;
    EXPECT_FALSE(given.signedLimits(l, u, d));
}

TEST(QuembraParam, IndexExpressionDefaultsInsideABand)
{
    const QuembraPDFGroup group = readGroup(
        "<band var='#' from='1' to='1'>"
        "<Param name='a#' type='float' pdef='\\I:1.5,2.5' def='9'/>"
        "<Param name='b#' type='float' pdef='x' def='9'/>"
        "</band>");
    ASSERT_EQ(group.params.size(), 2u);
    float lower, upper, defaultValue;
    group.params[0].floatLimits(lower, upper, defaultValue);
    EXPECT_FLOAT_EQ(defaultValue, 2.5f);
    EXPECT_TRUE(group.params[0].defaultGiven);
    group.params[1].floatLimits(lower, upper, defaultValue);
    EXPECT_EQ(defaultValue, 0.0f);
    EXPECT_FALSE(group.params[1].defaultGiven);
}

TEST(QuembraParam, SizesByTypeAndLength)
{
    const struct {
        const char* attributes;
        int type, len, valueSize, byteSize, maxLength;
    } cases[] = {
        {"type='c8' len='16' def='abc'", 1, 16, 1, 16, 15},
        {"type='u16' len='3'", 4, 3, 2, 6, 3},
        {"type='float' len='-'", 8, -1, 4, -1, -1},
        {"type='i32'", 7, 0, 4, 0, 0},
        {"type='F32' len='2'", 0, 2, 1, 2, 2},
        {"type='u8' len='x'", 2, 0, 1, 0, 0},
        {"type='i32' len='2147483647'", 7, 2147483647, 4, 2147483647, 2147483647},
        {"type='c8' len='-2147483648'", 1, -2147483647 - 1, 1, -1, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        const QuembraPDFParam param = readParam(c.attributes);
        EXPECT_EQ(param.type, c.type) << c.attributes;
        EXPECT_EQ(param.len, c.len) << c.attributes;
        EXPECT_EQ(param.valueSize(), c.valueSize) << c.attributes;
        EXPECT_EQ(param.byteSize(), c.byteSize) << c.attributes;
        EXPECT_EQ(param.maxLength(), c.maxLength) << c.attributes;
    }
    EXPECT_EQ(readParam("type='c8' len='16' def='abc'").defaultText, "abc");
}

TEST(QuembraParam, AttributesOfARecord)
{
    const QuembraPDFParam param =
        readParam("hrname='Gain' unit='DB' enum='4' save='1' resol='0.1' min='a' max='b' type='i8'");
    EXPECT_EQ(param.path, "dev/g/p");
    EXPECT_EQ(param.hrname, "Gain");
    EXPECT_EQ(param.unit, 13);
    EXPECT_EQ(param.enumType, 4);
    EXPECT_TRUE(param.save);
    EXPECT_EQ(param.valueStep.code, 2);
    EXPECT_EQ(param.version, 3);
    EXPECT_EQ(param.minText, "a");
    EXPECT_EQ(param.bandIndex, -1);
    EXPECT_FALSE(param.meter);

    const QuembraPDFParam defaults = readParam("version='x' enum='y' unit='furlong'");
    EXPECT_EQ(defaults.version, 3);
    EXPECT_EQ(defaults.enumType, -1);
    EXPECT_EQ(defaults.unit, 0);
    EXPECT_EQ(readParam("version='7'").version, 7);
}

TEST(QuembraGroup, BandsPostParamsAndTheGroupsSaveFlag)
{
    QDomDocument document;
    const QDomElement element = zok::testing::elementOf(document, fixtureText("quembra-group.xml"));
    ASSERT_FALSE(element.isNull());
    QuembraPDFGroup group;
    group.save = true;
    ExpansionBudget budget;
    ASSERT_TRUE(group.read(element.firstChildElement("Section"), "amp/eq", 1, budget));

    QStringList names;
    QList<int> bands;
    for (const auto& param : group.params) {
        names << param.name;
        bands << param.bandIndex;
    }
    EXPECT_EQ(names, (QStringList{"level", "ch1", "ch2", "gain1", "gain2", "gain3", "mute3", "temp", "open"}));
    EXPECT_EQ(bands, (QList<int>{-1, -1, -1, 1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(group.params[7].path, "amp/eq/temp");
    EXPECT_TRUE(group.params[7].meter);
    EXPECT_EQ(group.params[1].path, "amp/eq/ch1");
    for (const auto& param : group.params)
        EXPECT_TRUE(param.save) << param.name.toStdString();

    ASSERT_EQ(group.postParams.size(), 2u);
    EXPECT_EQ(group.postParams[0].name, "apply");
    EXPECT_EQ(group.postParams[0].id, 0);
    EXPECT_FALSE(group.postParams[0].save);
    EXPECT_EQ(group.postParams[1].name, "store3");

    // level 4, ch1 and ch2 1 each, three gains 4 each, mute 1, temp 2; post params
    // and the float whose length is open do not add, the open one takes one away.
    EXPECT_EQ(group.byteSize, 4 + 1 + 1 + 12 + 1 + 2 - 1);
}

TEST(QuembraGroup, AnEmptyBandAddsNothing)
{
    const QuembraPDFGroup group = readGroup("<band var='#' from='2' to='1'><Param name='g#'/></band>");
    EXPECT_TRUE(group.params.empty());
    const QuembraPDFGroup meterInBand = readGroup("<band var='#' from='1' to='2'><Meter name='m#'/></band>");
    EXPECT_TRUE(meterInBand.params.empty());
}

} // namespace
