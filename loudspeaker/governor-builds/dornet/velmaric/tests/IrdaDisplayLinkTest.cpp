/*
 * Checks the infra-red transport from register writes on the I2C bus up to whole messages answered
 * on the port they came from. Bytes queued for a port leave in bursts when its transmit cycle
 * runs, and received ones pass through the FIFO, the receive cycle and a pump round before a loop
 * pass handles them. Tests therefore have to run cycles, rounds or time before they look at the
 * result. The board pointer, the port states and the rings are globals which the harness sets up
 * for each test.
 */
#include "governor-builds/dornet/velmaric/tests/IrdaDisplayHarness.h"

#include "sim/loudspeaker/SimInfraRed.h"

// The display build's infra-red transport against the display line's UART:
// the shared controller on this board, the pump, the answers to the
// neighbours' requests, the receive filters, the delayed slot and the echo
// and self tests.

namespace {

class IrdaDisplayLink : public IrdaDisplayHarness {
protected:
    std::vector<sim::SimI2cBus::RegisterWrite> writesBy(void (*action)(void))
    {
        const size_t before = bus().writes().size();
        action();
        const auto all = bus().writes();
        return {all.begin() + long(before), all.end()};
    }
};

TEST_F(IrdaDisplayLink, TheControllerSetsUpBothChannelsAndSendsInQuietBurstsOf48)
{
    for (int port : {0, 1}) {
        const size_t before = bus().writes().size();
        ASSERT_EQ(IRCTLR_init(port), 0);
        const auto all = bus().writes();
        const std::vector<sim::SimI2cBus::RegisterWrite> made(all.begin() + long(before), all.end());
        // The channel sits in the address byte beside the register: register 3 of port 1 is 3 * 8
        // + 2 = 26.
        const uint8_t channel = uint8_t(port * 2);
        auto at = [channel](uint8_t reg, uint8_t value) {
            return sim::SimI2cBus::RegisterWrite{0x48, uint8_t(reg * 8 + channel), value};
        };
        // The order matters as much as the values, because register 3 switches what the low
        // registers address on this kind of UART. It is therefore written five times among the
        // eleven writes.
        EXPECT_EQ(made, (std::vector<sim::SimI2cBus::RegisterWrite>{at(3, 0xBF), at(2, 0x10), at(3, 0), at(1, 0),
                                                                     at(3, 0x80), at(1, 0), at(0, 1), at(3, 0),
                                                                     at(3, 3), at(4, 0x40), at(2, 7)}))
            << port;
    }

    Bytes hundred(100);
    for (size_t i = 0; i < hundred.size(); ++i)
        hundred[i] = uint8_t(i);
    ASSERT_EQ(IRCTLR_sendMessage(0, hundred.data(), 100), 100);
    bursts_[0].clear();
    const size_t before = bus().writes().size();
    // One burst leaves in each cycle, so 100 bytes need three: 48, 48 and 4. Each cycle returns
    // the pause to keep before the next.
    for (int cycle = 0; cycle < 3; ++cycle)
        EXPECT_EQ(irctlr_TxCycle(0), unsigned(IRCTLR_DORNET_TX_PAUSE_US));
    EXPECT_EQ(wire_[0], hundred);
    EXPECT_EQ(bursts_[0], (std::vector<size_t>{48, 48, 4}));
    // Each burst goes between the receiver switched off and on again.
    std::vector<std::string> shape;
    const auto all = bus().writes();
    // A run of data writes is folded into one entry, so the shape shows the order of switching and
    // sending whatever the burst length. Channel 0 adds nothing to the address, hence the plain 15
    // * 8.
    for (size_t i = before; i < all.size(); ++i) {
        if (all[i].reg == 15 * 8)
            shape.push_back("EFCR=" + std::to_string(all[i].value));
        else if (all[i].reg == 0 && (shape.empty() || shape.back() != "THR"))
            shape.push_back("THR");
    }
    EXPECT_EQ(shape, (std::vector<std::string>{"EFCR=2", "THR", "EFCR=0", "EFCR=2", "THR", "EFCR=0", "EFCR=2", "THR",
                                               "EFCR=0"}));
    EXPECT_FALSE(hardware_->uart().receiverOff(0));

    Bytes many(600, 0x55);
    // The return value is what the ring took: 511 of the 600 bytes, the other 89 being left with
    // the caller.
    EXPECT_EQ(IRCTLR_sendMessage(1, many.data(), 600), 511);
    hardware_->uart().receive(1, Bytes{1, 2, 3});
    // The receive cycle moves the bytes from the FIFO to the ring; a read takes them from there
    // and returns 3 though 10 were asked for.
    irctlr_RxCycle(1);
    uint8_t read[10] = {};
    EXPECT_EQ(IRCTLR_readMessage(1, read, 10), 3);
    // The preset 0x77 shows that the call for a port outside the two overwrites the value with 0
    // instead of leaving it.
    uint8_t value = 0x77;
    EXPECT_EQ(IRCTLR_GetScratchPadRegister(2, &value), 0);
    EXPECT_EQ(value, 0);
}

TEST_F(IrdaDisplayLink, ASetUpStopsAtItsFirstFailedWrite)
{
    // The controller answers at 0x48, as the writes of the first test show; nothing answers at
    // 0x50, so the very first write fails.
    static const IrctlrChannel nowhere[] = {{0x50, IRCTLR_CHANNEL_A}, {0x50, IRCTLR_CHANNEL_B}};
    static const IrctlrBoard absent = {2,  [] { return nowhere; }, IRCTLR_DORNET_TX_PAUSE_US, 0, false,
                                       IRCTLR_DORNET_RX_PAUSE_US, false, true};
    // The board pointer is global and outlives this test; the harness's TearDown puts the usual
    // board back.
    irctlr_board = &absent;
    const size_t before = bus().transfers().size();
    EXPECT_EQ(IRCTLR_init(1), -1);
    // A single transfer proves that the set-up returned at the failure and did not go on with its
    // other writes.
    EXPECT_EQ(bus().transfers().size() - before, 1u);
    EXPECT_EQ(IRCTLR_init(2), -1);
}

TEST_F(IrdaDisplayLink, TheStartTestsBothChipsAndDiscoveryBegins)
{
    EXPECT_TRUE(irdaDisplayTest_InOrder(initPrinted_, {"IRDAMGR_Init: Results for IRDA chip test\n",
                                             "IRDAMGR_Init: Port 0-TOP PASSED\n", "IRDAMGR_Init: Port 1-BOTTOM PASSED\n"}))
        << initPrinted_;
    EXPECT_EQ(IRDAMGR_VelmaricArray()->chipsPassed, 2u);
    EXPECT_EQ(irdamgr_nPortsPresent, 2);
    EXPECT_EQ(IRDAMGR_GetVelmaricState(), VELMARIC_PHASE_NEIGHBOURS);
    // The interval differs from port to port, so just its bounds are checked: 500 to 5499 ms.
    for (const IrdaPortState& state : irdamgr_PortState) {
        EXPECT_GE(state.beaconInterval, 500u);
        EXPECT_LE(state.beaconInterval, 5499u);
    }
}

TEST_F(IrdaDisplayLink, RequestsFromTheNeighboursAreAnsweredOnTheirPort)
{
    // An interrogation from above: this cabinet's port and identifier, then
    // the requester's.
    arrive(IRDADSP_TOP, irdaDisplayTest_Request(IRDADSP_TOP, CUSTOM_IRDA_INTERROGATE_NEIGHBOR, {}, 0, 21));
    std::vector<IrdaDisplayTestMsg> answers = sent(IRDADSP_TOP);
    ASSERT_EQ(answers.size(), 1u);
    // The answer repeats the sequence of the request, 21, by which the requester can match it.
    EXPECT_EQ(answers[0].flags, MANDOLIN_FLAG_REPLY);
    EXPECT_EQ(answers[0].sequence, 21);
    EXPECT_EQ(answers[0].words, (std::vector<uint32_t>{10, 5, 0, irdaDisplayTest_own0, irdaDisplayTest_own1, 1,
                                                       irdaDisplayTest_above0, irdaDisplayTest_above1}));
    EXPECT_EQ(irdamgr_PortState[IRDADSP_TOP].present, 1);
    // The stored identifier is not quite the one received: bits 24 to 27 are replaced by 2, so
    // 0x20061111 is kept as 0x22061111.
    EXPECT_EQ(irdamgr_PortState[IRDADSP_TOP].neighbour[0], (irdaDisplayTest_above0 & 0xF0FFFFFFu) | 0x02000000u);

    // An echo of seven words: ten words back, the data complemented.
    arrive(IRDADSP_BOTTOM, irdaDisplayTest_Request(IRDADSP_BOTTOM, CUSTOM_IRDA_ECHO, {0x12345678, 0x0F0F0000}));
    answers = sent(IRDADSP_BOTTOM);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].words.size(), 10u);
    // Eight words of header and identifiers come first, as in the interrogation's answer, so the
    // data starts at index 8. There 0x12345678 comes back as 0xEDCBA987.
    EXPECT_EQ(answers[0].words[8], ~0x12345678u);
    EXPECT_EQ(answers[0].words[9], ~0x0F0F0000u);

    // A hardware-information request that wants no answer gets none, and
    // the port's own beacon waits a full interval from now.
    advance(5);
    arrive(IRDADSP_BOTTOM,
           irdaDisplayTest_Request(IRDADSP_BOTTOM, CUSTOM_IRDA_SENDHARDWAREINFO, {}, MANDOLIN_FLAG_NO_REPLY));
    EXPECT_TRUE(sent(IRDADSP_BOTTOM).empty());
    // Looking at what was sent runs the pump but no loop pass, so the tick is still the one at
    // which the request was handled.
    EXPECT_EQ(irdamgr_PortState[IRDADSP_BOTTOM].beaconStart, MAIN_TickGet());
    // One that wants it gets the request back as the answer.
    arrive(IRDADSP_BOTTOM, irdaDisplayTest_Request(IRDADSP_BOTTOM, CUSTOM_IRDA_SENDHARDWAREINFO, {}, 0, 33));
    answers = sent(IRDADSP_BOTTOM);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].flags, MANDOLIN_FLAG_REPLY);
    EXPECT_EQ(answers[0].words, (std::vector<uint32_t>{10, 8, 1, irdaDisplayTest_own0, irdaDisplayTest_own1}));
}

TEST_F(IrdaDisplayLink, MessagesTheFiltersRefuseAreDroppedWithTheirLines)
{
    // The lines are pieces to be found in this order, which lets a case stop before the part that
    // changes, such as the tick after "mstick=".
    struct Case {
        const char* what;
        int port;
        IrdaDisplayTestMsg message;
        std::vector<std::string> lines;
    };
    IrdaDisplayTestMsg wrongWay = irdaDisplayTest_Request(IRDADSP_BOTTOM, CUSTOM_IRDA_INTERROGATE_NEIGHBOR);
    // Word 2 is the sender's own port. A cabinet below speaks from its port 0, so a 1 arriving at
    // the bottom window cannot come from a proper neighbour.
    wrongWay.words[2] = 1;
    wrongWay.sequence = 9;
    IrdaDisplayTestMsg refusal = irdaDisplayTest_Request(IRDADSP_TOP, CUSTOM_IRDA_ECHO);
    refusal.flags = MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK;
    // Four words end inside the identifier, which takes up words 3 and 4.
    IrdaDisplayTestMsg shortOne{MANDOLIN_MSG_CUSTOM, 0, 1, {10, 5, 1, 2}};
    IrdaDisplayTestMsg shortRecord = irdaDisplayTest_Request(IRDADSP_TOP, CUSTOM_IRDA_VELMARIC, {1, 2});
    const Case cases[] = {
        {"a port 1 claiming port 1", IRDADSP_BOTTOM, wrongWay,
         {"MSG: seq = 9, sz=5, sub id= 10  sub_sub_id = 5, port =  1\n",
          "IRDAMGR_ProcessRxMessage: not passed filter PORT=1, id=70, mstick="}},
        {"a refusal", IRDADSP_TOP, refusal,
         {"IRDAMGR_ProcessRxMessage: received a NACK\n", "IRDAMGR_ProcessRxMessage: not passed filter PORT=0, id=70"}},
        {"four words", IRDADSP_TOP, shortOne, {"IRDAMGR_ProcessRxMessage: not passed filter PORT=0, id=70"}},
    };
    for (const Case& c : cases) {
        printed_.clear();
        arrive(c.port, c.message);
        EXPECT_TRUE(irdaDisplayTest_InOrder(printed_, c.lines)) << c.what << "\n" << printed_;
        EXPECT_TRUE(sent(c.port).empty()) << c.what;
        // A refused message must not make the neighbour present either, or discovery would count a
        // cabinet that never spoke properly.
        EXPECT_EQ(irdamgr_PortState[c.port].present, 0) << c.what;
    }
    // A Velmaric message too short for its record is accepted as a sign of
    // the neighbour, but its record is not read.
    irdamgr_SetPhase(VELMARIC_PHASE_READY);
    printed_.clear();
    arrive(IRDADSP_TOP, shortRecord);
    EXPECT_NE(printed_.find("not passed filter PORT=0"), std::string::npos) << printed_;
    EXPECT_EQ(irdamgr_PortState[IRDADSP_TOP].compatibility, 0);
}

TEST_F(IrdaDisplayLink, OneDelayedRecordAPortAndItLeavesWhenDue)
{
    const uint8_t record[IRDADSP_RECORD_BYTES] = {1};
    // The first record holds the port's slot for 501 ms. The second is refused with 0 although it
    // would be due sooner, and does not replace the first.
    EXPECT_EQ(irdamgr_SendVelmaricMsg(IRDADSP_TOP, record, 501), 1);
    EXPECT_EQ(irdamgr_SendVelmaricMsg(IRDADSP_TOP, record, 1), 0);
    EXPECT_EQ(printedBy([&] { EXPECT_EQ(irdamgr_SendVelmaricMsg(2, record, 0), 0); }),
              "IRDAMGR_SendMsg PORT 2 > MAX (2)\n");
    advance(499);
    EXPECT_TRUE(sent(IRDADSP_TOP).empty());
    // 499 and 12 make 511 ms, past the 501 of the delay.
    advance(12);
    const std::vector<IrdaDisplayTestMsg> records = sent(IRDADSP_TOP);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].flags, MANDOLIN_FLAG_NO_REPLY);
    EXPECT_EQ(records[0].words[1], uint32_t(CUSTOM_IRDA_VELMARIC));
    // The slot is free again once its record has left.
    EXPECT_EQ(irdamgr_SendVelmaricMsg(IRDADSP_TOP, record, 1), 1);
}

TEST_F(IrdaDisplayLink, EchoAndSelfTests)
{
    // Starting at 7 shows that the refused call really sets the progress to 0.
    uint32_t progress = 7;
    const uint8_t data[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    EXPECT_EQ(printedBy([&] { EXPECT_EQ(IRDAMGR_SendEcho(&progress, 2, data, 8), IRDAMGR_FAILED); }),
              "IRDAMGR_SendEcho: FAIL: port 2 not in range\n");
    EXPECT_EQ(progress, 0u);

    // Unanswered for 10 s: the next look finds it failed.
    EXPECT_EQ(IRDAMGR_SendEcho(&progress, 1, data, 8), IRDAMGR_RUNNING);
    EXPECT_EQ(progress, 10u);
    advance(9990);
    // Repeating the call while a test runs reports on that test and starts no second one; 9990 ms
    // is still inside the 10 s.
    EXPECT_EQ(IRDAMGR_SendEcho(&progress, 1, data, 8), IRDAMGR_RUNNING);
    EXPECT_EQ(progress, 50u);
    advance(20);
    std::string printed = printedBy([&] { EXPECT_EQ(IRDAMGR_SendEcho(&progress, 1, data, 8), IRDAMGR_FAILED); });
    EXPECT_EQ(printed, "IRDAMGR_SendEcho: pos 2 waiting done\n");

    // Answered with the data complemented: passed.
    EXPECT_EQ(IRDAMGR_SendEcho(&progress, 1, data, 8), IRDAMGR_RUNNING);
    std::vector<IrdaDisplayTestMsg> requests;
    // Other messages, such as beacons, may have gone out in those 10 s, so the echoes are picked
    // out by their request word.
    for (const IrdaDisplayTestMsg& message : sent(IRDADSP_BOTTOM)) {
        if (message.words[1] == CUSTOM_IRDA_ECHO)
            requests.push_back(message);
    }
    // The one that timed out, and this one.
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_EQ(requests[1].words.size(), 7u);
    // The answer has the ten words the cabinet itself gives to an echo: the neighbour's port and
    // identifier, the requester's port and identifier, then the complemented data. The sequence is
    // copied from the request it belongs to.
    IrdaDisplayTestMsg answer = irdaDisplayTest_Request(
        IRDADSP_BOTTOM, CUSTOM_IRDA_ECHO, {1, irdaDisplayTest_own0, irdaDisplayTest_own1, ~requests[1].words[5],
                                           ~requests[1].words[6]},
        MANDOLIN_FLAG_REPLY, requests[1].sequence);
    arrive(IRDADSP_BOTTOM, answer);
    EXPECT_NE(printed_.find("GOT AN ECHO BACK\n"), std::string::npos);
    EXPECT_EQ(IRDAMGR_SendEcho(&progress, 1, data, 8), IRDAMGR_DONE);
    EXPECT_EQ(progress, 100u);

    // A mirror in front of the top window passes the self test.
    sim::SimInfraRedReflect(hardware_->window(0));
    EXPECT_EQ(IRDAMGR_SendSelfTest(&progress, 0), IRDAMGR_RUNNING);
    advance(200);
    EXPECT_NE(printed_.find("IRDAMGR_ProcessRxMessage: MANDOLIN_CUSTOM_IRDA_SELFTEST Reflected back\n"),
              std::string::npos)
        << printed_;
    EXPECT_EQ(IRDAMGR_SendSelfTest(&progress, 0), IRDAMGR_DONE);
    EXPECT_EQ(progress, 100u);
}

TEST_F(IrdaDisplayLink, ThePumpDropsAMessageLongerThan309Bytes)
{
    uint32_t progress = 0;
    const Bytes data(300, 0x42);
    // The echo is accepted and queued; its length is judged later, by the pump. 300 data bytes
    // with 8 of header, 20 for the five leading words and 4 at the end make 332.
    EXPECT_EQ(IRDAMGR_SendEcho(&progress, 0, data.data(), 300), IRDAMGR_RUNNING);
    pump();
    EXPECT_NE(printed_.find("IRDAMGR_Run dumping msg. 332 is bigger than 309\n"), std::string::npos) << printed_;
    EXPECT_TRUE(sent(IRDADSP_TOP).empty());
    // The dropped message must leave the ring as well, or it would block those queued behind it.
    EXPECT_EQ(RingBuffer_Used(&irdamgr_TxRing[IRDADSP_TOP]), 0u);
}

} // namespace
