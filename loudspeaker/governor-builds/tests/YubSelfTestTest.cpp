/*
 * Drives the infrared manager inside the test process, with time moved on by tick and the port
 * work done by cycle. A first call to a self test, echo or request starts it and answers code 2
 * with a percentage; later calls poll it until code 1 or 0 gives the outcome. The manager keeps a
 * reason, a time-out, a response mark and a result for each port, and the tests read these
 * directly. Messages come back either from a simulated mirror or straight through receive.
 */
#include "governor-builds/tests/IrdaManagerHarness.h"

// The platform's self test: its message on the wire, the evaluation of its
// reflection against a mirror in front of the window, the reflections that
// complete nothing, and the refusals of waits for something else.

namespace {

class YubSelfTest : public IrdaManagerHarness {
protected:
    YubSelfTest() : IrdaManagerHarness(yubBuild) {}

    // Starts a self test or polls the one that runs, as the manager makes no difference between
    // the two calls. The output is added to printed_, so a test that wants only the lines of its
    // next step has to clear it first.
    Answer selfTest(int port)
    {
        Answer answer{0, 0};
        printed_ += printedBy([&] { answer.code = IRDAMGR_SendSelfTest(&answer.percent, port); });
        return answer;
    }
    Answer echo(int port)
    {
        const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
        Answer answer{0, 0};
        printed_ += printedBy([&] { answer.code = IRDAMGR_SendEcho(&answer.percent, port, data.data(), 8); });
        return answer;
    }
    // Takes a mask of ports, where the self test and the echo take a port number.
    Answer request(uint32_t mask)
    {
        Answer answer{0, 0};
        printed_ += printedBy([&] { answer.code = IRDAMGR_NeigborRequest(&answer.percent, mask, 0, 0); });
        return answer;
    }
    // The port's own message as a mirror sends it back.
    static LinkMessage own(uint32_t irda, int port, std::vector<uint32_t> data = {})
    {
        // The unit's own id words stand as the sender, which is how a message is known for a
        // reflection.
        return linkRequest(irda, uint32_t(port), own0, own1, data);
    }
};

// The bytes 1 to 8 packed from the low end of each word: 01 02 03 04 becomes 0x04030201.
const std::vector<uint32_t> selfTestData = {0x04030201, 0x08070605};

TEST_F(YubSelfTest, TheSelfTestLeavesItsPortAsOneCustomMessageAndWaitsTwoSeconds)
{
    EXPECT_EQ(selfTest(1), (Answer{2, 10}));
    EXPECT_TRUE(printsInOrder(printed_, {"IRDAMGR_SendSelfTest:port 1 Not waiting\n",
                                         "irdamgr_SendSelfToPort nPort=1, bytelength=8, payloadwords=7\n",
                                         "irdamgr_SendSelfToPort 1 true\n",
                                         "IRDAMGR_SendSelfTest:port 1 now TRUE, waiting 2000 msec\n"}))
        << printed_;
    EXPECT_EQ(irdamgr_WaitingTimeout[1], 2000);
    EXPECT_EQ(irdamgr_WaitingReason[1], uint32_t(IRDAMGR_REASON_SELFTEST));
    cycle();
    // Seven payload words are 28 bytes; with 8 bytes in front and 4 behind them the message is 40
    // long.
    ASSERT_EQ(wire_[1].size(), 40u);
    EXPECT_EQ(Bytes(wire_[1].begin(), wire_[1].begin() + 6), (Bytes{0xAB, 0x00, 0x00, 0x07, 0x00, 0x70}));
    // The third word is the sending port, 1, then come the unit's two id words and the data. Words
    // leave with their high byte first, so 0x04030201 is seen as 04 03 02 01.
    EXPECT_EQ(Bytes(wire_[1].begin() + 8, wire_[1].begin() + 36),
              (Bytes{0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x20, 0x03,
                     0x02, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05}));
    for (int port : {0, 2, 3})
        EXPECT_TRUE(wire_[port].empty()) << port;

    // Nothing in front of the window.
    EXPECT_EQ(selfTest(1), (Answer{2, 50}));
    // 1999 ms still wait and one more makes the 2000 of the time-out, so the wait ends on its last
    // millisecond and not after it.
    tick(1999);
    EXPECT_EQ(selfTest(1), (Answer{2, 50}));
    tick(1);
    EXPECT_TRUE(contains(printed_, "IRDAMGR_ProcessMSec: Timeout: PORT:1 REASON:3\n")) << printed_;
    // The time-out is noted by the clock's pass; this call only collects the failure.
    EXPECT_EQ(selfTest(1), (Answer{0, 0}));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_SendSelfTest: pos 2 waiting done\n")) << printed_;
}

TEST_F(YubSelfTest, AMirrorInFrontOfTheWindowPassesTheTestItsRemovalFailsIt)
{
    sim::SimInfraRedReflect(board_->window(1));
    EXPECT_EQ(selfTest(1), (Answer{2, 10}));
    printed_.clear();
    // The first cycle puts the message on the wire. The second and the tick give the reflection
    // time to come in and be evaluated before anything is checked.
    cycle();
    cycle();
    tick(1);
    std::vector<std::string> lines = {"IRDAMGR_ProcessRxMessage: MANDOLIN_CUSTOM_IRDA_SELFTEST Reflected back\n",
                                      "IRDAMGR_ProcessRxMessage: was waiting for selftest and now checking values\n"};
    // For i = 0 the line ends in "0: 01 with 01", for i = 7 in "7: 08 with 08". The fixed zero in
    // front works because the values have a single digit.
    for (int i = 0; i < 8; ++i)
        lines.push_back("IRDAMGR_ProcessRxMessage: " + std::to_string(i) + ": 0" + std::to_string(i + 1) + " with 0"
                        + std::to_string(i + 1) + "\n");
    lines.push_back("IRDAMGR_ProcessRxMessage: success\n");
    EXPECT_TRUE(printsInOrder(printed_, lines)) << printed_;
    // The result is stored when the reflection is evaluated, before any poll. The call after it
    // picks it up as code 1 and 100 percent.
    EXPECT_EQ(irdamgr_Result[1], uint32_t(IRDAMGR_DONE));
    EXPECT_EQ(selfTest(1), (Answer{1, 100}));

    sim::SimInfraRedOpen(board_->window(1));
    // Collecting the success has freed the port, so this call starts a new test and does not
    // repeat the old outcome.
    EXPECT_EQ(selfTest(1), (Answer{2, 10}));
    cycle();
    cycle();
    tick(2000);
    EXPECT_EQ(selfTest(1), (Answer{0, 0}));
}

TEST_F(YubSelfTest, AReflectionWhoseDataDifferFailsTheTest)
{
    // In 0x08000605 the bytes are 05 06 00 08 from the low end, so byte 5 still matches and byte 6
    // is 00 in place of 07. One word too many makes 12 bytes, and a message without data has
    // length 0; both are refused before any byte is compared.
    const struct {
        const char* name;
        std::vector<uint32_t> data;
        std::vector<std::string> lines;
    } cases[] = {{"a byte",
                  {0x04030201, 0x08000605},
                  {"IRDAMGR_ProcessRxMessage: 5: 06 with 06\n", "IRDAMGR_ProcessRxMessage: 6: 07 with 00\n",
                   "IRDAMGR_ProcessRxMessage: does not match \n", "IRDAMGR_ProcessRxMessage: fail\n"}},
                 {"the length",
                  {0x04030201, 0x08070605, 0},
                  {"IRDAMGR_ProcessRxMessage: failed on length 12 not equal 8\n", "IRDAMGR_ProcessRxMessage: fail\n"}},
                 {"no data", {}, {"IRDAMGR_ProcessRxMessage: failed on length 0 not equal 8\n"}}};
    for (const auto& c : cases) {
        EXPECT_EQ(selfTest(2), (Answer{2, 10})) << c.name;
        queued(2);
        printed_.clear();
        receive(2, own(CUSTOM_IRDA_SELFTEST, 2, c.data));
        EXPECT_TRUE(printsInOrder(printed_, c.lines)) << c.name << "\n" << printed_;
        EXPECT_FALSE(contains(printed_, "success")) << c.name;
        // This poll takes the failure and ends the wait, so the next case can start at 10 percent
        // on the same port.
        EXPECT_EQ(selfTest(2), (Answer{0, 0})) << c.name;
    }
}

// A reflection completes only a self test waiting on its port; the unit's
// other messages come back unseen.
TEST_F(YubSelfTest, ReflectionsThatAreNoWaitedSelfTestChangeNothing)
{
    // Each row names the wait to start first, the message that then comes back and the exact
    // output it may cause.
    const struct {
        const char* name;
        int waiting;
        LinkMessage reflected;
        const char* printed;
    } cases[] = {
        {"self test, nothing waits", IRDAMGR_REASON_NONE, own(CUSTOM_IRDA_SELFTEST, 1, selfTestData),
         "IRDAMGR_ProcessRxMessage: MANDOLIN_CUSTOM_IRDA_SELFTEST Reflected back\n"
         "IRDAMGR_ProcessRxMessage: was not waiting for selftest\n"},
        {"self test, an echo waits", IRDAMGR_REASON_ECHO, own(CUSTOM_IRDA_SELFTEST, 1, selfTestData),
         "IRDAMGR_ProcessRxMessage: MANDOLIN_CUSTOM_IRDA_SELFTEST Reflected back\n"
         "IRDAMGR_ProcessRxMessage: was not waiting for selftest\n"},
        {"echo, an echo waits", IRDAMGR_REASON_ECHO, own(CUSTOM_IRDA_ECHO, 1, selfTestData), ""},
        {"announcement", IRDAMGR_REASON_NONE, own(CUSTOM_IRDA_SENDHARDWAREINFO, 1), ""},
        {"interrogation, one waits", IRDAMGR_REASON_INTERROGATE, own(CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 1), ""},
    };
    for (const auto& c : cases) {
        if (c.waiting == IRDAMGR_REASON_ECHO) {
            EXPECT_EQ(echo(1), (Answer{2, 10})) << c.name;
        } else if (c.waiting == IRDAMGR_REASON_INTERROGATE) {
            EXPECT_EQ(request(0x02), (Answer{2, 10})) << c.name;
        }
        // Takes the started request's own message off the port, so that the later look at the
        // queue sees only what the reflection has caused.
        queued(1);
        // Noted after the wait has begun, as the check below is for a change and not for a certain
        // value.
        const uint32_t result = irdamgr_Result[1];
        printed_.clear();
        receive(1, c.reflected);
        EXPECT_EQ(printed_, c.printed) << c.name;
        EXPECT_EQ(irdamgr_WaitingReason[1], uint32_t(c.waiting)) << c.name;
        // A wait that was running still expects its response: the unit's own request does not pass
        // for the neighbour's reply.
        EXPECT_EQ(irdamgr_WaitingResponse[1], c.waiting == IRDAMGR_REASON_NONE ? 0u : 1u) << c.name;
        EXPECT_EQ(irdamgr_Result[1], result) << c.name;
        // The unit must not enter itself in the list as its own neighbour.
        EXPECT_EQ(irdamgr_NeighborList[1].word0, 0u) << c.name;
        EXPECT_TRUE(queued(1).empty()) << c.name;
        // The wait runs out as any other.
        tick(IRDAMGR_ECHO_TIMEOUT_MS);
        // No call collects the expired wait here, so the reason is cleared by hand and the next
        // case finds nothing waiting on the port.
        irdamgr_WaitingReason[1] = IRDAMGR_REASON_NONE;
    }
}

// The threads keep the chips they started on, and the rings are the port's
// whatever the wiring: a self test after a change to model 2 still runs
// through model 1's chip, while the scratch pad follows the new table to a
// chip this board does not have.
TEST_F(YubSelfTest, AModelChangeKeepsThePortsOnTheChipsTheirThreadsStartedOn)
{
    // The change below means something only if the threads were started under model 1.
    ASSERT_EQ(MAIN_MirtVersionMajor(), 1u);
    printedBy([] { SetMirtVersionMajor(2); });
    ASSERT_EQ(MAIN_MirtVersionMajor(), 2u);
    sim::SimInfraRedReflect(board_->window(1));
    EXPECT_EQ(selfTest(1), (Answer{2, 10}));
    cycle();
    cycle();
    tick(1);
    EXPECT_EQ(selfTest(1), (Answer{1, 100})) << printed_;
    std::string printed = printedBy([] { EXPECT_EQ(IRDAMGR_TestPortRegister(1), 0); });
    EXPECT_TRUE(contains(printed, "IRDAMGR_TestPortRegister: IRCTLR_SetScratchPadRegister 1 FAIL\n")) << printed;
}

TEST_F(YubSelfTest, ASelfTestRefusesOtherWaitsAndPortsOutOfRange)
{
    // Ports run from 0 to 3, so 4 is the first number out of range.
    EXPECT_EQ(selfTest(4), (Answer{0, 0}));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_SendSelfTest: FAIL: port 4 not in range\n")) << printed_;
    EXPECT_EQ(selfTest(1), (Answer{2, 10}));
    EXPECT_EQ(echo(1), (Answer{0, 0}));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_SendEcho:FAIL: pos 2 waiting reason\n")) << printed_;
    // The mask asks for ports 0 and 1. Port 1's self test refuses the whole request, and port 0,
    // though free, is not left waiting either.
    EXPECT_EQ(request(0x03), (Answer{0, 0}));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_NeigborRequest waiting for something else.\n")) << printed_;
    EXPECT_EQ(irdamgr_WaitingReason[0], uint32_t(IRDAMGR_REASON_NONE));
    EXPECT_EQ(irdamgr_WaitingReason[1], uint32_t(IRDAMGR_REASON_SELFTEST));

    // A reply to the port names the wait it finds.
    printed_.clear();
    // A neighbour's reply to an interrogation, addressed to this unit. It does not answer a self
    // test, so the response mark stays set.
    receive(1, LinkMessage{MANDOLIN_FLAG_REPLY, 0,
                           {10, CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 0, other0, other1, 1, own0, own1}});
    EXPECT_TRUE(contains(printed_,
                         "IRDAMGR_ProcessRxMessage: irdamgr_WaitingReason=SelfTest, irdamgr_WaitingResponse=True\n"))
        << printed_;
    EXPECT_EQ(irdamgr_WaitingResponse[1], 1u);

    // Now the other way round: an echo that waits refuses the self test. Port 2 can start it while
    // port 1 still waits, as the waits are kept for each port.
    EXPECT_EQ(echo(2), (Answer{2, 10}));
    EXPECT_EQ(selfTest(2), (Answer{0, 0}));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_SendSelfTest:FAIL: pos 4 waiting reason\n")) << printed_;
}

} // namespace
