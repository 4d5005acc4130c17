#pragma once

#include <cstdint>

// The two service buttons, read from their sysfs GPIO value files, and the
// tick that serves them and the front-panel LEDs.

enum {
    BM_BUTTON_COUNT = 2,
    BM_TICK_MS = 20,
    BM_FIRST_TICK_MS = 100,
    // Readings held beyond this count make a long press (about 3 s).
    BM_LONG_PRESS_COUNT = 149
};

enum BmState {
    BM_STATE_IDLE = 0,
    BM_STATE_STARTUP = 1,
    BM_STATE_HELD_SINCE_STARTUP = 2,
    BM_STATE_HELD = 3,
    BM_STATE_STARTUP_LONG_PRESS = 4,
    BM_STATE_LONG_PRESS = 5,
    BM_STATE_SHORT_PRESS = 6,
    BM_STATE_WAIT_RELEASE = 7
};

// Both buttons in their start-up state, the first tick 100 ms away, test
// mode off, and the LED table at its start.
void BM_Init(void);
// Every 20 ms (the first after 100 ms): the button step, then the LED step.
void BM_ProcessMSec(int elapsedMs);
// The next 20 ms mark; never while both buttons are released and watched and
// the LEDs show what they should, until a watch sees a line change.
int BM_NextDueMs(void);
// The buttons' line watches, at most `room`, for the loop to wait on.
int BM_Watches(int* descriptors, int room);
// A readable watch has seen its line change: the buttons are read at the
// next mark, and the watch, which this closes, starts again at rest.
void BM_WatchSeen(int watch);
void BM_ButtonEvent(void);
void BM_PutInTestMode(int on);
// Bit 0: button 0 reads pressed now; bit 1: button 1 does.
uint32_t BM_GetButtonStates(void);
// Button 0's events: a short press steps the input source.
void BM_Btn0Event(int event);
// Button 1's events: a long press held from start-up loads the factory
// defaults.
void handleTestButton(int event);
