/*
 * Leads an operator through a test of the scroll wheel and the display and reports the outcome to
 * the client that asked. The encoder handlers feed a state machine: turn one way, turn the other,
 * press, then answer a question about a white border. Step counts right actions and Wrong ends the
 * test, while UpdateEv moves on after a pause, ends a check that takes too long and finally goes
 * home. A request has to be stored through SetReplyContext before the test ends, or SendResult
 * sends nothing.
 */
#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/gui/GuiDraw.h"
#include "governor-builds/dornet/panel/DisplayManager.h"
#include "governor-builds/dornet/panel/Panel.h"
#include "governor/CMWrapPort.h"
#include "governor/Main.h"

#include <cstdio>

namespace {

const uint8_t uiqc_headingFont = 34, uiqc_lineFont = 6;
const uint8_t uiqc_centred = GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE;
// Capacity 31 and the terminator.
const uint32_t uiqc_lineBytes = 32;
const uint32_t uiqc_buttonInit = 0x10050F;
const uint32_t uiqc_shownWhole = 1000;
const uint16_t uiqc_right = 127, uiqc_bottom = 159;
const GuiColor uiqc_white = 0xFFFF;
const int uiqc_checks = 4;

// The screen whose page the framework's callbacks serve: the manager makes
// one at a time.
QCTestScreen* uiqc_screen = nullptr;

// The page's onInit callback. The buttons serve only the border question, so they stay hidden
// until UpdateEv reaches BORDER.
void uiqc_HideButtons(void)
{
    if (!uiqc_screen)
        return;
    GuiObject_Show(uiqc_screen->Yes(), false);
    GuiObject_Show(uiqc_screen->No(), false);
}

// The border the operator is asked about, round the whole panel, drawn
// again with every object so that no redraw leaves a gap in it.
uint8_t uiqc_DrawBorder(GuiMessage* message)
{
    if (message->id != GUI_MSG_DRAW)
        return 0;
    // Each line starts where the last one ended; 127 and 159 are the last column and row of a 128
    // by 160 page.
    Gui_MoveTo(0, 0);
    Gui_LineTo(0, uiqc_bottom, 1, uiqc_white);
    Gui_LineTo(uiqc_right, uiqc_bottom, 1, uiqc_white);
    Gui_LineTo(uiqc_right, 0, 1, uiqc_white);
    Gui_LineTo(0, 0, 1, uiqc_white);
    return 0;
}

// This group and the two below steer UpdateEv. BORDER is in none of them, so it waits for the
// operator's answer without a time limit.
bool uiqc_Running(int state)
{
    return state == QCTestScreen::CCW || state == QCTestScreen::CW || state == QCTestScreen::PRESS;
}

bool uiqc_Pause(int state)
{
    return state == QCTestScreen::CCW_PASSED || state == QCTestScreen::CW_PASSED
           || state == QCTestScreen::PRESS_PASSED;
}

bool uiqc_Ended(int state)
{
    return state == QCTestScreen::COMPLETE || state == QCTestScreen::WRONG_ACTION || state == QCTestScreen::TIMED_OUT;
}

} // namespace

QCTestScreen::QCTestScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    // The callbacks are plain functions without a screen argument and find it through this
    // pointer, so it is set before Bind takes them.
    uiqc_screen = this;
    heading_ = pageRecords_.Label(4, 3, 120, 22, uiqc_headingFont, uiqc_centred, "QC Test");
    for (int n = 0; n < 3; ++n)
        lines_[n] = pageRecords_.Label(4, uint16_t(47 + 22 * n), 120, 22, uiqc_lineFont, uiqc_centred, "",
                                       uiqc_lineBytes);
    yes_ = MakeButton(&yesRecord_, "Yes", 4);
    no_ = MakeButton(&noRecord_, "No", 64);
    progress_ = pageRecords_.Bar(4, 145, 120, 13);
    page_ = pageRecords_.Bind(uiqc_HideButtons);
    page_->onObjectMsg = uiqc_DrawBorder;
}

GuiObject* QCTestScreen::MakeButton(Button* record, const char* caption, uint16_t x)
{
    std::snprintf(record->text, sizeof record->text, "%s", caption);
    record->props = GuiTextProps{0, uiqc_centred};
    record->button = GuiButton{GuiText{record->text, sizeof record->text, uiqc_lineFont, &record->props,
                                       uiqc_shownWhole, 0},
                               nullptr, nullptr, &record->pressed, nullptr};
    record->state = GuiObjectState{Gui_InitialState(uiqc_buttonInit), nullptr};
    record->object = GuiObject{x,       113,     60,      22,      0, nullptr, &record->button, &GuiKind_Button,
                               nullptr, nullptr, nullptr, uiqc_buttonInit, nullptr, &record->state};
    // The button's parts live in the screen, as a page's records have no place for them; Add only
    // lists the object.
    pageRecords_.Add(&record->object);
    return &record->object;
}

// A new request replaces one that is still waiting for its answer.
void QCTestScreen::SetReplyContext(const MandolinContext* request)
{
    if (!request || !request->message)
        return;
    reply_.context = *request;
    reply_.message = *request->message;
    // Only the request's header is kept: its payload is gone by the time the
    // answer leaves.
    reply_.message.payload = nullptr;
    reply_.message.length = 0;
    // The copied context still points at the caller's message, so it is turned to the copy held
    // here.
    reply_.context.message = &reply_.message;
    reply_.client[0] = g_CMWrapRxContext.address1;
    reply_.client[1] = g_CMWrapRxContext.address2;
    replyHeld_ = true;
}

void QCTestScreen::SendResult()
{
    if (!replyHeld_)
        return;
    const int results[uiqc_checks] = {ccwResult_, cwResult_, pressResult_, borderResult_};
    // The words are RESULT_WORD, 0 if all passed or else 1, the number of pairs, then a check
    // number and its result per pair. If CCW passed and CW went wrong, RESULT_WORD is followed by
    // 1, 2, 1, PASSED, 2, WRONG: 7 words.
    uint32_t words[3 + 2 * uiqc_checks] = {RESULT_WORD, 0, 0};
    uint32_t n = 0;
    bool allPassed = true;
    for (int check = 0; check < uiqc_checks; ++check) {
        // A check not done counts as not passed, yet it gets no pair.
        allPassed = allPassed && results[check] == PASSED;
        if (results[check] == NOT_DONE)
            continue;
        words[3 + 2 * n] = uint32_t(check + 1);
        words[4 + 2 * n] = uint32_t(results[check]);
        ++n;
    }
    words[1] = allPassed ? 0 : 1;
    words[2] = n;
    // The answer goes to the client that asked, whoever spoke since.
    const CMWrapRxContext kept = g_CMWrapRxContext;
    g_CMWrapRxContext.address1 = reply_.client[0];
    g_CMWrapRxContext.address2 = reply_.client[1];
    MANDOLIN_SendReplyData(&reply_.context, words, 3 + 2 * n);
    // Put back so that code still dealing with the latest message finds its own sender.
    g_CMWrapRxContext = kept;
    replyHeld_ = false;
}

void QCTestScreen::Show()
{
    char second[uiqc_lineBytes];
    char third[uiqc_lineBytes];
    const int left = STEPS - count_;
    std::snprintf(third, sizeof third, "%d / %d", count_, int(STEPS));
    const char* first = "";
    switch (state_) {
    case CCW:
    case CCW_PASSED:
        first = "Turn scroll wheel";
        std::snprintf(second, sizeof second, "CCW %d times", left);
        break;
    case CW:
    case CW_PASSED:
        first = "Turn scroll wheel";
        std::snprintf(second, sizeof second, "CW %d times", left);
        break;
    case PRESS:
    case PRESS_PASSED:
        first = "Press scroll wheel";
        std::snprintf(second, sizeof second, "button %d times", left);
        break;
    case BORDER:
        first = "Do you see a";
        std::snprintf(second, sizeof second, "white border on");
        std::snprintf(third, sizeof third, "the screen?");
        break;
    case COMPLETE:
        first = "TEST";
        std::snprintf(second, sizeof second, "COMPLETE");
        third[0] = '\0';
        break;
    default:
        first = "ERROR";
        std::snprintf(second, sizeof second, "%s", state_ == WRONG_ACTION ? "Incorrect action" : "Timed out");
        third[0] = '\0';
        break;
    }
    GuiObject_SetText(lines_[0], first);
    GuiObject_SetText(lines_[1], second);
    GuiObject_SetText(lines_[2], third);
    // Ten steps fill the bar: after three it stands at 30 and the text asks for 7 more.
    GuiProgressBar_SetValue(progress_, uint8_t(count_ * 10));
    if (state_ == COMPLETE) {
        GuiObject_Show(yes_, false);
        GuiObject_Show(no_, false);
        GuiScreen_Invalidate(page_, true);
    }
}

void QCTestScreen::Enter(int newState)
{
    if (newState == state_)
        return;
    // Leaving a running check sets its result from the new state. From a pause there is no running
    // result, and the one Step wrote stays.
    if (int* result = RunningResult())
        *result = newState == TIMED_OUT ? TIMEOUT : newState == WRONG_ACTION ? WRONG : PASSED;
    state_ = newState;
    stateTime_ = MAIN_TickGet();
    // A pause keeps the count, so the finished total stays on the screen until the next check.
    if (!uiqc_Pause(newState))
        count_ = 0;
    if (uiqc_Ended(newState))
        SendResult();
    Show();
}

int* QCTestScreen::RunningResult()
{
    switch (state_) {
    case CCW:
        return &ccwResult_;
    case CW:
        return &cwResult_;
    case PRESS:
        return &pressResult_;
    default:
        return nullptr;
    }
}

// The caller writes the check's result first, because SendResult reads all four here.
void QCTestScreen::Ended(int endState)
{
    state_ = endState;
    stateTime_ = MAIN_TickGet();
    count_ = 0;
    SendResult();
    Show();
}

void QCTestScreen::Wrong(int* result)
{
    *result = WRONG;
    Ended(WRONG_ACTION);
}

// A step of the running check; its tenth passes it.
void QCTestScreen::Step(int* result, int passedState)
{
    // stateTime_ moves only on the last step, so CHECK_MS limits the whole check and not the gap
    // between two steps.
    if (++count_ == STEPS) {
        *result = PASSED;
        state_ = passedState;
        stateTime_ = MAIN_TickGet();
    }
    Show();
}

// Counts as a counter-clockwise step. Pauses and end states fall to the default, so one click too
// many right after a passed check is not a wrong action.
void QCTestScreen::EncoderDecEv()
{
    switch (state_) {
    case CCW:
        Step(&ccwResult_, CCW_PASSED);
        break;
    case CW:
        Wrong(&cwResult_);
        break;
    case PRESS:
        Wrong(&pressResult_);
        break;
    case BORDER:
        GuiScreen_FocusPrevious(page_);
        break;
    default:
        break;
    }
}

void QCTestScreen::EncoderIncEv()
{
    switch (state_) {
    case CCW:
        Wrong(&ccwResult_);
        break;
    case CW:
        Step(&cwResult_, CW_PASSED);
        break;
    case PRESS:
        Wrong(&pressResult_);
        break;
    case BORDER:
        GuiScreen_FocusNext(page_, false);
        break;
    default:
        break;
    }
}

void QCTestScreen::EncoderSWEv()
{
    switch (state_) {
    case CCW:
        Wrong(&ccwResult_);
        break;
    case CW:
        Wrong(&cwResult_);
        break;
    case PRESS:
        Step(&pressResult_, PRESS_PASSED);
        break;
    case BORDER:
        // Any focus but Yes counts as WRONG. The test still ends as COMPLETE, and the No shows
        // only in the answer: after three passes, words[1] is 1 and four pairs go out.
        borderResult_ = Focused(pageRecords_, yes_) ? PASSED : WRONG;
        Ended(COMPLETE);
        break;
    default:
        break;
    }
}

void QCTestScreen::UpdateEv()
{
    // The unsigned difference holds across a wrap of the tick: from 0xFFFFFFF0 to 0x10 it gives
    // 32.
    const uint32_t since = MAIN_TickGet() - stateTime_;
    if (uiqc_Pause(state_)) {
        if (since > PAUSE_MS) {
            // Adding 1 relies on the order of the states: each passed state must be followed
            // directly by the next check, and PRESS_PASSED by BORDER.
            Enter(state_ + 1);
            if (state_ == BORDER) {
                GuiObject_Show(yes_, true);
                GuiObject_Show(no_, true);
            }
        }
    } else if (uiqc_Running(state_)) {
        // RunningResult cannot return null inside, as uiqc_Running accepts the same three states.
        if (since > CHECK_MS) {
            *RunningResult() = TIMEOUT;
            Ended(TIMED_OUT);
        }
    } else if (uiqc_Ended(state_) && since > HOME_MS) {
        UI_GoHome();
    }
}

void QCTestScreen::EnterEv()
{
    if (state_ != CCW) {
        state_ = CCW;
        stateTime_ = MAIN_TickGet();
        count_ = 0;
        Show();
    }
    UI_RequestWake();
    // Without this, SendResult would report an earlier run's results for checks not reached this
    // time. A stored request is left alone, so one that came before the screen was entered still
    // gets its answer.
    ccwResult_ = cwResult_ = pressResult_ = borderResult_ = NOT_DONE;
}
