#include "core/DomAttributes.h"
#include "core/StrictNumbers.h"

#include <QDomDocument>
#include <gtest/gtest.h>

#include <limits>

namespace zok {
namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// What each reading gives for a text: the number, or NaN for none.
struct Reading
{
    const char* text;
    double number;
    double asFloat;
    double asInt;
};

double orNone(const std::optional<double>& value)
{
    return value ? *value : none;
}

void expectSame(double read, double expected, const char* text, const char* form)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(read)) << form << " of \"" << text << "\" gave " << read;
    else
        EXPECT_EQ(read, expected) << form << " of \"" << text << "\"";
}

// The run under a German locale too: a file's numbers never take the user's decimal comma.
TEST(StrictNumbers, OnlyAWholeFiniteNumberThatFitsIsANumber)
{
    const Reading readings[] = {
        {"2.5", 2.5, 2.5, 2},
        {" -7 ", -7, -7, -7},
        {"1e3", 1000, 1000, 1000},
        {"-2147483648", -2147483648.0, -2147483648.0, -2147483648.0},
        {"2147483648", 2147483648.0, 2147483648.0, none},
        {"3.3e100", 3.3e100, none, none},
        {"1e999999999999999", none, none, none},
        {"-1e999", none, none, none},
        {"nan", none, none, none},
        {"NaN", none, none, none},
        {"inf", none, none, none},
        {"-inf", none, none, none},
        {"+inf", none, none, none},
        {"12abc", none, none, none},
        {"1,5", none, none, none},
        {"0x10", none, none, none},
        {"", none, none, none},
        {"   ", none, none, none},
    };
    for (const Reading& r : readings) {
        const QString text = QString::fromLatin1(r.text);
        expectSame(orNone(strictNumber(text)), r.number, r.text, "number");
        expectSame(orNone(strictNumber(juce::String(r.text))), r.number, r.text, "juce number");
        const std::optional<float> asFloat = strictFloat(text);
        expectSame(asFloat ? double(*asFloat) : none, r.asFloat == r.asFloat ? double(float(r.asFloat)) : none,
                   r.text, "float");
        const std::optional<int> asInt = strictInt(text);
        expectSame(asInt ? double(*asInt) : none, r.asInt, r.text, "int");
    }
}

TEST(StrictNumbers, IdsAreWhole64BitIntegers)
{
    EXPECT_EQ(strictInt64(juce::String("9007199254740993")), int64_t(9007199254740993));
    EXPECT_EQ(strictInt64(juce::String("-9223372036854775808")), std::numeric_limits<int64_t>::min());
    for (const char* text : {"9223372036854775808", "12abc", "1e5", "1.0", "", "nan"})
        EXPECT_FALSE(strictInt64(juce::String(text))) << text;
}

TEST(StrictNumbers, AttributesTakeTheFallbackWhenMissingBrokenOrOutOfRange)
{
    juce::XmlElement element("e");
    element.setAttribute("good", "4.25");
    element.setAttribute("long", "1e999999999999999");
    element.setAttribute("wide", "3.3e100");
    element.setAttribute("least", "-2147483648");
    EXPECT_EQ(readStrictNumber(element, "good", 1.0), 4.25);
    EXPECT_EQ(readStrictNumber(element, "missing", 1.0), 1.0);
    EXPECT_EQ(readStrictNumber(element, "long", 1.0), 1.0);
    EXPECT_EQ(readStrictNumber(element, "good", 1.0, 0.0, 4.0), 1.0);
    EXPECT_EQ(readStrictNumber(element, "good", 1.0, 0.0, 4.25), 4.25);
    EXPECT_EQ(readStrictFloat(element, "wide", 2.0f), 2.0f);
    EXPECT_EQ(readStrictNumber(element, "wide", 2.0), 3.3e100);
    EXPECT_EQ(readStrictInt(element, "least", 3), std::numeric_limits<int>::min());
    EXPECT_EQ(readStrictInt(element, "long", 3), 3);
    EXPECT_TRUE(readStrictFlag(element, "good", false));
    EXPECT_TRUE(readStrictFlag(element, "long", true));

    QDomDocument document;
    QDomElement dom = document.createElement(QStringLiteral("e"));
    for (const char* text : {"nan", "inf", "1e999", "3.3e100"}) {
        dom.setAttribute(QStringLiteral("v"), QString::fromLatin1(text));
        EXPECT_EQ(domAttributeFloat(dom, QStringLiteral("v"), 5.0f), 5.0f) << text;
    }
}

// Codes are written signed or not; "-1" is the largest.
TEST(StrictNumbers, CodesFitSignedOrUnsigned32Bits)
{
    EXPECT_EQ(fileCode(-1.0, 0.0), 0xFFFFFFFFu);
    EXPECT_EQ(fileCode(4294967295.0, 0.0), 0xFFFFFFFFu);
    EXPECT_EQ(fileCode(-2147483648.0, 0.0), 0x80000000u);
    EXPECT_EQ(fileCode(7.9, 0.0), 7u);
    for (double beyond : {3.3e100, -3.3e100, 4294967296.0, -2147483649.0})
        EXPECT_EQ(fileCode(beyond, 2.0), 2u) << beyond;
}

} // namespace
} // namespace zok
