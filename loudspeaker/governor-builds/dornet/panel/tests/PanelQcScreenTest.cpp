/*
 * Drives the panel's QC screen through DORNET_LoopPass(): a TEST request is fed to the Dante
 * module's port, steps and presses go in at the front, and labels, bar, pixels and replies are
 * checked. The fixture's run() sits under the other helpers; it moves the clock a millisecond at a
 * time and keeps what the port sends in taken_. answers() parses and empties that store, so a test
 * sees a reply once. throughTheChecks() expects a screen freshly started by askQc() and leaves it
 * on the border question.
 */
#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include "governor-builds/dornet/DornetDispatch.h"
#include "governor-builds/dornet/panel/PanelPage.h"
#include "governor/CMWrapPort.h"
#include "governor/MandolinSend.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"
#include "sim/loudspeaker/SimFrames.h"

#include <algorithm>
#include <cstdlib>

// The QC screen as the factory's TEST request starts it and the operator
// works it with the encoder and its switch.

namespace {

typedef std::vector<uint32_t> QcWords;

const uint64_t qc_client = 0x0102030405060708ull;

class PanelQcScreen : public PanelHarness {
protected:
    void SetUp() override
    {
        PanelHarness::SetUp();
        DORNET_SetLinkUp(DORNET_LINK_BROOKLYN, true);
        // The panel's start has shown its first screen.
        run(5);
    }
    void TearDown() override
    {
        // The hooks and the receive context are globals that outlive the fixture, so they are put
        // back here to keep one test's state from reaching the next.
        DORNET_SetQcTestHooks(nullptr);
        g_CMWrapRxContext = CMWrapRxContext{};
        PanelHarness::TearDown();
    }

    QCTestScreen& qc() { return manager().qcTest; }
    static std::string text(const GuiObject* object) { return UI_LabelText(object); }
    std::string lines() { return text(qc().Line(1)) + "|" + text(qc().Line(2)) + "|" + text(qc().Line(3)); }

    // The TEST request from the Dante module's client.
    void askQc()
    {
        // The sequence 0x42 and the word 128 come back in the reply: answers() checks the
        // sequence, and the expected payloads start with 0x80, which is 128.
        feed(&g_PortBrooklyn, sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, qc_client,
                                                  sim::SimMandolinMessage(0x42, MANDOLIN_MSG_TEST, 0, {128})));
        run(3);
    }

    // The TEST answers the Dante module has been sent since the last look.
    std::vector<QcWords> answers()
    {
        // The link takes what is queued on the passes that follow.
        run(20);
        Bytes sent;
        // Swapping with an empty buffer takes the bytes and clears taken_ in one step. A second
        // call therefore returns only what was sent after the first, which the checks for no
        // further answer rely on.
        sent.swap(taken_);
        std::vector<QcWords> found;
        int bad = 0;
        for (const Bytes& bytes : sim::SimCMWrapMessages(sent, &bad)) {
            QcWords payload(MANDOLIN_MAX_PAYLOAD_WORDS + 1);
            MandolinMsg message{};
            const uint8_t* at = bytes.data();
            uint16_t remaining = uint16_t(bytes.size());
            if (MANDOLIN_ParseBuffer(&at, &remaining, &message, payload.data()) == 0)
                continue;
            // Other traffic on the port is passed over. The payload buffer has room for the
            // longest message, so the copy stops at the length this message states.
            if (message.id == MANDOLIN_MSG_TEST && (message.flags & MANDOLIN_FLAG_REPLY)) {
                EXPECT_EQ(message.sequence, 0x42);
                found.emplace_back(payload.begin(), payload.begin() + message.length);
            }
        }
        return found;
    }

    // Milliseconds of passes, what the Dante module's link takes kept.
    void run(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            PLAT_ClockAdvanceUs(1000);
            printedBy([] { DORNET_LoopPass(); });
            Bytes more = drain(&g_PortBrooklyn);
            taken_.insert(taken_.end(), more.begin(), more.end());
            // Nobody replies for the module here, so the wait is cleared by hand after each pass;
            // otherwise a message wanting a reply could hold back those queued behind it.
            g_PortBrooklyn.awaitingReply = 0;
        }
    }
    void turn(int steps)
    {
        // Single steps, not one record of several, with 2 ms of passes after each: turn(-10) feeds
        // ten records of -1 and takes 20 ms.
        for (int i = 0; i < std::abs(steps); ++i) {
            ASSERT_TRUE(front().turn(steps < 0 ? -1 : 1));
            run(2);
        }
    }
    // A click is taken once the double-click window has passed.
    void click()
    {
        ASSERT_TRUE(front().press(true));
        run(60);
        ASSERT_TRUE(front().press(false));
        run(200);
    }
    // The extra 20 ms carry the passes beyond the end of the pause, so the next check is already
    // open when this returns.
    void pause() { run(QCTestScreen::PAUSE_MS + 20); }

    // Every pixel of the panel's outermost rows and columns.
    testing::AssertionResult whiteBorder()
    {
        // 0xFFFF is white in 16-bit colour. Both loops visit the corners, and the first pixel of
        // another colour ends the search and is named in the failure.
        for (int x = 0; x < 128; ++x)
            for (int y : {0, 159})
                if (pixel(x, y) != 0xFFFF)
                    return testing::AssertionFailure() << "(" << x << ", " << y << ") is " << pixel(x, y);
        for (int y = 0; y < 160; ++y)
            for (int x : {0, 127})
                if (pixel(x, y) != 0xFFFF)
                    return testing::AssertionFailure() << "(" << x << ", " << y << ") is " << pixel(x, y);
        return testing::AssertionSuccess();
    }

    // The three checks passed, the border question on the panel.
    void throughTheChecks()
    {
        // The order is the screen's own: ten steps of -1, ten of +1, then ten clicks. Each group
        // needs its pause, because input during a pause is not counted and the next check would
        // fall short.
        turn(-10);
        pause();
        turn(10);
        pause();
        for (int i = 0; i < 10; ++i)
            click();
        pause();
        ASSERT_EQ(qc().CurrentState(), QCTestScreen::BORDER);
    }

    Bytes taken_;
};

TEST_F(PanelQcScreen, TheRequestShowsTheScreenWithoutAnAnswerAndAWrongTurnEndsTheTest)
{
    askQc();
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_QC_TEST);
    EXPECT_TRUE(answers().empty());
    EXPECT_EQ(lines(), "Turn scroll wheel|CCW 10 times|0 / 10");
    EXPECT_EQ(text(qc().Heading()), "QC Test");

    // Nine steps stop one short of passing, so the opposite step that follows meets a check still
    // open.
    for (int step = 1; step <= 9; ++step) {
        turn(-1);
        EXPECT_EQ(UI_BarValue(qc().Progress()), step * 10);
    }
    EXPECT_EQ(lines(), "Turn scroll wheel|CCW 1 times|9 / 10");
    turn(1);
    EXPECT_EQ(lines(), "ERROR|Incorrect action|");
    // The expected answers read as 0x80, an overall 0 for a pass or 1 for a failure, a count, and
    // that many pairs of check and result. Here one pair says that check 1 ended with 2, the wrong
    // action.
    EXPECT_EQ(answers(), (std::vector<QcWords>{{0x80, 1, 1, 1, 2}}));

    // The end ignores the encoder and goes home after 5 s.
    turn(-3);
    click();
    EXPECT_EQ(qc().CurrentState(), QCTestScreen::WRONG_ACTION);
    // About 288 ms have gone since the end: 2 for the wrong step, 20 in answers(), 6 for three
    // steps and 260 for the click. This wait stops some 312 ms before HOME_MS, and the next one
    // passes it by about 388.
    run(QCTestScreen::HOME_MS - 600);
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_QC_TEST);
    run(700);
    EXPECT_NE(manager().GetCurrentId(), SCREEN_QC_TEST);
    EXPECT_TRUE(answers().empty()) << "one answer per request";
}

TEST_F(PanelQcScreen, TwentySecondsWithoutInputTimeTheCheckOut)
{
    askQc();
    turn(-4);
    // The four steps take only 8 ms, so the 100 ms margin holds whether the limit is counted from
    // the screen's start or from the last step.
    run(QCTestScreen::CHECK_MS - 100);
    EXPECT_EQ(qc().CurrentState(), QCTestScreen::CCW);
    run(200);
    EXPECT_EQ(lines(), "ERROR|Timed out|");
    // Same shape as for a wrong action, but the result of check 1 is 3, the timeout. The four good
    // steps leave no trace in the answer.
    EXPECT_EQ(answers(), (std::vector<QcWords>{{0x80, 1, 1, 1, 3}}));
}

TEST_F(PanelQcScreen, AFullPassAnsweredYesPassesAndNoFailsTheBorder)
{
    // Both rows run in one fixture, so the second also shows that a new request starts the test
    // afresh after the first has gone home.
    const struct {
        bool yes;
        QcWords answer;
    } table[] = {
        {true, {0x80, 0, 4, 1, 1, 2, 1, 3, 1, 4, 1}},
        {false, {0x80, 1, 4, 1, 1, 2, 1, 3, 1, 4, 2}},
    };
    bool first = true;
    for (const auto& c : table) {
        askQc();
        throughTheChecks();
        EXPECT_EQ(lines(), "Do you see a|white border on|the screen?");
        EXPECT_TRUE(qc().Yes()->state->flags & GUI_OBJ_VISIBLE);
        if (first) {
            EXPECT_EQ(GuiScreen_GetFocused(qc().Page()), qc().No()) << "the first question starts on No";
        }
        first = false;
        // Only the first opening is checked to start on No, so later rows look at the focus and
        // turn only if needed: -1 leads to Yes, +1 to No.
        if (c.yes && GuiScreen_GetFocused(qc().Page()) != qc().Yes())
            turn(-1);
        if (!c.yes && GuiScreen_GetFocused(qc().Page()) != qc().No())
            turn(1);
        // Three passed checks have sent nothing yet; the single answer waits for the border
        // question and then lists all four results.
        EXPECT_TRUE(answers().empty());
        click();
        EXPECT_EQ(lines(), "TEST|COMPLETE|");
        EXPECT_EQ(answers(), std::vector<QcWords>{c.answer});
        run(QCTestScreen::HOME_MS + 100);
        EXPECT_NE(manager().GetCurrentId(), SCREEN_QC_TEST);
    }
}

TEST_F(PanelQcScreen, StepsDuringThePausesCountForNothingAndTheBarClimbsInTens)
{
    askQc();
    turn(-10);
    EXPECT_EQ(qc().CurrentState(), QCTestScreen::CCW_PASSED);
    EXPECT_EQ(UI_BarValue(qc().Progress()), 100);
    // These inputs and the last counted step take about 266 ms of passes, so PAUSE_MS has to be
    // longer than that for the state checked below to hold.
    turn(1);
    turn(-1);
    click();
    EXPECT_EQ(qc().CurrentState(), QCTestScreen::CCW_PASSED);
    EXPECT_EQ(lines(), "Turn scroll wheel|CCW 0 times|10 / 10");
    pause();
    EXPECT_EQ(qc().CurrentState(), QCTestScreen::CW);
    EXPECT_EQ(UI_BarValue(qc().Progress()), 0);
    EXPECT_EQ(lines(), "Turn scroll wheel|CW 10 times|0 / 10");
    for (int step = 1; step <= 10; ++step) {
        turn(1);
        EXPECT_EQ(UI_BarValue(qc().Progress()), step * 10);
    }
    pause();
    EXPECT_EQ(lines(), "Press scroll wheel|button 10 times|0 / 10");
    click();
    EXPECT_EQ(lines(), "Press scroll wheel|button 9 times|1 / 10");
}

TEST_F(PanelQcScreen, WithoutAStoredRequestTheEndSendsNothing)
{
    // Switching by hand shows the same screen with no request behind it. The wrong turn still ends
    // the test on the panel, but there is nobody to answer.
    manager().SwitchTo(SCREEN_QC_TEST);
    run(3);
    turn(1);
    EXPECT_EQ(lines(), "ERROR|Incorrect action|");
    EXPECT_TRUE(answers().empty());
}

TEST_F(PanelQcScreen, TheBorderQuestionAndTheEndAsPictures)
{
    askQc();
    throughTheChecks();
    run(20);
    EXPECT_TRUE(whiteBorder());
    // The heading in its large font and the three lines, whole, in white.
    EXPECT_LE(textWidth("QC Test", 34), 120);
    EXPECT_GT(textWidth("QC Test", 34), textWidth("QC Test", 6));
    EXPECT_TRUE(inked(4, 3, 120, 22, 0xFFFF)) << "heading";
    // The boxes start at rows 47, 69 and 91, and columns 4 to 123 keep them clear of the white
    // border.
    for (int line = 0; line < 3; ++line)
        EXPECT_TRUE(inked(4, 47 + 22 * line, 120, 22, 0xFFFF)) << "line " << line + 1;
    EXPECT_LE(textWidth("white border on", 6), 120);
    EXPECT_EQ(GuiScreen_GetFocused(qc().Page()), qc().No());
    // The focused button is drawn in a colour the other does not show.
    const auto yes = colours(qc().Yes()->x, qc().Yes()->y, qc().Yes()->width, qc().Yes()->height);
    const auto no = colours(qc().No()->x, qc().No()->y, qc().No()->width, qc().No()->height);
    EXPECT_TRUE(yes.count(0xFFFF)) << "Yes in white";
    EXPECT_FALSE(no.count(0xFFFF));
    // Comparing the two sets of colours leaves the focus colour itself open: one colour in No's
    // area that is absent from Yes's is enough.
    EXPECT_TRUE(std::any_of(no.begin(), no.end(), [&](const auto& colour) { return !yes.count(colour.first); }));
    savePicture("qc-border-question");

    // The focus is still on No, so this click gives the failing answer, yet the closing text is
    // the same as after Yes.
    click();
    run(20);
    EXPECT_TRUE(whiteBorder());
    EXPECT_EQ(lines(), "TEST|COMPLETE|");
    EXPECT_FALSE(qc().Yes()->state->flags & GUI_OBJ_VISIBLE);
    savePicture("qc-test-complete");
}

} // namespace
