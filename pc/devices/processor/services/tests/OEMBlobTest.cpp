/*
 * Pins the byte layout of the OEM blob by parsing and serialising hand-written hex. A blob is a
 * big-endian CRC over everything behind it, a 16-bit total length that counts the 6 header bytes,
 * then sections of a type byte, a 16-bit length and their data. The helpers build good and damaged
 * bytes, and the refusal cases also compare the logged messages, so rewording a message breaks
 * them. The last tests cover the version section and the primitive readers and writers beneath the
 * blob.
 */
#include "devices/processor/services/OEMBlob.h"
#include "testing/MessageCapture.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zok;

// fromHex skips characters that are no hex digits, so the literals can be spaced by field.
OEMBytes hex(const char* text)
{
    const QByteArray bytes = QByteArray::fromHex(text);
    return OEMBytes(bytes.begin(), bytes.end());
}

std::string hexOf(const OEMBytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())).toHex(' ').toStdString();
}

// The blob the program writes when it has no Sablinks: the version section alone.
const char* const versionOnly = "50da3768 0012 02 0009 010002000c00000000";

TEST(OEMBlob, ReadsAndWritesTheProgramsBlobs)
{
    OEMBlob headerOnly;
    // Six bytes are a complete blob: the CRC and a stored length of 6, with no section behind it.
    EXPECT_TRUE(headerOnly.parse(hex("a8bab7ca0006")));
    EXPECT_TRUE(headerOnly.valid);
    EXPECT_TRUE(headerOnly.sections.empty());

    OEMBlob written;
    written.sections.push_back(OEMSection::makeVersion());
    EXPECT_EQ(hexOf(written.serialize()), "50 da 37 68 00 12 02 00 09 01 00 02 00 0c 00 00 00 00");

    OEMBlob read;
    ASSERT_TRUE(read.parse(hex(versionOnly)));
    ASSERT_EQ(read.sections.size(), 1u);
    EXPECT_EQ(read.sections[0].type, OEMSection::versionType);
    EXPECT_EQ(read.sections[0].data, OEMSection::makeVersion().data);

    // Two sections come back in order; bytes behind the stored length do not count.
    OEMBlob two;
    two.sections = {{1, hex("0102")}, {2, hex("03")}};
    OEMBytes bytes = two.serialize();
    bytes.push_back(0xEE);
    bytes.push_back(0x00);
    OEMBlob back;
    // The stored length is 6 + (3 + 2) + (3 + 1) = 15, while 17 bytes are passed in.
    ASSERT_TRUE(back.parse(bytes));
    ASSERT_EQ(back.sections.size(), 2u);
    EXPECT_EQ(back.sections[0].type, 1);
    EXPECT_EQ(back.sections[0].data, hex("0102"));
    EXPECT_EQ(back.sections[1].type, 2);
    EXPECT_EQ(back.sections[1].data, hex("03"));
}

// Takes the bytes by value, so the caller's blob stays intact for the other cases.
OEMBytes flipped(OEMBytes bytes, std::size_t at)
{
    bytes[at] ^= 0x10;
    return bytes;
}

OEMBytes cut(OEMBytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// A header and sections after a CRC computed here, whatever the bytes claim.
OEMBytes withCrc(const char* afterCrc)
{
    // Four bytes are held open for the CRC, which can only be filled in once the rest is in place.
    OEMBytes bytes(4, 0);
    const OEMBytes rest = hex(afterCrc);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    // The usual reflected CRC-32, computed here rather than by the code under test. It starts at
    // byte 4 because the CRC does not cover itself.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 4; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = std::uint8_t(crc >> (24 - 8 * i));
    return bytes;
}

TEST(OEMBlob, RefusesWhatIsNoBlob)
{
    const OEMBytes program = hex(versionOnly);
    // Sections of types 1 and 2, then a third whose length runs past the end.
    const OEMBytes thirdTooLong = withCrc("0012 01 0001 aa 02 0001 bb 03 0005 cc");
    // The stored length 0x12 = 18 matches the bytes and the CRC is right, so parsing gets as far
    // as the third section, which claims 5 bytes and has 1.
    const struct
    {
        const char* what;
        OEMBytes bytes;
        // Null means that the refusal must log nothing.
        const char* line;
        // Sections read before the fault stay in the blob, so a caller has to go by the result and
        // not by the list.
        std::size_t sectionsKept;
    } cases[] = {
        {"five bytes", hex("a8bab7ca00"), "OEMBlob too small", 0},
        {"the section-less serialisation", OEMBlob().serialize(), nullptr, 0},
        {"one byte short", cut(program, 17), "OEMBlob is short. Len = 17  stored len = 18", 0},
        {"a flipped bit", flipped(program, 12), "OEMBlob CRC check failed: computed = 1393309171  stored = 1356478312",
         0},
        {"a third section too long", thirdTooLong, "Failed to read OEMSection data, not enough bytes", 2},
        {"a stored length inside the header", withCrc("0005"), "OEMBlob stored len = 5 is below the header size 6", 0},
        {"a stored length of 1", withCrc("0001"), "OEMBlob stored len = 1 is below the header size 6", 0},
        {"a negative section length", withCrc("000b 01 8002 aa bb"),
         "Failed to read OEMSection length, negative: -32766", 0},
        {"a cut section header", withCrc("0008 01 00"), "Failed to read OEMSection length", 0},
    };
    for (const auto& c : cases) {
        zok::testing::MessageCapture messages;
        OEMBlob blob;
        // Set beforehand so that the check below proves a failed parse clears it.
        blob.valid = true;
        EXPECT_FALSE(blob.parse(c.bytes)) << c.what;
        EXPECT_FALSE(blob.valid) << c.what;
        EXPECT_EQ(blob.sections.size(), c.sectionsKept) << c.what;
        if (c.line)
            EXPECT_EQ(messages.lines, QStringList{QString::fromLatin1(c.line)}) << c.what;
        else
            EXPECT_TRUE(messages.lines.isEmpty()) << c.what;
    }
}

TEST(OEMBlob, RefusesToWriteWhatItsLengthsCannotSay)
{
    OEMBlob blob;
    // A section length is a signed 16-bit number, so 32768 is one too many. The section serialises
    // to nothing, and so does the whole blob.
    blob.sections.push_back({1, OEMBytes(32768, 0x55)});
    EXPECT_TRUE(blob.sections[0].serialize().empty());
    EXPECT_TRUE(blob.serialize().empty());

    blob.sections[0].data.resize(32767);
    EXPECT_EQ(blob.sections[0].serialize().size(), 32770u);
    const OEMBytes largest = blob.serialize();
    // 6 + 3 + 32767 = 32776, or 0x8008. The total length is thus read as unsigned, unlike a
    // section's length, where a set top bit means negative.
    ASSERT_EQ(largest.size(), 32776u);
    EXPECT_EQ(hexOf(OEMBytes(largest.begin() + 4, largest.begin() + 9)), "80 08 01 7f ff");
    OEMBlob back;
    EXPECT_TRUE(back.parse(largest));

    // Two full sections are more than a 16-bit total length holds.
    blob.sections.push_back(blob.sections[0]);
    EXPECT_TRUE(blob.serialize().empty());
    // Leaves 32756 data bytes for the second section: 6 + 32770 + 3 + 32756 = 65535, the largest
    // total that fits.
    blob.sections[1].data.resize(65535 - 6 - 3 - 32770);
    EXPECT_EQ(blob.serialize().size(), 65535u);
}

TEST(OEMSection, ReadsOnlyTheElevenByteVersion)
{
    // The -5 marks show that a refused read leaves its outputs untouched.
    std::int32_t numbers[5] = {-5, -5, -5, -5, -5};
    auto& [format, major, minor, patch, build] = numbers;
    // The program's own version section holds 9 bytes. The next two have 12 bytes, and 11 bytes
    // with a leading 2; the accepted one has 11 bytes and starts with 1.
    EXPECT_FALSE(OEMSection::makeVersion().readVersion(format, major, minor, patch, build));
    EXPECT_FALSE((OEMSection{2, hex("020002000600010000000700")}.readVersion(format, major, minor, patch, build)));
    EXPECT_FALSE((OEMSection{2, hex("02000200060001000000 07")}.readVersion(format, major, minor, patch, build)));
    for (std::int32_t number : numbers)
        EXPECT_EQ(number, -5);

    // One byte, three 16-bit numbers and one 32-bit number, all big-endian: 1 + 3 * 2 + 4 = 11
    // bytes.
    EXPECT_TRUE((OEMSection{2, hex("0100020006000100000007")}.readVersion(format, major, minor, patch, build)));
    EXPECT_EQ(format, 1);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 6);
    EXPECT_EQ(patch, 1);
    EXPECT_EQ(build, 7);
}

TEST(OEMBlobBytes, WritesTheBlobsEncodings)
{
    OEMBytes bytes;
    writeI16(bytes, -1);
    writeI16(bytes, 2);
    writeI8(bytes, -1);
    writeI8(bytes, 5);
    writeU32(bytes, 0x01020304u);
    writeFloat(bytes, 30.0f);
    EXPECT_EQ(hexOf(bytes), "ff ff 00 02 ff 05 01 02 03 04 41 f0 00 00");

    OEMBytes text;
    // The length prefix is a single byte, so 300 characters are cut to 255 and take 256 bytes in
    // all.
    writeString(text, std::string(300, 'x'));
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text[0], 255);
    EXPECT_EQ(text[255], 'x');
}

TEST(OEMBlobBytes, ReadsOnlyWhatIsThereAndStaysPutOtherwise)
{
    const OEMBytes bytes = hex("03414243 0102 ff");
    std::int32_t position = 0;
    std::string text;
    ASSERT_TRUE(readString(bytes, position, text));
    EXPECT_EQ(text, "ABC");
    EXPECT_EQ(position, 4);

    std::uint32_t word = 0;
    // Three bytes are left and four are needed. The position stays at 4, so the 16-bit read below
    // can still take the first two.
    EXPECT_FALSE(readU32(bytes, position, word));
    EXPECT_EQ(position, 4);
    std::uint16_t half = 0;
    ASSERT_TRUE(readU16(bytes, position, half));
    EXPECT_EQ(half, 0x0102);
    EXPECT_FALSE(readU16(bytes, position, half));
    std::uint8_t byte = 0;
    ASSERT_TRUE(readU8(bytes, position, byte));
    EXPECT_EQ(byte, 0xFF);
    EXPECT_FALSE(readU8(bytes, position, byte));
    EXPECT_EQ(position, 7);

    // A length byte that promises more than is left, and a negative position.
    position = 6;
    // The length byte at 6 is there and says 255, but nothing follows it, so the position must not
    // move past it either.
    EXPECT_FALSE(readString(bytes, position, text));
    EXPECT_EQ(position, 6);
    position = -1;
    EXPECT_FALSE(readU8(bytes, position, byte));
    EXPECT_EQ(position, -1);
}

} // namespace
