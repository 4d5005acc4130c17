#include "core/NaturalCompare.h"
#include "core/TextFunctions.h"
#include "core/ValueRangeList.h"
#include "core/VersionNumber.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

// These texts go into files and lists that must read the same on every system, so
// they run again under a German locale with its "." grouping and "," decimals.
namespace {

TEST(LocaleSupportText, NumbersAreWrittenWithoutGrouping)
{
    EXPECT_EQ((VersionNumber{65535, 1000, 0, 0, VersionNumber::Beta}.toText()), "65535.1000B");
    EXPECT_EQ(ipv4ToString(0xffffffffu), "255.255.255.255");
    EXPECT_EQ(colorToRgbString(QColor(255, 255, 255)), "rgb(255,255,255)");
    EXPECT_EQ(VersionNumber::parse(QStringLiteral("1,5")).minor, 0);
}

TEST(LocaleSupportText, ReadingDoesNotFollowTheLocale)
{
    EXPECT_FALSE(textToBool("1,0"));
    EXPECT_TRUE(textToBool("1000"));
    ValueRangeList list;
    list.parse("1.000-2.000");
    ASSERT_EQ(list.ranges().size(), 1u);
    EXPECT_EQ(list.ranges()[0].low, 1000);
    EXPECT_EQ(list.ranges()[0].high, 2000);
    EXPECT_EQ(variantFromString(variantToString(2.5)).toDouble(), 2.5);
}

TEST(LocaleSupportText, NaturalOrderOfLocalTextsIsTheSame)
{
    // Bytes beyond ASCII compare as signed chars, so they come before every ASCII character.
    QStringList names{QString::fromUtf8("Gerät 10"), QString::fromUtf8("gerät 2"), "Ger 1", "GER 2",
                      QString::fromUtf8("Gerät 1")};
    std::sort(names.begin(), names.end(), naturalLessLocal8Bit);
    EXPECT_EQ(names.join('|'), QString::fromUtf8("Gerät 1|gerät 2|Gerät 10|Ger 1|GER 2"));
    EXPECT_EQ(naturalCompareLatin1(QString::fromUtf8("Bühne"), QString::fromUtf8("BÜHNE")), 1);
}

} // namespace
