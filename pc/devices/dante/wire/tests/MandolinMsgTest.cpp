#include "CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace zok;
using zok::testing::MessageRoom;
using zok::testing::serialised;
using zok::testing::wireMessage;

TEST(MandolinMsgTest, FinaliseStampsSyncSequenceAndBothChecks)
{
    MessageRoom room;
    room.msg.id = MANDOLIN_ID_SET_APPLICATION_PARAMETER;
    room.msg.length = 3;
    room.words[0] = 0x01020304;
    room.words[1] = 0x20000100;
    room.words[2] = 0xFF000000;
    MandolinMsg_finalise(&room.msg, 0);
    EXPECT_EQ(room.msg.sync, 0xAB);
    EXPECT_EQ(MandolinMsg_headerCheck(&room.msg), 0xFF3E);
    EXPECT_EQ(room.msg.headerCheck, 0xFF3E);
    EXPECT_EQ(room.words[3], ~uint32_t(1 + 2 + 3 + 4 + 0x20 + 0x01 + 0xFF));

    room.words[0] = room.words[1] = room.words[2] = 0;
    MandolinMsg_finalise(&room.msg, 7);
    EXPECT_EQ(room.msg.sequence, 7);
    EXPECT_EQ(room.words[3], 0xFFFFFFFFu) << "a payload whose bytes sum to 0";
}

TEST(MandolinMsgTest, SerialisesHeaderAndWordsMostSignificantByteFirst)
{
    const std::vector<uint8_t> expected = {0xAB, 0x05, 0x00, 0x01, 0x01, 0x0A, 0xFF, 0x43,
                                           0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFE, 0xEB};
    // Header sum 0xAB + 5 + 0 + 1 + 1 + 10 = 0xBC; payload byte sum 0x114.
    EXPECT_EQ(wireMessage(5, 1, 10, {0x12345678}), expected);
}

TEST(MandolinMsgTest, LengthZeroIsEightBytesWithoutCheckWord)
{
    MessageRoom room;
    room.words[0] = 0xDEADBEEF;
    room.msg.id = MANDOLIN_ID_PING;
    MandolinMsg_finalise(&room.msg, 3);
    EXPECT_EQ(MandolinMsg_size(&room.msg), 8u);
    const std::vector<uint8_t> bytes = serialised(room.msg);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(room.words[0], 0xDEADBEEFu) << "no check word is written";

    MessageRoom parsed;
    const uint8_t* cursor = bytes.data();
    uint32_t remaining = 8;
    EXPECT_EQ(MandolinMsg_parse(&cursor, &remaining, &parsed.msg, parsed.words), 8u);
    EXPECT_EQ(remaining, 0u);
    EXPECT_EQ(parsed.msg.payload, nullptr);
    EXPECT_EQ(parsed.msg.id, MANDOLIN_ID_PING);
    EXPECT_EQ(parsed.msg.sequence, 3);
}

TEST(MandolinMsgTest, ParsesMessagesBackToBackAndAdvancesTheCursor)
{
    std::vector<uint8_t> body = wireMessage(9, 1, 18, {5, 0x20000100, 77});
    const std::vector<uint8_t> second = wireMessage(10, 0, 1, {});
    body.insert(body.end(), second.begin(), second.end());

    const uint8_t* cursor = body.data();
    uint32_t remaining = uint32_t(body.size());
    MessageRoom a, b;
    int error = -1;
    EXPECT_EQ(MandolinMsg_parse(&cursor, &remaining, &a.msg, a.words, &error), 24u);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(a.payload(), (std::vector<uint32_t>{5, 0x20000100, 77}));
    EXPECT_EQ(a.msg.flags, 1);
    EXPECT_EQ(MandolinMsg_parse(&cursor, &remaining, &b.msg, b.words, &error), 8u);
    EXPECT_EQ(b.msg.sequence, 10);
    EXPECT_EQ(remaining, 0u);
    EXPECT_EQ(cursor, body.data() + body.size());
}

namespace {

std::vector<uint8_t> headerOnly(uint16_t length)
{
    std::vector<uint8_t> bytes = {0xAB, 0, uint8_t(length >> 8), uint8_t(length), 0, 19, 0, 0};
    const uint16_t check = uint16_t(~(0xAB + (length >> 8) + (length & 0xFF) + 19));
    bytes[6] = uint8_t(check >> 8);
    bytes[7] = uint8_t(check);
    return bytes;
}

std::vector<uint8_t> withByte(std::vector<uint8_t> bytes, size_t index, uint8_t value)
{
    bytes[index] = value;
    return bytes;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

} // namespace

TEST(MandolinMsgTest, ParseRefusesWithItsErrorCodeAndConsumesNothing)
{
    const std::vector<uint8_t> good = wireMessage(1, 0, 19, {1, 2, 3});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int error;
    } cases[] = {
        {"7 bytes", cut(good, 7), MANDOLIN_PARSE_TOO_SHORT},
        {"first byte 0xAC", withByte(good, 0, 0xAC), MANDOLIN_PARSE_BAD_SYNC},
        {"bad header check", withByte(good, 7, uint8_t(good[7] ^ 1)), MANDOLIN_PARSE_BAD_HEADER_CHECK},
        {"length 10,241", headerOnly(10241), MANDOLIN_PARSE_LENGTH_MISMATCH},
        {"payload cut short", cut(good, 8 + 8), MANDOLIN_PARSE_LENGTH_MISMATCH},
        {"check word still missing", cut(good, 8 + 12), MANDOLIN_PARSE_INCOMPLETE},
        {"check word half there", cut(good, 8 + 14), MANDOLIN_PARSE_INCOMPLETE},
        {"bad payload check", withByte(good, 9, uint8_t(good[9] + 1)), MANDOLIN_PARSE_CHECKSUM_MISMATCH},
    };
    for (const Case& c : cases) {
        const uint8_t* cursor = c.bytes.data();
        uint32_t remaining = uint32_t(c.bytes.size());
        MessageRoom room;
        int error = -1;
        EXPECT_EQ(MandolinMsg_parse(&cursor, &remaining, &room.msg, room.words, &error), 0u) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(cursor, c.bytes.data()) << c.name;
        EXPECT_EQ(remaining, c.bytes.size()) << c.name;
        EXPECT_EQ(MandolinMsg_parse(&cursor, &remaining, &room.msg, room.words), 0u) << c.name;
    }
}

TEST(MandolinMsgTest, LongestLengthIsAccepted)
{
    std::vector<uint32_t> words(MANDOLIN_MAX_LENGTH, 0x01010101);
    const std::vector<uint8_t> bytes = wireMessage(2, 0, 19, words);
    std::vector<uint32_t> buffer(MANDOLIN_MAX_LENGTH + 1);
    const uint8_t* cursor = bytes.data();
    uint32_t remaining = uint32_t(bytes.size());
    MandolinMsg msg{};
    int error = -1;
    EXPECT_EQ(MandolinMsg_parse(&cursor, &remaining, &msg, buffer.data(), &error), 4u * MANDOLIN_MAX_LENGTH + 12);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(msg.length, MANDOLIN_MAX_LENGTH);
}
