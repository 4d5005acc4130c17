/*
 * Drives the infra-red controller by hand against simulated UARTs and checks what reaches the I2C
 * bus and the far side of each UART. The parameterised tests run on both wirings, while the others
 * pin down one build's register writes, printed output and model change. Worker threads are
 * started and stopped first, so that a test can then call the transmit and receive cycles itself
 * and count exactly what one cycle does. Bus records pile up over a test, so each check compares
 * only the part added since a remembered size.
 */
#include "governor-builds/BuildIrdaController.h"
#include "governor-builds/tests/IrdaHarness.h"

#include "governor/Main.h"

// The product builds' infra-red controller against the subwoofer line's
// board of four simulated UARTs: rings, paced bursts, set-up, flush and the
// scratch pad, on both builds' wiring.

namespace {

// The figures a build's wiring should yield. Ports run from 0 to firstBadPort - 1, so the last
// good port is derived from the same field.
struct BoardCase {
    const GovernorVariant* variant;
    const IrctlrBoard* board;
    // The pause a full cycle and a four-byte cycle add to the base.
    unsigned fullCycleExtraUs;
    unsigned shortCycleExtraUs;
    unsigned baseUs;
    int firstBadPort;
};

// For a full cycle the pause before jitter is 50000 + 10000 = 60000 us here and 30000 + 15000 =
// 45000 us on the other build.
const BoardCase drupCase = {&GOVERNOR_VARIANT_DRUP, &IRCTLR_BOARD_DRUP, 10000, 1000, 50000, 8};
const BoardCase yubCase = {&GOVERNOR_VARIANT_YUB, &IRCTLR_BOARD_YUB, 15000, 1500, 30000, 4};

class ControllerTest : public IrdaHarness, public testing::WithParamInterface<BoardCase> {
protected:
    ControllerTest() : IrdaHarness(GetParam().variant, GetParam().board) {}
    void SetUp() override
    {
        IrdaHarness::SetUp();
        // Starting the threads ties each port to its chip, and that outlasts the stop. With no
        // thread left running, nothing but the test empties a ring. What they print is captured to
        // keep it out of the test's output.
        printedBy([] {
            IRCTLR_StartThreads();
            IRCTLR_StopThreads();
        });
    }

    // The transfers the bus saw while the action ran.
    template <typename Action>
    std::vector<std::vector<sim::SimI2cBus::MessageShape>> transfersBy(Action action)
    {
        size_t before = board_->bus().transfers().size();
        action();
        // Held in one variable so that both iterators below come from the same list.
        auto all = board_->bus().transfers();
        return {all.begin() + long(before), all.end()};
    }
};

TEST_P(ControllerTest, ARingTakes511BytesAndAHundredLeaveInCyclesOf48_48And4InBurstsOf8)
{
    const BoardCase& c = GetParam();
    ASSERT_EQ(IRCTLR_init(0), 0);
    IrctlrChannel channel = c.board->channels()[0];
    std::vector<uint8_t> arrived;
    sim::SimDualUart& uart = board_->uart(channel.addr);
    // The wiring table gives a register offset, while the simulated UART wants a channel number.
    int uartChannel = channel.offset == IRCTLR_CHANNEL_B ? sim::SimDualUart::CHANNEL_B : sim::SimDualUart::CHANNEL_A;
    uart.setOutput(uartChannel, [&arrived](const std::vector<uint8_t>& bytes) {
        arrived.insert(arrived.end(), bytes.begin(), bytes.end());
    });

    Bytes hundred(100);
    for (size_t i = 0; i < hundred.size(); ++i)
        hundred[i] = uint8_t(i);
    // An empty message is accepted as 0 bytes and, unlike a real one, prints nothing.
    EXPECT_EQ(printedBy([&] { EXPECT_EQ(IRCTLR_sendMessage(0, hundred.data(), 0), 0); }), "");
    ASSERT_EQ(IRCTLR_sendMessage(0, hundred.data(), 100), 100);
    // Jitter is random in use; fixing the source at its lowest value makes the pause exact,
    // leaving just the base jitter.
    irda_rand = [] { return 0; };
    // Nine bytes on the bus are one register byte and eight of data.
    const std::vector<sim::SimI2cBus::MessageShape> burst8 = {{channel.addr, false, 9}};
    for (int cycle = 0; cycle < 2; ++cycle) {
        unsigned pause = 0;
        auto transfers = transfersBy([&] { pause = irctlr_TxCycle(0); });
        // Six bursts of 8 make the 48 bytes of a full cycle; two such cycles leave 100 - 96 = 4
        // for the third.
        EXPECT_EQ(transfers, decltype(transfers)(6, burst8)) << cycle;
        EXPECT_EQ(pause, c.baseUs + c.fullCycleExtraUs + IRCTLR_JITTER_BASE_US);
    }
    // The highest random value brings the jitter to 9000 us, so the short cycle pauses 50000 +
    // 1000 + 9000 = 60000 us on one build and 30000 + 1500 + 9000 = 40500 us on the other.
    irda_rand = [] { return 2147483647; };
    unsigned pause = 0;
    auto transfers = transfersBy([&] { pause = irctlr_TxCycle(0); });
    // The last four bytes go as a single transfer of 1 + 4 bytes, not padded to a full burst.
    EXPECT_EQ(transfers, decltype(transfers)(1, {{channel.addr, false, 5}}));
    EXPECT_EQ(pause, c.baseUs + c.shortCycleExtraUs + 9000);
    EXPECT_EQ(arrived, hundred);
    // The callback refers to a local vector, so it is taken off before that vector goes away.
    uart.setOutput(uartChannel, nullptr);

    EXPECT_EQ(IRCTLR_GetTxFreeSpace(0), 511);
    Bytes many(600, 0x55);
    // A message too long for the ring is cut, not refused: 511 of the 600 bytes go in. Once full,
    // the ring takes 0, which is distinct from the -1 of a bad call.
    EXPECT_EQ(IRCTLR_sendMessage(0, many.data(), 600), 511);
    EXPECT_EQ(IRCTLR_GetTxFreeSpace(0), 0);
    EXPECT_EQ(IRCTLR_sendMessage(0, many.data(), 1), 0);
}

TEST_P(ControllerTest, AFlushReadsAFifoDepthAtMostAndEmptiesTheRing)
{
    ASSERT_EQ(IRCTLR_init(1), 0);
    IrctlrChannel channel = GetParam().board->channels()[1];
    sim::SimDualUart& uart = board_->uart(channel.addr);
    int uartChannel = channel.offset == IRCTLR_CHANNEL_B ? sim::SimDualUart::CHANNEL_B : sim::SimDualUart::CHANNEL_A;
    uart.receive(uartChannel, Bytes(20, 0x11));
    // Moves received bytes from the chip into the port's ring, so the flush has both places to
    // clear.
    irctlr_RxCycle(1);
    uint8_t byte = 0;
    // A stuck receiver never runs dry, so only the read limit can end the flush, which still
    // reports success.
    uart.setStuckReceiver(uartChannel, true);
    size_t before = uart.rhrReads(uartChannel);
    EXPECT_EQ(irctlr_flushRxBuffer(1), 0);
    EXPECT_EQ(uart.rhrReads(uartChannel) - before, size_t(IRCTLR_FLUSH_READS_MAX));
    uart.setStuckReceiver(uartChannel, false);
    // Bytes left in the ring by the earlier receive cycle would turn up here.
    EXPECT_EQ(IRCTLR_readMessage(1, &byte, 1), 0);
}

TEST_P(ControllerTest, BadPortsAndTheScratchPad)
{
    const int bad = GetParam().firstBadPort;
    // Starts away from zero to show that a read from a bad port clears the value as well as
    // returning 0.
    uint8_t value = 0x77;
    EXPECT_EQ(printedBy([&] { EXPECT_EQ(IRCTLR_GetScratchPadRegister(bad, &value), 0); }), "");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(printedBy([&] { EXPECT_EQ(IRCTLR_SetScratchPadRegister(bad, 1), 0); }),
              "IRCTLR_SetScratchPadRegister: port " + std::to_string(bad) + " is not valid\n");
    uint8_t byte = 0;
    // One port below the range and the first one above it.
    for (int port : {-1, bad}) {
        EXPECT_EQ(IRCTLR_init(port), -1);
        EXPECT_EQ(irctlr_flushRxBuffer(port), -1);
        EXPECT_EQ(IRCTLR_sendMessage(port, &byte, 1), -1);
        EXPECT_EQ(IRCTLR_readMessage(port, &byte, 1), -1);
        EXPECT_EQ(IRCTLR_GetTxFreeSpace(port), -1);
    }
    EXPECT_EQ(IRCTLR_sendMessage(0, nullptr, 1), -1);
    // The scratch pad calls return 1 for success and 0 for failure, unlike the 0 and -1 of
    // IRCTLR_init. The port is the highest valid one.
    EXPECT_EQ(IRCTLR_SetScratchPadRegister(bad - 1, 0x5A), 1);
    EXPECT_EQ(IRCTLR_GetScratchPadRegister(bad - 1, &value), 1);
    EXPECT_EQ(value, 0x5A);
}

INSTANTIATE_TEST_SUITE_P(Builds, ControllerTest, testing::Values(drupCase, yubCase),
                         [](const testing::TestParamInfo<BoardCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in this name,
                             // and it must differ between the cases.
                             return std::string(info.param.variant->programName);
                         });

class DrupControllerTest : public IrdaHarness {
protected:
    DrupControllerTest() : IrdaHarness(&GOVERNOR_VARIANT_DRUP, &IRCTLR_BOARD_DRUP) {}
};

TEST_F(DrupControllerTest, ASetUpIsElevenWritesAtEachPortsChipAndChannel)
{
    struct Port {
        int port;
        uint8_t addr;
        uint8_t offset;
    };
    // Ports 3 and 7 share chip 0x4C and differ only in the channel offset, so a mix-up of channels
    // shows.
    for (Port p : {Port{0, 0x48, 2}, Port{2, 0x49, 0}, Port{4, 0x4D, 0}, Port{7, 0x4C, 0}, Port{3, 0x4C, 2}}) {
        size_t before = board_->bus().writes().size();
        ASSERT_EQ(IRCTLR_init(p.port), 0) << p.port;
        auto writes = board_->bus().writes();
        std::vector<sim::SimI2cBus::RegisterWrite> made(writes.begin() + long(before), writes.end());
        auto at = [&p](uint8_t reg, uint8_t value) {
            // The register number sits above the channel offset: register 3 is 3 * 8 + 2 = 26 for
            // port 0 and 24 for port 2.
            return sim::SimI2cBus::RegisterWrite{p.addr, uint8_t(reg * 8 + p.offset), value};
        };
        // The whole list is compared, so order and repeats count: register 3 is written five times
        // with other registers set in between.
        EXPECT_EQ(made, (std::vector<sim::SimI2cBus::RegisterWrite>{
                            at(3, 0xBF), at(2, 0x10), at(3, 0), at(1, 0), at(3, 0x80), at(1, 0), at(0, 1),
                            at(3, 0), at(3, 3), at(4, 0x40), at(2, 7)}))
            << p.port;
    }
}

TEST_F(DrupControllerTest, AQueuedMessageIsPrintedByteByByte)
{
    // One byte more than a printed row of 16, so the dump has to begin a second row.
    Bytes bytes(17);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(0xA0 + i);
    std::string printed = printedBy([&] { IRCTLR_sendMessage(5, bytes.data(), 17); });
    EXPECT_EQ(printed, "IRCTLR_sendMessage: Port=5, TxBytes=17, mstick=" + std::to_string(MAIN_TickGet())
                           + "\na0 a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab ac ad ae af \nb0 \n");
}

// The platform's wiring follows its model at every call, while running
// threads keep the chips they started on: the rings are the port's, so
// what is queued after a model change still leaves.
TEST_F(DrupControllerTest, APlatformModelChangeLeavesTheRunningThreadsOnTheirChipsAndTheirRings)
{
    // Both are switched before the threads start, because port 0's chip is taken from the wiring
    // in force at that moment.
    governor_variant = &GOVERNOR_VARIANT_YUB;
    irctlr_board = &IRCTLR_BOARD_YUB;
    ASSERT_EQ(MAIN_MirtVersionMajor(), 1u);
    printedBy([] {
        IRCTLR_StartThreads();
        IRCTLR_StopThreads();
        IRCTLR_init(0);
    });
    ASSERT_EQ(printedBy([] { SetMirtVersionMajor(2); }).empty(), false);
    ASSERT_EQ(MAIN_MirtVersionMajor(), 2u);

    std::vector<uint8_t> arrived;
    // Port 0's place under model 1, where its bytes must still come out although the model is now
    // 2.
    sim::SimDualUart& started = board_->uart(0x4C);
    started.setOutput(sim::SimDualUart::CHANNEL_B, [&arrived](const std::vector<uint8_t>& bytes) {
        arrived.insert(arrived.end(), bytes.begin(), bytes.end());
    });
    const Bytes message = {1, 2, 3, 4};
    ASSERT_EQ(IRCTLR_sendMessage(0, message.data(), 4), 4);
    irctlr_TxCycle(0);
    EXPECT_EQ(arrived, message);
    started.setOutput(sim::SimDualUart::CHANNEL_B, nullptr);

    size_t before = board_->bus().writes().size();
    // This call looks the wiring up afresh, so the write lands on model 2's chip 0x48 at 7 * 8 + 0
    // = 56, not on the chip the transmit cycle just used.
    EXPECT_EQ(IRCTLR_SetScratchPadRegister(0, 0x33), 1);
    EXPECT_EQ(board_->bus().writes()[before], (sim::SimI2cBus::RegisterWrite{0x48, 7 * 8, 0x33}));
}

} // namespace
