/*
 * Builds speaker library files byte by byte and checks what the reader makes of them. The helpers
 * put together a 55-byte header and entries of four words, data and a trailing word; the tests
 * join these, cut them short or change the format byte. A file is read as a whole or not at all:
 * one broken entry gives a null library even when good entries come before it.
 */
#include "devices/quembra/VSULib.h"

#include "testing/MessageCapture.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using namespace zok;

QByteArray word(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// 1 format byte, 40 of name, 10 header bytes, 1 maker byte, 2 for the model and 1 extra: 55 in
// all. The model has its low byte first, so 3d00 reads as 61.
QByteArray header(char format = 0)
{
    QByteArray bytes(1, format);
    bytes += QByteArray("VSU speaker library").leftJustified(40, '\0');
    bytes += QByteArray("0123456789");
    bytes += char(0x40);
    bytes += QByteArray::fromHex("3d00");
    bytes += char(7);
    return bytes;
}

// The length is passed apart from the data because the two may differ: a length of 8 goes with 4
// data bytes, while 4, 3 and 0 are taken as they stand.
QByteArray entry(quint32 id, quint32 length, const QByteArray& data, quint32 trailing = 0xAABBCCDD)
{
    return word(1) + word(id) + word(3) + word(length) + data + word(trailing);
}

TEST(VSULib, HeaderAndEntryLengths)
{
    const QByteArray file = header() + entry(10, 8, "abcd") + entry(11, 3, "xyz") + entry(12, 4, "wxyz")
                            + entry(13, 0, QByteArray());
    // 16 bytes of head, 4 of data and 4 of trailing word make 24; with 3 bytes of data it is 23,
    // so entries are not padded to whole words.
    EXPECT_EQ(entry(10, 8, "abcd").size(), 24);
    EXPECT_EQ(entry(11, 3, "xyz").size(), 23);
    const auto library = VSULib::fromBytes(file);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->name().size(), 40);
    EXPECT_TRUE(library->name().startsWith("VSU speaker library"));
    EXPECT_EQ(library->headerBytes(), "0123456789");
    EXPECT_EQ(library->makerId(), 0x40);
    EXPECT_EQ(library->modelId(), 61);
    EXPECT_EQ(library->extraByte(), 7);

    const struct {
        quint32 id;
        quint32 dataLength;
        const char* data;
    } expected[] = {{10, 4, "abcd"}, {11, 3, "xyz"}, {12, 4, "wxyz"}, {13, 0, ""}};
    ASSERT_EQ(library->entries().size(), std::size(expected));
    auto it = library->entries().begin();
    for (const auto& e : expected) {
        const VSULibEntry& read = *(it++)->second;
        EXPECT_EQ(read.id, e.id);
        EXPECT_EQ(read.dataLength, e.dataLength);
        EXPECT_EQ(read.data, QByteArray(e.data));
        EXPECT_EQ(read.firstWord, 1u);
        EXPECT_EQ(read.thirdWord, 3u);
        EXPECT_EQ(read.trailingWord, 0xAABBCCDDu);
    }
}

TEST(VSULib, EntriesAreKeptByIdAndALaterOneReplaces)
{
    // The ids are ordered as unsigned numbers: 0xFFFFFFFF comes last, where a signed order would
    // put it first as -1.
    const auto library = VSULib::fromBytes(header() + entry(7, 1, "a") + entry(3, 1, "b") + entry(0xFFFFFFFF, 1, "c")
                                           + entry(7, 1, "d"));
    ASSERT_NE(library, nullptr);
    QList<quint32> ids;
    for (const auto& [id, e] : library->entries())
        ids << id;
    EXPECT_EQ(ids, (QList<quint32>{3, 7, 0xFFFFFFFF}));
    EXPECT_EQ(library->entries().at(7)->data, "d");
}

TEST(VSULib, MalformedFilesGiveNoLibrary)
{
    // The cuts below fall at different places: 30 bytes end inside the name, 45 leave 4 of the 10
    // header bytes, and 18 bytes of an entry are its head and 2 of 4 data bytes.
    const QByteArray good = entry(1, 8, "abcd");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"header only", header()},
        {"short name", header().left(30)},
        {"short header bytes", header().left(45)},
        {"empty", QByteArray()},
        {"data cut short after a good entry", header() + good + entry(2, 8, "abcd").left(18)},
        {"no trailing word after an empty entry", header() + word(1) + word(2) + word(3) + word(0)},
        {"length beyond the file", header() + word(1) + word(2) + word(3) + word(0xFFFFFFFF) + "abc"},
        {"head cut short", header() + good + QByteArray(5, '\0')},
    };
    zok::testing::MessageCapture capture;
    for (const auto& c : cases)
        EXPECT_EQ(VSULib::fromBytes(c.bytes), nullptr) << c.what;
    // Only the empty file, whose format byte reads as 0xFF, names its format.
    EXPECT_EQ(capture.lines.size(), 1);

    // The trailing word itself may be cut short.
    EXPECT_NE(VSULib::fromBytes(header() + good.left(good.size() - 2)), nullptr);
}

TEST(VSULib, AnotherFormatIsNamedInTheLog)
{
    zok::testing::MessageCapture capture;
    // Only the format byte differs from a good file, and it alone must stop the reading.
    ByteStream stream(header(1) + entry(1, 1, "a"));
    EXPECT_EQ(VSULib::read(stream, "lib.VSU"), nullptr);
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_EQ(capture.lines[0], QStringLiteral("VSULib: Invalid file format: \x01      : reading lib.VSU"));
}

} // namespace
