#include "session/NameValueText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using zok::NameValueMap;
using Value = std::pair<int, float>;

NameValueMap parsed(const char* text)
{
    NameValueMap values;
    EXPECT_TRUE(zok::parseNameValueText(QString::fromLatin1(text), values));
    return values;
}

TEST(NameValueText, EachNameTakesTheNumberAfterItAsWholeAndAsDecimal)
{
    EXPECT_EQ(parsed("gain -3.25\ndelay 12"), (NameValueMap{{"gain", {-3, -3.25f}}, {"delay", {12, 12.0f}}}));
    // A name at a line end has no number; the next line's name is not taken for one.
    EXPECT_EQ(parsed("mute\ngain 2"), (NameValueMap{{"mute", {0, 0.0f}}, {"gain", {2, 2.0f}}}));
    EXPECT_EQ(parsed("  gain\t\t0.5  \r\n\n delay 7 gain 1.75"),
              (NameValueMap{{"gain", {1, 1.75f}}, {"delay", {7, 7.0f}}}));
    EXPECT_EQ(parsed("gain -0.5"), (NameValueMap{{"gain", {0, -0.5f}}}));
    EXPECT_TRUE(parsed("").empty());
    EXPECT_TRUE(parsed(" \n\t ").empty());
}

TEST(NameValueText, TextThatIsNoNumberEndsTheNumberAndNothingRunsAway)
{
    // "x" after "gain" is read as the next name.
    EXPECT_EQ(parsed("gain x"), (NameValueMap{{"gain", {0, 0.0f}}, {"x", {0, 0.0f}}}));
    EXPECT_EQ(parsed("gain 7kHz"), (NameValueMap{{"gain", {7, 7.0f}}, {"kHz", {0, 0.0f}}}));
    EXPECT_EQ(parsed("gain -"), (NameValueMap{{"gain", {0, 0.0f}}}));
    EXPECT_EQ(parsed("gain 1.2.3"), (NameValueMap{{"gain", {1, 1.2f}}, {".3", {0, 0.0f}}}));
    const NameValueMap huge = parsed("big 99999999999999 small -99999999999999");
    EXPECT_EQ(huge.at("big").first, std::numeric_limits<int>::max());
    EXPECT_FLOAT_EQ(huge.at("big").second, 99999999999999.0f);
    EXPECT_EQ(huge.at("small").first, -std::numeric_limits<int>::max());
}

TEST(NameValueText, APackagesTextSettingsAreReadToTheirLastByte)
{
    EXPECT_EQ(zok::readTextSettings("gain -3.5"), (NameValueMap{{"gain", {-3, -3.5f}}})) << "no line end";
    // A NUL byte belongs to a name and ends nothing.
    const NameValueMap nul = zok::readTextSettings(QByteArray("a\0b 4\n\0 5\nc 6", 13));
    EXPECT_EQ(nul, (NameValueMap{{std::string("a\0b", 3), {4, 4.0f}}, {std::string("\0", 1), {5, 5.0f}},
                                 {"c", {6, 6.0f}}}));
    EXPECT_EQ(zok::readTextSettings("big 99999999999999999999").at("big").first, std::numeric_limits<int>::max());
    EXPECT_TRUE(zok::readTextSettings(QByteArray()).empty());
}

TEST(NameValueText, TheDecimalEndsAfterTheLastCharacterItUsed)
{
    const QString text = QStringLiteral("a-12.50b");
    int position = 1;
    int whole = 5;
    float value = 5.0f;
    zok::parseSignedDecimal(text, position, whole, value);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(whole, -12);
    EXPECT_FLOAT_EQ(value, -12.5f);
    position = 0;
    zok::parseSignedDecimal(text, position, whole, value);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(value, 0.0f);
}

} // namespace
