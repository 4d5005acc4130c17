/*
 * Tests the infra-red link of the governor from the request down to the UART chips and back, on
 * chip models behind a simulated I2C bus. Bytes pass from the manager's queues to the controller's
 * rings, from there in bursts to a chip, and the same way up again; a main-loop pass then handles
 * the frames and moves the time-outs. The tests call each stage themselves and must fit the chips
 * before starting the manager, since the ports in use are settled then. Windows can be left open,
 * mirrored or joined to each other to play the neighbour.
 */
#include "governor/tests/PortHarness.h"

#include "governor/I2cInterface.h"
#include "governor/IrdaController.h"
#include "governor/IrdaManager.h"
#include "governor/IrdaManagerState.h"
#include "governor/Main.h"
#include "platform/PlatSimWire.h"
#include "sim/loudspeaker/SimDeviceServer.h"
#include "sim/loudspeaker/SimDualUart.h"
#include "sim/loudspeaker/SimI2cBus.h"
#include "sim/loudspeaker/SimInfraRed.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <linux/i2c.h>
#include <memory>
#include <mutex>

namespace {

// Each chip is a double UART, so these two addresses carry the four ports.
const uint8_t irLowChip = 0x48;
const uint8_t irHighChip = 0x49;

// The governor's infra-red modules in the test process, on the UART models
// of the bus, under the manual clock. The three threads do not run: a test
// runs their passes itself, so it decides what one pass sees.
class IrdaHarness : public PortHarness {
protected:
    void SetUp() override
    {
        PortHarness::SetUp();
        root_.makeFolder("/dev");
        // Each bus request passes here first, so bursts and requests can be counted without
        // changing what the chip models see.
        server_ = std::make_unique<sim::SimDeviceServer>(root_.at("/dev/i2c-0"), [this](const Bytes& request) {
            noteBursts(request);
            return bus_.exchange(request);
        });
        ASSERT_TRUE(server_->listening());
        ASSERT_EQ(I2CI_Open(), 0);
    }
    void TearDown() override
    {
        I2CI_Close();
        PortHarness::TearDown();
    }

    // Has to run before start(): a port whose chip does not answer there is treated as absent and
    // its ring operations return -1.
    void fitChips()
    {
        bus_.attach(irLowChip, low_);
        bus_.attach(irHighChip, high_);
    }
    void start() { printed_ += printedBy([] { IRDAMGR_Init(); }); }

    // The channel behind a port, as the windows are wired.
    sim::SimInfraRedEnd window(int port)
    {
        // The upper chip is wired crosswise: port 2 is its channel B and port 3 its channel A. The
        // port must be 0 to 3, as it indexes the table directly.
        const sim::SimInfraRedEnd ends[4] = {{&low_, sim::SimDualUart::CHANNEL_A},
                                             {&low_, sim::SimDualUart::CHANNEL_B},
                                             {&high_, sim::SimDualUart::CHANNEL_B},
                                             {&high_, sim::SimDualUart::CHANNEL_A}};
        return ends[port];
    }
    // Keeps what leaves the port's window.
    void captureWindow(int port)
    {
        sim::SimInfraRedEnd end = window(port);
        end.uart->setOutput(end.channel, [this](const Bytes& bytes) {
            std::lock_guard<std::mutex> lock(mutex_);
            sent_.insert(sent_.end(), bytes.begin(), bytes.end());
        });
    }

    // One pass of each thread, in the order a frame travels.
    void threads()
    {
        // The first manager pass hands queued messages to the controller, which sends them to the
        // chip and then fetches what has arrived; the second manager pass picks that up. With a
        // mirror or a joined window, a short frame can thus go out and come back within one call.
        printed_ += printedBy([] {
            irdamgr_RunPass();
            irctrl_txBufConsumer();
            irctrl_rxBufProducer();
            irdamgr_RunPass();
        });
    }
    // The threads' passes and one main-loop pass after the milliseconds.
    void step(int ms)
    {
        // The threads run before the clock moves, so the main-loop pass finds what they have just
        // received.
        threads();
        printed_ += passAfter(ms);
    }
    std::string printedSince(size_t* mark)
    {
        // Returns what was printed since the mark and moves the mark to the end, so that
        // successive checks do not see the same line twice.
        std::string text = printed_.substr(*mark);
        *mark = printed_.size();
        return text;
    }

    // The answer to a request: code 2 while it runs, with 10, 20 or 50 percent as it progresses, 1
    // with 100 percent on success, and 0 with 0 percent on failure or refusal.
    struct Exchange {
        int code;
        uint32_t percent;
        bool operator==(const Exchange& other) const { return code == other.code && percent == other.percent; }
    };
    // Starts a request or, when the same one is already running, asks for its progress. An end
    // result is handed out once; the next call starts afresh.
    Exchange request(uint32_t mask, uint32_t startMs, uint32_t endMs)
    {
        Exchange result{0, 0};
        printed_ += printedBy([&] { result.code = IRDAMGR_NeigborRequest(&result.percent, mask, startMs, endMs); });
        return result;
    }
    Exchange echo(int port, const Bytes& data)
    {
        Exchange result{0, 0};
        printed_ += printedBy(
            [&] { result.code = IRDAMGR_SendEcho(&result.percent, port, data.data(), uint32_t(data.size())); });
        return result;
    }
    Exchange selfTest(int port)
    {
        Exchange result{0, 0};
        printed_ += printedBy([&] { result.code = IRDAMGR_SendSelfTest(&result.percent, port); });
        return result;
    }

    // Sizes of the bursts written to a THR, in the order of the transfers.
    std::vector<int> bursts()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<int> taken;
        // Swapping empties the list, so each call returns the bursts since the one before. The
        // request counter, by contrast, keeps running.
        taken.swap(bursts_);
        return taken;
    }
    size_t requests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    sim::SimI2cBus bus_{std::vector<uint8_t>{}};
    sim::SimDualUart low_;
    sim::SimDualUart high_;
    std::unique_ptr<sim::SimDeviceServer> server_;
    std::string printed_;
    std::mutex mutex_;
    Bytes sent_;

private:
    void noteBursts(const Bytes& request)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++requests_;
        PlatSimI2cRequest head;
        std::memcpy(&head, request.data(), sizeof head);
        size_t at = sizeof head;
        // The request is a header followed by messages, each a fixed part and then its data. A
        // read has no data in the request, so the position moves on by the length for writes only.
        // The size check ends the walk when no further message header fits.
        for (uint32_t i = 0; i < head.count && at + sizeof(PlatSimI2cMessage) <= request.size(); ++i) {
            PlatSimI2cMessage message;
            std::memcpy(&message, request.data() + at, sizeof message);
            at += sizeof message;
            if (message.flags & I2C_M_RD)
                continue;
            // The first byte of a write names the register in the bits above the lowest three; the
            // rest is data, so a length of 9 is a burst of 8. Writes with a single data byte are
            // not counted.
            if (message.length > 2 && (request[at] >> 3) == sim::SimDualUart::REG_THR)
                bursts_.push_back(message.length - 1);
            at += message.length;
        }
    }

    size_t requests_ = 0;
    std::vector<int> bursts_;
};

Bytes irCounting(size_t count, uint8_t first = 0)
{
    Bytes bytes(count);
    // The values wrap after 255, so 512 bytes hold the sequence 0 to 255 twice.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(first + i);
    return bytes;
}

TEST_F(IrdaHarness, WithoutChipsNoPortPassesAndTheRingOperationsRefuseEveryPort)
{
    start();
    for (int port = 0; port < 4; ++port) {
        EXPECT_TRUE(contains(printed_, "IRDAMGR_Init: Port " + std::to_string(port))) << printed_;
        uint8_t byte = 1;
        EXPECT_EQ(IRCTLR_WriteTx(port, &byte, 1), -1) << port;
        EXPECT_EQ(IRCTLR_ReadRx(port, &byte, 1), -1) << port;
        EXPECT_EQ(IRCTLR_GetTxSpace(port), -1) << port;
    }
    EXPECT_EQ(irdamgr_nPortsPresent, 0);
    EXPECT_TRUE(bus_.writes().empty());
}

TEST_F(IrdaHarness, RingTakesOneByteLessThanItsSizeAndSendsFortyEightBytesAPassInBurstsOfEight)
{
    fitChips();
    start();
    captureWindow(0);
    // One byte of the 512 stays unused, because a completely filled ring could not be told from an
    // empty one. Of 512 bytes offered, 511 are taken, and a full ring takes 0, which is not the -1
    // of a missing port.
    EXPECT_EQ(IRCTLR_GetTxSpace(0), 511);
    Bytes full = irCounting(512);
    EXPECT_EQ(IRCTLR_WriteTx(0, full.data(), 512), 511);
    EXPECT_EQ(IRCTLR_GetTxSpace(0), 0);
    EXPECT_EQ(IRCTLR_WriteTx(0, full.data(), 1), 0);
    // Eleven passes of 48 bytes move up to 528, enough to empty the 511 in the ring. What they
    // sent is then thrown away, so the counting below starts clean.
    for (int pass = 0; pass < 11; ++pass)
        printedBy([] { irctrl_txBufConsumer(); });
    bursts();
    sent_.clear();

    Bytes hundred = irCounting(100, 7);
    ASSERT_EQ(IRCTLR_WriteTx(0, hundred.data(), 100), 100);
    // A hundred bytes leave as 48, 48 and 4. The fourth pass finds the ring empty and writes
    // nothing.
    const std::vector<int> passes[] = {{8, 8, 8, 8, 8, 8}, {8, 8, 8, 8, 8, 8}, {4}, {}};
    for (const std::vector<int>& expected : passes) {
        printedBy([] { irctrl_txBufConsumer(); });
        EXPECT_EQ(bursts(), expected);
    }
    EXPECT_EQ(sent_, hundred);
    EXPECT_EQ(IRCTLR_GetTxSpace(0), 511);
}

TEST_F(IrdaHarness, ReceiverMovesOnlyWhatTheRingHasRoomForAndLeavesTheRestInTheChip)
{
    fitChips();
    start();
    sim::SimInfraRedEnd end = window(2);
    Bytes all;
    // Fills the ring to 501 of its 511 bytes in portions of at most 64, moving each out of the
    // chip before the next arrives: seven of 64 and one of 53.
    while (all.size() < 501) {
        Bytes more = irCounting(std::min<size_t>(64, 501 - all.size()), uint8_t(all.size()));
        end.uart->receive(end.channel, more);
        all.insert(all.end(), more.begin(), more.end());
        printedBy([] { irctrl_rxBufProducer(); });
    }
    Bytes last = irCounting(20, 0xC0);
    // Twenty bytes meet room for ten. The printed level is the number moved, and the other ten
    // wait in the chip, so nothing is lost to a full ring.
    end.uart->receive(end.channel, last);
    std::string printed = printedBy([] { irctrl_rxBufProducer(); });
    EXPECT_TRUE(contains(printed, "irctrl_rxBufProducer 2, RxLevel = 10\n")) << printed;
    EXPECT_EQ(end.uart->rxLevel(end.channel), 10u);

    all.insert(all.end(), last.begin(), last.begin() + 10);
    Bytes read(600);
    ASSERT_EQ(IRCTLR_ReadRx(2, read.data(), 600), 511);
    read.resize(511);
    EXPECT_EQ(read, all);
}

TEST_F(IrdaHarness, OnePassAsksEveryPresentPortsLevelInOneTransferAndEachAloneWhenThatFails)
{
    fitChips();
    start();
    using Shape = sim::SimI2cBus::MessageShape;
    // Starting the manager has already used the bus, so earlier transfers are counted here and cut
    // off below.
    const size_t before = bus_.transfers().size();
    printedBy([] { irctrl_rxBufProducer(); });
    std::vector<std::vector<Shape>> quiet = bus_.transfers();
    quiet.erase(quiet.begin(), quiet.begin() + long(before));
    std::vector<Shape> levels;
    // Each level takes two messages, a write of the register address and a read of one byte, which
    // makes eight messages in a single transfer for the four ports. With all levels at zero
    // nothing else may follow.
    for (uint8_t chip : {irLowChip, irLowChip, irHighChip, irHighChip}) {
        levels.push_back(Shape{chip, false, 1});
        levels.push_back(Shape{chip, true, 1});
    }
    EXPECT_EQ(quiet, std::vector<std::vector<Shape>>{levels});

    // A chip that stops answering fails the whole transfer: the other chip's
    // ports still give their bytes, and each silent port says so.
    sim::SimInfraRedEnd end = window(1);
    end.uart->receive(end.channel, irCounting(5));
    bus_.detach(irHighChip);
    std::string printed = printedBy([] { irctrl_rxBufProducer(); });
    EXPECT_TRUE(contains(printed, "irctrl_rxBufProducer 1, RxLevel = 5\n")) << printed;
    // Both addresses name the same register, 9 in the bits above the lowest three. They differ in
    // the channel bits: 0x4a is channel B, port 2, and 0x48 is channel A, port 3.
    for (const char* silent : {"addr=0x49, reg=0x4a", "addr=0x49, reg=0x48"})
        EXPECT_TRUE(contains(printed, std::string("irctrl_rxBufProducer-I2CI_get_i2c_register: Unable to get data "
                                                  "from i2c ")
                                          + silent))
            << printed;
    Bytes read(8);
    ASSERT_EQ(IRCTLR_ReadRx(1, read.data(), 8), 5);
    read.resize(5);
    EXPECT_EQ(read, irCounting(5));
}

TEST_F(IrdaHarness, FlushOfAFifoThatNeverEmptiesStopsAfterSixtyFourReadsAndEmptiesTheRing)
{
    fitChips();
    start();
    sim::SimInfraRedEnd end = window(1);
    end.uart->receive(end.channel, irCounting(30));
    printedBy([] { irctrl_rxBufProducer(); });
    // From here on the receiver never reports itself empty, and a flush that waited for that would
    // not return. The limit of 64 reads ends it, and the 30 bytes already in the ring must be gone
    // as well.
    end.uart->setStuckReceiver(end.channel, true);
    size_t readsBefore = end.uart->rhrReads(end.channel);
    std::string printed = printedBy([] { EXPECT_EQ(irctlr_flushRxBuffer(1), 0); });
    EXPECT_TRUE(contains(printed, "irctlr_flushRxBuffer: port = 1\n"));
    EXPECT_EQ(end.uart->rhrReads(end.channel) - readsBefore, 64u);
    uint8_t byte;
    EXPECT_EQ(IRCTLR_ReadRx(1, &byte, 1), 0);
    EXPECT_EQ(printedBy([] { EXPECT_EQ(irctlr_flushRxBuffer(4), -1); }), "irctlr_flushRxBuffer: port = 4\n");
}

TEST_F(IrdaHarness, ScratchPadOfAnInvalidPortTouchesNoRegister)
{
    fitChips();
    start();
    size_t before = requests();
    EXPECT_EQ(printedBy([] { EXPECT_EQ(IRCTLR_SetScratchPadRegister(4, 0x5A), 0); }),
              "IRCTLR_SetScratchPadRegister: port 4 is not valid\n");
    // The start value shows that the routine clears the result even when it refuses the port. The
    // unchanged request count shows that the refusal comes before any access to the bus.
    uint8_t value = 0xFF;
    EXPECT_EQ(IRCTLR_GetScratchPadRegister(4, &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(IRCTLR_SetScratchPadRegister(3, 0x5A), 1);
    EXPECT_EQ(IRCTLR_GetScratchPadRegister(3, &value), 1);
    EXPECT_EQ(value, 0x5A);
    EXPECT_EQ(printedBy([] { EXPECT_EQ(IRDAMGR_TestPortRegister(2), 1); }).find("FAIL"), std::string::npos);
}

TEST_F(IrdaHarness, InterrogationWithoutNeighbourEndsInSuccessOnlyAfterEndPlusTenSeconds)
{
    fitChips();
    start();
    // Mask 0x3 asks ports 0 and 1. The request stays open until the end time plus 10 s, here 500 +
    // 10000 = 10500 ms: the steps reach 10499 ms with no result and the next millisecond closes
    // it. Hearing no neighbour still counts as success.
    EXPECT_EQ(request(0x3, 100, 500), (Exchange{2, 10}));
    step(1);
    EXPECT_EQ(request(0x3, 100, 500), (Exchange{2, 20}));

    size_t mark = printed_.size();
    // Port 0 is still waiting for the interrogation, so a second kind of request on it is refused
    // at once and leaves the running one untouched.
    EXPECT_EQ(echo(0, irCounting(8)), (Exchange{0, 0}));
    EXPECT_TRUE(contains(printedSince(&mark), "IRDAMGR_SendEcho:FAIL: pos 0 waiting reason\n")) << printed_;
    EXPECT_EQ(echo(4, irCounting(8)), (Exchange{0, 0}));
    EXPECT_TRUE(contains(printedSince(&mark), "IRDAMGR_SendEcho: FAIL: port 4 not in range\n"));

    step(10498);
    EXPECT_EQ(request(0x3, 100, 500), (Exchange{2, 20}));
    step(1);
    EXPECT_TRUE(contains(printed_, "IRDAMGR_ProcessMSec: Timeout: PORT:1 REASON:2\n")) << printed_;
    EXPECT_EQ(request(0x3, 100, 500), (Exchange{1, 100}));
    EXPECT_EQ(request(0x3, 100, 500), (Exchange{2, 10}));
}

TEST_F(IrdaHarness, EchoTooLongForTheLinkIsDumpedAndFailsAfterTenSeconds)
{
    fitChips();
    start();
    captureWindow(1);
    EXPECT_EQ(echo(1, irCounting(100)), (Exchange{2, 10}));
    // The message is dropped on its way to the controller, and the request still advances to 50
    // percent. Only the time-out ends it, 9999 + 1 ms later, because the drop itself is not
    // reported to the caller. The port is free again after the failure has been fetched.
    threads();
    EXPECT_TRUE(contains(printed_, "irdamgr_Run dumping msg\n")) << printed_;
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(echo(1, irCounting(100)), (Exchange{2, 50}));
    step(9999);
    EXPECT_EQ(echo(1, irCounting(100)), (Exchange{2, 50}));
    step(1);
    EXPECT_EQ(echo(1, irCounting(100)), (Exchange{0, 0}));
    EXPECT_EQ(echo(1, irCounting(8)), (Exchange{2, 10}));
}

TEST_F(IrdaHarness, SelfTestPassesOnAMirrorAndFailsAfterTwoSecondsWhenANeighbourFacesThePort)
{
    fitChips();
    start();
    // With a mirror before the window, the port receives its own frame and recognises it as its
    // self test.
    sim::SimInfraRedReflect(window(3));
    EXPECT_EQ(selfTest(3), (Exchange{2, 10}));
    for (int i = 0; i < 3; ++i)
        step(1);
    EXPECT_TRUE(contains(printed_, "IRDAMGR_ProcessRxMessage: MANDOLIN_CUSTOM_IRDA_SELFTEST Reflected back\n"))
        << printed_;
    EXPECT_EQ(selfTest(3), (Exchange{1, 100}));

    // The top window faces the bottom one: a cabinet's self test reaches a
    // neighbour, which does not answer it.
    sim::SimInfraRedPath path(window(0), window(1));
    EXPECT_EQ(selfTest(1), (Exchange{2, 10}));
    // These three steps count towards the two seconds: 3 + 1996 is 1999 ms, still running, and one
    // more millisecond ends the test as failed.
    for (int i = 0; i < 3; ++i)
        step(1);
    EXPECT_TRUE(contains(printed_, "IRDAMGR_ProcessRxMessage: Process PORT=0, id=70,custom=0a, irda=0a")) << printed_;
    step(1996);
    EXPECT_EQ(selfTest(1), (Exchange{2, 50}));
    step(1);
    EXPECT_EQ(selfTest(1), (Exchange{0, 0}));
}

// With its top window facing its bottom one, a cabinet is its own
// neighbour: what leaves one port is answered on the other.
TEST_F(IrdaHarness, EchoThroughAnAnsweringNeighbourRunsUntilTheInvertedDataComesBack)
{
    fitChips();
    start();
    sim::SimInfraRedPath path(window(0), window(1));
    struct Case {
        size_t bytes;
    };
    // 41 bytes travel as 11 words: the answer is weighed by the words the
    // bytes fill.
    for (const Case& c : {Case{40}, Case{41}}) {
        Bytes data = irCounting(c.bytes, 0x30);
        // Holding the bytes in the air keeps the answer away, so that the state between sending
        // and answering, 50 percent, can be seen.
        path.hold(true);
        EXPECT_EQ(echo(1, data), (Exchange{2, 10})) << c.bytes;
        step(1);
        EXPECT_EQ(echo(1, data), (Exchange{2, 50})) << c.bytes;
        // What waited in the air arrives at once: the receiver takes it
        // before the sender's next pass, or the chip's FIFO would overflow.
        path.hold(false);
        printedBy([] { irctrl_rxBufProducer(); });
        for (int i = 0; i < 6; ++i)
            step(1);
        EXPECT_EQ(echo(1, data), (Exchange{1, 100})) << c.bytes << printed_;
    }
    EXPECT_TRUE(contains(printed_, "IRDAMGR_ProcessRxMessage: PORT=1 msg=MANDOLIN_CUSTOM_IRDA_ECHO Reply MATCH\n"));
}

TEST_F(IrdaHarness, AnswerTooShortToNameItsRequestIsIgnored)
{
    fitChips();
    start();
    uint32_t identity[2];
    // The first message needs the cabinet's own identity, because words 6 and 7 of a matching
    // answer would hold it, after the port number in word 5.
    MAIN_HardwareIdentityGet(identity);
    EXPECT_EQ(echo(1, irCounting(8)), (Exchange{2, 10}));
    // A longer message first leaves words 5 to 7 as a matching answer would
    // have them; the short answer after it must not be read past its end.
    sim::SimInfraRedEnd end = window(1);
    end.uart->receive(end.channel, mandolinBytes(0, MANDOLIN_MSG_CUSTOM, 0,
                                                 {MANDOLIN_CUSTOM_IRDA, CUSTOM_IRDA_SENDHARDWAREINFO, 0, 0x20050102,
                                                  0x03040506, 1, identity[0], identity[1]}));
    step(1);
    end.uart->receive(end.channel, mandolinBytes(0, MANDOLIN_MSG_CUSTOM, MANDOLIN_FLAG_REPLY,
                                                 {MANDOLIN_CUSTOM_IRDA, CUSTOM_IRDA_ECHO, 0, 0x20050102, 0x03040506}));
    step(1);
    step(1);
    EXPECT_TRUE(contains(printed_, "IRDAMGR_ProcessRxMessage: Process PORT=1, id=70,custom=0a, irda=07")) << printed_;
    EXPECT_FALSE(contains(printed_, "irdamgr_WaitingReason=")) << printed_;
    // The short answer has words 0 to 4 only. It is handled but neither completes nor fails the
    // echo, which goes on waiting.
    EXPECT_EQ(echo(1, irCounting(8)), (Exchange{2, 50}));
}

TEST_F(IrdaHarness, BroadcastDelayIsStartPlusAFractionOfTheWindowTruncated)
{
    fitChips();
    start();
    struct Case {
        uint32_t startMs;
        uint32_t endMs;
    };
    for (const Case& c : {Case{1000, 3000}, Case{250, 251}, Case{3000, 1000}}) {
        // The same seed is set twice, once to work out the expected delay and once before the
        // call, so the call must take its fraction from the first random number. An end before the
        // start is raised to the start: 3000 and 1000 give exactly 3000. For 250 to 251 a fraction
        // below 1 is cut off, giving 250.
        std::srand(77);
        double r = double(std::rand()) / 2147483647.0;
        uint32_t end = c.endMs < c.startMs ? c.startMs : c.endMs;
        uint32_t expected = uint32_t(double(c.startMs) + r * double(end - c.startMs));
        std::srand(77);
        uint32_t percent = 0;
        std::string printed =
            printedBy([&] { EXPECT_EQ(IRDAMGR_NeigborTransmit(&percent, 0x1, c.startMs, c.endMs), 1); });
        EXPECT_EQ(percent, 100u);
        EXPECT_TRUE(contains(printed, "irdamgr_SendMsgDelay: port0, id=0x70, sequence=0x00, delaytime="
                                          + std::to_string(expected) + ","))
            << printed;
    }
}

TEST_F(IrdaHarness, TwoSlotsDueInOneTickLeaveOnSuccessiveTicksFromTheRotatingFirstPort)
{
    fitChips();
    struct Case {
        uint32_t delayMs;
        int first;
        int second;
    };
    for (const Case& c : {Case{3, 0, 1}, Case{2, 1, 0}}) {
        // Starting again empties the transmit queues and slots. Otherwise the second case would
        // find the first one's frames beside its own and count 64 bytes.
        start();
        uint32_t percent = 0;
        printedBy([&] { IRDAMGR_NeigborTransmit(&percent, 0x3, c.delayMs, c.delayMs); });
        std::vector<std::string> ticks;
        for (uint32_t tick = 0; tick < c.delayMs + 2; ++tick)
            ticks.push_back(printedBy([] { IRDAMGR_ProcessMSec(1); }));
        const std::string ready = "irdamgr_ProcessMSecSendMsgDelay: message ready, port=";
        for (uint32_t tick = 0; tick + 1 < c.delayMs; ++tick)
            EXPECT_EQ(ticks[tick], "") << tick;
        // Both slots are due at the same tick, but a tick releases one. The other port follows a
        // tick later, and the tick after that is silent. With a delay of 3 port 0 goes first, with
        // a delay of 2 port 1.
        EXPECT_TRUE(contains(ticks[c.delayMs - 1], ready + std::to_string(c.first))) << ticks[c.delayMs - 1];
        EXPECT_FALSE(contains(ticks[c.delayMs - 1], ready + std::to_string(c.second)));
        EXPECT_TRUE(contains(ticks[c.delayMs], ready + std::to_string(c.second))) << ticks[c.delayMs];
        EXPECT_EQ(ticks[c.delayMs + 1], "");
        EXPECT_EQ(RingBuffer_Used(&irdamgr_TxQueue[0]), 32u);
        EXPECT_EQ(RingBuffer_Used(&irdamgr_TxQueue[1]), 32u);
    }
}

TEST_F(IrdaHarness, BroadcastSendsNothingWhenOnePortOfTheMaskLacksRoomForAFrame)
{
    fitChips();
    start();
    uint32_t percent = 0;
    int sent = 0;
    printedBy([&] {
        // With start and end at 0 the frames are queued without delay, and no thread runs to take
        // them out. 31 frames of 32 bytes fill 992 bytes and leave 31, one byte too few for
        // another.
        while (IRDAMGR_NeigborTransmit(&percent, 0x2, 0, 0) == 1)
            ++sent;
    });
    EXPECT_EQ(sent, 31);
    std::string printed = printedBy([&] { EXPECT_EQ(IRDAMGR_NeigborTransmit(&percent, 0x3, 1000, 3000), 0); });
    EXPECT_TRUE(contains(printed, "irdamgr_BroadCastHardwareInfo FAILED PORT=1 nTxFifoSpace=31 length=32\n"))
        << printed;
    EXPECT_EQ(percent, 0u);
    // Port 0 had room, yet its queue and its delay slot stay empty: the room on every port of the
    // mask is checked before the first frame is placed.
    EXPECT_EQ(RingBuffer_Used(&irdamgr_TxQueue[0]), 0u);
    EXPECT_EQ(irdamgr_DelayedMsg[0].pending, 0);
    EXPECT_EQ(irdamgr_DelayedMsg[1].pending, 0);
}

// The PC names windows of every side in its masks; a cabinet with one chip
// has only two of them, and what it queues for the others can never leave.
TEST_F(IrdaHarness, BroadcastsNamingAWindowWithoutChipKeepReachingTheWindowsThatWork)
{
    bus_.attach(irLowChip, low_);
    start();
    captureWindow(0);
    // More than the 31 frames a queue can hold. If frames for the absent window piled up, the
    // broadcast would be refused before the loop ends.
    const int broadcasts = 40;
    uint32_t percent = 0;
    for (int i = 0; i < broadcasts; ++i) {
        // Mask 0x5 names port 0, which works, and port 2, whose chip is not fitted. One consumer
        // pass sends up to 48 bytes, so port 0 keeps up with a frame of 32 each time.
        printed_ += printedBy([&] { EXPECT_EQ(IRDAMGR_NeigborTransmit(&percent, 0x5, 0, 0), 1) << i; });
        printed_ += printedBy([] {
            irdamgr_RunPass();
            irctrl_txBufConsumer();
        });
    }
    EXPECT_EQ(RingBuffer_Used(&irdamgr_TxQueue[2]), 0u);
    EXPECT_EQ(sent_.size(), size_t(broadcasts) * 32);
}

// A frame to a port's receiver, split over the FIFO as the chip takes it.
class IrdaReceiveHarness : public IrdaHarness {
protected:
    void SetUp() override
    {
        IrdaHarness::SetUp();
        fitChips();
        start();
        MAIN_HardwareIdentityGet(identity_);
    }
    void arrive(int port, const Bytes& bytes)
    {
        sim::SimInfraRedEnd end = window(port);
        // At most 64 bytes are given to the chip at a time and a step moves them on before the
        // next portion. Each portion costs 1 ms of clock, and the last step another, so 20 bytes
        // take 2 ms; tests of time-outs have to count that.
        for (size_t at = 0; at < bytes.size(); at += 64) {
            size_t stop = std::min(bytes.size(), at + 64);
            end.uart->receive(end.channel, Bytes(bytes.begin() + long(at), bytes.begin() + long(stop)));
            step(1);
        }
        step(1);
    }
    Bytes hardwareInfo(uint32_t sender, uint32_t word0, uint32_t word1, uint8_t flags = 0)
    {
        return mandolinBytes(0, MANDOLIN_MSG_CUSTOM, flags,
                             {MANDOLIN_CUSTOM_IRDA, CUSTOM_IRDA_SENDHARDWAREINFO, sender, word0, word1});
    }
    IrdaNeighbor entry(int port)
    {
        // The arrays are larger than the table, and the return value confirms that four entries
        // were filled, so the port must be 0 to 3. Reading the list this way also clears the
        // changed flag.
        uint32_t word0[8], word1[8], counts[8];
        EXPECT_EQ(IRDAMGR_NeighborListGet(word0, word1, counts, 8), 4);
        return IrdaNeighbor{word0[port], word1[port], counts[port]};
    }
    uint32_t identity_[2];
};

TEST_F(IrdaReceiveHarness, FrameThatStopsArrivingIsDroppedAfterThreeSecondsAndTheNextOneCounts)
{
    Bytes frame = hardwareInfo(1, 0x20051122, 0x33445566);
    // Only the first 20 bytes of the frame arrive, which leaves the reader waiting in the middle
    // of it. Unless it gives up, it would take the start of the next frame for the missing rest.
    arrive(0, Bytes(frame.begin(), frame.begin() + 20));
    // The reader looks at the queue before each pass's tick moves on.
    step(2990);
    step(1);
    EXPECT_FALSE(contains(printed_, "Mandolin Message timeout"));
    step(20);
    step(1);
    EXPECT_TRUE(contains(printed_, "Mandolin Message timeout: Error 5 occurred while parsing!\n")) << printed_;
    arrive(0, frame);
    EXPECT_EQ(entry(0).word1, 0x33445566u);
    EXPECT_EQ(entry(0).changes, 1u);
}

TEST_F(IrdaReceiveHarness, NoisyPortDoesNotHoldBackTheOthersAndGivesAtMostOnePassWorthAPass)
{
    Bytes noise(511);
    // A fixed pattern rather than random bytes, so that the number of bytes left over below is the
    // same in each run.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 37 + 11);
    sim::SimInfraRedEnd noisy = window(0);
    for (size_t at = 0; at < noise.size(); at += 64) {
        size_t stop = std::min(noise.size(), at + 64);
        noisy.uart->receive(noisy.channel, Bytes(noise.begin() + long(at), noise.begin() + long(stop)));
        printedBy([] { irctrl_rxBufProducer(); });
    }
    sim::SimInfraRedEnd quiet = window(1);
    quiet.uart->receive(quiet.channel, hardwareInfo(0, 0x20050001, 0x02030405));
    printedBy([] {
        irctrl_rxBufProducer();
        irdamgr_RunPass();
    });
    // Port 0 still has 422 bytes in its queue after the pass, so the pass did not stay with the
    // noise until it was used up. The frame on port 1 came through in the same pass.
    EXPECT_EQ(RingBuffer_Used(&irdamgr_RxQueue[0]), 422u);
    printed_ += passAfter(1);
    EXPECT_EQ(entry(1).word1, 0x02030405u);
}

// What comes back as the port's own self test is weighed against the eight
// bytes sent, however many words it carries.
TEST_F(IrdaReceiveHarness, ReflectedSelfTestPassesOnlyWithTheEightBytesSent)
{
    struct Case {
        std::vector<uint32_t> data;
        int code;
        const char* printed;
    };
    const Case cases[] = {
        {{0x01020304, 0x05060708}, 1, "IRDAMGR_ProcessRxMessage: success\n"},
        {{}, 0, "IRDAMGR_ProcessRxMessage: failed on length 0 not equal 8\n"},
        {{0x01020304}, 0, "IRDAMGR_ProcessRxMessage: failed on length 4 not equal 8\n"},
        {{0x01020304, 0x05060708, 0x090A0B0C}, 0, "IRDAMGR_ProcessRxMessage: failed on length 12 not equal 8\n"},
        {{0x01020304, 0x05060709}, 0, "IRDAMGR_ProcessRxMessage: does not match \n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(selfTest(3), (Exchange{2, 10}));
        // The frame is built like the port's own self test, with port number 3 and this cabinet's
        // identity, so it is recognised as reflected. Only the data behind it differs between the
        // cases.
        std::vector<uint32_t> words = {MANDOLIN_CUSTOM_IRDA, CUSTOM_IRDA_SELFTEST, 3, identity_[0], identity_[1]};
        words.insert(words.end(), c.data.begin(), c.data.end());
        size_t mark = printed_.size();
        arrive(3, mandolinBytes(0, MANDOLIN_MSG_CUSTOM, 0, words));
        EXPECT_TRUE(contains(printedSince(&mark), c.printed)) << c.data.size() << printed_;
        // A wrong length or content fails the test at once instead of waiting for the time-out.
        // Fetching the result also frees the port for the next case.
        EXPECT_EQ(selfTest(3), (Exchange{c.code, uint32_t(c.code == 1 ? 100 : 0)})) << c.data.size();
    }
}

TEST_F(IrdaReceiveHarness, NeighbourListGetCopiesTheFourEntriesAndClearsTheChangedFlag)
{
    IRDAMGR_NeighborSet(2, 0x20050A0B, 0x0C0D0E0F, 4);
    EXPECT_EQ(irdamgr_NeighborChanged, 1);
    IrdaNeighbor got = entry(2);
    // The last argument of the call is stored in the first word, as one more than its value in the
    // low half of the top byte: 4 turns 0x20 into 0x25, and 2 turns it into 0x23 below.
    EXPECT_EQ(got.word0, 0x25050A0Bu);
    EXPECT_EQ(got.changes, 1u);
    EXPECT_EQ(irdamgr_NeighborChanged, 0);
    uint32_t word0[1], word1[1], counts[1];
    EXPECT_EQ(IRDAMGR_NeighborListGet(word0, word1, counts, 0), 0);
    // The copy for a caller asking beyond the table stops at its end and
    // leaves the changed flag to the one who reads the list.
    IRDAMGR_NeighborSet(3, 0x20050101, 0x02020202, 2);
    uint32_t many0[8], many1[8], manyCounts[8];
    for (uint32_t* words : {many0, many1, manyCounts})
        std::fill(words, words + 8, 0xEEEEEEEE);
    IRDAMGR_NeighborListCopy(many0, many1, manyCounts, 8);
    EXPECT_EQ(many0[3], 0x23050101u);
    EXPECT_EQ(many0[4], 0xEEEEEEEEu);
    EXPECT_EQ(manyCounts[4], 0xEEEEEEEEu);
    EXPECT_EQ(irdamgr_NeighborChanged, 1);
    IRDAMGR_NeighborListReset();
    EXPECT_EQ(entry(2).word0, 0u);
}

TEST(IrdaPositionTest, PositionsHaveTheirNamesAndMaskBits)
{
    struct Case {
        int position;
        const char* name;
        uint32_t bit;
    };
    // Positions 0 to 7 have a name and the bit 1 << position, so 3 gives 0x08 and 7 gives 0x80.
    // Outside that range the name routine still writes a text but returns 0, and the bit is 0.
    const Case cases[] = {{0, "TOP", 0x01},   {3, "RIGHT", 0x08},      {7, "BOTTOM2", 0x80},
                          {8, "Not Found", 0}, {-1, "Not Found", 0}};
    for (const Case& c : cases) {
        char text[16];
        EXPECT_EQ(IRDAMGR_PositionName(text, c.position), c.bit != 0 ? 1 : 0) << c.position;
        EXPECT_STREQ(text, c.name);
        EXPECT_EQ(IRDAMGR_PositionBit(c.position), c.bit);
        EXPECT_EQ(IRDAMGR_PositionInMask(c.position, 0xFF), c.bit != 0 ? c.position : -1);
    }
    // Position 2 has bit 0x04, which mask 0x3 lacks, so a valid position also gives -1 when the
    // mask leaves it out.
    EXPECT_EQ(IRDAMGR_PositionInMask(2, 0x3), -1);
}

} // namespace
