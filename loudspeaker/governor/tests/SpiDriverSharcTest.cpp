/*
 * Drives the governor's SPI link in lock step with a simulated DSP. The fixture puts a device
 * server on a socket path under a temporary root, opens the link to it and keeps the DSP model at
 * hand, so a test can script what the DSP clocks out and then look at what the link wrote, how
 * long each read was and what reached the port's receive ring. Tests call either one bare exchange
 * or the service step, which decides by itself whether an exchange is due. The port and the
 * driver's state are global and carry over from one exchange to the next, so the order of steps
 * within a test matters.
 */
#include "governor/Gpio.h"
#include "governor/MandolinParams.h"
#include "governor/SpiDriverSharc.h"
#include "governor/tests/PortHarness.h"
#include "platform/PlatDevice.h"
#include "platform/PlatSimWire.h"
#include "sim/loudspeaker/SimSharcDsp.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <poll.h>
#include <random>

namespace {

using namespace std::chrono_literals;

// The governor's DSP link against the simulated DSP at "/dev/spidev2.1".
class SharcLinkTest : public PortHarness {
protected:
    // The order counts: the folder has to exist before the server can listen in it, the handler
    // needs the DSP model, and opening the link needs a listening server.
    void SetUp() override
    {
        PortHarness::SetUp();
        root_.makeFolder("/dev");
        dsp_ = std::make_unique<sim::SimSharcDsp>(root_.path());
        serve();
        openLink();
    }
    // Undoes the set-up from the far end: the server goes before the DSP model, because its
    // handler works on that model.
    void TearDown() override
    {
        PLAT_Close(descriptor_);
        server_.reset();
        dsp_.reset();
        PortHarness::TearDown();
    }

    void serve()
    {
        server_ = std::make_unique<sim::SimDeviceServer>(root_.at("/dev/spidev2.1"), sim::SimSpiHandler(*dsp_));
    }
    // Returns what the driver printed while opening and leaves the new descriptor in descriptor_,
    // or -1 when the device could not be opened.
    std::string openLink()
    {
        return printedBy([&] { SPIDriverSharc_Open(&descriptor_, 0); });
    }

    // Takes what the link delivered into the DSP port's receive ring.
    static Bytes delivered()
    {
        Bytes bytes = unread(&g_PortSharc1);
        // Looking at the bytes does not consume them, so they are skipped here; otherwise the next
        // check would see this answer again in front of its own.
        RingBuffer_Skip(&g_PortSharc1.mandolinRx, uint32_t(bytes.size()));
        return bytes;
    }

    // One exchange with nothing to send, as the link makes it.
    std::string exchange()
    {
        return printedBy([&] {
            uint8_t packet[SPISHARC_PACKET_BYTES] = {'G', 'O', 'V'};
            uint8_t receive[SPISHARC_RECEIVE_BYTES];
            // The payload length is 0 and the answer limit 460, so each read asks for 460 + 8 =
            // 468 bytes: the largest payload and its header.
            SPIDriverSharc_Transfer(descriptor_, packet, 0, receive, 460, 0, 0);
        });
    }

    // Builds the 8-byte answer header and puts the payload behind it. The announced length is
    // separate from the payload's real size, so a test can make the two disagree.
    static Bytes answerPacket(const Bytes& payload, uint16_t announced, bool goodCheck)
    {
        Bytes packet = {'D', 'S', 'P', 0, uint8_t(announced >> 8), uint8_t(announced)};
        uint16_t sum = 0;
        for (uint8_t byte : packet)
            sum = uint16_t(sum + byte);
        // The check is the complement of the sum of the first six bytes. For 40 announced bytes
        // the sum is 0x44 + 0x53 + 0x50 + 0x28 = 0x10F and the check 0xFEF0. The plain sum always
        // serves as a bad check, since no value equals its own complement.
        uint16_t check = uint16_t(goodCheck ? ~sum : sum);
        packet.push_back(uint8_t(check >> 8));
        packet.push_back(uint8_t(check));
        packet.insert(packet.end(), payload.begin(), payload.end());
        return packet;
    }

    // A finished message of the given size in bytes (a multiple of 4, at
    // least 12).
    static Bytes messageOfSize(size_t size, uint8_t sequence = 1)
    {
        // Three words' worth of bytes are not payload, so 40 bytes hold 7 words and 2000 bytes
        // hold 497. A size below 12 would wrap round to a huge count.
        std::vector<uint32_t> words(size / 4 - 3);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = uint32_t(0x01020304u * (i + 1));
        return mandolinBytes(sequence, MANDOLIN_MSG_CUSTOM, 0, words);
    }

    // Only the first character is kept, so a line end after the digit does not matter.
    std::string readyLine() const { return root_.read("/sys/class/gpio/gpio40/value").substr(0, 1); }

    std::unique_ptr<sim::SimSharcDsp> dsp_;
    // Declared after dsp_, so it is also destroyed before it if TearDown does not get that far.
    std::unique_ptr<sim::SimDeviceServer> server_;
    int descriptor_ = -1;
};

TEST_F(SharcLinkTest, OpenSetsTheLinkUpAndTheFirstHeaderCarriesItsCheck)
{
    // SetUp has already opened the link and dropped the printed text, so it is opened once more to
    // catch it.
    PLAT_Close(descriptor_);
    std::string printed = openLink();
    EXPECT_TRUE(contains(printed, "-Opened the Sharc SPI interface at: /dev/spidev2.1, file="));
    EXPECT_TRUE(contains(printed, "spi mode: 3\nbits per word: 8\nmax speed: 5000000 Hz (5000 KHz)\n"));

    uint8_t packet[SPISHARC_PACKET_BYTES] = {'G', 'O', 'V'};
    uint8_t receive[SPISHARC_RECEIVE_BYTES];
    // The payload is laid behind the room for the header; the transfer fills in the rest of the
    // header in front of it.
    std::memcpy(packet + SPISHARC_HEADER_BYTES, "\xAA\xBB\xCC\xDD", 4);
    EXPECT_EQ(SPIDriverSharc_Transfer(descriptor_, packet, 4, receive, 460, 0, 0), 4u);

    std::vector<sim::SimSharcDsp::Write> writes = dsp_->writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(writes[0].checked);
    // After the letters come the counter 0, the payload length 4, the answer size 0x01D4 = 468 and
    // FF FF. The last two bytes are the complement of the sum of the ten before them: the sum is
    // 0x03C3, so the check is 0xFC3C. The payload is not part of it.
    EXPECT_EQ(writes[0].header, (Bytes{0x47, 0x4F, 0x56, 0x00, 0x00, 0x04, 0x01, 0xD4, 0xFF, 0xFF, 0xFC, 0x3C}));
    // The DSP had nothing to say: its empty answer ends the exchange.
    EXPECT_EQ(dsp_->reads(), (std::vector<uint32_t>{468}));
    EXPECT_TRUE(delivered().empty());
}

TEST_F(SharcLinkTest, QueuedBytesBeyondOnePacketLeaveInTwoExchanges)
{
    Bytes message = messageOfSize(2000);
    queueTx(&g_PortSharc1, message);

    std::string printed = printedBy([] { SPIDriverSharc_Service(0); });
    EXPECT_TRUE(contains(printed, "= 2000, setting the nSharcTxLength to 1484\n"));
    ASSERT_EQ(dsp_->writes().size(), 1u);
    EXPECT_EQ(dsp_->writes()[0].payloadLength, 1484u);
    // 2000 - 1484 = 516 bytes are still waiting, so the buffer must not be released yet.
    EXPECT_FALSE(g_PortSharc1.bTxMsgBuffer.bTxMsgBufferEmpty);

    // The clock has not moved since the first call, so it is the waiting bytes that bring about
    // this exchange and not the regular poll.
    printed = printedBy([] { SPIDriverSharc_Service(0); });
    EXPECT_FALSE(contains(printed, "nSharcTxLength"));
    std::vector<sim::SimSharcDsp::Write> writes = dsp_->writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].payloadLength, 516u);
    // The packet counter went from 0 in the first header to 1 here.
    EXPECT_EQ(writes[1].counter, 1);
    EXPECT_TRUE(g_PortSharc1.bTxMsgBuffer.bTxMsgBufferEmpty);

    // The DSP put the message together from both packets and answered it
    // in the same exchange.
    std::vector<sim::SimSharcDsp::Message> received = dsp_->received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].words, payloadOf(message));
    EXPECT_EQ(delivered(), mandolinBytes(1, MANDOLIN_MSG_CUSTOM, MANDOLIN_FLAG_REPLY, {received[0].words[0]}));
}

// Each case lists the read lengths it should cause. When an answer begins late, the next read is
// as long as its offset, which completes a 468-byte window from where the answer starts: ten bytes
// late gives 468 and then 10, even for a short answer.
TEST_F(SharcLinkTest, AnswersAreFoundWhereverTheyBeginAndBadOnesAreSkipped)
{
    Bytes small = messageOfSize(40);
    Bytes full = messageOfSize(460);
    Bytes announced600(600);
    for (size_t i = 0; i < announced600.size(); ++i)
        announced600[i] = uint8_t(i * 7 + 1);
    // An answer header cut off by the last of an exchange's five reads and
    // finished in the next exchange's first read.
    Bytes cutOff(5 * 468 - 3, 0);
    Bytes continued = answerPacket(small, 40, true);
    cutOff.insert(cutOff.end(), continued.begin(), continued.begin() + 3);
    continued.erase(continued.begin(), continued.begin() + 3);
    // Five bytes of the bad header end the first read and three begin the second. The 463-byte
    // read completes the window from the bad header on; the valid answer then starts 8 bytes into
    // that window, hence the last read of 8.
    Bytes badSplit(463, 0);
    Bytes bad = answerPacket({}, 4, false);
    badSplit.insert(badSplit.end(), bad.begin(), bad.end());
    struct Case {
        const char* name;
        Bytes raw;
        Bytes said;
        bool silent;
        Bytes expected;
        std::vector<uint32_t> reads;
    } cases[] = {
        {"a bad header check, then a valid answer", answerPacket(Bytes(20, 0x55), 20, false), small, false, small,
         {468, 28}},
        {"ten bytes late", Bytes(10, 0x11), full, false, full, {468, 10}},
        {"a short answer ten bytes late", Bytes(10, 0x11), small, false, small, {468, 10}},
        {"600 announced", answerPacket(announced600, 600, true), {}, false,
         Bytes(announced600.begin(), announced600.begin() + 460), {468}},
        {"the header split over two reads", Bytes(465, 0), small, false, small, {468, 465}},
        {"a bad header split over two reads, then a valid answer", badSplit, small, false, small, {468, 463, 8}},
        {"false starts", Bytes{'D', 'S', 'x', 'D', 'D', 'S', 'P', 1, 0, 4, 0x12, 0x34, 'D', 'S', 'P'}, small, false,
         small, {468, 15}},
        {"a silent DSP", {}, {}, true, {}, {468, 468, 468, 468, 468}},
        {"a header cut off by the last read", cutOff, {}, true, {}, {468, 468, 468, 468, 468}},
        {"the cut-off header finished in the next exchange", continued, {}, true, small, {465}},
    };
    // The cases share one link and must stay in this order: the last one depends on the three
    // header bytes kept from the case before it, so it reads only 468 - 3 = 465 bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A silent DSP does not even send its empty answer, so the link reads on until it finds
        // something or has made its five reads.
        dsp_->setSilent(c.silent);
        dsp_->sendRaw(c.raw);
        dsp_->send(c.said);
        size_t readsBefore = dsp_->reads().size();
        exchange();
        EXPECT_EQ(delivered(), c.expected);
        // The model records reads for the whole test, so only those added since this case began
        // are compared.
        std::vector<uint32_t> reads = dsp_->reads();
        EXPECT_EQ(std::vector<uint32_t>(reads.begin() + long(readsBefore), reads.end()), c.reads);
    }
    dsp_->setSilent(false);
    // After all of it the link goes on as before.
    dsp_->send(small);
    exchange();
    EXPECT_EQ(delivered(), small);
}

// Garbage full of answer-like pieces (letters, headers with good checks and
// any announced length) never takes the link past its buffers or keeps it
// from the next answer.
TEST_F(SharcLinkTest, GarbageNeverKeepsTheLinkFromTheNextAnswer)
{
    // A fixed seed, so that a failing round comes up again on the next run.
    std::mt19937 random(7);
    auto byte = [&] { return uint8_t(random()); };
    for (int round = 0; round < 200; ++round) {
        Bytes raw;
        size_t pieces = random() % 40;
        for (size_t p = 0; p < pieces; ++p) {
            switch (random() % 4) {
            case 0: {
                Bytes header = answerPacket({}, uint16_t(random()), random() % 2 == 0);
                // Takes 0 to 8 of the header's 8 bytes, so whole headers as well as ones broken
                // off at any point get in.
                raw.insert(raw.end(), header.begin(), header.begin() + long(random() % 9));
                break;
            }
            case 1:
                raw.insert(raw.end(), {'D', 'S', 'P'});
                break;
            // Two of the four draws land here, so about half of the pieces are plain noise of 0 to
            // 59 bytes.
            default:
                for (size_t n = random() % 60; n > 0; --n)
                    raw.push_back(byte());
            }
        }
        dsp_->setSilent(random() % 3 == 0);
        dsp_->sendRaw(raw);
        exchange();
        // A header with a good check makes the link deliver whatever follows it. Taking that out
        // each round keeps the ring from filling up over 200 rounds and the last check from seeing
        // old bytes.
        delivered();
    }
    dsp_->setSilent(false);
    Bytes small = messageOfSize(40);
    dsp_->send(small);
    exchange();
    EXPECT_EQ(delivered(), small);
}

TEST_F(SharcLinkTest, DeliveryIsLoggedInDetailAndAFullRingLosesTheAnswerWithALine)
{
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, 0, 2);
    Bytes small = messageOfSize(40);
    dsp_->send(small);
    exchange();
    EXPECT_EQ(delivered(), small);
    std::string log = root_.read("/DebugLogs/DebugLogSharc1.txt");
    EXPECT_TRUE(contains(log, "Rx from Sharc 1, enqueuing bytes: 40 bytes\r\nAB 01 00 07 00 70 "));

    RingBuffer* ring = &g_PortSharc1.mandolinRx;
    // Leaves exactly 30 bytes free, fewer than the 40 of the next answer.
    Bytes filler(RingBuffer_Space(ring) - 30, 0);
    RingBuffer_Put(ring, filler.data(), uint32_t(filler.size()));
    dsp_->send(small);
    std::string printed = exchange();
    EXPECT_TRUE(contains(printed, "RX Sharc1 FIFO is full want to insert, 40, but only have 30\r\n"));
    // Only the filler is there: an answer that does not fit is dropped whole and not cut to the 30
    // free bytes.
    EXPECT_EQ(delivered().size(), filler.size());
}

TEST_F(SharcLinkTest, WithTheReadyLineLowTheLinkStillAsksEvery100Ms)
{
    auto service = [] { printedBy([] { SPIDriverSharc_Service(0); }); };
    service();
    service();
    ASSERT_EQ(dsp_->writes().size(), 1u);
    // Exactly 100 ms is not yet enough; the poll comes once more than that has passed, which the
    // extra microsecond below shows.
    PLAT_ClockAdvanceUs(100000);
    service();
    EXPECT_EQ(dsp_->writes().size(), 1u);
    PLAT_ClockAdvanceUs(1);
    service();
    std::vector<sim::SimSharcDsp::Write> writes = dsp_->writes();
    ASSERT_EQ(writes.size(), 2u);
    for (const sim::SimSharcDsp::Write& write : writes) {
        EXPECT_EQ(write.payloadLength, 0u);
        EXPECT_EQ(write.answerBytes, 468u);
    }

    // The DSP raises its ready line while it has something to say, and the
    // link asks at once.
    EXPECT_EQ(readyLine(), "0");
    dsp_->sendRequest(MANDOLIN_MSG_PING, {});
    EXPECT_EQ(readyLine(), "1");
    // No time has passed since the last exchange, so the ready line alone causes this one.
    service();
    EXPECT_EQ(dsp_->writes().size(), 3u);
    EXPECT_EQ(delivered(), mandolinBytes(1, MANDOLIN_MSG_PING, 0));
    EXPECT_EQ(readyLine(), "0");

    // A clock set back does not hold the poll until it comes round again.
    PLAT_ClockAdvanceUs(-5000000);
    // The last exchange now lies 5 seconds in the future. A plain wait for the clock to pass it by
    // 100 ms would leave the DSP unasked for all that time.
    service();
    EXPECT_EQ(dsp_->writes().size(), 4u);
}

// What the link's thread waits on between exchanges: each change of the
// line wakes it, once the line's edge has been set for the kernel to tell.
TEST_F(SharcLinkTest, TheReadyLineCanBeWaitedOn)
{
    root_.write("/sys/class/gpio/gpio40/edge", "none\n");
    int watch = GPIO_WatchSysfsValue(40);
    ASSERT_GE(watch, 0);
    EXPECT_EQ(root_.read("/sys/class/gpio/gpio40/edge").substr(0, 4), "both");
    // The calls to poll use a timeout of 0, so they tell the present state and do not wait.
    pollfd wait = {watch, POLLIN, 0};
    EXPECT_EQ(poll(&wait, 1, 0), 0) << "nothing changed yet";
    dsp_->sendRequest(MANDOLIN_MSG_PING, {});
    ASSERT_EQ(readyLine(), "1");
    EXPECT_EQ(poll(&wait, 1, 0), 1);
    // Taking the change returns the line's level and rearms the watch; without it poll would go on
    // reporting the same change.
    EXPECT_EQ(GPIO_WatchTake(watch), 1);
    EXPECT_EQ(poll(&wait, 1, 0), 0) << "what it saw was taken";

    // Removing the file wakes the waiter too, so a thread does not sleep on a line that no longer
    // exists. The take then returns 0, and a new watch cannot be set up.
    std::filesystem::remove(root_.at("/sys/class/gpio/gpio40/value"));
    EXPECT_EQ(poll(&wait, 1, 0), 1);
    EXPECT_EQ(GPIO_WatchTake(watch), 0) << "the line's file has gone";
    EXPECT_EQ(GPIO_WatchSysfsValue(40), -1);
}

TEST_F(SharcLinkTest, AFailedTransferStillReleasesTheBytesTaken)
{
    PLAT_Close(descriptor_);
    // With nobody listening on the device path the open fails, yet it still goes on to the mode
    // settings and reports those as well.
    server_.reset();
    std::string printed = openLink();
    EXPECT_TRUE(contains(printed, "can't open device\n"));
    EXPECT_TRUE(contains(printed, "SPI_IOC_WR_MODE can't set spi mode\n"));
    EXPECT_EQ(descriptor_, -1);

    queueTx(&g_PortSharc1, messageOfSize(40));
    printed = printedBy([] { SPIDriverSharc_Service(0); });
    EXPECT_TRUE(contains(printed, "ioctrl tx error to Sharc 1 (payload) error=-1"));
    // The message is not kept for another try: the buffer is marked empty and its read pointer
    // goes back to the base, so later messages are not blocked by one that could not be sent.
    EXPECT_TRUE(g_PortSharc1.bTxMsgBuffer.bTxMsgBufferEmpty);
    EXPECT_EQ(g_PortSharc1.bTxMsgBuffer.readPointer, g_PortSharc1.bTxMsgBuffer.base);

    // A missing ready line is reported and the link goes on polling.
    std::filesystem::remove(root_.at("/sys/class/gpio/gpio40/value"));
    // Beyond the 100 ms poll period, so an exchange is due even though the ready line cannot be
    // read.
    PLAT_ClockAdvanceUs(200000);
    printed = printedBy([] { SPIDriverSharc_Service(0); });
    EXPECT_TRUE(contains(printed, "Cannot open value file, /sys/class/gpio/gpio40/value.\n"));
    EXPECT_TRUE(contains(printed, "ioctrl tx error to Sharc 1"));
}

TEST_F(SharcLinkTest, AFailedReadEndsTheExchangeWithItsLine)
{
    // A device that takes the write, clocks in the scripted bytes for the
    // first read and fails the read after it.
    PLAT_Close(descriptor_);
    server_.reset();
    std::vector<Bytes> script;
    size_t served = 0;
    // Declared after the script and the counter it refers to, so it stops before they go away.
    // Each request uses up one entry, and an empty reply once the script has run out makes the
    // transfer fail.
    sim::SimDeviceServer device(root_.at("/dev/spidev2.1"), [&](const Bytes& request) {
        PlatSimSpiRequest header;
        std::memcpy(&header, request.data(), sizeof header);
        if (served == script.size())
            return Bytes();
        Bytes in = script[served++];
        // Pads a short entry with zeros and cuts a long one to the length asked for.
        in.resize(header.length, 0);
        return in;
    });
    openLink();

    // One entry for the write and one for the first read, which yields only zeros. No answer is
    // found in them, so the link reads again and that read fails.
    script = {Bytes(), Bytes()};
    std::string printed = exchange();
    EXPECT_TRUE(contains(printed, "ioctrl error to Sharc 1 (payload) error=-1\r\n"));

    // Starts the script over for the second exchange; script and counter are changed only while no
    // transfer is running.
    served = 0;
    Bytes late(10, 0x11);
    Bytes answer = answerPacket(Bytes(460, 0x22), 460, true);
    late.insert(late.end(), answer.begin(), answer.end());
    // The answer starts at offset 10 and 478 bytes do not fit into 468, so its last 10 bytes need
    // another read. That one fails, and the part already received must not be delivered.
    script = {Bytes(), late};
    printed = exchange();
    EXPECT_TRUE(contains(printed, "Error in rx ioctrl remaining read from Sharc1 -1\n"));
    EXPECT_TRUE(contains(printed, "ioctrl error in remaining read from Sharc1 (payload) error=-1\r\n"));
    EXPECT_TRUE(delivered().empty());
    PLAT_Close(descriptor_);
    // The local device ends with this test, so the link is closed here and TearDown is left
    // without a descriptor of its own to close.
    descriptor_ = -1;
}

// The link thread and the main loop on the real clock: the governor answers
// the DSP's own request through the garbage before it, learns the DSP's
// software version from its answer, and the DSP model keeps the values of a
// SET sent to it.
TEST_F(SharcLinkTest, ThreadCarriesTheGovernorsTrafficBothWays)
{
    // Switches from the hand-driven clock to the real one, because the link thread runs by itself
    // here.
    PLAT_ClockSetManual(0);
    MAIN_LoopInit();
    // A valid answer with stray content: 0xAB is how a message begins, so the receiver meets false
    // starts, the last one directly before the real ping.
    dsp_->send(Bytes{0xAB, 0x00, 0x13, 0x77, 'D', 'S', 'P', 0xAB});
    dsp_->sendRequest(MANDOLIN_MSG_PING, {});

    pthread_t thread;
    ASSERT_EQ(SPIDriverSharc_StartThread(&thread, 0), 0);
    const uint32_t numbers[2] = {7, 9};
    const uint32_t values[2] = {0x11, 0x22};
    bool setSent = false;
    // Runs the main loop on this thread until the condition holds or 5 seconds are over. The
    // condition is asked once more at the end, so the result is the state at that moment.
    auto until = [&](auto done) {
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < deadline)
            MAIN_LoopPass();
        return done();
    };
    std::string printed = printedBy([&] {
        EXPECT_TRUE(until([&] {
            for (const sim::SimSharcDsp::Message& m : dsp_->received()) {
                if (m.id == MANDOLIN_MSG_PING && (m.flags & MANDOLIN_FLAG_REPLY))
                    return true;
            }
            return false;
        }));
        EXPECT_TRUE(until([&] { return g_PortSharc1.peer.softwareVersion == dsp_->softwareVersion; }));
        setSent = MANDOLIN_SendSetApplicationParameter(&g_PortSharc1, 3, numbers, values, 2, false) != 0;
        EXPECT_TRUE(until([&] { return dsp_->parameter(3, 7) == 0x11 && dsp_->parameter(3, 9) == 0x22; }));
    });
    // The thread has to end before TearDown closes the descriptor and removes the server it uses.
    SPIDriverSharc_StopThread(thread, 0);
    EXPECT_TRUE(setSent);
    // A wait of 0 ms: the request must have arrived already, since its answer was seen above.
    EXPECT_TRUE(dsp_->waitForMessage(MANDOLIN_MSG_GET_SOFTWARE_INFO, 0ms));

    // A second DSP is not served: its thread ends at once.
    ASSERT_EQ(SPIDriverSharc_StartThread(&thread, 1), 0);
    SPIDriverSharc_StopThread(thread, 1);
}

} // namespace
