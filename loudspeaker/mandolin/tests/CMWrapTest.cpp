#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"
#include "mandolin/MandolinTick.h"
#include "mandolin/tests/MandolinTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t frameTick = 0;

uint32_t currentFrameTick(void)
{
    return frameTick;
}

// The PING request of client 0x0123456789ABCDEF as its frame travels.
const std::vector<uint8_t> pingFrame = {0xAC, 0x02, 0x00, 0x02, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67,
                                        0xFE, 0x01, 0xFA, 0x90, 0xAB, 0x01, 0x00, 0x00, 0x00, 0x01, 0xFF, 0x52};

class CMWrapTest : public testing::Test {
protected:
    void SetUp() override
    {
        frameTick = 50;
        MANDOLIN_Init(currentFrameTick);
        CMWrap_RingInit(&ring_, uint32_t(storage_.size()), storage_.data());
    }
    void TearDown() override { MANDOLIN_Init(nullptr); }

    void feed(const std::vector<uint8_t>& bytes) { RingBuffer_Put(&ring_.ring, bytes.data(), uint32_t(bytes.size())); }
    uint32_t read() { return CMWrap_ReadFrame(&ring_, &error_); }

    std::vector<uint8_t> storage_ = std::vector<uint8_t>(32880);
    CMWrapRing ring_{};
    CMWrapReadError error_{};
};

TEST_F(CMWrapTest, MessageWrappedForItsClientGivesTheWireBytes)
{
    std::vector<uint8_t> inner = mandolinBytes(1, MANDOLIN_MSG_PING, 0);
    MandolinMsg message{};
    uint32_t payload[1] = {0};
    message.payload = payload;
    uint16_t remaining = uint16_t(inner.size());
    const uint8_t* cursor = inner.data();
    ASSERT_EQ(MANDOLIN_ParseBuffer(&cursor, &remaining, &message, payload), 8u);
    std::vector<uint8_t> out(64);
    uint32_t size = uint32_t(out.size());
    ASSERT_EQ(MANDOLIN_WrapInCMWrap(&message, 0x89ABCDEF, 0x01234567, out.data(), &size), 1);
    out.resize(size);
    EXPECT_EQ(out, pingFrame);
    uint32_t small = 23;
    EXPECT_EQ(MANDOLIN_WrapInCMWrap(&message, 0, 0, out.data(), &small), 0);

    // A frame holds at most 2048 words: a message of 2045 payload words.
    std::vector<uint32_t> words(2049);
    std::vector<uint8_t> large(16 + 4 * (2048 + 3));
    message.payload = words.data();
    for (uint16_t length : {uint16_t(2045), uint16_t(2046)}) {
        message.length = length;
        MANDOLIN_FinalizeHeader(&message, 1);
        uint32_t room = uint32_t(large.size());
        EXPECT_EQ(MANDOLIN_WrapInCMWrap(&message, 0, 0, large.data(), &room), length == 2045 ? 1 : 0) << length;
    }
}

TEST_F(CMWrapTest, FrameFlagsGivenByTheSenderAreCarriedUnderValidChecks)
{
    std::vector<uint8_t> inner = mandolinBytes(1, MANDOLIN_MSG_PING, 0);
    MandolinMsg message{};
    uint32_t payload[1] = {0};
    message.payload = payload;
    uint16_t remaining = uint16_t(inner.size());
    const uint8_t* cursor = inner.data();
    ASSERT_EQ(MANDOLIN_ParseBuffer(&cursor, &remaining, &message, payload), 8u);
    for (uint8_t flags : {uint8_t(0), uint8_t(CMWRAP_FLAG_REPLY), uint8_t(CMWRAP_FLAG_REPLY | CMWRAP_FLAG_METERING)}) {
        SCOPED_TRACE(int(flags));
        std::vector<uint8_t> out(24);
        uint32_t size = uint32_t(out.size());
        ASSERT_EQ(MANDOLIN_WrapInCMWrapFlags(&message, flags, 0x89ABCDEF, 0x01234567, out.data(), &size), 1);
        EXPECT_EQ(size, 24u);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 16, out.end()),
                  std::vector<uint8_t>(pingFrame.begin() + 16, pingFrame.end()));
        feed(out);
        ASSERT_EQ(read(), 6u);
        CMWrapFrame frame{};
        uint8_t bytes[8];
        CMWrap_ExtractFrame(&ring_, &frame, bytes);
        EXPECT_EQ(frame.flags, flags);
        EXPECT_EQ(frame.address1, 0x89ABCDEFu);
        EXPECT_EQ(frame.address2, 0x01234567u);
    }
}

TEST_F(CMWrapTest, FoundFrameIsExtractedWithItsClientAndPayload)
{
    feed({0x00, 0x11});
    feed(pingFrame);
    ASSERT_EQ(read(), 6u);
    CMWrapFrame frame{};
    uint8_t payload[8];
    EXPECT_EQ(CMWrap_ExtractFrame(&ring_, &frame, payload), 24u);
    EXPECT_EQ(frame.flags, CMWRAP_FLAG_REQUEST);
    EXPECT_EQ(frame.address1, 0x89ABCDEFu);
    EXPECT_EQ(frame.address2, 0x01234567u);
    EXPECT_EQ(std::vector<uint8_t>(payload, payload + 8), std::vector<uint8_t>(pingFrame.begin() + 16, pingFrame.end()));
    EXPECT_TRUE(RingBuffer_IsEmpty(&ring_.ring));
}

TEST_F(CMWrapTest, EmptyFrameIsTheHeaderWithPayloadCheckFFFF)
{
    CMWrapFrame frame{};
    frame.flags = CMWRAP_FLAG_REQUEST;
    CMWrap_FinalizeFrame(&frame);
    EXPECT_EQ(frame.payloadCheck, 0xFFFF);
    uint8_t bytes[16];
    EXPECT_EQ(CMWrap_Serialize(bytes, &frame), 16u);
    feed(std::vector<uint8_t>(bytes, bytes + 16));
    EXPECT_EQ(read(), 4u);
}

TEST_F(CMWrapTest, BadPayloadCheckDropsOneByteAndTheNextFrameIsFound)
{
    std::vector<uint8_t> damaged = pingFrame;
    damaged[20] ^= 0x10;
    feed(damaged);
    feed(pingFrame);
    EXPECT_EQ(read(), 0u);
    EXPECT_EQ(error_.code, MANDOLIN_ERROR_CHECKSUM_MISMATCH);
    EXPECT_EQ(error_.flags, CMWRAP_FLAG_REQUEST);
    EXPECT_EQ(read(), 6u);
    EXPECT_EQ(RingBuffer_Used(&ring_.ring), 24u);
}

TEST_F(CMWrapTest, PayloadLaterThanThreeSecondsAfterItsHeaderIsDropped)
{
    for (uint32_t late : {3000u, 3001u}) {
        SetUp();
        feed(std::vector<uint8_t>(pingFrame.begin(), pingFrame.begin() + 18));
        EXPECT_EQ(read(), 0u);
        frameTick += late;
        feed(std::vector<uint8_t>(pingFrame.begin() + 18, pingFrame.end()));
        if (late == 3000u) {
            EXPECT_EQ(read(), 6u);
        } else {
            EXPECT_EQ(read(), 0u);
            EXPECT_EQ(error_.code, MANDOLIN_ERROR_TIMEOUT);
            EXPECT_EQ(RingBuffer_Used(&ring_.ring), 23u);
        }
    }
}

TEST_F(CMWrapTest, FalseStartByteCostsOneByte)
{
    feed({0xAC, 0xAC});
    feed(pingFrame);
    EXPECT_EQ(read(), 6u);
    EXPECT_EQ(RingBuffer_Used(&ring_.ring), 24u);
}

} // namespace

TEST_F(CMWrapTest, HeaderLongerThanAnyFrameIsReportedAtOnceAndLosesOnlyItself)
{
    for (uint16_t length : {uint16_t(2049), uint16_t(0xFFFF)}) {
        SetUp();
        feed(cmwrapLyingHeader(length));
        feed(pingFrame);
        ASSERT_EQ(read(), uint32_t(length) + 4) << length;
        EXPECT_EQ(CMWrap_DropOversized(&ring_), length);
        EXPECT_EQ(read(), 6u) << length;
        EXPECT_EQ(RingBuffer_Used(&ring_.ring), 24u);
        EXPECT_EQ(CMWrap_DropOversized(&ring_), 0u);
        EXPECT_EQ(RingBuffer_Used(&ring_.ring), 24u);
    }
}
