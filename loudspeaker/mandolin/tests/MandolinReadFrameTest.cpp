#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "mandolin/MandolinTick.h"
#include "mandolin/tests/MandolinTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint32_t testTick = 0;

uint32_t currentTestTick(void)
{
    return testTick;
}

// A receive ring of a port's size, fed with bytes as a link thread would.
class ReadFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        testTick = 100;
        MANDOLIN_Init(currentTestTick);
        RingBuffer_Init(&ring_, uint32_t(storage_.size()), storage_.data());
    }
    void TearDown() override { MANDOLIN_Init(nullptr); }

    void feed(const std::vector<uint8_t>& bytes)
    {
        ASSERT_LE(bytes.size(), RingBuffer_Space(&ring_));
        RingBuffer_Put(&ring_, bytes.data(), uint32_t(bytes.size()));
    }
    uint32_t take(std::string* printed = nullptr)
    {
        testing::internal::CaptureStdout();
        uint32_t size = MANDOLIN_TakeFromRing(&ring_, &message_, payload_, &error_);
        std::string out = testing::internal::GetCapturedStdout();
        if (printed)
            *printed = out;
        return size;
    }

    std::vector<uint8_t> storage_ = std::vector<uint8_t>(32864);
    RingBuffer ring_{};
    MandolinMsg message_{};
    MandolinReadError error_{};
    uint32_t payload_[MANDOLIN_PAYLOAD_BUFFER_WORDS];
};

TEST_F(ReadFrameTest, LongestMessageIsTakenAndOneWordMoreIsDumped)
{
    std::vector<uint32_t> longest(2048);
    for (uint32_t i = 0; i < longest.size(); ++i)
        longest[i] = i * 0x01010101u;
    feed(mandolinBytes(9, 19, 0, longest));
    ASSERT_EQ(MANDOLIN_ReadFrame(&ring_, &error_), 2051u);
    ASSERT_EQ(take(), 8204u);
    EXPECT_EQ(message_.length, 2048);
    EXPECT_EQ(message_.payload[2047], 2047u * 0x01010101u);
    EXPECT_TRUE(RingBuffer_IsEmpty(&ring_));

    feed(mandolinBytes(10, 19, 0, std::vector<uint32_t>(2049, 7)));
    feed(mandolinBytes(11, 1, 0));
    std::string printed;
    ASSERT_EQ(take(&printed), 8u);
    EXPECT_EQ(printed, "Message is dumped because too long, length=2049, max=2048");
    EXPECT_EQ(message_.sequence, 11);
}

TEST_F(ReadFrameTest, GarbageAndAFalseStartByteCostOneByteEach)
{
    std::vector<uint8_t> bytes = {0x00, 0x7F, 0xAB};
    std::vector<uint8_t> valid = mandolinBytes(2, 4, 0);
    bytes.insert(bytes.end(), valid.begin(), valid.end());
    feed(bytes);
    ASSERT_EQ(MANDOLIN_ReadFrame(&ring_, &error_), 2u);
    EXPECT_EQ(ring_.readIndex, 3u);
    EXPECT_EQ(error_.code, 0);
}

TEST_F(ReadFrameTest, MessageSplitOverTheWrapIsRead)
{
    std::vector<uint8_t> small(64);
    RingBuffer_Init(&ring_, uint32_t(small.size()), small.data());
    std::vector<uint8_t> filler(58, 0x55);
    feed(filler);
    RingBuffer_Skip(&ring_, 58);
    feed(mandolinBytes(3, 18, 0, {0xDEADBEEF, 2, 3}));
    ASSERT_LT(ring_.writeIndex, ring_.readIndex);
    ASSERT_EQ(MANDOLIN_ReadFrame(&ring_, &error_), 6u);
    ASSERT_EQ(take(), 24u);
    EXPECT_EQ(message_.payload[0], 0xDEADBEEFu);
    EXPECT_EQ(message_.payload[2], 3u);
}

TEST_F(ReadFrameTest, PayloadCompletedLateTimesOutAlsoAcrossTheDailyWrap)
{
    struct Case {
        uint32_t firstSeen;
        uint32_t completed;
        bool timesOut;
    } cases[] = {
        {1000, 4000, false},
        {1000, 4001, true},
        {86399000, 2000, false},
        {86399000, 2001, true},
    };
    for (const Case& c : cases) {
        RingBuffer_Init(&ring_, uint32_t(storage_.size()), storage_.data());
        std::vector<uint8_t> bytes = mandolinBytes(0x21, 19, 8, {1, 2, 3});
        testTick = c.firstSeen;
        feed(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12));
        ASSERT_EQ(MANDOLIN_ReadFrame(&ring_, &error_), 0u);
        testTick = c.completed;
        feed(std::vector<uint8_t>(bytes.begin() + 12, bytes.end()));
        std::string printed;
        uint32_t size = take(&printed);
        if (c.timesOut) {
            EXPECT_EQ(size, 0u) << c.firstSeen << " " << c.completed;
            EXPECT_EQ(error_.code, MANDOLIN_ERROR_TIMEOUT);
            EXPECT_EQ(error_.sequence, 0x21);
            EXPECT_EQ(error_.flags, 8);
            EXPECT_EQ(error_.id, 19);
            EXPECT_NE(printed.find("Mandolin Message timeout: Error 5 occurred while parsing!"), std::string::npos);
            EXPECT_EQ(ring_.pendingSince, 0u);
        } else {
            EXPECT_EQ(size, bytes.size()) << c.firstSeen << " " << c.completed;
            EXPECT_EQ(error_.code, 0);
        }
    }
}

TEST_F(ReadFrameTest, PayloadCheckMismatchIsReportedAndTheNextMessageFound)
{
    std::vector<uint8_t> bad = mandolinBytes(5, 112, 0, {6, 0x11223344});
    bad[13] ^= 0x01;
    feed(bad);
    feed(mandolinBytes(6, 1, 0));
    std::string printed;
    EXPECT_EQ(take(&printed), 0u);
    EXPECT_EQ(error_.code, MANDOLIN_ERROR_CHECKSUM_MISMATCH);
    EXPECT_EQ(error_.sequence, 5);
    EXPECT_EQ(error_.id, 112);
    EXPECT_NE(printed.find("**** CHECKSUM payload mismatch rcv"), std::string::npos);
    ASSERT_EQ(take(), 8u);
    EXPECT_EQ(message_.sequence, 6);
}

TEST_F(ReadFrameTest, FramesThatLieAboutTheirLengthDoNotHideTheNextOne)
{
    // A header that claims more words than the ring can ever hold.
    std::vector<uint8_t> huge = mandolinBytes(7, 19, 0, {1});
    huge[2] = 0xEA;
    huge[3] = 0x60;
    uint16_t sum = 0;
    for (int i = 0; i < 6; ++i)
        sum = uint16_t(sum + huge[i]);
    huge[6] = uint8_t(uint16_t(~sum) >> 8);
    huge[7] = uint8_t(~sum);
    feed(huge);
    feed(mandolinBytes(8, 1, 0));
    std::string printed;
    ASSERT_EQ(take(&printed), 8u);
    EXPECT_NE(printed.find("Message is dumped because too long, length=60000, max=2048"), std::string::npos);
    EXPECT_EQ(message_.sequence, 8);

    // A header that claims a few words more than were sent.
    std::vector<uint8_t> liar = mandolinBytes(9, 19, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    liar.resize(16);
    feed(liar);
    for (uint8_t sequence = 10; sequence < 14; ++sequence)
        feed(mandolinBytes(sequence, 18, 0, {sequence}));
    EXPECT_EQ(take(), 0u);
    EXPECT_EQ(error_.code, MANDOLIN_ERROR_CHECKSUM_MISMATCH);
    ASSERT_EQ(take(), 16u);
    EXPECT_EQ(message_.sequence, 10);
}

TEST_F(ReadFrameTest, EmptyRingAndPartialHeaderGiveNothing)
{
    EXPECT_EQ(MANDOLIN_ReadFrame(&ring_, &error_), 0u);
    feed({0xAB, 0x01, 0x00});
    EXPECT_EQ(MANDOLIN_ReadFrame(&ring_, &error_), 0u);
    EXPECT_EQ(RingBuffer_Used(&ring_), 3u);
}

} // namespace
