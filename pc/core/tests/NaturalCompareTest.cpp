/*
 * Checks two comparisons whose results are -1, 0 or 1. naturalCompare() orders numbers inside
 * texts by value, skips white space and compares other bytes as signed chars; its QString forms
 * ignore case and serve for sorting names. compareBytes() takes explicit lengths and compares
 * unsigned bytes without regard to numbers. The tables fix the different rules for case, null and
 * bytes beyond ASCII, so the two functions cannot be swapped.
 */
#include "core/NaturalCompare.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(NaturalCompare, OrdersDigitRunsByValueOrAsFractions)
{
    // Runs without a leading zero compare by length first, then by digits, so numbers too long for
    // an integer type still work. With a leading zero they compare digit by digit like decimals:
    // in x007 and x07 the second digits 0 and 7 decide. White space ends a run, so "2 0" starts
    // with 2 and sorts before 20.
    const struct {
        const char* a;
        const char* b;
        bool ignoreCase;
        int result;
    } cases[] = {
        {"item2", "item10", false, -1},
        {"item10", "item2", false, 1},
        {"item10", "item10", false, 0},
        {"10", "9", false, 1},
        {"x007", "x07", false, -1},
        {"x07", "x007", false, 1},
        {"x01", "x1", false, -1},
        {"007", "7", false, -1},
        {"1.05", "1.5", false, -1},
        {"v1.10", "v1.9", false, 1},
        {"a123456789012345678901234567890", "a123456789012345678901234567891", false, -1},
        {"a99999999999999999999b", "a100000000000000000000b", false, -1},
        {"a2b", "a2c", false, -1},
        {"2 0", "20", false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(naturalCompare(c.a, c.b, c.ignoreCase), c.result) << c.a << " / " << c.b;
}

TEST(NaturalCompare, SkipsWhiteSpaceAndComparesOtherBytesAsSignedChars)
{
    // Null counts as an empty text. Byte E9 is -23 as a signed char and so sorts before "z". E9
    // and C9 differ even when case is ignored, as folding does not reach beyond ASCII.
    const struct {
        const char* a;
        const char* b;
        bool ignoreCase;
        int result;
    } cases[] = {
        {"  abc", "abc", false, 0},
        {"a b\tc\n", "abc", false, 0},
        {"abc", "abd", false, -1},
        {"abc", "abcd", false, -1},
        {"", "", false, 0},
        {"", " \t ", false, 0},
        {"abc", "ABC", false, 1},
        {"abc", "ABC", true, 0},
        // Case is folded upwards, so "[" sorts after letters only when ignoring case.
        {"[", "a", false, -1},
        {"[", "a", true, 1},
        {"a\xe9", "az", false, -1},
        {"\xe9", "\xc9", true, 1},
        {nullptr, "", false, 0},
        {nullptr, "a", false, -1},
        {"a", nullptr, false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(naturalCompare(c.a, c.b, c.ignoreCase), c.result)
            << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

TEST(NaturalCompare, QStringFormsIgnoreCase)
{
    EXPECT_EQ(naturalCompareLatin1("Item 10", "item 9"), 1);
    EXPECT_EQ(naturalCompareLatin1("ABC", "abc"), 0);
    EXPECT_EQ(naturalCompareLatin1(QString::fromUtf8("Gerät 2"), QString::fromUtf8("gerät 10")), -1);

    QStringList names{"Speaker 10", "speaker 2", "Sub 1", "SPEAKER 1"};
    std::sort(names.begin(), names.end(), naturalLessLocal8Bit);
    EXPECT_EQ(names.join('|'), "SPEAKER 1|speaker 2|Speaker 10|Sub 1");
    // std::sort needs a strict order, so texts that differ just in case must not be less in either
    // direction.
    EXPECT_FALSE(naturalLessLocal8Bit("abc", "ABC"));
    EXPECT_FALSE(naturalLessLocal8Bit("ABC", "abc"));
}

TEST(CompareBytes, ComparesUnsignedBytesUpToTheFirstCommonNul)
{
    // The end of a text counts as a NUL, so "abc" equals "abc\0zz". A NUL on one side alone is a
    // low byte: "ab\0x" sorts before "abcx". When both have it at the same place, what follows is
    // ignored. A negative length is treated as 0. Byte 80 sorts after 7F here, the opposite of
    // naturalCompare().
    const struct {
        const char* a;
        int lengthA;
        const char* b;
        int lengthB;
        bool ignoreCase;
        int result;
    } cases[] = {
        {"abc", 3, "abd", 3, false, -1},
        {"abd", 3, "abc", 3, false, 1},
        {"abc", 3, "abc", 3, false, 0},
        {"abc", 3, "ABC", 3, false, 1},
        {"abc", 3, "ABC", 3, true, 0},
        // Case is folded downwards, so "[" sorts before letters when ignoring case.
        {"[", 1, "A", 1, false, 1},
        {"[", 1, "A", 1, true, -1},
        {"\x80", 1, "\x7f", 1, false, 1},
        {"\xe9", 1, "a", 1, true, 1},
        {"ab\0x", 4, "ab\0y", 4, false, 0},
        {"ab\0x", 4, "abcx", 4, false, -1},
        {"abc", 3, "abcd", 4, false, -1},
        {"abcd", 4, "abc", 3, false, 1},
        {"abc", 3, "abc\0zz", 6, false, 0},
        {"abc", -5, "", 0, false, 0},
        {"", 0, "", 0, false, 0},
        {nullptr, 0, "a", 1, false, -1},
        {"a", 1, nullptr, 0, false, 1},
        {nullptr, 0, nullptr, 0, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareBytes(c.a, c.lengthA, c.b, c.lengthB, c.ignoreCase), c.result)
            << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

} // namespace
