#include "governor/ButtonManager.h"

#include "governor/FrontPanelLeds.h"
#include "governor/Gpio.h"
#include "governor/MainLoop.h"
#include "governor/MandolinParams.h"
#include "governor/ParamStore.h"

#include <cstdio>
#include <unistd.h>

namespace {

struct BmButton {
    void (*handler)(int event);
    int pressCount;
    int reading;
    int previous;
    int gpio;
    int state;
    // The watch on the line's value file, or -1. A released button waits on
    // it instead of being read every tick.
    int watch;
    // The line has no edge file that takes both edges, so that its changes
    // may never show on the watch: it is read every tick.
    bool unwatchable;
    // Released, steady and read while watched: no change since can be missed.
    bool resting;
};

const uint32_t bm_inputSourceNumber = 1;

const BmButton bm_buttonsAtStart[BM_BUTTON_COUNT] = {
    {BM_Btn0Event, 0, 0, 0, 59, BM_STATE_STARTUP, -1, false, false},
    {handleTestButton, 0, 0, 0, 55, BM_STATE_STARTUP, -1, false, false}};

BmButton bm_buttons[BM_BUTTON_COUNT] = {bm_buttonsAtStart[0], bm_buttonsAtStart[1]};
bool bm_testMode = false;
int bm_untilTickMs = BM_FIRST_TICK_MS;
// A watch has seen a line change since the last reading.
bool bm_lineChanged = false;

bool bm_Read(const BmButton& button, int* reading)
{
    int value = 0;
    if (GPIO_ReadSysfsValue(button.gpio, &value) != 0)
        return false;
    *reading = value == 1 ? 1 : 0;
    return true;
}

void bm_Report(int index, const BmButton& button, const char* what)
{
    std::printf("\t\t\tBTN%d(ID:%d) %s\n", index, button.gpio, what);
}

// A recognised press goes to the button's handler as the state that names it.
void bm_Fire(int index, BmButton& button, const char* what, int next)
{
    bm_Report(index, button, what);
    button.handler(button.state);
    button.state = next;
}

void bm_Step(int index, BmButton& button)
{
    const bool pressed = button.reading == 1;
    switch (button.state) {
    case BM_STATE_IDLE:
        if (pressed) {
            bm_Report(index, button, "Pressed");
            button.pressCount = 0;
            button.state = BM_STATE_HELD;
        }
        break;
    case BM_STATE_STARTUP:
        bm_Report(index, button, pressed ? "Startup Pressed" : "Startup Not Pressed");
        button.state = pressed ? BM_STATE_HELD_SINCE_STARTUP : BM_STATE_IDLE;
        break;
    case BM_STATE_HELD_SINCE_STARTUP:
    case BM_STATE_HELD:
        if (!pressed) {
            button.state = BM_STATE_SHORT_PRESS;
        } else if (++button.pressCount > BM_LONG_PRESS_COUNT) {
            button.state =
                button.state == BM_STATE_HELD_SINCE_STARTUP ? BM_STATE_STARTUP_LONG_PRESS : BM_STATE_LONG_PRESS;
        }
        break;
    case BM_STATE_STARTUP_LONG_PRESS:
        bm_Fire(index, button, "Startup Long Press...", BM_STATE_WAIT_RELEASE);
        break;
    case BM_STATE_LONG_PRESS:
        bm_Fire(index, button, "Long Press", BM_STATE_WAIT_RELEASE);
        break;
    case BM_STATE_SHORT_PRESS:
        bm_Fire(index, button, "Short Press", BM_STATE_IDLE);
        break;
    case BM_STATE_WAIT_RELEASE:
        if (!pressed) {
            bm_Report(index, button, "Released");
            button.state = BM_STATE_IDLE;
        }
        break;
    default:
        std::printf("Error, unknown button %d state=%d", index, button.state);
        break;
    }
}

// After a reading: whether the button may wait for its line. A released
// button that is not yet watched starts its watch now and is read once more
// under it, since the line may have changed after this reading.
void bm_Rest(BmButton& button, bool steady)
{
    const bool released = steady && button.state == BM_STATE_IDLE && button.reading == 0;
    button.resting = released && button.watch >= 0;
    if (!released || button.watch >= 0 || button.unwatchable)
        return;
    bool edges = false;
    button.watch = GPIO_WatchSysfsValue(button.gpio, &edges);
    if (button.watch >= 0 && !edges) {
        close(button.watch);
        button.watch = -1;
    }
    button.unwatchable = button.watch < 0;
}

} // namespace

void BM_Init(void)
{
    for (int index = 0; index < BM_BUTTON_COUNT; ++index) {
        if (bm_buttons[index].watch >= 0)
            close(bm_buttons[index].watch);
        bm_buttons[index] = bm_buttonsAtStart[index];
    }
    bm_testMode = false;
    bm_untilTickMs = BM_FIRST_TICK_MS;
    bm_lineChanged = false;
    LM_Init();
}

void BM_ProcessMSec(int elapsedMs)
{
    bm_untilTickMs -= elapsedMs;
    if (bm_untilTickMs > 0)
        return;
    // The overshoot is carried, so that uneven loop ticks keep the 20 ms
    // marks; one step per call, so a long stall does not replay what it missed.
    bm_untilTickMs += BM_TICK_MS;
    if (bm_untilTickMs <= 0)
        bm_untilTickMs = BM_TICK_MS;
    BM_ButtonEvent();
    LM_ProcessMSec();
}

void BM_ButtonEvent(void)
{
    if (bm_testMode)
        return;
    // The readings below come after every change the watches have seen.
    bm_lineChanged = false;
    for (int index = 0; index < BM_BUTTON_COUNT; ++index) {
        BmButton& button = bm_buttons[index];
        if (!bm_Read(button, &button.reading)) {
            button.resting = false;
            continue;
        }
        const bool steady = button.reading == button.previous;
        button.previous = button.reading;
        if (steady)
            bm_Step(index, button);
        bm_Rest(button, steady);
    }
}

void BM_PutInTestMode(int on)
{
    std::printf("BM_PutInTestMode: mode=%s\n", on ? "In Test Mode" : "Not in Test Mode");
    bm_testMode = on != 0;
}

uint32_t BM_GetButtonStates(void)
{
    uint32_t states = 0;
    for (int index = 0; index < BM_BUTTON_COUNT; ++index) {
        int reading = 0;
        if (bm_Read(bm_buttons[index], &reading) && reading)
            states |= 1u << index;
    }
    return states;
}

void BM_Btn0Event(int event)
{
    if (event != BM_STATE_SHORT_PRESS)
        return;
    uint32_t value = PRM_StepTargetParameter(PRM_TARGET_SNAPSHOT, bm_inputSourceNumber, 1);
    if (value == 0 || value == 5)
        value = 1;
    if (!PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, bm_inputSourceNumber, value))
        return;
    MANDOLIN_SendSetApplicationParameter(nullptr, PRM_TARGET_SNAPSHOT, &bm_inputSourceNumber, &value, 1, true);
}

int BM_NextDueMs(void)
{
    bool resting = !bm_testMode && !bm_lineChanged && LM_Settled();
    for (int index = 0; index < BM_BUTTON_COUNT && resting; ++index)
        resting = bm_buttons[index].resting;
    // Resting, the ticks come with the passes other services ask for.
    return resting ? int(MAIN_DUE_NEVER) : MAIN_DueAfter(bm_untilTickMs);
}

int BM_Watches(int* descriptors, int room)
{
    int count = 0;
    for (int index = 0; index < BM_BUTTON_COUNT && count < room; ++index) {
        if (bm_buttons[index].watch >= 0)
            descriptors[count++] = bm_buttons[index].watch;
    }
    return count;
}

void BM_WatchSeen(int watch)
{
    for (BmButton& button : bm_buttons) {
        if (button.watch != watch)
            continue;
        // The watch ends with the change and starts anew once the button
        // rests: a watch on a file that was removed and made again would
        // never see the new file change.
        close(watch);
        button.watch = -1;
        button.resting = false;
        bm_lineChanged = true;
    }
}
