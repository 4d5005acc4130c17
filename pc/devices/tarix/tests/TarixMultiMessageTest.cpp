/*
 * Checks how TarixMultiMessage splits a carrier's blob into separate messages. The helpers build a
 * carrier, pack entries for its blob and collect what hasNext and next yield. Entries bring their
 * own object, method word and value, while both device handles come from the carrier. The later
 * tests cover entries that are too large or that run past the carrier's end.
 */
#include "devices/tarix/TarixMultiMessage.h"
#include "devices/tarix/services/TarixBytes.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::tarix;

// Source and destination get different device handles and objects, so a mix-up of the two shows in
// the unpacked words.
TarixMessage carrier(const QByteArray& blob)
{
    return TarixMessage(objRef(0x0102, 22), objRef(0x0304, 23), methodWord(DataType::Blob, MethodCode::MultiMessage, 0),
                        blob);
}

// The filler 0xEEEE is easy to spot if it ever leaks into a result. The value is written as given
// and not taken from the blob, which lets a test claim more bytes than it supplies.
QByteArray entry(quint16 object, quint32 method, quint16 value, const QByteArray& blob = QByteArray())
{
    ByteWriter writer;
    writer.writeUInt16(object).writeUInt16(0xEEEE).writeUInt32(method).writeUInt16(value).writeBytes(blob);
    return writer.bytes();
}

QVector<TarixMessage> unpacked(const TarixMessage& message)
{
    QVector<TarixMessage> messages;
    for (TarixMultiMessage entries(message); entries.hasNext();)
        messages.append(entries.next());
    return messages;
}

TEST(TarixMultiMessage, EntriesTakeTheCarriersDeviceHandles)
{
    // The lead byte alone holds no entry, and neither does an empty blob.
    EXPECT_TRUE(unpacked(carrier(QByteArray(1, 0))).isEmpty());
    EXPECT_TRUE(unpacked(carrier(QByteArray())).isEmpty());

    const QVector<TarixMessage> one =
        unpacked(carrier(QByteArray(1, 0) + entry(171, methodWord(DataType::dB, MethodCode::SetParam, 9), 0xFB50)));
    ASSERT_EQ(one.size(), 1);
    // The entry's object 171 = 0xAB goes into both words, replacing the carrier's objects 22 and
    // 23.
    EXPECT_EQ(one[0].sourceWord(), 0x010200ABu);
    EXPECT_EQ(one[0].destinationWord(), 0x030400ABu);
    EXPECT_EQ(one[0].methodCode(), MethodCode::SetParam);
    EXPECT_EQ(one[0].dataType(), DataType::dB);
    EXPECT_EQ(one[0].methodIndex(), 9);
    EXPECT_EQ(one[0].valueField(), 0xFB50);
    // The value counts as a blob length for Blob entries only. Taking 0xFB50 as a length here
    // would swallow whatever follows.
    EXPECT_TRUE(one[0].blob().isEmpty());
}

TEST(TarixMultiMessage, OversizedEntryBlobIsLoggedAndTaken)
{
    const QByteArray twenty(20, 'b');
    // The 20-byte blob is over the 16-byte limit but has to be consumed in full: the second entry
    // starts at offset 1 + 10 + 20 = 31 and would be misread if the blob were skipped or cut.
    const TarixMessage message =
        carrier(QByteArray(1, 0) + entry(12, methodWord(DataType::Blob, MethodCode::SetParam, 4), 20, twenty) +
                entry(13, methodWord(DataType::Int16, MethodCode::SetParam, 1), 7));
    QVector<TarixMessage> messages;
    QStringList lines;
    {
        zok::testing::MessageCapture capture;
        messages = unpacked(message);
        lines = capture.lines;
    }
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].blob(), twenty);
    EXPECT_EQ(messages[0].valueField(), 20);
    EXPECT_EQ(messages[1].destinationWord(), 0x0304000Du);
    EXPECT_EQ(messages[1].valueField(), 7);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], "Multimessage embedded message blob size is > 16 bytes" + hexDump(message.bytes()));
}

TEST(TarixMultiMessage, EntriesAreCutAtTheCarriersEnd)
{
    const QVector<TarixMessage> cut = unpacked(
        carrier(QByteArray(1, 0) + entry(12, methodWord(DataType::Blob, MethodCode::SetParam, 4), 8, "abc")));
    ASSERT_EQ(cut.size(), 1);
    // The entry claims 8 bytes and 3 are left, so the blob is those 3.
    EXPECT_EQ(cut[0].blob(), QByteArray("abc"));

    // A header cut short still makes one entry, its missing fields 0.
    const QVector<TarixMessage> partial = unpacked(carrier(QByteArray(1, 0) + entry(12, 0x01020304, 5).left(6)));
    ASSERT_EQ(partial.size(), 1);
    EXPECT_EQ(partial[0].methodWord(), 0x01020000u);
    EXPECT_EQ(partial[0].valueField(), 0);
}

} // namespace
