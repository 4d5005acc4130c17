/*
 * Checks the byte helpers at the edges of their input, where a wrong bound would show. One
 * five-byte array serves the free read functions and ByteReader, so their results can be compared.
 * A free read that does not fit gives 0 as a whole, a write that does not fit changes nothing, and
 * ByteReader fills the missing low bytes with zeros.
 */
#include "devices/tarix/services/TarixBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace zok::tarix;

const QByteArray bytes("\x01\x02\x03\x04\x05", 5);

TEST(TarixBytes, ReadsStayInsideTheArray)
{
    EXPECT_EQ(readUInt16(bytes, 3), 0x0405);
    EXPECT_EQ(readUInt16(bytes, 3, ByteOrder::LittleEndian), 0x0504);
    EXPECT_EQ(readUInt16(bytes, 4), 0);
    EXPECT_EQ(readUInt16(bytes, -1), 0);
    EXPECT_EQ(readUInt32(bytes, 1), 0x02030405u);
    EXPECT_EQ(readUInt32(bytes, 1, ByteOrder::LittleEndian), 0x05040302u);
    // Offset 2 needs bytes 2 to 5 and the last is 4, so the three bytes present are dropped too.
    EXPECT_EQ(readUInt32(bytes, 2), 0u);
    EXPECT_EQ(byteAt(bytes, 4), 5);
    EXPECT_EQ(byteAt(bytes, 5), 0);
    EXPECT_EQ(readUInt32(QByteArray(), 0), 0u);
}

TEST(TarixBytes, LengthPrefixedStringsAreCutAtTheEnd)
{
    // The literal is split because a hex escape takes in every hex digit after it: "\x03ab" would
    // be one escape.
    const QByteArray text("\x03" "ab\xe9" "\x05" "xy", 7);
    EXPECT_EQ(readLengthPrefixedString(text, 0), QString::fromLatin1("ab\xe9"));
    // The prefix promises 5 characters, but only two bytes follow it.
    EXPECT_EQ(readLengthPrefixedString(text, 4), "xy");
    EXPECT_EQ(readLengthPrefixedString(QByteArray("\x04", 1), 0), "");
    EXPECT_EQ(readLengthPrefixedString(text, 7), "");
}

TEST(TarixBytes, WritesThatDoNotFitAreSkipped)
{
    QByteArray target(6, '\0');
    writeUInt32(target, 2, 0xA1B2C3D4);
    EXPECT_EQ(target, QByteArray("\0\0\xa1\xb2\xc3\xd4", 6));
    // Needs bytes 3 to 6 of a six-byte array; not even the part that fits may be written.
    writeUInt32(target, 3, 0xFFFFFFFF);
    writeUInt16(target, 5, 0xFFFF);
    writeUInt16(target, -1, 0xFFFF);
    EXPECT_EQ(target, QByteArray("\0\0\xa1\xb2\xc3\xd4", 6));
    writeUInt16(target, 0, 0x0102);
    EXPECT_EQ(target.left(2), QByteArray("\x01\x02"));
}

TEST(TarixBytes, SequentialReaderSuppliesZeroPastTheEnd)
{
    ByteReader reader(bytes, 1);
    EXPECT_EQ(reader.readUInt16(), 0x0203);
    // From position 3 only 04 and 05 are left, and two zero bytes complete the value.
    EXPECT_EQ(reader.readUInt32(), 0x04050000u);
    EXPECT_EQ(reader.position(), 5);
    EXPECT_EQ(reader.readUInt8(), 0);
    EXPECT_EQ(reader.position(), 5);

    ByteReader little(bytes, 0, ByteOrder::LittleEndian);
    little.skip(3);
    EXPECT_EQ(little.readUInt16(), 0x0504);
    ByteReader taking(bytes, 2);
    EXPECT_EQ(taking.take(10), QByteArray("\x03\x04\x05"));
    EXPECT_EQ(taking.take(1), QByteArray());
    ByteReader skipping(bytes);
    skipping.skip(9);
    EXPECT_EQ(skipping.position(), 5);
}

TEST(TarixBytes, SequentialWriterAppendsInItsOrder)
{
    ByteWriter big;
    big.writeUInt16(0x0102).writeUInt32(0x03040506).writeUInt8(7);
    EXPECT_EQ(big.bytes(), QByteArray("\x01\x02\x03\x04\x05\x06\x07"));
    ByteWriter little(ByteOrder::LittleEndian);
    little.writeUInt16(0x0102).writeUInt32(0x03040506);
    EXPECT_EQ(little.bytes(), QByteArray("\x02\x01\x06\x05\x04\x03"));
}

TEST(TarixBytes, HexAndMacTexts)
{
    EXPECT_EQ(hexDump(QByteArray("\x0a\xff", 2)), " 0a ff");
    EXPECT_EQ(hexDump(QByteArray()), "");
    EXPECT_EQ(macText(0x001A2B3C4D5Eull), "00:1A:2B:3C:4D:5E");
    // Only the low 48 bits make the text, so the leading FFFF vanishes.
    EXPECT_EQ(macText(0xFFFF0000000000FFull), "00:00:00:00:00:FF");
}

} // namespace
