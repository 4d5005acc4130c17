#include "core/TextScanner.h"

#include <gtest/gtest.h>

namespace {

using zok::TextScanner;

TEST(TextScanner, AcceptMovesOnlyPastAMatchingCharacter)
{
    TextScanner scanner("aB");
    EXPECT_FALSE(scanner.accept('b'));
    EXPECT_EQ(scanner.position(), 0);
    EXPECT_FALSE(scanner.accept('A'));
    EXPECT_TRUE(scanner.accept('A', true));
    EXPECT_TRUE(scanner.accept('b', true));
    EXPECT_TRUE(scanner.atEnd());
    EXPECT_FALSE(scanner.accept('b', true));
    EXPECT_EQ(scanner.position(), 2);
}

TEST(TextScanner, AcceptTextMovesPastAllOfItOrStays)
{
    TextScanner scanner(":R2");
    EXPECT_FALSE(scanner.acceptText(":r"));
    EXPECT_EQ(scanner.position(), 0);
    EXPECT_FALSE(scanner.acceptText(":R2x"));
    EXPECT_EQ(scanner.position(), 0);
    EXPECT_TRUE(scanner.acceptText(":r", true));
    EXPECT_EQ(scanner.position(), 2);
    EXPECT_TRUE(scanner.acceptText(""));
    EXPECT_TRUE(scanner.acceptText("2"));
    EXPECT_TRUE(scanner.atEnd());
}

TEST(TextScanner, ReadIntTakesASignAndDigitsOrNothing)
{
    const struct {
        const char* text;
        bool read;
        int value;
        int position;
    } cases[] = {
        {"42x", true, 42, 2},
        {"-17,", true, -17, 3},
        {"007", true, 7, 3},
        {"-", false, 0, 0},
        {"-x", false, 0, 0},
        {"x1", false, 0, 0},
        {"", false, 0, 0},
        {"+5", false, 0, 0},
        {"2147483647", true, 2147483647, 10},
        {"-2147483648", true, -2147483647 - 1, 11},
        {"2147483648", false, 0, 0},
        {"99999999999999999999", false, 0, 0},
    };
    for (const auto& c : cases) {
        TextScanner scanner(c.text);
        int value = 0;
        EXPECT_EQ(scanner.readInt(value), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(scanner.position(), c.position) << c.text;
    }
}

TEST(TextScanner, ReadsANumberAfterAcceptedCharacters)
{
    TextScanner scanner("[12-3]");
    int from = 0, to = 0;
    EXPECT_TRUE(scanner.accept('['));
    EXPECT_TRUE(scanner.readInt(from));
    EXPECT_TRUE(scanner.accept('-'));
    EXPECT_TRUE(scanner.readInt(to));
    EXPECT_TRUE(scanner.accept(']'));
    EXPECT_EQ(from, 12);
    EXPECT_EQ(to, 3);
}

TEST(TextScanner, ReadsWhiteSpaceIdentifiersWordsAndUnsignedNumbers)
{
    TextScanner scanner(" \t Window_2 9rgb 0042 4294967295 99999999999 x");
    scanner.skipWhitespace();
    EXPECT_EQ(scanner.position(), 3);
    EXPECT_EQ(scanner.readIdentifier(), "Window_2");
    scanner.skipWhitespace();
    // An identifier starts with a letter; a word may start with a digit.
    EXPECT_EQ(scanner.readIdentifier(), "");
    EXPECT_EQ(scanner.position(), 12);
    EXPECT_EQ(scanner.readWord(), "9rgb");
    scanner.skipWhitespace();
    EXPECT_EQ(scanner.readUnsigned(), 42u);
    scanner.skipWhitespace();
    EXPECT_EQ(scanner.readUnsigned(), 4294967295u);
    scanner.skipWhitespace();
    // Past the largest value: the largest, and every digit is consumed.
    EXPECT_EQ(scanner.readUnsigned(), 4294967295u);
    EXPECT_EQ(scanner.peek(), QLatin1Char(' '));
    scanner.skipWhitespace();
    EXPECT_EQ(scanner.readUnsigned(), 0u);
    EXPECT_EQ(scanner.peek(), QLatin1Char('x'));
    scanner.advance();
    EXPECT_TRUE(scanner.atEnd());
    EXPECT_TRUE(scanner.peek().isNull());
    scanner.advance();
    scanner.skipWhitespace();
    EXPECT_EQ(scanner.readIdentifier(), "");
    EXPECT_EQ(scanner.position(), scanner.length());
}

} // namespace
