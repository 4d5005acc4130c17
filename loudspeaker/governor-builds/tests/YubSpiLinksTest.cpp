/*
 * Exercises the SPI link code against two simulated DSPs. Each test makes one or more service
 * passes for a link, by hand and without threads, then looks at what the DSP received, what
 * reached the port's buffers and what was printed. The link code counts DSPs from 0 while the
 * simulation and the port names count from 1, so service(1) talks to dsp(2) and g_PortSharc2. Time
 * moves only as the tests advance the platform clock.
 */
#include "governor-builds/tests/BuildHarness.h"

#include "governor/MandolinMeters.h"
#include "governor/SpiDriverSharc.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <memory>

// The platform build's two DSP links against the platform board's two DSPs.

namespace {

class YubSpiLinks : public YubHarness {
protected:
    void SetUp() override
    {
        YubHarness::SetUp();
        board_ = std::make_unique<sim::SimLoudspeaker>(root_.path(), sim::SimLoudspeaker::Board::YUB);
        // If the board is not ready, the set-up ends here with both descriptors still -1, and the
        // tear-down has nothing to close.
        ASSERT_TRUE(board_->ready());
        printedBy([this] {
            SPIDriverSharc_Open(&descriptors_[0], 0);
            SPIDriverSharc_Open(&descriptors_[1], 1);
        });
    }
    void TearDown() override
    {
        // The links are closed while the board still exists, then the board goes and the harness
        // last, the reverse of the set-up.
        printedBy([this] {
            SPIDriverSharc_Close(&descriptors_[0]);
            SPIDriverSharc_Close(&descriptors_[1]);
        });
        board_.reset();
        YubHarness::TearDown();
    }

    sim::SimSharcDsp& dsp(int number) { return board_->dsp(number); }

    // One pass of the work a link's thread repeats, with its output returned.
    static std::string service(int dspIndex)
    {
        return printedBy([dspIndex] { SPIDriverSharc_Service(dspIndex); });
    }

    // A finished message of the given size in bytes (a multiple of 4, at
    // least 12).
    static Bytes messageOfSize(size_t size)
    {
        // A message has 12 bytes besides its data words, so 2000 bytes take 2000 / 4 - 3 = 497
        // words. A size below 12 would wrap round to a huge count.
        std::vector<uint32_t> words(size / 4 - 3);
        // Each word is different, so a piece lost, doubled or out of place shows when the data are
        // compared.
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = uint32_t(0x01020304u * (i + 1));
        return mandolinBytes(1, MANDOLIN_MSG_CUSTOM, 0, words);
    }

    std::unique_ptr<sim::SimLoudspeaker> board_;
    // Closing sets a descriptor back to -1 and does nothing for one that is -1 already, so a test
    // may close a link before the tear-down does.
    int descriptors_[2] = {-1, -1};
};

TEST_F(YubSpiLinks, EachDspIsAskedFor364BytesEvery100msWithItsOwnCounter)
{
    // Both DSPs' lines read 0, so neither asks for an exchange and the ones below come from the
    // time alone.
    ASSERT_EQ(root_.read("/sys/class/gpio/gpio40/value").substr(0, 1), "0");
    ASSERT_EQ(root_.read("/sys/class/gpio/gpio41/value").substr(0, 1), "0");
    for (int index : {0, 1})
        service(index);
    // Bytes 4 to 7 hold the length of the answer asked for: 0x174 is 372, the 364 bytes and 8
    // more. The DSP sees a read of the same 372.
    const Bytes firstHeader = {0x47, 0x4F, 0x56, 0x00, 0x00, 0x00, 0x01, 0x74, 0xFF, 0xFF, 0xFC, 0xA0};
    for (int number : {1, 2}) {
        ASSERT_EQ(dsp(number).writes().size(), 1u) << number;
        EXPECT_EQ(dsp(number).writes()[0].header, firstHeader) << number;
        EXPECT_EQ(dsp(number).reads(), std::vector<uint32_t>{372}) << number;
    }
    // Nothing to say and nothing to send: no exchange until the 100 ms have passed.
    PLAT_ClockAdvanceUs(100000);
    for (int index : {0, 1})
        service(index);
    EXPECT_EQ(dsp(1).writes().size(), 1u);
    EXPECT_EQ(dsp(2).writes().size(), 1u);
    // Exactly 100000 us were not enough; one more is. Only the second link is serviced, so the
    // first DSP's count stays at 1 and the second's counter moves to 1 by itself.
    PLAT_ClockAdvanceUs(1);
    service(1);
    EXPECT_EQ(dsp(1).writes().size(), 1u);
    ASSERT_EQ(dsp(2).writes().size(), 2u);
    EXPECT_EQ(dsp(2).writes()[1].counter, 1);
    EXPECT_EQ(dsp(2).writes()[1].answerBytes, 372u);
}

TEST_F(YubSpiLinks, TheSecondDspsAnswersReachItsOwnPortOnly)
{
    // The request is made before the pass, so the single pass has something to fetch.
    dsp(2).sendRequest(MANDOLIN_MSG_PING, {});
    std::string printed = service(1);
    EXPECT_EQ(unread(&g_PortSharc2), mandolinBytes(1, MANDOLIN_MSG_PING, 0));
    EXPECT_TRUE(unread(&g_PortSharc1).empty());
    // A pass for one link makes no exchange with the other DSP.
    EXPECT_TRUE(dsp(1).writes().empty());
}

TEST_F(YubSpiLinks, TheSecondDspsFailuresNameItAndGoToItsLog)
{
    uint8_t packet[SPISHARC_PACKET_BYTES] = {'G', 'O', 'V'};
    uint8_t receive[SPISHARC_RECEIVE_BYTES];
    // The descriptor -1 makes the transfer fail. The last argument is the DSP's index, and index 1
    // is printed as Sharc 2.
    std::string printed = printedBy([&] { SPIDriverSharc_Transfer(-1, packet, 0, receive, 364, 0, 1); });
    EXPECT_TRUE(contains(printed, "ioctrl tx error to Sharc 2 (payload) error=-1\n")) << printed;
    EXPECT_TRUE(contains(root_.read("/DebugLogs/DebugLogSharc2.txt"), "ioctrl tx error to Sharc 2"));
    EXPECT_FALSE(contains(root_.read("/DebugLogs/DebugLogSharc1.txt"), "ioctrl tx error"));
    // The build has no third DSP: nothing is sent for it.
    EXPECT_EQ(SPIDriverSharc_Transfer(descriptors_[0], packet, 0, receive, 364, 0, 2), 0u);
    // The descriptor given was the first DSP's open one, so it is the index 2 alone that held the
    // transfer back.
    EXPECT_TRUE(dsp(1).writes().empty());
}

TEST_F(YubSpiLinks, WithTheSecondDspDisabledItsThreadPausesAndTheFirstRunsOn)
{
    // With the file gone, an attempt to read the line would show up as a message naming gpio41.
    std::filesystem::remove(root_.at("/sys/class/gpio/gpio41/value"));
    g_PortSharc2.active = 0;
    unsigned long long before = PLAT_ClockPausedUs();
    std::string printed = service(1);
    // The thread gives up its turn with a pause of 20001 us and so does not spin while its DSP is
    // disabled.
    EXPECT_EQ(PLAT_ClockPausedUs() - before, 20001u);
    EXPECT_FALSE(contains(printed, "gpio41")) << printed;
    EXPECT_TRUE(dsp(2).writes().empty());
    service(0);
    EXPECT_EQ(dsp(1).writes().size(), 1u);
}

// The literal 1496 would take a backlog's first 1496 bytes that the exchange
// refuses to send, and take them again on every pass.
TEST_F(YubSpiLinks, ABacklogOnTheSecondDspLeavesIn1484AndThenTheRest)
{
    // Larger than one exchange can carry: 1484 bytes go in the first pass and the other 516 in the
    // second.
    Bytes message = messageOfSize(2000);
    queueTx(&g_PortSharc2, message);
    std::string printed = service(1);
    EXPECT_TRUE(contains(printed, "= 2000, setting the nSharcTxLength to 1484\n")) << printed;
    service(1);
    std::vector<sim::SimSharcDsp::Write> writes = dsp(2).writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].payloadLength, 1484u);
    EXPECT_EQ(writes[1].payloadLength, 516u);
    EXPECT_TRUE(g_PortSharc2.bTxMsgBuffer.bTxMsgBufferEmpty);
    // The DSP puts the two pieces together to one message, so the split fell inside it without
    // loss.
    ASSERT_EQ(dsp(2).received().size(), 1u);
    EXPECT_EQ(dsp(2).received()[0].words, payloadOf(message));
}

TEST_F(YubSpiLinks, ClosingPrintsOnlyForAnOpenDevice)
{
    int never = -1;
    EXPECT_EQ(printedBy([&] { SPIDriverSharc_Close(&never); }), "");
    EXPECT_EQ(printedBy([&] { SPIDriverSharc_Close(&descriptors_[1]); }), "-Closed Sharc SPI Interface\n");
    EXPECT_EQ(descriptors_[1], -1);
    EXPECT_EQ(printedBy([&] { SPIDriverSharc_Close(&descriptors_[1]); }), "");
}

TEST_F(YubSpiLinks, TimedDebugTextsAreTimedPerDsp)
{
    // The indices are 0 and 1; a text for index 2 is replaced by the complaint.
    EXPECT_EQ(printedBy([] { SPIDriverSharc_DebugTextTimed("two\n", 2); }),
              "SPIDriverSharc_DebugTextTimed: DSP index out of range\n");
    EXPECT_EQ(printedBy([] { SPIDriverSharc_DebugTextTimed("first\n", 1); }), "first\n");
    // One millisecond short of 15 s after "first", so DSP 1's next text is dropped. DSP 0 has a
    // time of its own and prints at once.
    PLAT_ClockAdvanceUs(14999000);
    EXPECT_EQ(printedBy([] { SPIDriverSharc_DebugTextTimed("again\n", 1); }), "");
    EXPECT_EQ(printedBy([] { SPIDriverSharc_DebugTextTimed("other\n", 0); }), "other\n");
    // 14999000 + 1000 us make the full 15 s, and the next text passes. The dropped one is not
    // printed later.
    PLAT_ClockAdvanceUs(1000);
    EXPECT_EQ(printedBy([] { SPIDriverSharc_DebugTextTimed("later\n", 1); }), "later\n");
    // A clock set back does not hold the texts until it comes round again.
    PLAT_ClockAdvanceUs(-3600000000LL);
    EXPECT_EQ(printedBy([] { SPIDriverSharc_DebugTextTimed("back\n", 1); }), "back\n");
}

// Each DSP's parameter poll has its own pending mark, taken when that poll
// leaves its port.
TEST_F(YubSpiLinks, AParameterPollLeavingTheSecondDspClearsOnlyItsMark)
{
    MANDOLIN_MeterPollInit();
    // A whole poll period at once makes the poll due on both ports, which sets both marks.
    MANDOLIN_MeterPollProcessMSec(&g_PortSharc1, MANDOLIN_METER_POLL_MS);
    MANDOLIN_MeterPollProcessMSec(&g_PortSharc2, MANDOLIN_METER_POLL_MS);
    ASSERT_TRUE(MANDOLIN_MeterPollInFlight(&g_PortSharc1));
    ASSERT_TRUE(MANDOLIN_MeterPollInFlight(&g_PortSharc2));
    // Only the second port sends, so only its mark may go.
    PORTDESC_ServiceTxMsg(&g_PortSharc2);
    std::vector<Bytes> sent = messages(drain(&g_PortSharc2));
    ASSERT_EQ(sent.size(), 1u);
    // Byte 5 of a message holds its type.
    EXPECT_EQ(sent[0][5], MANDOLIN_MSG_GET_APPLICATION_PARAMETER);
    EXPECT_FALSE(MANDOLIN_MeterPollInFlight(&g_PortSharc2));
    EXPECT_TRUE(MANDOLIN_MeterPollInFlight(&g_PortSharc1));
}

} // namespace
