/*
 * Runs each test once per build against the simulated board, with the manager's threads stopped,
 * so nothing moves until a test steps it. Messages go in through receive(), which fills a port's
 * receive FIFO and ticks, or as raw bytes through arrive(). The results are read from the
 * manager's irdamgr_ state, from queued() before anything leaves, or from wire_ after cycle() has
 * carried the bytes through a window. A tick() advances the clock and handles received messages
 * and delays, while cycle() does the sending, so the order of the two matters. printed_ keeps
 * growing until a test clears it.
 */
#include "governor-builds/tests/IrdaManagerHarness.h"

#include <algorithm>

// The product builds' neighbour manager, link side, over each build: the
// bytes on the windows, which received messages it takes and what it
// answers, the receive hold-off, the link limit and the delayed sends.

namespace {

class LinkSide : public IrdaEachBuild {};

INSTANTIATE_TEST_SUITE_P(Builds, LinkSide, testing::Values(&drupBuild, &yubBuild), irdaBuildName);

TEST_P(LinkSide, EveryPortIsServedAndAMissingChipOnlyFailsItsTest)
{
    // The board without one chip: the ports behind it fail their test, and
    // the first of them still sends.
    const struct {
        // The chips on the rebuilt board; the ports of an absent chip are the ones listed in
        // failed, two on either build.
        std::vector<uint8_t> fitted;
        std::vector<int> failed;
        // Whether a line before the tests says what follows.
        bool chipTestLine;
    } rows[] = {{{sim::SimLoudspeaker::UART_LOW_ADDRESS, sim::SimLoudspeaker::UART_HIGH_ADDRESS,
                  sim::SimLoudspeaker::UART_THIRD_ADDRESS},
                 {4, 6},
                 false},
                {{sim::SimLoudspeaker::UART_THIRD_ADDRESS}, {2, 3}, true}};
    const auto& row = rows[yub() ? 1 : 0];
    // This first half reads what the harness's own start-up printed with every chip fitted, so it
    // has to come before the board is replaced.
    for (int port = 0; port < build_.ports; ++port) {
        char name[16];
        IRDAMGR_PositionName(name, port);
        EXPECT_TRUE(contains(printed_, "IRDAMGR_Init: Port " + std::to_string(port) + "-" + name + " PASSED\n"))
            << printed_;
    }
    const size_t chipTest = printed_.find("IRDAMGR_Init: Results for IRDA chip test\n");
    EXPECT_EQ(chipTest != std::string::npos, row.chipTestLine) << printed_;
    if (row.chipTestLine) {
        EXPECT_LT(chipTest, printed_.find("IRDAMGR_TestPortRegister: Test Port 0\n"));
    }
    EXPECT_EQ(irdamgr_nPortsPresent, build_.ports);

    // The bus is closed and the window callbacks are detached before the old board goes; the new
    // board must be ready before the bus is opened again, as in the harness's SetUp.
    I2CI_Close();
    for (int port = 0; port < build_.ports; ++port)
        board_->window(port).uart->setOutput(board_->window(port).channel, nullptr);
    board_.reset();
    board_ = std::make_unique<sim::SimLoudspeaker>(root_.path(), build_.board, row.fitted);
    ASSERT_TRUE(board_->ready());
    ASSERT_EQ(I2CI_Open(), 0);
    // Starting again repeats the port tests on the reduced board. The threads are stopped once
    // more so that only the test moves the message sent below.
    std::string printed = printedBy([] {
        IRDAMGR_Init();
        IRCTLR_StopThreads();
    });
    for (int port : row.failed) {
        char name[16];
        IRDAMGR_PositionName(name, port);
        EXPECT_TRUE(contains(printed, "IRDAMGR_Init: Port " + std::to_string(port) + "-" + name + " FAILED\n"))
            << printed;
    }
    EXPECT_EQ(irdamgr_nPortsPresent, build_.ports - int(row.failed.size()));
    uint32_t percent = 0;
    const int port = row.failed[0];
    // With a window of 0 to 0 the announcement is queued at once, even on a port that failed its
    // test.
    printedBy([&] { EXPECT_EQ(IRDAMGR_NeigborTransmit(&percent, 1u << port, 0, 0), IRDAMGR_DONE); });
    printedBy([] { irdamgr_RunCycle(); });
    // Only the link thread's cycle has run, not the port's transmit cycle, so the message still
    // sits in the port's ring: 511 free bytes less 32 leave 479.
    EXPECT_EQ(IRCTLR_GetTxFreeSpace(port), 511 - int(IRDAMGR_REQUEST_BYTES));
}

TEST_P(LinkSide, AnInterrogationAndAnEchoLeaveTheWindowAsTheseBytes)
{
    // The position in the fifth word, the checks over the header and the payload.
    const struct {
        int port;
        // Each check is the complement of a byte sum. In the header AB + 05 + 70 gives 0x0120, so
        // FE DF; the payload bytes of this row add up to 0x026C, so FF FF FD 93. Position 1 in the
        // other row lowers the sum by six, which raises the check to FD 99.
        Bytes bytes;
    } rows[] = {{7, {0xAB, 0x00, 0x00, 0x05, 0x00, 0x70, 0xFE, 0xDF, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x05,
                     0x00, 0x00, 0x00, 0x07, 0x20, 0x03, 0x02, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xFF, 0xFF, 0xFD, 0x93}},
                {1, {0xAB, 0x00, 0x00, 0x05, 0x00, 0x70, 0xFE, 0xDF, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x05,
                     0x00, 0x00, 0x00, 0x01, 0x20, 0x03, 0x02, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xFF, 0xFF, 0xFD, 0x99}}};
    const auto& row = rows[yub() ? 1 : 0];
    uint32_t percent = 0;
    printedBy([&] { EXPECT_EQ(IRDAMGR_NeigborRequest(&percent, 1u << row.port, 0, 0), IRDAMGR_RUNNING); });
    cycle();
    EXPECT_EQ(wire_[row.port], row.bytes);

    const char text[] = "ABCDEFGH";
    printedBy([&] { IRDAMGR_SendEcho(&percent, 3, reinterpret_cast<const uint8_t*>(text), 8); });
    // 8 header bytes, five words of addressing (20), 8 bytes of data and the 4-byte check make 40,
    // which puts the data at offset 28.
    EXPECT_EQ(fifoBytes(3), 40u);
    cycle();
    ASSERT_EQ(wire_[3].size(), 40u);
    // The data is read as little-endian words and sent high byte first, so each group of four
    // comes out reversed: "ABCD" leaves as 44 43 42 41.
    EXPECT_EQ(Bytes(wire_[3].begin() + 28, wire_[3].begin() + 36),
              (Bytes{0x44, 0x43, 0x42, 0x41, 0x48, 0x47, 0x46, 0x45}));
}

TEST_P(LinkSide, ReceivedMessagesAreTakenByTheFacingRule)
{
    // A LEFT sender of product code 3 with the MAC 02:00:00:aa:bb:cc, on RIGHT.
    setOwnId(0x1122, 0x33445566);
    receive(3, linkRequest(CUSTOM_IRDA_SENDHARDWAREINFO, 2, 0x20030200, 0x00AABBCC));
    // The low half of the top byte holds the sender's position plus one: position 2 turns 0x20
    // into 0x23. The sender uses the harness's usual own id, which is why the unit was given
    // another one first.
    EXPECT_EQ(irdamgr_NeighborList[3].word0, 0x23030200u);
    EXPECT_EQ(irdamgr_NeighborList[3].word1, 0x00AABBCCu);
    EXPECT_TRUE(queued(3).empty());

    printed_.clear();
    receive(0, linkRequest(CUSTOM_IRDA_SENDHARDWAREINFO, 3, other0, other1));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_ProcessRxMessage: not passed filter PORT=0, id=70, mstick="))
        << printed_;
    EXPECT_TRUE(contains(printed_, "MANDOLIN_DumpMsg: ")) << printed_;
    EXPECT_EQ(irdamgr_NeighborList[0].word0, 0u);
    // TOP2's sender faces TOP on the subwoofer line only.
    receive(0, linkRequest(CUSTOM_IRDA_SENDHARDWAREINFO, 7, other0, other1));
    EXPECT_EQ(irdamgr_NeighborList[0].word0, yub() ? 0u : 0x28031122u);

    // The unit's own messages, back from a mirror in front of the window.
    setOwnId(0x0200, 0x00AABBCC);
    // On the subwoofer line port 5 accepts position 5, so only the id can turn the message away.
    // On the platform port 1 does not accept position 1, and the empty print shows that the unit's
    // own messages are dropped without the filter's line.
    const int mirrored = yub() ? 1 : 5;
    for (uint32_t irda : {CUSTOM_IRDA_INTERROGATE_NEIGHBOR, CUSTOM_IRDA_SENDHARDWAREINFO}) {
        printed_.clear();
        receive(mirrored, linkRequest(irda, uint32_t(mirrored), own0, own1));
        EXPECT_EQ(printed_, "") << irda;
        EXPECT_TRUE(queued(mirrored).empty()) << irda;
        EXPECT_EQ(irdamgr_NeighborList[mirrored].word0, 0u) << irda;
    }
}

// Which sender positions each port takes, written out per build: the
// subwoofer line's top windows take both bottom ones and its side windows
// every side; the platform's windows each only the one across.
TEST_P(LinkSide, EachPortTakesOnlyTheSendersThatFaceIt)
{
    // Indexed by the receiving port, each entry listing sender positions. The relation holds both
    // ways: port 0 takes 7 and port 7 takes 0.
    const std::vector<std::vector<uint32_t>> drupFacing = {{1, 7}, {0, 6}, {2, 3, 4, 5}, {2, 3, 4, 5},
                                                           {2, 3, 4, 5}, {2, 3, 4, 5}, {1, 7}, {0, 6}};
    const std::vector<std::vector<uint32_t>> yubFacing = {{1}, {0}, {3}, {2}};
    const auto& facing = yub() ? yubFacing : drupFacing;
    ASSERT_EQ(int(facing.size()), build_.ports);
    for (int port = 0; port < build_.ports; ++port) {
        // All eight positions are tried on both builds, so the platform also gets senders at 4 to
        // 7, positions for which it has no port itself.
        for (uint32_t sender = 0; sender < 8; ++sender) {
            // Without the reset, the entry of an accepted sender would still stand when the next
            // one is rejected, and the check for zero would fail.
            IRDAMGR_NeighborListReset();
            printed_.clear();
            receive(port, linkRequest(CUSTOM_IRDA_SENDHARDWAREINFO, sender, other0, other1));
            const bool taken =
                std::find(facing[port].begin(), facing[port].end(), sender) != facing[port].end();
            const std::string rejected = "IRDAMGR_ProcessRxMessage: not passed filter PORT=" + std::to_string(port);
            EXPECT_EQ(irdamgr_NeighborList[port].word0, taken ? (other0 & 0xF0FFFFFF) | (sender + 1) << 24 : 0u)
                << port << " from " << sender;
            EXPECT_EQ(contains(printed_, rejected), !taken) << port << " from " << sender << "\n" << printed_;
            EXPECT_EQ(contains(printed_, "MANDOLIN_DumpMsg: "), !taken) << port << " from " << sender;
        }
    }
}

// What each build prints of the messages it takes beyond the line of every
// message taken: the subwoofer line names each with its port, the platform
// only an interrogation's reply, and only the platform weighs its own self
// test when it comes back.
TEST_P(LinkSide, EachBuildLogsTheMessagesItTakesInItsOwnWords)
{
    const std::vector<uint32_t> data = {0x04030201, 0x08070605};
    const struct {
        // A null text means that the build prints no line of its own for the message. The texts
        // end in a newline, so that an echo's line is not also found in that of an echo reply.
        const char* name;
        LinkMessage message;
        const char* drup;
        const char* yub;
    } cases[] = {
        {"echo", linkRequest(CUSTOM_IRDA_ECHO, 1, other0, other1, data),
         "IRDAMGR_ProcessRxMessage: PORT=0 msg=MANDOLIN_CUSTOM_IRDA_ECHO\n", nullptr},
        {"announcement", linkRequest(CUSTOM_IRDA_SENDHARDWAREINFO, 1, other0, other1),
         "IRDAMGR_ProcessRxMessage: PORT=0 msg=MANDOLIN_CUSTOM_IRDA_SENDHARDWAREINFO\n", nullptr},
        {"interrogation", linkRequest(CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 1, other0, other1),
         "IRDAMGR_ProcessRxMessage: PORT=0 msg=MANDOLIN_CUSTOM_IRDA_INTERROGATE_NEIGHBOR\n", nullptr},
        {"echo reply", LinkMessage{MANDOLIN_FLAG_REPLY, 0, {10, CUSTOM_IRDA_ECHO, 1, other0, other1, 0, own0, own1}},
         "IRDAMGR_ProcessRxMessage: PORT=0 msg=MANDOLIN_CUSTOM_IRDA_ECHO Reply\n", nullptr},
        {"interrogation reply",
         LinkMessage{MANDOLIN_FLAG_REPLY, 0, {10, CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 1, other0, other1, 0, own0, own1}},
         "IRDAMGR_ProcessRxMessage: PORT=0 msg=MANDOLIN_CUSTOM_IRDA_INTERROGATE_NEIGHBOR Reply\n",
         "IRDAMGR_ProcessRxMessage: MANDOLIN_CUSTOM_IRDA_INTERROGATE_NEIGHBOR Reply\n"},
        {"own self test", linkRequest(CUSTOM_IRDA_SELFTEST, 0, own0, own1, data), nullptr,
         "IRDAMGR_ProcessRxMessage: MANDOLIN_CUSTOM_IRDA_SELFTEST Reflected back\n"},
    };
    const std::string taken = "IRDAMGR_ProcessRxMessage: PORT=0, id=70,custom=0a";
    for (const auto& c : cases) {
        printed_.clear();
        receive(0, c.message);
        // Takes out any answer the message caused, so that replies do not pile up from case to
        // case.
        queued(0);
        const char* expected = yub() ? c.yub : c.drup;
        if (expected) {
            EXPECT_TRUE(contains(printed_, expected)) << c.name << "\n" << printed_;
        }
        // The other build's wording must be absent too; where both have a text, the two differ in
        // whether the port is named.
        for (const char* other : {c.drup, c.yub}) {
            if (other && other != expected) {
                EXPECT_FALSE(contains(printed_, other)) << c.name << "\n" << printed_;
            }
        }
        EXPECT_EQ(contains(printed_, "msg=MANDOLIN_CUSTOM_IRDA"), !yub() && expected != nullptr) << c.name;
        // The common line appears for every message here except the one carrying the unit's own
        // id, the self test.
        EXPECT_EQ(contains(printed_, taken), c.message.words[IRDAMGR_WORD_HARDWARE0] != own0) << c.name;
        // Silence is allowed only where neither line is due, which is the self test on the
        // subwoofer line.
        EXPECT_EQ(printed_.empty(), expected == nullptr && !contains(printed_, taken)) << c.name;
    }
}

TEST_P(LinkSide, AnInterrogationIsAnsweredAndARepeatLeavesTheChangeCount)
{
    for (int round = 0; round < 2; ++round) {
        receive(0, linkRequest(CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 1, other0, other1, {}, uint8_t(0x40 + round)));
        std::vector<LinkMessage> replies = queued(0);
        ASSERT_EQ(replies.size(), 1u) << round;
        EXPECT_EQ(replies[0].flags, MANDOLIN_FLAG_REPLY);
        EXPECT_EQ(replies[0].sequence, 0x40 + round);
        // The reply gives the answering port's position and id first, then the requester's
        // position and id as words 5 to 7. The sequence number is the request's own, so it differs
        // between the rounds while the change count stays at 1.
        EXPECT_EQ(replies[0].words, (std::vector<uint32_t>{10, 5, 0, own0, own1, 1, other0, other1}));
        EXPECT_EQ(irdamgr_NeighborList[0].word0, 0x22031122u);
        EXPECT_EQ(irdamgr_NeighborList[0].changes, 1u);
    }
}

TEST_P(LinkSide, EchoRequestsAreAnsweredWithComplementsOrRefusedWhenTooLong)
{
    std::vector<uint32_t> data(10);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint32_t(0x01020304 * (i + 1));
    receive(2, linkRequest(CUSTOM_IRDA_ECHO, 3, other0, other1, data, 7));
    std::vector<LinkMessage> replies = queued(2);
    ASSERT_EQ(replies.size(), 1u);
    // Eight words of addressing come before the ten complemented data words.
    ASSERT_EQ(replies[0].words.size(), 18u);
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(replies[0].words[8 + i], ~data[i]) << i;

    // A foreign request longer than any link message: refused, nothing overflows.
    receive(2, linkRequest(CUSTOM_IRDA_ECHO, 3, other0, other1, std::vector<uint32_t>(105, 0x5A5A5A5A), 8));
    replies = queued(2);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].flags, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    // The refusal carries the addressing alone and none of the 105 data words.
    EXPECT_EQ(replies[0].words.size(), 8u);
}

TEST_P(LinkSide, ReceivedBytesHoldThePortsNextSendUntil100msPassWithoutNewOnes)
{
    // Three bytes that form no message are enough to start the hold-off.
    arrive(2, Bytes{1, 2, 3});
    uint32_t percent = 0;
    printedBy([&] { IRDAMGR_NeigborTransmit(&percent, 0x04, 0, 0); });
    cycle();
    EXPECT_EQ(irdamgr_RxHoldOff[2].load(), 100);
    // Traced in time: bytes arrive at 0 and at 60 ms, and the second arrival starts the 100 ms
    // afresh. At 120 ms the first wait would be over but 40 ms remain, so nothing goes; at 160 ms
    // the announcement leaves.
    tick(60);
    arrive(2, Bytes{4});
    cycle();
    tick(60);
    cycle();
    EXPECT_TRUE(wire_[2].empty());
    tick(40);
    cycle();
    EXPECT_EQ(wire_[2].size(), size_t(IRDAMGR_REQUEST_BYTES));
}

TEST_P(LinkSide, AnEchoPastTheLinkLimitIsDumpedAndTheMessageBehindItGoes)
{
    uint32_t percent = 0;
    printedBy([&] {
        // The echo takes 8 + 20 + 80 + 4 = 112 bytes and is accepted into the FIFO; the limit is
        // applied only when the link thread takes it out. Dropping it uses up that cycle, so the
        // announcement needs a second one.
        IRDAMGR_SendEcho(&percent, 2, Bytes(80, 0x61).data(), 80);
        IRDAMGR_NeigborTransmit(&percent, 0x04, 0, 0);
    });
    cycle();
    EXPECT_TRUE(contains(printed_, "irdamgr_Run dumping msg\n")) << printed_;
    EXPECT_TRUE(wire_[2].empty());
    cycle();
    EXPECT_EQ(wire_[2].size(), size_t(IRDAMGR_REQUEST_BYTES));
}

TEST_P(LinkSide, DelayedMessagesDueOnOneTickLeaveOnConsecutiveTicks)
{
    uint32_t percent = 0;
    // Equal start and end leave no room for chance, so both ports fall due at exactly 100 ms.
    printedBy([&] { IRDAMGR_NeigborTransmit(&percent, 0x03, 100, 100); });
    EXPECT_EQ(fifoBytes(0) + fifoBytes(1), 0u);
    tick(99);
    EXPECT_EQ(fifoBytes(0) + fifoBytes(1), 0u);
    tick(1);
    // The sum is checked because the test does not fix which port goes first. No cycle() runs
    // here, so what has entered the FIFOs stays there to be counted.
    EXPECT_EQ(fifoBytes(0) + fifoBytes(1), uint32_t(IRDAMGR_REQUEST_BYTES));
    tick(1);
    EXPECT_EQ(fifoBytes(0), uint32_t(IRDAMGR_REQUEST_BYTES));
    EXPECT_EQ(fifoBytes(1), uint32_t(IRDAMGR_REQUEST_BYTES));
}

TEST_P(LinkSide, EachPortDrawsItsDelayWithinTheWindow)
{
    uint32_t percent = 0;
    // The delay is the start plus the drawn share of the window: 1073741824 is half of 2147483647,
    // so 100 to 200 gives 150. An end before the start counts as no window, and the delay is the
    // start, 300.
    const struct {
        int (*draw)(void);
        uint32_t start;
        uint32_t end;
        int64_t delay;
    } table[] = {{[] { return 0; }, 100, 200, 100},
                 {[] { return 2147483647; }, 100, 200, 200},
                 {[] { return 1073741824; }, 100, 200, 150},
                 {[] { return 2147483647; }, 300, 200, 300}};
    for (const auto& row : table) {
        irda_rand = row.draw;
        // No tick comes between the rows, so each call replaces the delay still pending from the
        // row before.
        printedBy([&] { IRDAMGR_NeigborTransmit(&percent, 0xFF, row.start, row.end); });
        for (int port = 0; port < build_.ports; ++port) {
            EXPECT_TRUE(irdamgr_DelayedMsg[port].pending) << port;
            EXPECT_EQ(irdamgr_DelayedMsg[port].remaining, row.delay) << row.start << "-" << row.end;
        }
    }
    // With the real source the draw is unknown, so only the bounds are checked, both of them
    // included.
    irda_rand = std::rand;
    printedBy([&] { IRDAMGR_NeigborTransmit(&percent, 0xFF, 100, 200); });
    for (int port = 0; port < build_.ports; ++port) {
        EXPECT_GE(irdamgr_DelayedMsg[port].remaining, 100);
        EXPECT_LE(irdamgr_DelayedMsg[port].remaining, 200);
    }
}

} // namespace
