/*
 * Checks a list of inclusive 16-bit ranges through its text form: parsed() builds a list, the
 * operation runs, and describe() writes the ranges back for comparison. The order and the gaps
 * between ranges are therefore part of each expectation.
 */
#include "core/ValueRangeList.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString describe(const ValueRangeList& list)
{
    QStringList parts;
    // Both bounds are written even for a single value, so 7 reads 7-7.
    for (const auto& r : list.ranges())
        parts << QStringLiteral("%1-%2").arg(r.low).arg(r.high);
    return parts.join(',');
}

ValueRangeList parsed(const QString& text)
{
    ValueRangeList list;
    list.parse(text);
    return list;
}

TEST(ValueRangeList, ParseReadsSinglesPairsAndIgnoresNoise)
{
    // Results come sorted and merged, with reversed pairs turned round. An open pair before a
    // comma drops its entry ("5-,7" gives 7-7), but at the end of the text it counts as a single
    // value. Only ASCII digits count.
    const struct {
        QString text;
        QString ranges;
    } cases[] = {
        {"1-4,7", "1-4,7-7"},
        {"1-4,7,10-12", "1-4,7-7,10-12"},
        {"12-10", "10-12"},
        {"7,3", "3-3,7-7"},
        {"3-5,4-8,1", "1-1,3-8"},
        {"5-,7", "7-7"},
        {"7,5-", "5-5,7-7"},
        {"-3", "3-3"},
        {"1--4", "1-4"},
        {" 1 - 4 ;x,", "1-4"},
        {QString::fromUtf8("1\u00b2-\u0663"), "1-1"},
        {"", ""},
        {",,-,", ""},
        {"0-65535", "0-65535"},
        // A number beyond 16 bits drops its entry instead of wrapping to one never named.
        {"70000,1-65536,65536-3,65535", "65535-65535"},
        {"2,99999999999999999999", "2-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(describe(parsed(c.text)), c.ranges);
    }
}

TEST(ValueRangeList, ParseReplacesTheFormerList)
{
    ValueRangeList list = parsed("1-10");
    list.parse("20");
    EXPECT_EQ(describe(list), "20-20");
    list.parse("");
    EXPECT_TRUE(list.ranges().empty());
}

TEST(ValueRangeList, InsertMergesOverlapsButKeepsAdjacentRangesApart)
{
    // Ranges merge only if they share a value: 4 next to 1-3 stays apart, while 5-7 joins 4-5 and
    // 7-8 into 4-8. Reversed bounds are accepted.
    const struct {
        QString before;
        quint16 a, b;
        QString after;
    } cases[] = {
        {"1-5,10-20", 3, 12, "1-20"},
        {"10-20", 1, 5, "1-5,10-20"},
        {"10-20", 30, 40, "10-20,30-40"},
        {"1-3", 4, 4, "1-3,4-4"},
        {"1-2,5-6,9-10", 4, 4, "1-2,4-4,5-6,9-10"},
        {"1-3,7-9", 3, 7, "1-9"},
        {"1-2,4-5,7-8,11-12", 5, 7, "1-2,4-8,11-12"},
        {"5-6", 9, 2, "2-9"},
        {"2-9", 4, 5, "2-9"},
        {"", 0, 65535, "0-65535"},
        {"0-65535", 65535, 65535, "0-65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        ValueRangeList list = parsed(c.before);
        list.insert(c.a, c.b);
        EXPECT_EQ(describe(list), c.after);
    }
}

TEST(ValueRangeList, ContainsFindsValuesInsideAnyRange)
{
    const ValueRangeList list = parsed("1-4,7,10-12");
    // Both ends of a range belong to it.
    const struct {
        quint16 value;
        bool inside;
    } cases[] = {{0, false}, {1, true}, {4, true}, {5, false}, {7, true}, {8, false},
                 {10, true}, {12, true}, {13, false}, {65535, false}};
    for (const auto& c : cases)
        EXPECT_EQ(list.contains(c.value), c.inside) << c.value;
    EXPECT_FALSE(ValueRangeList().contains(0));
    EXPECT_TRUE(parsed("65535").contains(65535));
}

TEST(ValueRangeList, HighestCommonValueIsTheTopOfTheLastOverlap)
{
    // The answer may lie in an earlier range: 1-10,20-30 against 5-15,40-50 gives 10, since
    // nothing higher is shared.
    const struct {
        QString mine, theirs;
        bool found;
        quint16 value;
    } cases[] = {
        {"1-3,5-8", "2-6", true, 6},
        {"2-6", "1-3,5-8", true, 6},
        {"1-10,20-30", "5-25", true, 25},
        {"1-10,20-30", "5-15,40-50", true, 10},
        {"1-5,100-200", "3,150", true, 150},
        {"7", "7", true, 7},
        {"0-65535", "65535", true, 65535},
        {"1-3", "4-6", false, 0},
        {"", "1-5", false, 0},
        {"1-5", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.mine + " / " + c.theirs).toStdString());
        // The preset 999 shows that a failed search leaves the output untouched.
        quint16 out = 999;
        EXPECT_EQ(parsed(c.mine).highestCommonValue(parsed(c.theirs), out), c.found);
        EXPECT_EQ(out, c.found ? c.value : 999);
    }
}

} // namespace
