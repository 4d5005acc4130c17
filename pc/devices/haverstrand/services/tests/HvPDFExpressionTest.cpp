#include "devices/haverstrand/services/HvPDFParameter.h"
#include "devices/haverstrand/services/HvPDFRangeList.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::MessageCapture;

HvPDFEnumType sources()
{
    HvPDFEnumType type;
    const char* texts[] = {"Off", "Analog 1", "Analog 2"};
    for (int i = 0; i < 3; ++i) {
        HvPDFEnumValue value;
        value.ordinal = i;
        value.text = QLatin1String(texts[i]);
        type.values.push_back(value);
    }
    return type;
}

QVariant evaluate(const char* expression, int n, const HvPDFEnumType* enumType = nullptr)
{
    HvPDFContext context;
    context.index = n;
    return HvPDFParameter::evaluate(QString::fromUtf8(expression), context, enumType);
}

TEST(HvPDFExpression, HandledFormsGiveTheirTypedValues)
{
    const HvPDFEnumType enumType = sources();
    const struct {
        const char* expression;
        int n;
        int type;
        double value;
    } cases[] = {
        {"\\I", 2, QMetaType::Int, 2},          {"\\idx", 2, QMetaType::Int, 2},
        {"\\I:0,-3.5,6.25,9", 2, QMetaType::Float, 6.25},
        {"\\I:-1.5", 0, QMetaType::Float, -1.5}, {"\\I:5", 0, QMetaType::Float, 5},
        {"\\I?", 2, QMetaType::Bool, 1},        {"\\I?", 0, QMetaType::Bool, 0},
        {"\\I+1", 2, QMetaType::Int, 3},        {"\\I+4abc", 2, QMetaType::Int, 6},
        {"\\idx+-1", 2, QMetaType::Int, 1},     {"\\I2", 2, QMetaType::Int, 1},
        {"\\I2", 1, QMetaType::Int, 0},         {"\\I2", 3, QMetaType::Int, 1},
        {"#", 2, QMetaType::Int, 2},            {"\\EAnalog 1", 2, QMetaType::Int, 1},
        {"\\I+\\EOff", 2, QMetaType::Int, 2},   {"  \\I+1\t", 2, QMetaType::Int, 3},
        {" # ", 2, QMetaType::Int, 2},
    };
    for (const auto& c : cases) {
        const QVariant value = evaluate(c.expression, c.n, &enumType);
        EXPECT_EQ(value.userType(), c.type) << c.expression;
        EXPECT_DOUBLE_EQ(value.toDouble(), c.value) << c.expression;
    }
}

TEST(HvPDFExpression, UnhandledFormsAreInvalid)
{
    const HvPDFEnumType enumType = sources();
    for (const char* expression : {"\\I+x", "\\I?1", "\\I3", "\\Ix", "\\i", "x", "", "##", "\\EAnalog", "\\I+\\Eoff",
                                   "\\I+99999999999"})
        EXPECT_FALSE(evaluate(expression, 2, &enumType).isValid()) << expression;
    // Without an enum type an enum text names nothing.
    EXPECT_FALSE(evaluate("\\EOff", 0).isValid());
    EXPECT_FALSE(evaluate("\\I+\\EOff", 0).isValid());
}

TEST(HvPDFExpression, AShortListGivesZeroAndSaysSo)
{
    for (const auto& [expression, n] : {std::make_pair("\\I:1,2", 2), std::make_pair("\\I:5", 1),
                                        std::make_pair("\\I:1, 2", 1), std::make_pair("\\I:", 0)}) {
        MessageCapture capture;
        const QVariant value = evaluate(expression, n);
        EXPECT_EQ(value.userType(), QMetaType::Float) << expression;
        EXPECT_EQ(value.toFloat(), 0.0f) << expression;
        ASSERT_EQ(capture.lines.size(), 1) << expression;
        EXPECT_TRUE(capture.lines[0].startsWith(QStringLiteral("Not enough values for index %1 ").arg(n)))
            << capture.lines[0].toStdString();
        EXPECT_TRUE(capture.lines[0].contains(QLatin1String(" in expression:"))) << capture.lines[0].toStdString();
    }
}

TEST(HvPDFExpression, TheIndexReplacesEachSingleDollar)
{
    const struct {
        const char* templateText;
        const char* text;
        const char* result;
    } cases[] = {
        {"Zone $", "3", "Zone 3"}, {"$-$", "3", "3-3"},   {"Cost $$5", "3", "Cost $5"}, {"plain", "3", "plain"},
        {"a$b$", "", "ab"},        {"$", "$$", "$$"},     {"$$$", "7", "$7"},
    };
    for (const auto& c : cases) {
        HvPDFParameter parameter;
        parameter.type = HvPDFParameter::StringType;
        parameter.defaultValue = QString::fromUtf8(c.templateText);
        parameter.substituteIndex(QString::fromUtf8(c.text));
        EXPECT_EQ(parameter.defaultValue.toString(), QString::fromUtf8(c.result)) << c.templateText;
    }
    HvPDFParameter number;
    number.type = HvPDFParameter::IntegerType;
    number.defaultValue = 4;
    number.substituteIndex(QStringLiteral("3"));
    EXPECT_EQ(number.defaultValue, QVariant(4));
}

TEST(HvPDFRangeList, ListsAndRangesExpandAsWritten)
{
    const struct {
        const char* text;
        QStringList values;
    } cases[] = {
        {"1-4", {"1", "2", "3", "4"}},
        {"1,3,5-7", {"1", "3", "5", "6", "7"}},
        {"A,B,C", {"A", "B", "C"}},
        {"01-03", {"01", "2", "03"}},
        {"4-1", {"4", "1"}},
        {"1-3-5", {"1", "2", "3", "5"}},
        {"A-C", {"A", "C"}},
        {"1,,2", {"1", "2"}},
        {"1-,3", {"1", "3"}},
        {"1,2 3,4", {"1", "2 3,4"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        QStringList values;
        EXPECT_TRUE(splitRangeList(QString::fromUtf8(c.text), values)) << c.text;
        EXPECT_EQ(values, c.values) << c.text;
    }
}

TEST(HvPDFRangeList, ListsBeyondTheBoundAreRefused)
{
    QStringList values;
    EXPECT_TRUE(splitRangeList(QStringLiteral("1-%1").arg(HvPDFReadBudget::maxRangeValues), values));
    EXPECT_EQ(values.size(), HvPDFReadBudget::maxRangeValues);
    for (const QString& text : {QStringLiteral("0-%1").arg(HvPDFReadBudget::maxRangeValues),
                                QStringLiteral("1-2147483647"), QStringLiteral("-2147483648-2147483647"),
                                QStringLiteral("1,").repeated(HvPDFReadBudget::maxRangeValues + 1)}) {
        EXPECT_FALSE(splitRangeList(text, values)) << text.left(40).toStdString();
        EXPECT_TRUE(values.isEmpty());
    }
}

} // namespace
