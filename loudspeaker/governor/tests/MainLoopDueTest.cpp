#include "governor/ButtonManager.h"
#include "governor/ChannelHealth.h"
#include "governor/MainWake.h"
#include "governor/TiltManager.h"
#include "governor/tests/PortHarness.h"

#include <map>
#include <poll.h>
#include <vector>

namespace {

struct Sent {
    uint32_t tick;
    uint32_t portType;
    uint32_t bytes;
};

// The loop driven at the times its services say they are next due, against
// the same loop passed every millisecond: what leaves the governor must leave
// at the same ticks. The Dante module's link alternates its two queues pass by
// pass, so a frame there may leave one pass sooner or later than with a pass
// every millisecond, as the queues' turn falls.
class MainLoopDueTest : public PortHarness {
protected:
    static const int healthStartMs = 1111;
    static const int spokeAtMs = 3333;

    void TearDown() override
    {
        MAIN_WakeClose();
        PortHarness::TearDown();
    }

    static void restart()
    {
        printedBy([] {
            DEBUGLOG_Init();
            MAIN_LoopInit();
            HEALTH_Init();
            TILTMGR_Init();
            BM_Init();
            MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        });
    }

    // Takes what each link would send after a pass, as "tick port bytes".
    static void takeSent(std::vector<Sent>* sent)
    {
        // The health timers start, and the DSP speaks once more, at ticks of
        // their own, so that they come due apart from the other services'.
        if (MAIN_TickGet() == healthStartMs)
            HEALTH_Init();
        if (MAIN_TickGet() == spokeAtMs)
            MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        static uint8_t bytes[8192];
        for (PortDesc* port : {&g_PortBrooklyn, PORTDESC_DspPort(0)}) {
            uint32_t count = PORTDESC_TxBufferTake(port, bytes, sizeof bytes);
            if (count > 0)
                sent->push_back(Sent{MAIN_TickGet(), port->portType, count});
        }
    }

    // Every millisecond: what was sent, by tick.
    static std::vector<Sent> everyMillisecond(int runMs)
    {
        restart();
        std::vector<Sent> sent;
        printedBy([&] {
            for (int ms = 0; ms < runMs; ++ms) {
                PLAT_ClockAdvanceUs(1000);
                MAIN_LoopPass();
                takeSent(&sent);
            }
        });
        return sent;
    }

    // Only when the loop says something is due; the number of passes taken.
    static std::vector<Sent> whenDue(int runMs, int* passes)
    {
        restart();
        std::vector<Sent> sent;
        *passes = 0;
        printedBy([&] {
            for (int ms = 0; ms < runMs;) {
                int due = MAIN_NextDueMs();
                if (due > MAIN_IDLE_WAIT_MS)
                    due = MAIN_IDLE_WAIT_MS;
                due = due < runMs - ms ? due : runMs - ms;
                // Input comes when it comes; the loop is woken for it.
                for (int at : {healthStartMs, spokeAtMs}) {
                    if (ms < at && ms + due > at)
                        due = at - ms;
                }
                PLAT_ClockAdvanceUs(1000LL * due);
                ms += due;
                MAIN_LoopPass();
                takeSent(&sent);
                ++*passes;
            }
        });
        return sent;
    }
};

TEST_F(MainLoopDueTest, PassesAtTheDueTimesSendWhatEveryMillisecondSendsAtTheSameTicks)
{
    const int runMs = 40000;
    std::vector<Sent> reference = everyMillisecond(runMs);
    int passes = 0;
    std::vector<Sent> due = whenDue(runMs, &passes);
    ASSERT_GE(reference.size(), 10u);
    ASSERT_EQ(due.size(), reference.size());
    for (size_t i = 0; i < due.size(); ++i) {
        EXPECT_EQ(due[i].portType, reference[i].portType) << i;
        EXPECT_EQ(due[i].bytes, reference[i].bytes) << i;
        uint32_t turn = due[i].portType == MANDOLIN_PORT_BROOKLYN ? 1 : 0;
        EXPECT_LE(due[i].tick, reference[i].tick + turn) << i;
        EXPECT_GE(due[i].tick + turn, reference[i].tick) << i;
    }
    // The buttons keep their 20 ms marks; little else needs a pass.
    EXPECT_LT(passes, runMs / 10);
    EXPECT_GE(passes, runMs / 20);
}

TEST_F(MainLoopDueTest, EachServiceCountdownIsDueWhenItRunsOut)
{
    struct Row {
        int64_t remaining;
        int due;
    };
    const Row rows[] = {{-5, MAIN_DUE_NOW}, {0, MAIN_DUE_NOW}, {1, MAIN_DUE_NOW}, {2, 2}, {20, 20},
                        {int64_t(1) << 40, MAIN_DUE_NEVER}};
    for (const Row& row : rows)
        EXPECT_EQ(MAIN_DueAfter(row.remaining), row.due) << row.remaining;
}

TEST_F(MainLoopDueTest, DeliveredBytesWakeTheLoopAndAreDueAtOnce)
{
    restart();
    MAIN_WakeOpen();
    struct pollfd event = {MAIN_WakeDescriptor(), POLLIN, 0};
    ASSERT_GE(event.fd, 0);
    printedBy([] {
        PLAT_ClockAdvanceUs(1000);
        MAIN_LoopPass();
    });
    EXPECT_EQ(poll(&event, 1, 0), 0);

    const uint8_t byte = 0;
    ASSERT_EQ(PORTDESC_RxDeliver(&g_PortBrooklyn, &byte, 1), 1);
    EXPECT_EQ(poll(&event, 1, 0), 1);
    EXPECT_EQ(MAIN_NextDueMs(), MAIN_DUE_NOW);
    // The pass takes the bytes and the signal: the next wait blocks again.
    printedBy([] { MAIN_LoopPass(); });
    EXPECT_EQ(poll(&event, 1, 0), 0);

    // A message queued by another thread wakes the loop too.
    MAIN_WakeSignal();
    EXPECT_EQ(poll(&event, 1, 0), 1);
}

} // namespace
