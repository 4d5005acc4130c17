/*
 * Steps the test message generator by hand, giving it elapsed milliseconds and checking its return
 * value, its countdown and the messages it queues. A step returns the number of messages sent so
 * far, or -1 when the generator is off or has no usable port. The port is global, so the fixture
 * resets its state before each test and switches the generator off afterwards.
 */
#include "governor/TestGen.h"
#include "governor/tests/PortHarness.h"

namespace {

// The generator on the DSP's port, whose queued requests are bare messages.
class TestGenTest : public PortHarness {
protected:
    void SetUp() override
    {
        PortHarness::SetUp();
        TESTGEN_Init(0);
        port_->testQueued = 0;
    }
    void TearDown() override
    {
        // An interval of 0 turns the generator off, so it does not go on sending in later tests
        // that use the same port.
        TESTGEN_Setup(port_, 0, 0, 0, 0, 0);
        PortHarness::TearDown();
    }
    // The requests queued on the port so far, taken out of its queue.
    std::vector<Bytes> queued()
    {
        RingBuffer* fifo = &port_->requestFifo;
        Bytes bytes(RingBuffer_Used(fifo));
        // Copies the bytes by peeking and only then skips them, so each call returns just what was
        // queued since the one before.
        for (uint32_t i = 0; i < bytes.size(); ++i)
            bytes[i] = RingBuffer_Peek(fifo, i);
        RingBuffer_Skip(fifo, uint32_t(bytes.size()));
        return messages(bytes);
    }
    int serve(int elapsedMs) { return TESTGEN_ProcessMSec(port_, elapsedMs); }

    PortDesc* port_ = &g_PortSharc1;
};

TEST_F(TestGenTest, StreamCarriesConsecutiveCountersAndStopsAtItsLimit)
{
    // Every 10 ms, 2 words, counting from 0xFFFE, 3 messages at most.
    TESTGEN_Setup(port_, 10, 2, 0xFFFE, 3, 1);
    EXPECT_EQ(serve(1), 1);
    std::vector<Bytes> first = queued();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0][5], TESTGEN_MSG_ID);
    EXPECT_EQ(first[0][4], MANDOLIN_FLAG_NO_REPLY);
    // Each word holds two 16-bit counters, so two words carry FFFE, FFFF, 0000 and 0001: the count
    // wraps and goes on. The next message starts with 0002.
    EXPECT_EQ(Bytes(first[0].begin() + 8, first[0].begin() + 20),
              (Bytes{0x00, 0x00, 0x00, 0x3F, 0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01}));
    // Only 9 of the 10 ms have passed, so the count stays at 1; the millisecond after it brings
    // the second message.
    EXPECT_EQ(serve(9), 1);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(serve(1), 2);
    std::vector<Bytes> second = queued();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(Bytes(second[0].begin() + 12, second[0].begin() + 16), (Bytes{0x00, 0x02, 0x00, 0x03}));
    EXPECT_EQ(serve(10), 3);
    // The limit is noticed one interval after the third message: this step still returns 3 but
    // sends nothing, and the step after it returns -1.
    EXPECT_EQ(serve(10), 3);
    EXPECT_EQ(port_->testGen.interval, 0) << "off once the limit is reached";
    EXPECT_EQ(serve(10), -1);
    EXPECT_EQ(queued().size(), 1u);
}

TEST_F(TestGenTest, RefusedSendIsRetriedAfterHalfTheInterval)
{
    // Longer than the port's link buffer takes, so every send is refused.
    TESTGEN_Setup(port_, 10, TESTGEN_WORDS_MAX, 0, 5, 0);
    std::string printed = printedBy([&] { EXPECT_EQ(serve(1), 0); });
    // Half of the 10 ms interval. A refused message does not count as sent, so the result stays 0.
    EXPECT_EQ(port_->testGen.timeLeft, 5);
    EXPECT_EQ(serve(4), 0);
    EXPECT_EQ(port_->testGen.timeLeft, 1);
    printedBy([&] { serve(1); });
    EXPECT_EQ(port_->testGen.timeLeft, 5) << "tried again";
    EXPECT_TRUE(queued().empty());
}

TEST_F(TestGenTest, WaitingTestMessagesDelayOneTryButNotTheStream)
{
    TESTGEN_Setup(port_, 20, 1, 0, 10, 0);
    port_->testQueued = 1;
    EXPECT_EQ(serve(1), 0);
    // A shorter wait is used for this one try, while the interval itself stays at 20.
    EXPECT_EQ(port_->testGen.timeLeft, TESTGEN_CONGESTED_RETRY_MS);
    EXPECT_EQ(port_->testGen.interval, 20);
    port_->testQueued = 0;
    EXPECT_EQ(serve(5), 1);
    EXPECT_EQ(serve(19), 1);
    EXPECT_EQ(serve(1), 2) << "back at its own interval";
}

TEST_F(TestGenTest, NoPortOrAClosedOneIsLeftAlone)
{
    TESTGEN_Setup(nullptr, 10, 1, 0, 3, 0);
    EXPECT_EQ(TESTGEN_ProcessMSec(nullptr, 10), -1);
    TESTGEN_Setup(&g_PortSocket0, 10, 1, 0, 3, 0);
    EXPECT_EQ(TESTGEN_ProcessMSec(&g_PortSocket0, 10), -1);
    // TearDown clears only the DSP's port, so this one is cleared here.
    TESTGEN_Setup(&g_PortSocket0, 0, 0, 0, 0, 0);
}

TEST_F(TestGenTest, WordCountStaysWithinTheMessage)
{
    TESTGEN_Setup(port_, 10, 100000, 0x12345, 1, 0);
    EXPECT_EQ(port_->testGen.wordCount, TESTGEN_WORDS_MAX);
    // The counter has 16 bits, so 0x12345 starts the stream at 0x2345.
    EXPECT_EQ(port_->testGen.counter, 0x2345);
    TESTGEN_Setup(port_, 10, -3, 0, 1, 0);
    EXPECT_EQ(port_->testGen.wordCount, 0);
}

} // namespace
