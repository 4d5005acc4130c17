/*
 * Checks how MACAddress is filled from text, raw bytes and QString, and how it is written back.
 * The address is held as a number with the first byte in the highest of 48 bits, and value(),
 * toString() and toBytes() are views of it. Input that cannot be read gives the zero address
 * instead of keeping the former one.
 */
#include "core/MACAddress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(MACAddress, TextReadsGroupsOfTwoHexDigitsOrGivesTheZeroAddress)
{
    // Groups shift in from the right, so "0a:0b" fills the two lowest bytes. One bad group,
    // separator or loose colon clears the whole address. Six groups of two digits and five colons
    // make the 17 characters.
    const struct {
        const char* text;
        const char* address;
    } cases[] = {
        {"00:1D:C1:0A:0B:0C", "00:1d:c1:0a:0b:0c"},
        {"ff:FF:aB:0a:09:90", "ff:ff:ab:0a:09:90"},
        {"0a:0b", "00:00:00:00:0a:0b"},
        {"0:1d:c1:0a:0b:0c", "00:00:00:00:00:00"},
        {"00:1d:c1:0a:0b:c", "00:00:00:00:00:00"},
        {"001d:c1", "00:00:00:00:00:00"},
        {"00-1d-c1-0a-0b-0c", "00:00:00:00:00:00"},
        {"00:1d:", "00:00:00:00:00:00"},
        {":00:1d", "00:00:00:00:00:00"},
        {" 00:1d", "00:00:00:00:00:00"},
        {"0g:1d", "00:00:00:00:00:00"},
        {"", "00:00:00:00:00:00"},
        // Only the first 17 characters are read.
        {"00:11:22:33:44:55:66:77", "00:11:22:33:44:55"},
        {"00:11:22:33:44:5566", "00:11:22:33:44:55"},
    };
    const unsigned char earlier[] = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc};
    zok::MACAddress mac;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from a nonzero address, so a zero result shows that set() cleared it.
        mac.set(earlier, 6);
        mac.set(c.text, static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(mac.toString(), QString(c.address));
    }
}

TEST(MACAddress, TextEndsAtItsLengthOrAtANul)
{
    zok::MACAddress mac;
    // Length 5 covers "00:1d", so ":c1" is not read.
    mac.set("00:1d:c1", 5);
    EXPECT_EQ(mac.value(), 0x1du);
    // The NUL is the sixth of nine characters. The invalid "zz" behind it does no harm because
    // reading has stopped.
    mac.set("00:1d\0:zz", 9);
    EXPECT_EQ(mac.value(), 0x1du);
    mac.set("00:1d", -1);
    EXPECT_EQ(mac.value(), 0u);
    mac.set("00:1d", 0);
    EXPECT_EQ(mac.value(), 0u);
    mac.set(static_cast<const char*>(nullptr), 17);
    EXPECT_EQ(mac.value(), 0u);

    // The third character is not a colon, so the text fails at once.
    const std::string huge(1 << 20, 'f');
    mac.set(huge.c_str(), static_cast<int>(huge.size()));
    EXPECT_EQ(mac.value(), 0u);
}

TEST(MACAddress, BytesAreReadBigEndianIntoTheLow48Bits)
{
    const unsigned char bytes[] = {0xab, 0x1d, 0xc1, 0x0a, 0x0b, 0x0c, 0xee, 0xff};
    const struct {
        int count;
        // Two bytes land in the low 16 bits, and more than six are cut to six. A count of -1 also
        // reads six bytes, unlike the text form, where a negative length gives zero.
        quint64 value;
    } cases[] = {{6, 0xab1dc10a0b0cull}, {2, 0xab1dull}, {8, 0xab1dc10a0b0cull}, {-1, 0xab1dc10a0b0cull}, {0, 0}};
    zok::MACAddress mac;
    for (const auto& c : cases) {
        mac.set(bytes, c.count);
        EXPECT_EQ(mac.value(), c.value) << c.count;
    }
    // The cast selects the overload for bytes.
    mac.set(static_cast<const unsigned char*>(nullptr), 6);
    EXPECT_EQ(mac.value(), 0u);
}

TEST(MACAddress, ToStringAndToBytesGiveTheMostSignificantByteFirst)
{
    const unsigned char bytes[] = {0xab, 0x1d, 0xc1, 0x0a, 0x0b, 0x0c};
    zok::MACAddress mac;
    mac.set(bytes, 6);
    EXPECT_EQ(mac.value() >> 40, 0xabu);
    EXPECT_EQ(mac.toString(), "ab:1d:c1:0a:0b:0c");
    EXPECT_EQ(mac.toBytes(), QByteArray(reinterpret_cast<const char*>(bytes), 6));
    EXPECT_EQ(formatMacBytes(0xab, 0x1d, 0xc1, 0x0a, 0x0b, 0x0c), mac.toString());
    EXPECT_EQ(zok::MACAddress().toBytes(), QByteArray(6, '\0'));
}

TEST(MACAddress, QStringSetReadsTheLatin1FormAndReportsTheResult)
{
    // The line shows the text, the value in decimal and the address: 0x1dc10a0b0c is 127792712460.
    // "%1:%2" must come out as written and not be taken for placeholders. The digit beyond Latin-1
    // makes the address zero but is still printed unchanged.
    const struct {
        QString text;
        QString line;
    } cases[] = {
        {"00:1D:C1:0A:0B:0C", "zok::MACAddress::set(00:1D:C1:0A:0B:0C) = 127792712460=>00:1d:c1:0a:0b:0c\n"},
        {"%1:%2", "zok::MACAddress::set(%1:%2) = 0=>00:00:00:00:00:00\n"},
        {QString::fromUtf8("00:1\u0661"), QString::fromUtf8("zok::MACAddress::set(00:1\u0661) = 0=>00:00:00:00:00:00\n")},
    };
    for (const auto& c : cases) {
        zok::MACAddress mac;
        ::testing::internal::CaptureStderr();
        // The line goes to stderr during this call, so capturing has to begin before it.
        mac.set(c.text);
        EXPECT_EQ(QString::fromStdString(::testing::internal::GetCapturedStderr()), c.line);
    }
}

} // namespace
