/*
 * Keeps a table of the mode and trigger wanted for each LED and writes an LED to sysfs when its
 * entry is marked changed. Each LM_ProcessMSec step first lets the parameters overwrite the
 * entries they govern, then hands the changed ones to FPLED_gpio_set_value. LM_SetLED edits the
 * same table, so what it sets on an LED the parameters govern lasts only until a step where they
 * ask otherwise. Test mode holds back the table's writes but not its updates, and leaving it marks
 * every entry changed so that the next step restores the panel.
 */
#include "governor/FrontPanelLeds.h"

#include "governor/Gpio.h"
#include "governor/Main.h"
#include "governor/ParamStore.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <cstring>

namespace {

// Mode 1 lights the LED and any other value writes brightness 0; changed means the entry still has
// to be written out.
struct LmLed {
    int mode;
    int trigger;
    bool changed;
};

const char* const lm_names[LM_LED_COUNT] = {
    "fp-green_nred-network_status", "fp-orange-input_network", "fp-orange-input_analog",
    "fp-orange-input_aes_ebu",      "fp-orange-function",      "fp-green_nred-test"};

// The two two-colour LEDs never receive these texts: FPLED_gpio_set_value turns their green and
// red into GPIO writes.
const char* const lm_triggers[LM_TRIGGER_COUNT] = {"none", "heartbeat", "GREEN=1", "RED=0", "none"};

enum {
    LM_GPIO_NETWORK_STATUS = 50,
    LM_GPIO_TEST_RED = 102,
    LM_GPIO_TEST_GREEN = 103
};

// The input source parameter (of the current state) and the governor's
// network-status setting.
const uint32_t lm_inputSourceNumber = 1;
const uint32_t lm_networkStatusNumber = 13;

LmLed lm_leds[LM_LED_COUNT];
bool lm_testMode = false;

int lm_WriteFile(const char* path, const char* text, size_t count)
{
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "w");
    if (!file) {
        MAIN_FileUnlock();
        return 0;
    }
    size_t written = std::fwrite(text, 1, count, file);
    // Buffered text may reach the file only at the close, so a refused write can first show here
    // and both results count.
    int closed = std::fclose(file);
    MAIN_FileUnlock();
    return written == count && closed == 0 ? 1 : 0;
}

int lm_WriteGpio(int gpio, const char* text, size_t count)
{
    char path[64];
    std::snprintf(path, sizeof path, "/sys/class/gpio/gpio%d/value", gpio);
    return lm_WriteFile(path, text, count);
}

// The test LED's two lines take the digit and its terminating NUL.
int lm_WriteGpioDigit(int gpio, int level)
{
    const char text[2] = {char('0' + level), '\0'};
    return lm_WriteGpio(gpio, text, sizeof text);
}

int lm_WriteLedFile(int index, const char* file, const char* text)
{
    char path[128];
    std::snprintf(path, sizeof path, "/sys/class/leds/%s/%s", lm_names[index], file);
    return lm_WriteFile(path, text, std::strlen(text));
}

// The test LED takes a colour from a pulse on that colour's line, after the
// other line is cleared.
int lm_TestLedColour(int steady, int pulsed)
{
    // The first failed write ends the sequence. For red, gpio103 goes to 0, then gpio102 to 1 and
    // back to 0.
    return lm_WriteGpioDigit(steady, 0) && lm_WriteGpioDigit(pulsed, 1) && lm_WriteGpioDigit(pulsed, 0);
}

void lm_Want(int index, int mode, int trigger)
{
    LmLed& led = lm_leds[index];
    // The parameters repeat their wish at every step, so an equal one must not mark the entry. A
    // mark already set stays until the entry is written.
    if (led.mode == mode && led.trigger == trigger)
        return;
    led.mode = mode;
    led.trigger = trigger;
    led.changed = true;
}

// The input LED that shows a source, or -1 for a source that leaves the
// input LEDs as they are.
int lm_InputLit(uint32_t source)
{
    switch (source) {
    case 1:
        return LM_LED_INPUT_ANALOG;
    case 2:
    case 3:
        return LM_LED_INPUT_AES_EBU;
    case 4:
        return LM_LED_INPUT_NETWORK;
    default:
        return -1;
    }
}

// What the parameters ask of an LED, or false for an LED they leave as it is:
// the input LEDs show the input source, the network-status LED the network.
bool lm_Asked(int index, int* mode, int* trigger)
{
    if (index == LM_LED_NETWORK_STATUS) {
        *mode = 1;
        *trigger = PRM_GetTargetParameter(PRM_TARGET_GLOBAL, lm_networkStatusNumber) != 0 ? LM_TRIGGER_GREEN
                                                                                         : LM_TRIGGER_RED;
        return true;
    }
    if (index != LM_LED_INPUT_NETWORK && index != LM_LED_INPUT_ANALOG && index != LM_LED_INPUT_AES_EBU)
        return false;
    // Source 3 gives index 3, so AES/EBU gets mode 1 and the other two mode 0. An unknown source
    // gives -1, and the false result below keeps the caller from using the mode 0 set here.
    const int lit = lm_InputLit(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, lm_inputSourceNumber));
    *mode = index == lit ? 1 : 0;
    *trigger = LM_TRIGGER_NONE;
    return lit >= 0;
}

bool lm_ValidIndex(int index)
{
    return index >= 0 && index < LM_LED_COUNT;
}

} // namespace

// Writes nothing to the hardware: an LED is first written once a wish differs from these values or
// test mode is switched.
void LM_Init(void)
{
    for (int index = 0; index < LM_LED_COUNT; ++index)
        lm_leds[index] = LmLed{0, LM_TRIGGER_NONE, false};
    lm_testMode = false;
}

void LM_ProcessMSec(void)
{
    for (int index = 0; index < LM_LED_COUNT; ++index) {
        int mode;
        int trigger;
        if (lm_Asked(index, &mode, &trigger))
            lm_Want(index, mode, trigger);
    }
    // Checked after the table is updated, so changes made during a test keep their marks and go
    // out later.
    if (lm_testMode)
        return;
    for (int index = 0; index < LM_LED_COUNT; ++index) {
        LmLed& led = lm_leds[index];
        if (!led.changed)
            continue;
        FPLED_gpio_set_value(index, led.mode, led.trigger);
        led.changed = false;
    }
}

bool LM_Settled(void)
{
    if (lm_testMode)
        return true;
    for (int index = 0; index < LM_LED_COUNT; ++index) {
        const LmLed& led = lm_leds[index];
        int mode;
        int trigger;
        // Asks the parameters again, because one may have changed since the last step without
        // having reached the table.
        if (led.changed || (lm_Asked(index, &mode, &trigger) && (led.mode != mode || led.trigger != trigger)))
            return false;
    }
    return true;
}

void LM_SetLED(int index, int mode, int trigger)
{
    if (lm_ValidIndex(index))
        lm_Want(index, mode, trigger);
}

void LM_PutInTestMode(int on)
{
    std::printf("LM_PutInTestMode: mode = %s\n", on ? "In Test Mode" : "Not in Test Mode");
    lm_testMode = on != 0;
    // Going in blanks the LEDs directly and leaves the table alone, so the wanted state survives
    // the test.
    for (int index = 0; index < LM_LED_COUNT; ++index) {
        if (lm_testMode)
            FPLED_gpio_set_value(index, 0, LM_TRIGGER_NONE);
        else
            lm_leds[index].changed = true;
    }
}

int LM_TestSetLED(int index, int mode, int trigger)
{
    if (!lm_testMode || !lm_ValidIndex(index))
        return 0;
    return FPLED_gpio_set_value(index, mode, trigger);
}

int LM_TestGetLED(int index, int* mode, int* colour)
{
    if (!lm_testMode || index != LM_LED_TEST)
        return 0;
    int level = 0;
    if (GPIO_ReadSysfsValue(LM_GPIO_TEST_GREEN, &level) != 0)
        return 0;
    *mode = lm_leds[index].mode;
    *colour = level ? 1 : 0;
    return 1;
}

int FPLED_gpio_set_value(int index, int mode, int trigger)
{
    if (!lm_ValidIndex(index))
        return 0;
    // Stays 1 for a two-colour LED whose trigger is neither green nor red: its colour lines are
    // left alone and only the brightness is written.
    int applied = 1;
    if (index == LM_LED_NETWORK_STATUS) {
        if (trigger == LM_TRIGGER_GREEN) {
            applied = lm_WriteGpio(LM_GPIO_NETWORK_STATUS, "1", 1);
        } else if (trigger == LM_TRIGGER_RED) {
            std::printf("FPLED_gpio_set_value: TEST_LED to RED\n");
            applied = lm_WriteGpio(LM_GPIO_NETWORK_STATUS, "0", 1);
        }
    } else if (index == LM_LED_TEST) {
        if (trigger == LM_TRIGGER_RED)
            applied = lm_TestLedColour(LM_GPIO_TEST_GREEN, LM_GPIO_TEST_RED);
        else if (trigger == LM_TRIGGER_GREEN)
            applied = lm_TestLedColour(LM_GPIO_TEST_RED, LM_GPIO_TEST_GREEN);
    } else {
        // An index outside the table falls back to "none", which keeps the array access in range.
        int known = trigger >= 0 && trigger < LM_TRIGGER_COUNT ? trigger : LM_TRIGGER_NONE;
        applied = lm_WriteLedFile(index, "trigger", lm_triggers[known]);
    }
    if (!applied)
        return 0;
    // Written after the trigger, since Linux turns an LED off when its trigger is removed.
    return lm_WriteLedFile(index, "brightness", mode == 1 ? "1" : "0");
}
