/*
 * Checks the small text and list helpers on good and malformed input. Bad text never fails
 * outright: a number list ends early or skips a piece, and a comma-separated field reads as 0.
 */
#include "devices/tarix/services/TarixLists.h"

#include <QVector>

#include <gtest/gtest.h>

namespace {

using namespace zok::tarix;

QVector<qint64> numbers(const QString& text)
{
    QVector<qint64> result;
    // The cap ends the loop even if a faulty iterator never runs out.
    for (NumberListIterator it(text); it.hasNext() && result.size() < 100;)
        result.append(it.next());
    return result;
}

TEST(TarixLists, NumberLists)
{
    // An empty item or a descending range is skipped and reading goes on, while a stray character
    // ends the list: "1,2x3" gives 1 and 2. A number too large for 32 bits is held at 2147483647.
    const std::pair<const char*, QVector<qint64>> cases[] = {
        {"1..4,7", {1, 2, 3, 4, 7}},
        {"0..3,8", {0, 1, 2, 3, 8}},
        {"16", {16}},
        {"", {}},
        {"x1", {}},
        {"5,,,6", {5, 6}},
        {"2..", {2}},
        {"3..1,9", {9}},
        {"1,2x3", {1, 2}},
        {"4 5", {4}},
        {"99999999999999", {2147483647}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(numbers(QString::fromLatin1(text)), expected) << text;
}

TEST(TarixLists, CommaSeparatedFieldsInTheCLocale)
{
    EXPECT_DOUBLE_EQ(commaSeparatedField("1,2.5,3", 1), 2.5);
    // An index past the end takes the last field, so a single value serves every index.
    EXPECT_DOUBLE_EQ(commaSeparatedField("1,2.5,3", 7), 3.0);
    EXPECT_DOUBLE_EQ(commaSeparatedField("7", 4), 7.0);
    EXPECT_DOUBLE_EQ(commaSeparatedField("1,,3", 1), 0.0);
    EXPECT_DOUBLE_EQ(commaSeparatedField("1,x,3", 1), 0.0);
    EXPECT_DOUBLE_EQ(commaSeparatedField("", 0), 0.0);
    EXPECT_DOUBLE_EQ(commaSeparatedField("-0.25", 0), -0.25);
}

struct Named
{
    int number;
    QString name;
};

TEST(TarixLists, NthElementByNumberOrName)
{
    const QVector<Named> list = {{1, "Gain"}, {2, "gain"}, {1, "Mute"}};
    // The result points into the list, so addresses are compared.
    EXPECT_EQ(findNthByNumber(list, 1), &list[0]);
    EXPECT_EQ(findNthByNumber(list, 1, 1), &list[2]);
    EXPECT_EQ(findNthByNumber(list, 1, 2), nullptr);
    EXPECT_EQ(findNthByName(list, "GAIN", 1), &list[1]);
    EXPECT_EQ(findNthByName(list, "delay"), nullptr);
}

} // namespace
