#include "governor-builds/tests/IrdaManagerHarness.h"

// The subwoofer line's neighbour manager, link side: the bytes on the
// windows, which received messages it takes and what it answers, the
// receive hold-off, the link limit and the delayed sends.

namespace {

class LinkSide : public IrdaManagerHarness {};

TEST_F(LinkSide, EveryPortIsServedAndAMissingChipOnlyFailsItsTest)
{
    for (int port = 0; port < IRDAMGR_PORTS_MAX; ++port) {
        char name[16];
        IRDAMGR_PositionName(name, port);
        EXPECT_TRUE(contains(printed_, "IRDAMGR_Init: Port " + std::to_string(port) + "-" + name + " PASSED\n"))
            << printed_;
    }
    EXPECT_EQ(irdamgr_nPortsPresent, 8);

    // The board without its fourth chip: FRONT and TOP2 fail, and FRONT still sends.
    I2CI_Close();
    for (int port = 0; port < IRDAMGR_PORTS_MAX; ++port)
        board_->window(port).uart->setOutput(board_->window(port).channel, nullptr);
    board_.reset();
    board_ = std::make_unique<sim::SimLoudspeaker>(
        root_.path(), sim::SimLoudspeaker::Board::DRUP,
        std::vector<uint8_t>{sim::SimLoudspeaker::UART_LOW_ADDRESS, sim::SimLoudspeaker::UART_HIGH_ADDRESS,
                             sim::SimLoudspeaker::UART_THIRD_ADDRESS});
    ASSERT_TRUE(board_->ready());
    ASSERT_EQ(I2CI_Open(), 0);
    std::string printed = printedBy([] {
        IRDAMGR_Init();
        IRCTLR_StopThreads();
    });
    EXPECT_TRUE(contains(printed, "IRDAMGR_Init: Port 4-FRONT FAILED\n")) << printed;
    EXPECT_TRUE(contains(printed, "IRDAMGR_Init: Port 6-TOP2 FAILED\n")) << printed;
    EXPECT_EQ(irdamgr_nPortsPresent, 6);
    uint32_t percent = 0;
    printedBy([&] { EXPECT_EQ(IRDAMGR_NeigborTransmit(&percent, 0x10, 0, 0), IRDAMGR_DONE); });
    printedBy([] { irdamgr_RunCycle(); });
    EXPECT_EQ(IRCTLR_GetTxFreeSpace(4), 511 - int(IRDAMGR_REQUEST_BYTES));
}

TEST_F(LinkSide, AnInterrogationAndAnEchoLeaveTheWindowAsTheseBytes)
{
    uint32_t percent = 0;
    printedBy([&] { EXPECT_EQ(IRDAMGR_NeigborRequest(&percent, 0x80, 0, 0), IRDAMGR_RUNNING); });
    cycle();
    EXPECT_EQ(wire_[7], (Bytes{0xAB, 0x00, 0x00, 0x05, 0x00, 0x70, 0xFE, 0xDF, 0x00, 0x00, 0x00, 0x0A, 0x00,
                               0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x07, 0x20, 0x03, 0x02, 0x00, 0x00, 0xAA,
                               0xBB, 0xCC, 0xFF, 0xFF, 0xFD, 0x93}));

    const char text[] = "ABCDEFGH";
    printedBy([&] { IRDAMGR_SendEcho(&percent, 3, reinterpret_cast<const uint8_t*>(text), 8); });
    EXPECT_EQ(fifoBytes(3), 40u);
    cycle();
    ASSERT_EQ(wire_[3].size(), 40u);
    EXPECT_EQ(Bytes(wire_[3].begin() + 28, wire_[3].begin() + 36),
              (Bytes{0x44, 0x43, 0x42, 0x41, 0x48, 0x47, 0x46, 0x45}));
}

TEST_F(LinkSide, ReceivedMessagesAreTakenByTheFacingRule)
{
    // A LEFT sender of product code 3 with the MAC 02:00:00:aa:bb:cc, on RIGHT.
    setOwnId(0x1122, 0x33445566);
    receive(3, linkRequest(CUSTOM_IRDA_SENDHARDWAREINFO, 2, 0x20030200, 0x00AABBCC));
    EXPECT_EQ(irdamgr_NeighborList[3].word0, 0x23030200u);
    EXPECT_EQ(irdamgr_NeighborList[3].word1, 0x00AABBCCu);
    EXPECT_TRUE(queued(3).empty());

    printed_.clear();
    receive(0, linkRequest(CUSTOM_IRDA_SENDHARDWAREINFO, 3, other0, other1));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_ProcessRxMessage: not passed filter PORT=0, id=70, mstick="))
        << printed_;
    EXPECT_TRUE(contains(printed_, "MANDOLIN_DumpMsg: ")) << printed_;
    EXPECT_EQ(irdamgr_NeighborList[0].word0, 0u);
    receive(0, linkRequest(CUSTOM_IRDA_SENDHARDWAREINFO, 7, other0, other1));
    EXPECT_EQ(irdamgr_NeighborList[0].word0, 0x28031122u);

    // The unit's own message, back from a mirror in front of the window.
    setOwnId(0x0200, 0x00AABBCC);
    printed_.clear();
    receive(5, linkRequest(CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 5, own0, own1));
    EXPECT_EQ(printed_, "");
    EXPECT_TRUE(queued(5).empty());
}

TEST_F(LinkSide, AnInterrogationIsAnsweredAndARepeatLeavesTheChangeCount)
{
    for (int round = 0; round < 2; ++round) {
        receive(0, linkRequest(CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 1, other0, other1, {}, uint8_t(0x40 + round)));
        std::vector<LinkMessage> replies = queued(0);
        ASSERT_EQ(replies.size(), 1u) << round;
        EXPECT_EQ(replies[0].flags, MANDOLIN_FLAG_REPLY);
        EXPECT_EQ(replies[0].sequence, 0x40 + round);
        EXPECT_EQ(replies[0].words, (std::vector<uint32_t>{10, 5, 0, own0, own1, 1, other0, other1}));
        EXPECT_EQ(irdamgr_NeighborList[0].word0, 0x22031122u);
        EXPECT_EQ(irdamgr_NeighborList[0].changes, 1u);
    }
}

TEST_F(LinkSide, EchoRequestsAreAnsweredWithComplementsOrRefusedWhenTooLong)
{
    std::vector<uint32_t> data(10);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint32_t(0x01020304 * (i + 1));
    receive(2, linkRequest(CUSTOM_IRDA_ECHO, 3, other0, other1, data, 7));
    std::vector<LinkMessage> replies = queued(2);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(replies[0].words.size(), 18u);
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(replies[0].words[8 + i], ~data[i]) << i;

    // A foreign request longer than any link message: refused, nothing overflows.
    receive(2, linkRequest(CUSTOM_IRDA_ECHO, 3, other0, other1, std::vector<uint32_t>(105, 0x5A5A5A5A), 8));
    replies = queued(2);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].flags, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    EXPECT_EQ(replies[0].words.size(), 8u);
}

TEST_F(LinkSide, ReceivedBytesHoldThePortsNextSendUntil100msPassWithoutNewOnes)
{
    arrive(2, Bytes{1, 2, 3});
    uint32_t percent = 0;
    printedBy([&] { IRDAMGR_NeigborTransmit(&percent, 0x04, 0, 0); });
    cycle();
    EXPECT_EQ(irdamgr_RxHoldOff[2].load(), 100);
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

TEST_F(LinkSide, AnEchoPastTheLinkLimitIsDumpedAndTheMessageBehindItGoes)
{
    uint32_t percent = 0;
    printedBy([&] {
        IRDAMGR_SendEcho(&percent, 2, Bytes(80, 0x61).data(), 80);
        IRDAMGR_NeigborTransmit(&percent, 0x04, 0, 0);
    });
    cycle();
    EXPECT_TRUE(contains(printed_, "irdamgr_Run dumping msg\n")) << printed_;
    EXPECT_TRUE(wire_[2].empty());
    cycle();
    EXPECT_EQ(wire_[2].size(), size_t(IRDAMGR_REQUEST_BYTES));
}

TEST_F(LinkSide, DelayedMessagesDueOnOneTickLeaveOnConsecutiveTicks)
{
    uint32_t percent = 0;
    printedBy([&] { IRDAMGR_NeigborTransmit(&percent, 0x03, 100, 100); });
    EXPECT_EQ(fifoBytes(0) + fifoBytes(1), 0u);
    tick(99);
    EXPECT_EQ(fifoBytes(0) + fifoBytes(1), 0u);
    tick(1);
    EXPECT_EQ(fifoBytes(0) + fifoBytes(1), uint32_t(IRDAMGR_REQUEST_BYTES));
    tick(1);
    EXPECT_EQ(fifoBytes(0), uint32_t(IRDAMGR_REQUEST_BYTES));
    EXPECT_EQ(fifoBytes(1), uint32_t(IRDAMGR_REQUEST_BYTES));
}

TEST_F(LinkSide, EachPortDrawsItsDelayWithinTheWindow)
{
    uint32_t percent = 0;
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
        printedBy([&] { IRDAMGR_NeigborTransmit(&percent, 0xFF, row.start, row.end); });
        for (int port = 0; port < IRDAMGR_PORTS_MAX; ++port) {
            EXPECT_TRUE(irdamgr_DelayedMsg[port].pending) << port;
            EXPECT_EQ(irdamgr_DelayedMsg[port].remaining, row.delay) << row.start << "-" << row.end;
        }
    }
    irda_rand = std::rand;
    printedBy([&] { IRDAMGR_NeigborTransmit(&percent, 0xFF, 100, 200); });
    for (int port = 0; port < IRDAMGR_PORTS_MAX; ++port) {
        EXPECT_GE(irdamgr_DelayedMsg[port].remaining, 100);
        EXPECT_LE(irdamgr_DelayedMsg[port].remaining, 200);
    }
}

} // namespace
