/*
 * Checks the conversions between a channel value and its texts, source code and raw bits, mostly
 * through tables of expected results. The texts after OUT- and MIX- and the display numbers count
 * from one, while indexes, source codes and IN- texts count from zero. Input that designates no
 * channel is expected to give the default-constructed channel, so refusals are compared with
 * HvChannelInfo().
 */
#include "devices/haverstrand/HvChannelInfo.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

TEST(HvChannelInfo, ProtocolTextsDisplayAndShortNames)
{
    // The source code is a base for the kind or bank plus the zero-based index: S/PDIF index 3
    // gives 200 + 3 = 203, and Zone C, index 2, gives 1000 + 2.
    const struct
    {
        HvChannelInfo channel;
        const char* text;
        const char* display;
        const char* shortName;
        int code;
    } cases[] = {
        {HvChannelInfo(HvChannelInfo::Analog, 0), "IN-100", "Analog 1", "A1", 100},
        {HvChannelInfo(HvChannelInfo::Spdif, 3), "IN-203", "S/PDIF 4", "S4", 203},
        {HvChannelInfo(HvChannelInfo::Dante, 1), "IN-301", "Dante 2", "D2", 301},
        {HvChannelInfo::zone(2), "ZONE-C", "Zone C", "ZC", 1002},
        {HvChannelInfo::output(0), "OUT-1", "Output 1", "O1", 2000},
        {HvChannelInfo(HvChannelInfo::Mix, 1), "MIX-2", "Mix 2", "M2", 501},
        {HvChannelInfo(HvChannelInfo::Generator, 7), "GENERATOR", "Generator", "Generator", 400},
        {HvChannelInfo(), "UNUSED", "Unused 1", "Off", 0},
        // Kind 1 with a bank designates no channel.
        {HvChannelInfo::fromBits(1u | 3u << 8), "UNUSED", "Zone A", "ZA", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.channel.toString(), QLatin1String(c.text));
        EXPECT_EQ(c.channel.displayName(), QLatin1String(c.display));
        EXPECT_EQ(c.channel.shortName(), QLatin1String(c.shortName));
        EXPECT_EQ(c.channel.sourceCode(), c.code);
    }
    // The generator drops the index it is given, which is why its code above is 400 and not 407.
    EXPECT_EQ(HvChannelInfo(HvChannelInfo::Generator, 7).index(), 0);
    EXPECT_FALSE(HvChannelInfo::fromBits(1u | 3u << 8).isChannel());
}

TEST(HvChannelInfo, FromCodeAndDisplayName)
{
    EXPECT_EQ(HvChannelInfo::fromCode(400), HvChannelInfo(HvChannelInfo::Generator, 0));
    EXPECT_EQ(HvChannelInfo::fromCode(1001), HvChannelInfo::zone(1));
    EXPECT_EQ(HvChannelInfo::fromCode(101), HvChannelInfo(HvChannelInfo::Analog, 1));
    // 2000 is the source code of output 0, yet it does not convert back: an output is not accepted
    // as a source.
    for (int code : {1100, 650, 99, -5, 2000})
        EXPECT_EQ(HvChannelInfo::fromCode(code), HvChannelInfo()) << code;

    // Case is ignored and numbers count from one, so "output 3" is index 2. A missing number and 0
    // both give index 0, but a number too large gives the default channel instead of the nearest
    // valid one.
    const struct
    {
        const char* text;
        HvChannelInfo channel;
    } names[] = {
        {"output 3", HvChannelInfo::output(2)},
        {"Zone b", HvChannelInfo::zone(1)},
        {"Dante0", HvChannelInfo(HvChannelInfo::Dante, 0)},
        {"Generator 5", HvChannelInfo(HvChannelInfo::Generator, 0)},
        {"Mix 2", HvChannelInfo(HvChannelInfo::Mix, 1)},
        // The character after the prefix is the "e" of "Mixer".
        {"Mixer 2", HvChannelInfo(HvChannelInfo::Mix, 0)},
        {"S/PDIF  2", HvChannelInfo(HvChannelInfo::Spdif, 1)},
        {"Analog", HvChannelInfo(HvChannelInfo::Analog, 0)},
        // The project files' channel texts carry the whole number.
        {"Output10", HvChannelInfo::output(9)},
        {"Zone12", HvChannelInfo::zone(11)},
        {"Analog 1", HvChannelInfo(HvChannelInfo::Analog, 0)},
        {"Output999999", HvChannelInfo()},
        {"Bus 1", HvChannelInfo()},
    };
    for (const auto& n : names)
        EXPECT_EQ(HvChannelInfo::fromDisplayName(QLatin1String(n.text)), n.channel) << n.text;
}

TEST(HvChannelInfo, BanksOutsideThePackingAreRefused)
{
    EXPECT_EQ(HvChannelInfo(6, 0), HvChannelInfo());
    EXPECT_EQ(HvChannelInfo(0, 1), HvChannelInfo());
    // 70000 needs more than 16 bits.
    EXPECT_EQ(HvChannelInfo(HvChannelInfo::Analog, 70000), HvChannelInfo());
    EXPECT_EQ(HvChannelInfo::fromBits(7u).toString(), "UNUSED");
    EXPECT_EQ(HvChannelInfo::fromBits(0x900u).toString(), "UNUSED");
    EXPECT_TRUE(HvChannelInfo::isBridgedOrConstantVoltageMode(QStringLiteral("70V")));
    // The mode text is compared with its case.
    EXPECT_FALSE(HvChannelInfo::isBridgedOrConstantVoltageMode(QStringLiteral("btl")));
    // The cast picks the overload that takes a parameter; null counts as neither mode.
    EXPECT_FALSE(HvChannelInfo::isBridgedOrConstantVoltageMode(static_cast<const ProcParamI*>(nullptr)));
}

} // namespace
} // namespace zok
