/*
 * Steps the display build's loop through simulated time and checks what it leaves behind: the tick
 * count, the printed reboot commands, the GPIO files and the bytes drained from the ports. Time
 * moves only as the clock is advanced, so each expected tick follows from the passes made. Ports
 * and loop state are globals, which the later fixture initialises again before each of its two
 * compared runs.
 */
#include "governor-builds/dornet/tests/DornetHarness.h"

#include <algorithm>
#include <iterator>
#include <regex>

// The display build's loop on the manual clock: its pace, the link
// supervision and the DSPs' hard reboot.

namespace {

// The step hook takes no argument, so its count lives outside the fixture and the test sets it to
// zero first.
int frontPanelSteps = 0;

void countFrontPanelStep()
{
    ++frontPanelSteps;
}

class DornetLoop : public DornetHarness {
protected:
    void SetUp() override
    {
        DornetHarness::SetUp();
        // The lines start as inputs at 0, so an "out" or a 1 read later was written by the reboot
        // commands.
        for (int line : {44, 45, 49, 50}) {
            root_.write("/sys/class/gpio/gpio" + std::to_string(line) + "/direction", "in\n");
            root_.write("/sys/class/gpio/gpio" + std::to_string(line) + "/value", "0\n");
        }
    }

    static std::vector<std::string> rebootLines(const std::string& printed)
    {
        std::vector<std::string> found;
        const std::regex line("Attempting hard reboot of DSP [0-9]+");
        for (std::sregex_iterator at(printed.begin(), printed.end(), line), end; at != end; ++at)
            found.push_back(at->str());
        return found;
    }

    std::string value(int line) { return root_.read("/sys/class/gpio/gpio" + std::to_string(line) + "/value"); }
};

TEST_F(DornetLoop, ServicesRunOnWholeMillisecondsAndThePanelOnEveryPass)
{
    frontPanelSteps = 0;
    DORNET_SetFrontPanelStep(countFrontPanelStep);
    const unsigned long long pausedBefore = PLAT_ClockPausedUs();
    // The third pass reaches 1200 us, counts one tick and drops the odd 200 us. Were they carried
    // over, pass 5, at 2000 us, would show tick 2 instead of 1.
    for (int pass = 1; pass <= 30; ++pass) {
        PLAT_ClockAdvanceUs(400);
        printedBy([] { DORNET_LoopPass(); });
        EXPECT_EQ(MAIN_TickGet(), uint32_t(pass / 3)) << pass;
    }
    EXPECT_EQ(MAIN_TickGet(), 10u);
    EXPECT_EQ(frontPanelSteps, 30);
    // Each pass books a pause of 100 us, which does not move the clock: the microsecond count
    // below stays at 12000.
    EXPECT_EQ(PLAT_ClockPausedUs() - pausedBefore, 30u * 100u);
    EXPECT_EQ(DORNET_MicrosecondCount(), 30u * 400u);
}

TEST_F(DornetLoop, EverySilentDspIsHardRebootedOnceAfterFiveSeconds)
{
    // The limit is exclusive: 5000 ms of silence is still allowed, and the pass at tick 5001
    // reboots.
    std::string printed = passes(5000);
    EXPECT_TRUE(rebootLines(printed).empty());
    printed = passes(1);
    EXPECT_EQ(MAIN_TickGet(), 5001u);
    EXPECT_EQ(rebootLines(printed), (std::vector<std::string>{"Attempting hard reboot of DSP 1",
                                                              "Attempting hard reboot of DSP 2",
                                                              "Attempting hard reboot of DSP 3"}));
    // The command raises 50 and 45 together and then drops only 45, which is why 50 ends at 1 and
    // 45 at 0 below.
    EXPECT_TRUE(contains(printed, "Attempting hard reboot of DSP 2\n(cd /sys/class/gpio/; echo out | tee "
                                  "gpio50/direction gpio45/direction && echo 1 | tee  gpio50/value gpio45/value "
                                  "&& echo 0 > gpio45/value)\n"))
        << printed;
    EXPECT_EQ(value(50), "1\n");
    for (int line : {44, 45, 49}) {
        EXPECT_EQ(value(line), "0\n") << line;
        EXPECT_EQ(root_.read("/sys/class/gpio/gpio" + std::to_string(line) + "/direction"), "out\n");
    }
    // The silence goes on for three more limits, so a reboot that was not remembered as done would
    // be printed again.
    printed = passes(15000);
    EXPECT_TRUE(rebootLines(printed).empty()) << rebootLines(printed).size();
    for (DornetLink dsp : {DORNET_LINK_DSP1, DORNET_LINK_DSP2, DORNET_LINK_DSP3})
        EXPECT_TRUE(DORNET_HardRebootDone(dsp));
}

TEST_F(DornetLoop, ADspThatAnsweredBeforeFiveSecondsIsNeverRebooted)
{
    passes(1000);
    feed(&g_PortSharc2, sim::SimMandolinMessage(3, MANDOLIN_MSG_PING, MANDOLIN_FLAG_REPLY));
    passes(1);
    EXPECT_TRUE(DORNET_LinkUp(DORNET_LINK_DSP2));
    EXPECT_LT(DORNET_LinkSilence(DORNET_LINK_DSP2), 2u);
    // DSP 2 is now silent far beyond 5000 ms, yet one earlier answer is enough to rule out its
    // reboot.
    const std::string printed = passes(19000);
    EXPECT_EQ(rebootLines(printed),
              (std::vector<std::string>{"Attempting hard reboot of DSP 1", "Attempting hard reboot of DSP 3"}));
    EXPECT_FALSE(DORNET_HardRebootDone(DORNET_LINK_DSP2));
    // Silent for 15 s, the link is taken as down again.
    EXPECT_FALSE(DORNET_LinkUp(DORNET_LINK_DSP2));
}

TEST_F(DornetLoop, TheDanteModulesCounterWrapsWhileADspsStaysNever)
{
    EXPECT_EQ(DORNET_LinkSilence(DORNET_LINK_BROOKLYN), MAIN_SILENCE_NEVER);
    // One pass covers 3 ms. Added to the unsigned never value they wrap round to 2, while a DSP's
    // count stops at that value.
    passes(1, 3000);
    EXPECT_EQ(DORNET_LinkSilence(DORNET_LINK_BROOKLYN), 2u);
    EXPECT_EQ(DORNET_LinkSilence(DORNET_LINK_DSP1), MAIN_SILENCE_NEVER);
}

TEST_F(DornetLoop, AClockSetBackHoldsNoService)
{
    passes(10);
    // Waiting for the old time to come round again would hold the ticks at 10 for a whole minute.
    PLAT_ClockAdvanceUs(-60LL * 1000000);
    passes(5);
    // The pass that finds the clock set back counts nothing; the next ones go on.
    EXPECT_EQ(MAIN_TickGet(), 14u);
}

TEST_F(DornetLoop, TheRecoveryModeNeitherPingsNorTimesOutADspYetRebootsIt)
{
    DORNET_SetDedarEvu(true);
    // A reply wait armed on a DSP port stays armed.
    g_PortSharc1.awaitingReply = 1;
    // The 6000 passes below outlast this timeout three times, so a countdown that still ran would
    // change it.
    g_PortSharc1.replyTimeout = 2000;
    feed(&g_PortSharc3, sim::SimMandolinMessage(3, MANDOLIN_MSG_PING, MANDOLIN_FLAG_REPLY));
    const std::string printed = passes(6000);
    for (PortDesc* dsp : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3})
        EXPECT_EQ(dsp->counts.requestsHigh, 0u) << dsp->portIndex;
    EXPECT_EQ(g_PortSharc1.replyTimeout, 2000);
    // DSP 3's message is not taken: its ring keeps it.
    EXPECT_FALSE(RingBuffer_IsEmpty(&g_PortSharc3.mandolinRx));
    // DSP 3 is among them, because a reply left unread in the ring does not count as an answer.
    EXPECT_EQ(rebootLines(printed).size(), 3u);
    EXPECT_TRUE(contains(printed, "Sending Ping directed at Broolyn\n"));
}

TEST_F(DornetLoop, ThePingToTheDanteModuleIsNestedForNodeOne)
{
    // Starting at the highest number shows the wrap: 255 is followed by 1, and 0 is skipped.
    g_PortBrooklyn.sequence = 255;
    std::string printed = passes(1);
    EXPECT_TRUE(contains(printed, "Sending Ping directed at Broolyn\n"));
    Bytes first;
    // The port takes its queues in turn, so the frame may need more than one pass to leave.
    for (int i = 0; i < 3 && first.empty(); ++i) {
        printedBy([] { DORNET_LoopPass(); });
        first = drain(&g_PortBrooklyn);
    }
    ASSERT_GE(first.size(), 16u + 16u);
    // The frame's MANDOLIN message: numbered 255, and the next one 1.
    const uint8_t* message = first.data() + 16;
    EXPECT_EQ(message[1], 255);
    EXPECT_EQ(g_PortBrooklyn.sequence, 1);
    EXPECT_EQ(MANDOLIN_NextSequence(&g_PortBrooklyn), 1);
}

} // namespace

namespace {

struct DornetLoopSent {
    uint32_t tick;
    uint32_t portType;
    size_t bytes;
};

// The loop passed only when it says it is next due, against the same loop
// passed every millisecond: the pings and the hard reboots of the silent links
// go out at the same ticks.
class DornetLoopDue : public DornetLoop {
protected:
    // Draining in a fixed port order lets the records of two runs be compared one by one; an idle
    // port adds no record.
    static void takeSent(std::vector<DornetLoopSent>* sent)
    {
        for (PortDesc* port : {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3}) {
            Bytes bytes = drain(port);
            if (!bytes.empty())
                sent->push_back(DornetLoopSent{MAIN_TickGet(), port->portType, bytes.size()});
        }
    }

    // Runs the loop for runMs of simulated time from a fresh start. The caller compares absolute
    // ticks, so no port, loop or health state may carry over from the previous run.
    std::vector<DornetLoopSent> run(int runMs, bool whenDue, int* passCount, std::string* printed)
    {
        initPorts();
        DORNET_LoopInit();
        DORNET_HEALTH_Init();
        std::vector<DornetLoopSent> sent;
        *passCount = 0;
        *printed = printedBy([&] {
            for (int ms = 0; ms < runMs; ++*passCount) {
                // The step is the shortest of the due time, the idle wait and the time left, so
                // both runs end exactly at runMs.
                int step = whenDue ? std::min(std::min(DORNET_NextDueMs(), int(MAIN_IDLE_WAIT_MS)), runMs - ms) : 1;
                PLAT_ClockAdvanceUs(1000LL * step);
                ms += step;
                DORNET_LoopPass();
                takeSent(&sent);
            }
        });
        return sent;
    }
};

TEST_F(DornetLoopDue, PassesAtTheDueTimesSendAndRebootAsPassesEveryMillisecond)
{
    // With a panel step set the loop is due at once every time, and the second run would skip
    // nothing.
    DORNET_SetFrontPanelStep(nullptr);
    const int runMs = 20000;
    int everyPasses = 0;
    int duePasses = 0;
    std::string everyPrinted;
    std::string duePrinted;
    const std::vector<DornetLoopSent> every = run(runMs, false, &everyPasses, &everyPrinted);
    const std::vector<DornetLoopSent> due = run(runMs, true, &duePasses, &duePrinted);
    ASSERT_GE(every.size(), 10u);
    // The Dante module's port alternates its two queues pass by pass, so its
    // frame may leave one pass sooner or later, as the queues' turn falls.
    ASSERT_EQ(due.size(), every.size());
    // The types are compared apart, since a frame one pass early or late could change places with
    // another port's record.
    for (uint32_t type : {MANDOLIN_PORT_BROOKLYN, MANDOLIN_PORT_SHARC}) {
        std::vector<DornetLoopSent> one;
        std::vector<DornetLoopSent> other;
        std::copy_if(due.begin(), due.end(), std::back_inserter(one), [type](auto& s) { return s.portType == type; });
        std::copy_if(every.begin(), every.end(), std::back_inserter(other),
                     [type](auto& s) { return s.portType == type; });
        ASSERT_EQ(one.size(), other.size()) << type;
        // The allowance is added on either side, never subtracted, so the unsigned ticks cannot
        // wrap below 0. Against tick 1000, the Dante port may show 999 to 1001, a DSP port only
        // 1000.
        const uint32_t turn = type == MANDOLIN_PORT_BROOKLYN ? 1 : 0;
        for (size_t i = 0; i < one.size(); ++i) {
            EXPECT_EQ(one[i].bytes, other[i].bytes) << type << " " << i;
            EXPECT_LE(one[i].tick, other[i].tick + turn) << type << " " << i;
            EXPECT_GE(one[i].tick + turn, other[i].tick) << type << " " << i;
        }
    }
    EXPECT_EQ(rebootLines(duePrinted), rebootLines(everyPrinted));
    EXPECT_EQ(rebootLines(duePrinted).size(), 3u);
    // Fewer than 2000 passes for 20000 ms means an average step above 10 ms.
    EXPECT_LT(duePasses, runMs / 10);
}

TEST_F(DornetLoopDue, APanelOrDeliveredBytesAreDueAtOnce)
{
    DORNET_SetFrontPanelStep(nullptr);
    passes(100);
    EXPECT_GT(DORNET_NextDueMs(), int(MAIN_DUE_NOW));
    // Keys, encoder and drawing go by the millisecond tick.
    DORNET_SetFrontPanelStep(countFrontPanelStep);
    EXPECT_EQ(DORNET_NextDueMs(), int(MAIN_DUE_NOW));
    DORNET_SetFrontPanelStep(nullptr);
    // A single byte, far short of a whole message, already makes the loop due.
    feed(&g_PortBrooklyn, Bytes{0});
    EXPECT_EQ(DORNET_NextDueMs(), int(MAIN_DUE_NOW));
}

} // namespace
