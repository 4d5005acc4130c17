/*
 * Runs the SPI service for one link at a time against simulated DSPs and checks both ends: the
 * packets and read lengths the DSP saw, and the bytes left in the port's receive ring. Outgoing
 * bytes are queued in the port's transmit buffer and leave on the next service call. Incoming
 * bytes are queued at the DSP, which raises its ready line, and a service call hunts for the
 * packet header and stores the payload. Time moves by advancing the platform clock, so the idle
 * period costs no real waiting.
 */
#include "governor-builds/dornet/tests/DornetBoardHarness.h"

#include "governor/SpiDriverSharc.h"
#include "platform/PlatDevice.h"
#include "platform/PlatPinControl.h"

#include <poll.h>
#include <unistd.h>

// The display build's three DSP links against the display line's three DSPs,
// their ready lines on the pin controller.

namespace {

class DornetSpiLinks : public DornetBoardHarness {
protected:
    void SetUp() override
    {
        DornetBoardHarness::SetUp();
        // The links' errors reach the logs.
        setLevels(2, DEBUGLOG_DEFAULT_LEVEL);
        // The output of opening is kept because the first test reads the device names from it.
        opened_ = printedBy([this] {
            for (int i = 0; i < 3; ++i)
                SPIDriverSharc_Open(&descriptors_[i], i);
        });
    }
    void TearDown() override
    {
        printedBy([this] {
            for (int& descriptor : descriptors_)
                SPIDriverSharc_Close(&descriptor);
        });
        DornetBoardHarness::TearDown();
    }

    sim::SimSharcDsp& dsp(int number) { return hardware_->dsp(number); }
    // Tests number the DSPs from 1 to 3, while ports and the driver's service call count from 0.
    static PortDesc* port(int number) { return PORTDESC_DspPort(uint32_t(number - 1)); }
    static std::string service(int number)
    {
        return printedBy([number] { SPIDriverSharc_Service(number - 1); });
    }

    // Appends at the write position under the port's transmit mutex and clears the empty flag, so
    // the next service call finds the bytes. They must fit in what is left of the buffer.
    static void queueTx(PortDesc* port, const Bytes& bytes)
    {
        TxMsgBuffer& buffer = port->bTxMsgBuffer;
        pthread_mutex_lock(&port->transmitMutex);
        std::memcpy(buffer.writePointer, bytes.data(), bytes.size());
        buffer.writePointer += bytes.size();
        buffer.bTxMsgBufferEmpty = false;
        pthread_mutex_unlock(&port->transmitMutex);
    }
    // Peeking leaves the bytes in the ring, so a test that goes on with the same port skips them
    // itself before its next check.
    static Bytes unread(PortDesc* port)
    {
        Bytes bytes(RingBuffer_Used(&port->mandolinRx));
        for (uint32_t i = 0; i < bytes.size(); ++i)
            bytes[i] = RingBuffer_Peek(&port->mandolinRx, i);
        return bytes;
    }
    // A message of count words takes 12 bytes more than its payload: 4 words make 28 bytes and 369
    // make 1488. The payload words count upwards, so a lost or swapped word shows in a comparison.
    static Bytes words(size_t count, uint8_t id = MANDOLIN_MSG_CUSTOM)
    {
        std::vector<uint32_t> payload(count);
        for (size_t i = 0; i < count; ++i)
            payload[i] = uint32_t(0x44535000u + i);
        return sim::SimMandolinMessage(1, id, 0, payload);
    }

    int descriptors_[3] = {-1, -1, -1};
    std::string opened_;
};

TEST_F(DornetSpiLinks, EachIndexOpensItsOwnDeviceAndAnyOtherTheFirst)
{
    EXPECT_TRUE(contains(opened_, "/dev/spidev2.1, file="));
    EXPECT_TRUE(contains(opened_, "/dev/spidev3.0, file="));
    EXPECT_TRUE(contains(opened_, "/dev/spidev2.2, file="));
    int other = -1;
    std::string printed = printedBy([&] { SPIDriverSharc_Open(&other, 5); });
    EXPECT_TRUE(contains(printed, "/dev/spidev2.1, file=")) << printed;
    printedBy([&] { SPIDriverSharc_Close(&other); });
}

TEST_F(DornetSpiLinks, TenPendingBytesGoInAPaddedPacketAndAnIdleLinkPollsEvery100ms)
{
    const Bytes pending = {0xA5, 1, 0, 0, 0, 1, 2, 3, 4, 5};
    queueTx(port(2), pending);
    TxMsgBuffer& buffer = port(2)->bTxMsgBuffer;
    service(2);
    ASSERT_EQ(dsp(2).writes().size(), 1u);
    const sim::SimSharcDsp::Write write = dsp(2).writes()[0];
    // Bytes 4 and 5 hold the padded payload length, 0x000C or 12, and bytes 6 and 7 the read
    // length, 0x0174 or 372, both high byte first. The ten pending bytes are rounded up to a
    // multiple of four.
    EXPECT_EQ(write.header, (Bytes{'G', 'O', 'V', 0, 0x00, 0x0C, 0x01, 0x74, 0xFF, 0xFF, 0xFC, 0x94}));
    EXPECT_TRUE(write.checked);
    EXPECT_EQ(write.payloadLength, 12u);
    EXPECT_EQ(dsp(2).reads(), std::vector<uint32_t>{372});
    // The read position reached the write position: both are back at the start.
    EXPECT_TRUE(buffer.bTxMsgBufferEmpty);
    EXPECT_EQ(buffer.readPointer, buffer.base);
    EXPECT_EQ(buffer.writePointer, buffer.base);

    // Idle with the ready line low: the next exchange only after 100 ms.
    for (int i = 0; i < 5; ++i)
        service(1);
    // Of the five calls only the first made an exchange, as the clock did not reach the next one.
    EXPECT_EQ(dsp(1).reads().size(), 1u);
    PLAT_ClockAdvanceUs(100001);
    service(1);
    EXPECT_EQ(dsp(1).reads(), (std::vector<uint32_t>{372, 372}));
    // The counter belongs to the link: link 2 has already sent a packet, yet this link's second
    // one still carries 1.
    EXPECT_EQ(dsp(1).writes()[1].counter, 1);
}

// What an idle link's thread waits on: the pin controller tells of the DSP
// raising its ready line, so the line need not be read every millisecond.
TEST_F(DornetSpiLinks, AWaitingLinkHearsItsDspRaiseTheReadyLine)
{
    int watch = PLAT_PinControlWatch();
    ASSERT_GE(watch, 0);
    // A timeout of 0 makes poll report the present state without blocking.
    const auto readable = [watch] {
        pollfd wait = {watch, POLLIN, 0};
        return poll(&wait, 1, 0) == 1;
    };
    // Takes whatever was pending, so that the next event can only come from the DSP's message.
    PLAT_WatchTake(watch);
    EXPECT_FALSE(readable());
    dsp(3).sendRequest(MANDOLIN_MSG_PING, {});
    EXPECT_TRUE(readable());
    EXPECT_EQ(PLAT_WatchTake(watch), 1);
    EXPECT_FALSE(readable());
    // A second message keeps the line high: nothing to tell.
    dsp(3).sendRequest(MANDOLIN_MSG_PING, {});
    EXPECT_FALSE(readable());

    // One service call collects both waiting messages, in the order sent.
    service(3);
    Bytes both = sim::SimMandolinMessage(1, MANDOLIN_MSG_PING, 0, {});
    const Bytes second = sim::SimMandolinMessage(2, MANDOLIN_MSG_PING, 0, {});
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(unread(port(3)), both);
    close(watch);
}

TEST_F(DornetSpiLinks, ALateSplitOrOverlongAnswerIsTakenAndABadHeaderPassedOver)
{
    // This first exchange uses up the idle poll. The clock is not advanced afterwards, so the
    // later exchanges happen because the ready line is high.
    service(3);
    const Bytes message = words(4);
    // The header at byte 5 costs one more read of 5 bytes.
    dsp(3).sendRaw(Bytes{1, 2, 3, 4, 5});
    dsp(3).send(message);
    EXPECT_EQ(GPIO_BankPinRead(1, 15), 1);
    EXPECT_EQ(GPIO_BankPinRead(1, 8), 0);
    service(3);
    EXPECT_EQ(dsp(3).reads(), (std::vector<uint32_t>{372, 372, 5}));
    EXPECT_EQ(unread(port(3)), message);
    RingBuffer_Skip(&port(3)->mandolinRx, RingBuffer_Used(&port(3)->mandolinRx));

    // The header's first three bytes end the first read.
    dsp(1).sendRaw(Bytes(369, 0x00));
    dsp(1).send(message);
    service(1);
    EXPECT_EQ(dsp(1).reads(), (std::vector<uint32_t>{372, 369}));
    EXPECT_EQ(unread(port(1)), message);

    // 400 announced for 364 asked delivers 364.
    dsp(2).setAnnouncedLength(400);
    dsp(2).send(words(200));
    service(2);
    EXPECT_EQ(RingBuffer_Used(&port(2)->mandolinRx), 364u);
    dsp(2).setAnnouncedLength(0);
    RingBuffer_Skip(&port(2)->mandolinRx, RingBuffer_Used(&port(2)->mandolinRx));

    // A header whose check fails is dropped with what it announced ...
    dsp(3).setBadCheck(true);
    dsp(3).send(message);
    service(3);
    EXPECT_TRUE(unread(port(3)).empty());
    dsp(3).setBadCheck(false);
    // The same message arrives just once, which shows that nothing of the rejected packet was
    // kept.
    dsp(3).send(message);
    service(3);
    EXPECT_EQ(unread(port(3)), message);
    RingBuffer_Skip(&port(3)->mandolinRx, RingBuffer_Used(&port(3)->mandolinRx));
    // ... and the hunt goes on to the next.
    Bytes bad = {'D', 'S', 'P', 0, 0, 4, 0x12, 0x34};
    dsp(3).sendRaw(bad);
    dsp(3).send(message);
    service(3);
    EXPECT_EQ(unread(port(3)), message);
}

TEST_F(DornetSpiLinks, AFullRingDropsThePayloadWithALineInThatDspsLog)
{
    service(2);
    // Leaves exactly 4 bytes free. The 28-byte message does not fit, and it is dropped whole: the
    // used count stays at the filler's size, with no part of it stored.
    const Bytes filler(RingBuffer_Space(&port(2)->mandolinRx) - 4, 0);
    RingBuffer_Put(&port(2)->mandolinRx, filler.data(), uint32_t(filler.size()));
    dsp(2).send(words(4));
    service(2);
    EXPECT_EQ(RingBuffer_Used(&port(2)->mandolinRx), filler.size());
    const std::string log = root_.read("/DebugLogs/DebugLogSharc2.txt");
    EXPECT_TRUE(contains(log, "RX Sharc2 FIFO is full want to insert, 28, but only have 4\r\n")) << log;
}

TEST_F(DornetSpiLinks, ABacklogLongerThanOneExchangeArrivesWholeInTwo)
{
    // The message is 1488 bytes and the two zeros make 1490. The first packet takes 1484, so the
    // message's last 4 bytes travel in the second along with the zeros; those 6 bytes are padded
    // to 8.
    Bytes backlog = words(369);
    backlog.insert(backlog.end(), {0, 0});
    ASSERT_EQ(backlog.size(), 1490u);
    queueTx(port(1), backlog);
    service(1);
    // With bytes still pending the read position stays where the first packet ended; it goes back
    // to the start only when it meets the write position.
    EXPECT_EQ(port(1)->bTxMsgBuffer.readPointer, port(1)->bTxMsgBuffer.base + 1484);
    // Pending bytes do not wait for the idle period: this exchange follows with no clock advance.
    service(1);
    ASSERT_EQ(dsp(1).writes().size(), 2u);
    EXPECT_EQ(dsp(1).writes()[0].payloadLength, 1484u);
    EXPECT_EQ(dsp(1).writes()[1].payloadLength, 8u);
    // The DSP joins the two payloads into one message, and the trailing zeros do not count as
    // another.
    ASSERT_EQ(dsp(1).received().size(), 1u);
    EXPECT_EQ(dsp(1).received()[0].words.size(), 369u);
    EXPECT_TRUE(port(1)->bTxMsgBuffer.bTxMsgBufferEmpty);
}

} // namespace
