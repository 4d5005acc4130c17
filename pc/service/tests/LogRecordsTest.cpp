// The record-log reader and the identity record of exported logs.
#include "service/LogRecords.h"
#include "service/tests/LogRecordBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace zok {
namespace {

using logtest::bytes;
using logtest::record;

// One step of the reader with its results copied out, since header and payload are reused for the
// next step.
struct Read
{
    int result;
    int type;
    QByteArray payload;
};

// Calls the reader until it finds no more records, while position carries the progress from call
// to call. The guard ends the loop after 1000 steps if the reader should stop advancing.
std::vector<Read> readAll(const QByteArray& data)
{
    std::vector<Read> out;
    int position = 0;
    LogRecordHeader header;
    QByteArray payload;
    for (int guard = 0; guard < 1000; ++guard) {
        const LogRecordRead result = readLogRecord(data, position, header, payload);
        if (result == NoRecord)
            break;
        out.push_back({int(result), int(header.type), payload});
    }
    return out;
}

TEST(LogRecords, TheHeaderCheckIsTheComplementOfTheByteSum)
{
    // As the governor writes a start-up record on 5 March 2024 at 07:08:09.
    const QByteArray header = bytes({0xA5, 0xC3, 0, 0, 1, 0, 0x07, 0xE8, 3, 5, 0, 7, 8, 9, 0xFD, 0x87});
    // The first 14 bytes add up to 632, or 0x0278, whose 16-bit complement is 0xFD87. It is stored
    // in the last two bytes, high byte first.
    EXPECT_EQ(logHeaderCheck(header.constData()), 0xFD87);
    const QDateTime time(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);
    EXPECT_EQ(LogRecordHeader::at(time, GovernorStartRecord, 0).encode(), header);
    const std::vector<Read> read = readAll(header);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].result, HeaderOnly);
}

TEST(LogRecords, DamagedBytesAreSkippedAndTheNextRecordIsRead)
{
    QByteArray damaged = record(TemperatureRecord, bytes({20, 21}));
    // Flips one bit in the stored check, so the magic still matches but the header does not.
    damaged[14] = char(damaged[14] ^ 0x01);
    const QByteArray good = record(FaultRecord, bytes({0x10, 0, 0, 0}));
    struct Case
    {
        const char* name;
        QByteArray data;
        std::vector<int> types;
    };
    // After a header that fails, the search must go on close behind its magic: in the third case
    // the good record begins only three bytes later, and skipping a whole 16-byte header would
    // miss it.
    const std::vector<Case> cases = {
        {"bytes before the magic", bytes({0x00, 0xA5, 0x11, 0xC3}) + good, {FaultRecord}},
        {"a damaged header", damaged + good, {FaultRecord}},
        {"a magic pair inside a damaged header", bytes({0xA5, 0xC3, 0xA5}) + good, {FaultRecord}},
        {"a truncated header at the end", good + good.left(9), {FaultRecord}},
        {"only magic pairs", QByteArray("\xA5\xC3\xA5\xC3\xA5\xC3\xA5\xC3\xA5\xC3"), {}},
        {"nothing", QByteArray(), {}},
    };
    for (const Case& c : cases) {
        std::vector<int> types;
        for (const Read& read : readAll(c.data))
            types.push_back(read.type);
        EXPECT_EQ(types, c.types) << c.name;
    }
}

TEST(LogRecords, LengthsOutsideOneTo8191CarryNoPayload)
{
    for (const int length : {0, 8192, 65535}) {
        LogRecordHeader header = LogRecordHeader::at(QDateTime::currentDateTimeUtc(), ImpedanceRecord, quint16(length));
        // If a length of 8192 were believed, the filler and the record behind it would be
        // swallowed as payload. Instead the 32 filler bytes are passed over and the second record
        // is found.
        const QByteArray data = header.encode() + QByteArray(32, '\x01') + record(GovernorStartRecord);
        const std::vector<Read> read = readAll(data);
        ASSERT_EQ(read.size(), 2u) << length;
        EXPECT_EQ(read[0].result, HeaderOnly) << length;
        EXPECT_TRUE(read[0].payload.isEmpty()) << length;
        EXPECT_EQ(read[1].type, GovernorStartRecord) << length;
    }
    // A payload cut short by the end holds what there is.
    const QByteArray cut = LogRecordHeader::at(QDateTime::currentDateTimeUtc(), TemperatureRecord, 8191).encode()
                           + QByteArray(5, '\x02');
    // The header announces 8191 bytes, the longest accepted length, but only five follow.
    const std::vector<Read> read = readAll(cut);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].result, HeaderAndPayload);
    EXPECT_EQ(read[0].payload, QByteArray(5, '\x02'));
}

TEST(LogRecords, TheIdentityRecordRoundTripsItsUtf8Name)
{
    const LogIdentity identity{logtest::makerId, logtest::loskId, QStringLiteral("Gehäuse-ü")};
    const QByteArray written = identity.record(QDateTime::currentDateTimeUtc());
    const int nameBytes = identity.name.toUtf8().size();
    // Nine characters take eleven bytes, because each of the two umlauts needs two. The length in
    // the record counts bytes, not characters.
    ASSERT_EQ(nameBytes, identity.name.size() + 2);
    // The payload is two 8-byte ids, one length byte and the name: 17 + 11 = 28 bytes, under type
    // 255.
    EXPECT_EQ(written.left(6), bytes({0xA5, 0xC3, 0, 17 + nameBytes, 255, 0}));
    // The length byte follows the 16-byte header and the 16 bytes of ids.
    EXPECT_EQ(quint8(written[16 + 16]), nameBytes);
    const std::vector<Read> read = readAll(written);
    ASSERT_EQ(read.size(), 1u);
    LogIdentity back;
    ASSERT_TRUE(LogIdentity::read(read[0].payload, back));
    EXPECT_EQ(back.manufacturerId, logtest::makerId);
    EXPECT_EQ(back.modelId, logtest::loskId);
    EXPECT_EQ(back.name, identity.name);

    // A payload shorter than its name length says is no identity.
    EXPECT_FALSE(LogIdentity::read(read[0].payload.left(read[0].payload.size() - 1), back));
    // Sixteen bytes hold both ids but leave no room for the length byte.
    EXPECT_FALSE(LogIdentity::read(QByteArray(16, 'x'), back));
}

TEST(LogRecords, ALongNameIsCutAtACharacterBoundary)
{
    // 2-byte characters: 255 bytes would end inside the 128th.
    const LogIdentity identity{1, 2, QString(200, QChar(0xFC))};
    const QByteArray written = identity.record(QDateTime::currentDateTimeUtc());
    // The name would need 400 bytes but a single length byte allows 255. Whole characters fit up
    // to 127 x 2 = 254.
    EXPECT_EQ(quint8(written[32]), 254);
    LogIdentity back;
    // The identity reader expects the payload alone, so the header is cut off first.
    ASSERT_TRUE(LogIdentity::read(written.mid(LogRecordHeader::Bytes), back));
    EXPECT_EQ(back.name, QString(127, QChar(0xFC)));
}

} // namespace
} // namespace zok
