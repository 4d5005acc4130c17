#pragma once

// The six front-panel LEDs: a table of what each should show, brought to the
// sysfs LED and GPIO files when it changes. The manufacturing tests can take
// the LEDs over and drive them directly.

enum {
    LM_LED_NETWORK_STATUS = 0,
    LM_LED_INPUT_NETWORK = 1,
    LM_LED_INPUT_ANALOG = 2,
    LM_LED_INPUT_AES_EBU = 3,
    LM_LED_FUNCTION = 4,
    LM_LED_TEST = 5,
    LM_LED_COUNT = 6
};

// Trigger indices; green and red apply to the two two-colour LEDs.
enum {
    LM_TRIGGER_NONE = 0,
    LM_TRIGGER_HEARTBEAT = 1,
    LM_TRIGGER_GREEN = 2,
    LM_TRIGGER_RED = 3,
    LM_TRIGGER_COUNT = 5
};

// Every LED off and unchanged, test mode off.
void LM_Init(void);
void LM_ProcessMSec(void);
// True while a step would write nothing: the table shows what the parameters
// ask, and every LED what the table holds (or the tests hold the LEDs).
bool LM_Settled(void);
void LM_SetLED(int index, int mode, int trigger);
void LM_PutInTestMode(int on);
// In test mode only: applies an LED at once. Returns 1 when applied.
int LM_TestSetLED(int index, int mode, int trigger);
// In test mode only, for the test LED (index 5): its mode and the level of
// its green line (gpio103). Returns 1 when read.
int LM_TestGetLED(int index, int* mode, int* colour);
// Applies one LED to the hardware. Returns 1, or 0 when a file does not open.
int FPLED_gpio_set_value(int index, int mode, int trigger);
