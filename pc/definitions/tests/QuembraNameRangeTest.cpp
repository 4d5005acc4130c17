#include "definitions/QuembraIndexExpression.h"
#include "definitions/QuembraNameRange.h"
#include "definitions/QuembraPDFParam.h"
#include "DefinitionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

std::vector<QuembraPDFParam> expandParam(const QString& name, int* first = nullptr, int* last = nullptr)
{
    QuembraPDFParam param;
    param.name = name;
    param.path = QStringLiteral("dev/group/") + name;
    ExpansionBudget budget;
    std::vector<QuembraPDFParam> list;
    EXPECT_TRUE(expandByRange(list, param, {1, param.path.size()}, budget, first, last));
    return list;
}

QStringList namesOf(const std::vector<QuembraPDFParam>& list)
{
    QStringList names;
    for (const auto& param : list)
        names << param.name;
    return names;
}

TEST(QuembraNameRange, RangesExpandToOneNamePerValue)
{
    const struct {
        const char* name;
        QStringList names;
    } cases[] = {
        {"ch[1-4]", {"ch1", "ch2", "ch3", "ch4"}},
        {"[1-2]x", {"1x", "2x"}},
        {"in[A-C]", {"inA", "inB", "inC"}},
        {"ch[10-12]_gain", {"ch10_gain", "ch11_gain", "ch12_gain"}},
        {"a[1-2]b[1-2]", {"a1b[1-2]", "a2b[1-2]"}},
        {"ch[3-3]", {"ch3"}},
        {"ch[4-1]", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(expandParam(c.name)), c.names) << c.name;
}

TEST(QuembraNameRange, MalformedRangesStayAsWritten)
{
    for (const char* name : {"ch[1-4", "ch[1 - 4]", "ch[1-B]", "ch[a]", "ch[-1-2]", "ch[]", "ch]1-2[", "ch[1-2x]",
                             "ch[99999999999-1]", "plain"}) {
        QuembraNameRange range;
        EXPECT_FALSE(parseNameRange(name, range)) << name;
        EXPECT_EQ(namesOf(expandParam(name)), QStringList{name}) << name;
    }
}

TEST(QuembraNameRange, GivesTheRangeAndRenamesTheCopiesPaths)
{
    int first = -7, last = -7;
    const auto list = expandParam("gain[2-3]", &first, &last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, "dev/group/gain2");
    EXPECT_EQ(list[1].path, "dev/group/gain3");

    QuembraNameRange letters;
    ASSERT_TRUE(parseNameRange("out[A-B]_x", letters));
    EXPECT_EQ(letters.kind, QuembraNameRange::Letter);
    EXPECT_EQ(letters.from, 65);
    EXPECT_EQ(letters.to, 66);
    EXPECT_EQ(letters.prefix, "out");
    EXPECT_EQ(letters.suffix, "_x");

    int untouched = -7;
    expandParam("plain", &untouched);
    EXPECT_EQ(untouched, -7);
}

class QuembraIndexExpression : public ::testing::Test
{
protected:
    QVariant evaluate(const QString& text, int index)
    {
        QuembraPDFReadContext context;
        context.index = index;
        return evaluateIndexExpression(text, context);
    }
};

TEST_F(QuembraIndexExpression, PicksTheValueAtTheIndex)
{
    const QVariant index = evaluate("\\I", 2);
    EXPECT_EQ(index.userType(), QMetaType::Int);
    EXPECT_EQ(index.toInt(), 2);

    const struct {
        const char* text;
        int index;
        float value;
    } cases[] = {
        {"\\I:10,20,30", 2, 30.0f},     {" \\I:1,2,-3.5 ", 2, -3.5f}, {"\\I:7", 0, 7.0f},
        {"\\I:1.5,2.5", 1, 2.5f},       {"\\I:-0.25", 0, -0.25f},     {"\\I:1.05", 0, 1.05f},
        {"\\I:2.0", 0, 2.0f},           {"\\I:3.", 0, 3.0f},          {"\\I:1.1234567891234", 0, 1.12345679f},
    };
    for (const auto& c : cases) {
        const QVariant value = evaluate(c.text, c.index);
        EXPECT_EQ(value.userType(), QMetaType::Float) << c.text;
        EXPECT_FLOAT_EQ(value.toFloat(), c.value) << c.text;
    }
}

TEST_F(QuembraIndexExpression, TooFewValuesGiveZeroAndALogLine)
{
    for (const auto& c : {std::make_pair("\\I:10,20", 2), std::make_pair("\\I:1, 2, 3", 2), std::make_pair("\\I:", 0)}) {
        zok::testing::MessageCapture capture;
        const QVariant value = evaluate(c.first, c.second);
        EXPECT_EQ(value.userType(), QMetaType::Float) << c.first;
        EXPECT_EQ(value.toFloat(), 0.0f) << c.first;
        ASSERT_EQ(capture.lines.size(), 1) << c.first;
        EXPECT_TRUE(capture.lines[0].startsWith(QStringLiteral("Not enough values for index %1 ").arg(c.second)))
            << capture.lines[0].toStdString();
        EXPECT_TRUE(capture.lines[0].contains(" in expression:")) << capture.lines[0].toStdString();
    }
}

TEST_F(QuembraIndexExpression, OtherFormsHaveNoValue)
{
    for (const char* text : {"\\Ix", "I:1,2,3", "x", "", "\\i", "\\I;1"})
        EXPECT_FALSE(evaluate(text, 2).isValid()) << text;
}

} // namespace
