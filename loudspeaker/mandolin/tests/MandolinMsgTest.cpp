#include "mandolin/MandolinMsg.h"
#include "mandolin/tests/MandolinTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(MandolinMsg, RequestWithoutPayloadIsTheEightHeaderBytes)
{
    EXPECT_EQ(mandolinBytes(1, 4, 0), (std::vector<uint8_t>{0xAB, 0x01, 0x00, 0x00, 0x00, 0x04, 0xFF, 0x4F}));
}

TEST(MandolinMsg, OneWordPayloadCarriesItsCheck)
{
    uint32_t payload[2] = {1, 0};
    MandolinMsg message{};
    message.length = 1;
    message.id = 19;
    message.payload = payload;
    MANDOLIN_FinalizeHeader(&message, 7);
    EXPECT_EQ(payload[1], 0xFFFFFFFEu);
    EXPECT_EQ(MANDOLIN_MsgSize(&message), 16u);
    uint8_t bytes[16];
    ASSERT_EQ(MANDOLIN_Serialize(bytes, &message), 16u);
    EXPECT_EQ(std::vector<uint8_t>(bytes + 8, bytes + 16),
              (std::vector<uint8_t>{0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE}));
}

TEST(MandolinMsg, ParseBufferTakesConsecutiveMessagesAndStopsAtADefect)
{
    std::vector<uint8_t> stream = mandolinBytes(3, 19, 0, {0x01020304, 0xA0B0C0D0});
    std::vector<uint8_t> second = mandolinBytes(4, 1, 1);
    stream.insert(stream.end(), second.begin(), second.end());
    std::vector<uint8_t> broken = mandolinBytes(5, 18, 0, {9});
    broken[9] ^= 0x40;
    stream.insert(stream.end(), broken.begin(), broken.end());

    const uint8_t* cursor = stream.data();
    uint16_t remaining = static_cast<uint16_t>(stream.size());
    uint32_t payload[MANDOLIN_PAYLOAD_BUFFER_WORDS];
    MandolinMsg message{};
    ASSERT_EQ(MANDOLIN_ParseBuffer(&cursor, &remaining, &message, payload), 20u);
    EXPECT_EQ(message.sequence, 3);
    EXPECT_EQ(message.id, 19);
    EXPECT_EQ(message.payload[0], 0x01020304u);
    EXPECT_EQ(message.payload[1], 0xA0B0C0D0u);
    ASSERT_EQ(MANDOLIN_ParseBuffer(&cursor, &remaining, &message, payload), 8u);
    EXPECT_EQ(message.flags, 1);
    const uint8_t* before = cursor;
    EXPECT_EQ(MANDOLIN_ParseBuffer(&cursor, &remaining, &message, payload), 0u);
    EXPECT_EQ(cursor, before);
    EXPECT_EQ(remaining, 16);
}

TEST(MandolinMsg, ParseBufferRefusesWhatTheBufferCannotBack)
{
    uint32_t payload[MANDOLIN_PAYLOAD_BUFFER_WORDS];
    MandolinMsg message{};
    std::vector<uint8_t> cut = mandolinBytes(1, 19, 0, {1, 2});
    cut.resize(16);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"short header", {0xAB, 0x01, 0x00, 0x00}},
        {"no start byte", {0xAC, 0x01, 0x00, 0x00, 0x00, 0x04, 0xFF, 0x4F}},
        {"bad header check", {0xAB, 0x01, 0x00, 0x00, 0x00, 0x04, 0xFF, 0x4E}},
        {"payload cut short", cut},
        {"length over 2048", mandolinBytes(1, 19, 0, std::vector<uint32_t>(2049, 0))},
    };
    for (Case& c : cases) {
        const uint8_t* cursor = c.bytes.data();
        uint16_t remaining = static_cast<uint16_t>(c.bytes.size());
        EXPECT_EQ(MANDOLIN_ParseBuffer(&cursor, &remaining, &message, payload), 0u) << c.what;
        EXPECT_EQ(cursor, c.bytes.data()) << c.what;
    }
}

} // namespace
