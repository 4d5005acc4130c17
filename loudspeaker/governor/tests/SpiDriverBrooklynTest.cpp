#include "governor/Gpio.h"
#include "governor/SpiDriverBrooklyn.h"
#include "governor/tests/PortHarness.h"
#include "platform/PlatDevice.h"
#include "platform/PlatPinControl.h"
#include "platform/PlatSimWire.h"
#include "sim/loudspeaker/SimDanteModule.h"
#include "sim/loudspeaker/SimPinController.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

Bytes counting(size_t count, uint8_t first = 0)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(first + i);
    return bytes;
}

// The governor's side of the link in the test process, against the
// simulated module serving "/dev/spidev0.0" and driving the ready line
// through the pin controller the governor maps. The ports and the main loop
// are those of the port harness, under its manual clock.
// The threads of this process, by their ids.
std::set<std::string> brooklynTestTasks()
{
    std::set<std::string> tasks;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        tasks.insert(entry.path().filename().string());
    return tasks;
}

// How often the thread went to sleep and was woken so far.
long brooklynTestWakes(const std::string& task)
{
    std::ifstream status("/proc/self/task/" + task + "/status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, key.size(), key) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

class SpiDriverBrooklynTest : public PortHarness {
protected:
    void SetUp() override
    {
        PortHarness::SetUp();
        pins_ = std::make_unique<sim::SimPinController>(root_.path());
        module_ = std::make_unique<sim::SimDanteModule>(*pins_);
        sim::SimDeviceServer::Handler handler = sim::SimSpiHandler(*module_);
        server_ = std::make_unique<sim::SimDeviceServer>(
            root_.at("/dev/spidev0.0"), [this, handler](const Bytes& request) {
                return failing_ ? Bytes() : handler(request);
            });
        ASSERT_TRUE(server_->listening());
        printedBy([] {
            GPIO_BanksRelease();
            GPIO_BanksInit();
        });
        opened_ = printedBy([this] { SPIDriverBrooklyn_Open(&descriptor_, "/dev/spidev0.0"); });
        ASSERT_GE(descriptor_, 0);
    }
    void TearDown() override
    {
        PLAT_Close(descriptor_);
        server_.reset();
        GPIO_BanksRelease();
        PortHarness::TearDown();
    }

    static uint32_t txHeld()
    {
        const TxMsgBuffer& buffer = g_PortBrooklyn.bTxMsgBuffer;
        return uint32_t(buffer.writePointer - buffer.readPointer);
    }

    static RingBuffer* ring() { return &g_PortBrooklyn.cmwrapRx.ring; }
    static Bytes delivered() { return unread(&g_PortBrooklyn); }
    static void takeDelivered() { RingBuffer_Skip(ring(), RingBuffer_Used(ring())); }

    // Passes of the link thread for as long as the module has bytes to send.
    std::string passesUntilSent()
    {
        return printedBy([this] {
            for (int i = 0; i < 200 && module_->pending() > 0; ++i)
                SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT);
        });
    }

    std::string logFile() const { return root_.read("/DebugLogs/DebugLogBrooklyn.txt"); }

    // Starts the link thread on the real clock; its task id, so that its
    // wakes can be counted.
    std::string startLinkThread(pthread_t* thread)
    {
        PLAT_ClockSetManual(0);
        std::set<std::string> before = brooklynTestTasks();
        int minimumRead = SPIBROOKLYN_MIN_READ_DEFAULT;
        EXPECT_EQ(SPIDriverBrooklyn_StartThread(thread, &minimumRead), 0);
        std::set<std::string> after = brooklynTestTasks();
        for (const std::string& task : before)
            after.erase(task);
        EXPECT_EQ(after.size(), 1u);
        return after.empty() ? std::string() : *after.begin();
    }

    // The wakes of the link thread over half a second with nothing to do,
    // once a first pass has settled.
    static long idleWakes(const std::string& task)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        long before = brooklynTestWakes(task);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return brooklynTestWakes(task) - before;
    }

    // A request the module sends to the running link thread is answered by
    // the main loop over the link: true when the whole reply came back
    // within 3 s, a small part of the bound on the link's waits, so that a
    // notice not heard shows, and still far more than a loaded machine takes.
    bool answeredWhileRunning(uint8_t sequence)
    {
        const uint64_t client = 0x2233445566778899ull;
        const uint32_t pingForGovernor = (MANDOLIN_MSG_PING << 16) + MANDOLIN_NODE_GOVN;
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
        const Bytes reply = frame(CMWRAP_FLAG_REPLY, client,
                                  mandolinBytes(sequence, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_REPLY, {pingForGovernor}));
        const size_t expected = module_->received().size() + reply.size();
        module_->send(
            frame(CMWRAP_FLAG_REQUEST, client, mandolinBytes(sequence, MANDOLIN_MSG_NESTED, 0, {pingForGovernor})));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        printedBy([&] {
            while (std::chrono::steady_clock::now() < deadline && module_->received().size() < expected) {
                MAIN_LoopPass();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const Bytes received = module_->received();
        return received.size() >= reply.size() && Bytes(received.end() - long(reply.size()), received.end()) == reply;
    }

    std::unique_ptr<sim::SimPinController> pins_;
    std::unique_ptr<sim::SimDanteModule> module_;
    std::unique_ptr<sim::SimDeviceServer> server_;
    std::atomic<bool> failing_{false};
    int descriptor_ = -1;
    std::string opened_;
};

TEST_F(SpiDriverBrooklynTest, OpenSetsModeWordSizeAndSpeedAndPrintsThemReadBack)
{
    EXPECT_TRUE(contains(opened_, "-Opened the Brooklyn SPI interface at: /dev/spidev0.0, file="));
    EXPECT_TRUE(contains(opened_, "spi mode: 3\nbits per word: 8\nmax speed: 5000000 Hz (5000 KHz)\n"));

    int missing = 0;
    std::string printed = printedBy([&] { SPIDriverBrooklyn_Open(&missing, "/dev/spidev9.9"); });
    EXPECT_EQ(missing, -1);
    for (const char* line : {"can't open device\n", "SPI_IOC_WR_MODE can't set spi mode\n",
                             "SPI_IOC_RD_MODE can't get spi mode\n", "can't set bits per word\n",
                             "can't get bits per word\n", "can't set max speed hz\n", "can't get max speed hz\n",
                             "-Opened the Brooklyn SPI interface at: /dev/spidev9.9, file=-1\n"})
        EXPECT_TRUE(contains(printed, line)) << line;
}

TEST_F(SpiDriverBrooklynTest, NoTransferWhileTheReadyLineIsLowAndNothingWaits)
{
    EXPECT_EQ(SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT), 0);
    EXPECT_EQ(module_->transferCount(), 0u);
}

TEST_F(SpiDriverBrooklynTest, ReadyLineWithNothingToSendClocksOutAnEmptyPacketFilledToTheMinimumRead)
{
    Bytes frame = counting(20, 0x30);
    module_->send(frame);
    printedBy([] { EXPECT_EQ(SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT), 1); });

    std::vector<sim::SimDanteModule::Transfer> transfers = module_->transfers();
    ASSERT_EQ(transfers.size(), 1u);
    Bytes expected = {0x44, 0x4E, 0x54, 0x45, 0x00, 0x00, 0xFF, 0x08};
    expected.resize(504 + 8, 0x0C);
    EXPECT_EQ(transfers[0].clockedOut, expected);
    EXPECT_EQ(transfers[0].speedHz, 500000u);
    EXPECT_EQ(delivered(), frame);
    EXPECT_EQ(g_PortBrooklyn.receivePending, 1u);

    // Everything was clocked in: the module lets the line go low again.
    EXPECT_EQ(SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT), 0);
    EXPECT_EQ(module_->transferCount(), 1u);
}

TEST_F(SpiDriverBrooklynTest, ElevenWaitingBytesGoAsAWholeWordAndOnlyTheyAreReleased)
{
    Bytes waiting = counting(11, 0xA0);
    queueTx(&g_PortBrooklyn, waiting);
    EXPECT_EQ(SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT), 1);

    Bytes expected = concat({{0x44, 0x4E, 0x54, 0x45, 0x00, 0x0C, 0xFF, 0x08}, waiting, {0x00}});
    ASSERT_EQ(module_->transfers().size(), 1u);
    EXPECT_EQ(module_->transfers()[0].clockedOut, expected);
    EXPECT_EQ(module_->received(), concat({waiting, {0x00}}));

    // The pad was never written: the buffer is empty and back at its base,
    // so the next bytes queued start at the base and none are skipped.
    const TxMsgBuffer& buffer = g_PortBrooklyn.bTxMsgBuffer;
    EXPECT_TRUE(buffer.bTxMsgBufferEmpty);
    EXPECT_EQ(buffer.readPointer, buffer.base);
    EXPECT_EQ(buffer.writePointer, buffer.base);
    Bytes next = counting(8, 0x10);
    queueTx(&g_PortBrooklyn, next);
    SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT);
    EXPECT_EQ(module_->received(), concat({waiting, {0x00}, next}));
}

TEST_F(SpiDriverBrooklynTest, WaitingBytesBeyondOnePacketLeaveOverSeveralTransfersAndFillToTheRead)
{
    Bytes waiting = counting(2000);
    queueTx(&g_PortBrooklyn, waiting);
    module_->send(counting(4));
    printedBy([] {
        SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT);
        SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT);
    });

    std::vector<sim::SimDanteModule::Transfer> transfers = module_->transfers();
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[0].clockedOut.size(), 1508u);
    EXPECT_EQ(transfers[0].clockedOut[4] << 8 | transfers[0].clockedOut[5], 1500);
    // The second goes while the line is low again: just its own 500 bytes.
    EXPECT_EQ(transfers[1].clockedOut.size(), 508u);
    EXPECT_EQ(module_->received(), waiting);
    EXPECT_EQ(txHeld(), 0u);

    // With the line high a short packet is filled with 0x0C up to the read.
    module_->send(counting(4));
    queueTx(&g_PortBrooklyn, counting(8));
    printedBy([] { SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT); });
    Bytes out = module_->transfers().back().clockedOut;
    ASSERT_EQ(out.size(), 512u);
    EXPECT_EQ(Bytes(out.begin() + 8, out.begin() + 16), counting(8));
    EXPECT_EQ(Bytes(out.begin() + 16, out.end()), Bytes(496, 0x0C));
}

TEST_F(SpiDriverBrooklynTest, OversizePacketIsRefusedAndTheNextPacketInTheSameTransferIsFound)
{
    Bytes payload = counting(12, 0x60);
    module_->sendRaw(concat({sim::SimDanteModule::packet(1501, {}), Bytes(16, 0x77),
                             sim::SimDanteModule::packet(12, payload)}));
    std::string printed = printedBy([] { SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT); });

    EXPECT_EQ(module_->transferCount(), 1u);
    EXPECT_TRUE(contains(printed, "SPIDriverBrooklyn_ReadWriteData: ERROR: SPI packet size too large: 1501 > 1500\n"));
    EXPECT_EQ(delivered(), payload);
}

// A module packet cut by the end of a transfer: the bytes expected are what
// is missing of it, and it is delivered once when the rest has come.
TEST_F(SpiDriverBrooklynTest, PacketSplitOverTwoTransfersIsDeliveredOnceComplete)
{
    struct Case {
        const char* name;
        size_t lead;
        size_t payload;
        uint32_t expectedAfterFirst;
    };
    const Case cases[] = {
        {"payload cut", 0, 600, 96},
        {"header cut", 510, 8, 6},
        {"cut right after the header", 504, 20, 20},
    };
    Bytes packet(8 + SPIBROOKLYN_TRANSFER_MAX, SPIBROOKLYN_FILL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes payload = counting(c.payload, 0x80);
        module_->sendRaw(concat({Bytes(c.lead, 0x11), sim::SimDanteModule::packet(uint16_t(c.payload), payload)}));

        uint32_t expected = 504;
        EXPECT_EQ(SPIDriverBrooklyn_ReadWriteData(descriptor_, packet.data(), 0, &expected), 0u);
        EXPECT_EQ(expected, c.expectedAfterFirst);
        EXPECT_EQ(RingBuffer_Used(ring()), 0u);

        SPIDriverBrooklyn_ReadWriteData(descriptor_, packet.data(), 0, &expected);
        EXPECT_EQ(expected, 0u);
        EXPECT_EQ(module_->transfers().back().clockedOut.size(), c.expectedAfterFirst + 8u);
        EXPECT_EQ(delivered(), payload);
        takeDelivered();
    }
}

TEST_F(SpiDriverBrooklynTest, GarbageIsSkippedWithItsLinesAndTheParserRecovers)
{
    struct Case {
        const char* name;
        Bytes lead;
        std::vector<std::string> lines;
        Bytes deliveredBefore;
    };
    const Case cases[] = {
        {"noise without a D", {0x00, 0x11, 0xFF, 0x0C}, {}, {}},
        {"wrong second letter", {'D', 'X'}, {"SPIDriverBrooklyn_ReadWriteData: pos=1, headerpos=1, rx=58 want=4e \n"}, {}},
        {"broken header restarts on its D",
         {'D', 'N', 'D'},
         {"SPIDriverBrooklyn_ReadWriteData: pos=2, headerpos=2, rx=44 want=54 \n",
          "SPIDriverBrooklyn_ReadWriteData: pos=3, headerpos=1, rx=44 want=4e \n"},
         {}},
        {"oversize length whose low byte is a D restarts on it",
         {'D', 'N', 'T', 'E', 0x06, 'D'},
         {"SPIDriverBrooklyn_ReadWriteData: ERROR: SPI packet size too large: 1604 > 1500\n",
          "SPIDriverBrooklyn_ReadWriteData: pos=6, headerpos=1, rx=44 want=4e \n"},
         {}},
        {"wrong pipe id still taken",
         sim::SimDanteModule::packet(3, {1, 2, 3}, 5),
         {"SPIDriverBrooklyn_ReadWriteData: PIPE ID 5 != 8\n"},
         {1, 2, 3}},
        {"empty packet dropped", sim::SimDanteModule::packet(0, {}), {}, {}},
    };
    Bytes payload = counting(16, 0x20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        module_->sendRaw(concat({c.lead, sim::SimDanteModule::packet(16, payload)}));
        std::string printed = passesUntilSent();
        for (const std::string& line : c.lines)
            EXPECT_TRUE(contains(printed, line)) << printed;
        if (c.lines.empty()) {
            EXPECT_FALSE(contains(printed, "SPIDriverBrooklyn_ReadWriteData")) << printed;
        }
        EXPECT_EQ(delivered(), concat({c.deliveredBefore, payload}));
        takeDelivered();
    }
}

// Bytes drawn mostly from the header's own values, so that false starts,
// broken headers and oversize lengths come often; a packet under way when
// they end is run out by a stretch without any D.
TEST_F(SpiDriverBrooklynTest, RandomGarbageNeverStopsTheLinkFromFindingTheNextPacket)
{
    const uint8_t alphabet[] = {'D', 'N', 'T', 'E', 0x00, 0x05, 0xDD, 0x08, 0xFF, 0x0C, 0x01};
    Bytes payload = counting(24, 0xB0);
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Bytes garbage(5000);
        for (uint8_t& byte : garbage)
            byte = alphabet[random() % sizeof alphabet];
        module_->sendRaw(concat({garbage, Bytes(SPIBROOKLYN_TRANSFER_MAX, 0x00)}));
        passesUntilSent();
        takeDelivered();

        module_->send(payload);
        passesUntilSent();
        EXPECT_EQ(delivered(), payload);
        takeDelivered();
    }
}

TEST_F(SpiDriverBrooklynTest, FullReceiveRingLosesThatPayloadSilentlyAndTakesTheNext)
{
    Bytes filler(RingBuffer_Space(ring()) - 10, 0x55);
    RingBuffer_Put(ring(), filler.data(), uint32_t(filler.size()));
    module_->send(counting(20));
    std::string printed = passesUntilSent();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(RingBuffer_Used(ring()), filler.size());

    takeDelivered();
    module_->send(counting(20, 0x40));
    passesUntilSent();
    EXPECT_EQ(delivered(), counting(20, 0x40));
}

TEST_F(SpiDriverBrooklynTest, ReceivedPacketsAreLoggedWithCountAndDumpAtLevelZero)
{
    DEBUGLOG_SetLevels(MANDOLIN_PORT_BROOKLYN, 0, DEBUGLOG_DEFAULT_LEVEL);
    module_->send(counting(20));
    passesUntilSent();
    EXPECT_TRUE(contains(logFile(), "Rx from Brooklyn, enqueuing bytes: 20 bytes\r\n"
                                    "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n10 11 12 13 \r\n"))
        << logFile();
}

TEST_F(SpiDriverBrooklynTest, FailedTransferKeepsTheWaitingBytesForTheNextPass)
{
    Bytes waiting = counting(8, 0x90);
    queueTx(&g_PortBrooklyn, waiting);
    failing_ = true;
    std::string printed = printedBy([] { SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT); });
    EXPECT_TRUE(contains(printed, "Error in ioctrl to Brooklyn -1\n"));
    EXPECT_TRUE(contains(logFile(), "ioctrl error to Brooklyn (payload) error=-1\r\n"));
    EXPECT_EQ(txHeld(), 8u);

    failing_ = false;
    SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT);
    EXPECT_EQ(module_->received(), waiting);
    EXPECT_EQ(txHeld(), 0u);
}

TEST_F(SpiDriverBrooklynTest, TransferCountOutsideItsBoundsMakesNoTransfer)
{
    Bytes packet(8 + SPIBROOKLYN_TRANSFER_MAX, SPIBROOKLYN_FILL);
    uint32_t none = 0;
    EXPECT_EQ(SPIDriverBrooklyn_ReadWriteData(descriptor_, packet.data(), 0, &none), 0u);
    uint32_t tooMany = SPIBROOKLYN_TRANSFER_MAX + 1;
    EXPECT_EQ(SPIDriverBrooklyn_ReadWriteData(descriptor_, packet.data(), 0, &tooMany), 0u);
    EXPECT_EQ(module_->transferCount(), 0u);
    uint32_t longest = SPIBROOKLYN_TRANSFER_MAX;
    SPIDriverBrooklyn_ReadWriteData(descriptor_, packet.data(), 0, &longest);
    ASSERT_EQ(module_->transferCount(), 1u);
    EXPECT_EQ(module_->transfers()[0].clockedOut.size(), 8u + SPIBROOKLYN_TRANSFER_MAX);
}

// The link thread on the real clock: a stream longer than one packet comes
// in over several transfers while the governor's bytes go out.
TEST_F(SpiDriverBrooklynTest, LinkThreadCarriesBothDirectionsUntilStopped)
{
    Bytes incoming = counting(3000, 7);
    Bytes outgoing = counting(40, 0xC0);
    module_->send(incoming);
    queueTx(&g_PortBrooklyn, outgoing);

    PLAT_ClockSetManual(0);
    int minimumRead = 100;
    pthread_t thread;
    ASSERT_EQ(SPIDriverBrooklyn_StartThread(&thread, &minimumRead), 0);
    // The thread waits on the port's transmit event while it runs.
    EXPECT_GE(g_PortBrooklyn.txWake, 0);
    minimumRead = 1500;
    bool arrived = false;
    for (int i = 0; i < 500 && !arrived; ++i) {
        arrived = RingBuffer_Used(ring()) >= incoming.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bool sent = module_->waitForReceived(outgoing.size(), 5000);
    SPIDriverBrooklyn_StopThread(thread);
    EXPECT_EQ(g_PortBrooklyn.txWake, -1) << "a stopped thread leaves no event to write to";

    ASSERT_TRUE(arrived);
    ASSERT_TRUE(sent);
    EXPECT_EQ(delivered(), incoming);
    EXPECT_EQ(module_->received(), outgoing);
    // The minimum read was taken when the thread started.
    EXPECT_EQ(module_->transfers().front().clockedOut.size(), 108u);
    EXPECT_EQ(module_->badPackets(), 0);
}

// What an idle link's thread waits on: the pin controller tells of the
// module raising its ready line and the port of bytes queued for the module,
// so neither waits for the end of a pause, and the line need not be read
// after every pause.
TEST_F(SpiDriverBrooklynTest, AWaitingLinkHearsTheModuleRaiseTheReadyLine)
{
    pthread_t thread;
    const std::string task = startLinkThread(&thread);
    // A 3 ms pause between passes would wake it some 160 times.
    EXPECT_LE(idleWakes(task), 5);
    EXPECT_TRUE(answeredWhileRunning(1));
    EXPECT_TRUE(answeredWhileRunning(2));
    EXPECT_LE(idleWakes(task), 5) << "the link waits again once the exchange is over";
    SPIDriverBrooklyn_StopThread(thread);
    EXPECT_EQ(module_->badPackets(), 0);
}

// The hardware's own registers give no notice of a level: there the line
// is still read after each 3 ms pause.
TEST_F(SpiDriverBrooklynTest, OnRegistersThatCannotBeWatchedTheLinkStillReadsTheLineAfterEachPause)
{
    printedBy([this] {
        GPIO_BanksRelease();
        std::filesystem::remove(root_.at(PLAT_SIM_PIN_JOURNAL_PATH));
        ASSERT_EQ(GPIO_BanksInit(), 0);
    });
    ASSERT_LT(PLAT_PinControlWatch(), 0);
    pthread_t thread;
    const std::string task = startLinkThread(&thread);
    // Some 160 expected; the bound holds however late a loaded machine wakes it.
    EXPECT_GE(idleWakes(task), 20);
    EXPECT_TRUE(answeredWhileRunning(1));
    SPIDriverBrooklyn_StopThread(thread);
}

// The link thread and the main loop at once, as in the daemon: many requests
// come in while their replies go out, so the receive ring, the pending flag
// and the transmit buffer are handed between the two threads again and again.
TEST_F(SpiDriverBrooklynTest, LinkThreadAndMainLoopAnswerEveryRequestWhileRunningTogether)
{
    const uint64_t client = 0x0102030405060708ull;
    const uint32_t pingForGovernor = (MANDOLIN_MSG_PING << 16) + MANDOLIN_NODE_GOVN;
    const int requests = 60;
    MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    Bytes answers;
    for (int i = 1; i <= requests; ++i)
        answers = concat({answers, frame(CMWRAP_FLAG_REPLY, client,
                                         mandolinBytes(uint8_t(i), MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_REPLY,
                                                       {pingForGovernor}))});

    PLAT_ClockSetManual(0);
    int minimumRead = SPIBROOKLYN_MIN_READ_DEFAULT;
    pthread_t thread;
    ASSERT_EQ(SPIDriverBrooklyn_StartThread(&thread, &minimumRead), 0);
    printedBy([&] {
        for (int i = 1; i <= requests; ++i) {
            module_->send(frame(CMWRAP_FLAG_REQUEST, client,
                                mandolinBytes(uint8_t(i), MANDOLIN_MSG_NESTED, 0, {pingForGovernor})));
            for (int pass = 0; pass < 20; ++pass)
                MAIN_LoopPass();
        }
        for (int i = 0; i < 5000 && module_->received().size() < answers.size(); ++i) {
            MAIN_LoopPass();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    SPIDriverBrooklyn_StopThread(thread);

    EXPECT_EQ(module_->received(), answers);
    EXPECT_EQ(module_->badPackets(), 0);
}

// A CMWrap request from the module's pipe reaches the dispatcher through the
// link, and its reply goes back out over the link.
TEST_F(SpiDriverBrooklynTest, RequestFromTheModuleIsAnsweredOverTheLink)
{
    const uint64_t client = 0x1122334455667788ull;
    const uint32_t pingForGovernor = (MANDOLIN_MSG_PING << 16) + MANDOLIN_NODE_GOVN;
    MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    module_->send(frame(CMWRAP_FLAG_REQUEST, client, mandolinBytes(7, MANDOLIN_MSG_NESTED, 0, {pingForGovernor})));

    printedBy([] {
        SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT);
        // The transmit step takes the reply ring and the metering ring in turns.
        for (int i = 0; i < 4; ++i)
            MAIN_LoopPass();
        SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT);
    });
    EXPECT_EQ(module_->received(),
              frame(CMWRAP_FLAG_REPLY, client,
                    mandolinBytes(7, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_REPLY, {pingForGovernor})));
}

} // namespace
