/*
 * Runs the tests that finish within one call. The dispatcher picks a test by its id, takes the
 * parameters from the shared test state and builds the answer words: the id, then for some tests a
 * parameter or a reading, and for those with a verdict the result. The button and LED tests work
 * through the test modes of the managers, which can stay on between calls until a request turns
 * them off.
 */
#include "governor/ManufacturingTest.h"

#include "governor/ButtonManager.h"
#include "governor/FrontPanelLeds.h"
#include "governor/IrdaManager.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "mandolin/MandolinIds.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

const char mht_rtcName[] = "m41t00";

enum {
    MHT_BUTTONS_TEST_OFF = 0,
    MHT_BUTTONS_TEST_ON = 1,
    // This mask is a command to leave test mode, so it does not light any LED.
    MHT_LEDS_TEST_OFF = 0xFF,
    MHT_BYTE_MASK = 0xFF
};

int32_t mht_Kernel(void)
{
    // Either of the two kernel builds that the boards ship with.
    if (mht_kernel_checkVersion("3.8.4", "Buildroot 2013.02", "gcc version 4.7.2", "Jul 12 15:46:38"))
        return MHT_RESULT_PASS;
    // Differs from the first set only in the build date and time.
    if (mht_kernel_checkVersion("3.8.4", "Buildroot 2013.02", "gcc version 4.7.2", "Jun 21 09:48:42"))
        return MHT_RESULT_PASS;
    return MHT_RESULT_FAIL;
}

int32_t mht_Rtc(void)
{
    char name[MHT_LINE_BYTES] = "";
    // The name read must be part of the expected one, not the other way round: "m41t" would pass,
    // "m41t00 x" would not.
    int read = mht_getFirstLineFromSystemCall("cat /sys/class/rtc/rtc0/name", name, sizeof name);
    std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_RTC: rtc enabled %s\n", name);
    // No name at all is no RTC, though the empty text is part of any other.
    if (!read || name[0] == '\0' || !std::strstr(mht_rtcName, name)) {
        std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_RTC: %s does not match %s\n", name, mht_rtcName);
        return MHT_RESULT_FAIL;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Only the success of the reading counts; the time itself is not judged.
    int result = MAIN_ReadRTC(&year, &month, &day, &hour, &minute, &second);
    std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_RTC: reading time result %d, time hour=%d\n", result, hour);
    return result ? MHT_RESULT_PASS : MHT_RESULT_FAIL;
}

uint32_t mht_Buttons(uint32_t mode)
{
    // Modes 0 and 1 switch the button and LED managers together and report no buttons. Any other
    // mode, such as 2, reads the buttons.
    if (mode == MHT_BUTTONS_TEST_OFF || mode == MHT_BUTTONS_TEST_ON) {
        BM_PutInTestMode(int(mode));
        LM_PutInTestMode(int(mode));
        return 0;
    }
    uint32_t buttons = BM_GetButtonStates();
    // Shows the reading on the unit as well: the LED is lit green while any button bit is set.
    LM_TestSetLED(LM_LED_TEST, buttons ? 1 : 0, LM_TRIGGER_GREEN);
    std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_READ_FP_BUTTONS:Read = %2.2x\n", buttons);
    return buttons;
}

// Bit n of each mask belongs to LED n. On/off 0x05 with colours 0x01 lights LED 0 green and LED 2
// red and turns the others off.
void mht_Leds(uint32_t onOff, uint32_t colours)
{
    onOff &= MHT_BYTE_MASK;
    colours &= MHT_BYTE_MASK;
    std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_SET_FP_LEDS: OnOff Mask=%2.2x color mask=%2.2x\n", onOff,
                colours);
    if (onOff == MHT_LEDS_TEST_OFF) {
        LM_PutInTestMode(0);
        return;
    }
    LM_PutInTestMode(1);
    // LEDs whose bit is 0 are set too, so nothing remains of an earlier pattern. Test mode stays
    // on afterwards to hold this one.
    for (int index = 0; index < LM_LED_COUNT; ++index) {
        int on = (onOff >> index) & 1;
        int green = (colours >> index) & 1;
        LM_TestSetLED(index, on, green ? LM_TRIGGER_GREEN : LM_TRIGGER_RED);
    }
}

// The status LED's colour as read back: 1 green, 0 red; -1 unreadable.
int mht_StatusRead(void)
{
    int mode = 0;
    int colour = 0;
    return LM_TestGetLED(LM_LED_TEST, &mode, &colour) ? colour : -1;
}

// Sets green, red and green again and expects to read 1, 0, 1. A colour stuck at 1 fails the
// second reading, one stuck at 0 the first, and an unreadable LED gives -1, which matches neither.
int32_t mht_StatusLed(void)
{
    LM_PutInTestMode(1);
    LM_TestSetLED(LM_LED_TEST, 1, LM_TRIGGER_GREEN);
    int first = mht_StatusRead();
    std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_SET_FP_STATUSLED: Set 1, Read %d\n", first);
    LM_TestSetLED(LM_LED_TEST, 0, LM_TRIGGER_RED);
    int second = mht_StatusRead();
    std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_SET_FP_STATUSLED: Set 0, Read %d\n", second);
    LM_TestSetLED(LM_LED_TEST, 1, LM_TRIGGER_GREEN);
    int third = mht_StatusRead();
    std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_SET_FP_STATUSLED: Set 1, Read %d\n", third);
    // Test mode ends here whatever was read, also when an earlier request had turned it on.
    LM_PutInTestMode(0);
    return first == 1 && second == 0 && third == 1 ? MHT_RESULT_PASS : MHT_RESULT_FAIL;
}

int32_t mht_DspComms(uint32_t first)
{
    // This build drives one DSP: the second's link never comes up.
    bool dsp1 = MAIN_LinkAnswered(MANDOLIN_PORT_SHARC);
    bool dsp2 = false;
    std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_DSP_COMMS:DSP1 = %s, DSP2 = %s\n", dsp1 ? "PASS" : "FAIL",
                dsp2 ? "PASS" : "FAIL");
    // A nonzero parameter asks for DSP 1 and zero for DSP 2, which therefore fails in this build.
    return (first != 0 ? dsp1 : dsp2) ? MHT_RESULT_PASS : MHT_RESULT_FAIL;
}

// Passes when the node of a first disk exists, so a storage device has to be plugged in; nothing
// is read from it.
int32_t mht_UsbHost(void)
{
    struct stat info;
    return PLAT_Stat("/dev/sda", &info) == 0 ? MHT_RESULT_PASS : MHT_RESULT_FAIL;
}

int32_t mht_IrdaInternal(uint32_t port)
{
    int pass = IRDAMGR_TestPortRegister(int(port));
    std::printf("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_IRDAINTERNAL: Test Port %s\n", pass ? "PASS" : "FAIL");
    return pass ? MHT_RESULT_PASS : MHT_RESULT_FAIL;
}

} // namespace

// Returns the number of words written, at most three, and sets the result in every case. The
// kernel test gives id and result, 2 words; the DSP test with parameter 1 gives id, 1 and result,
// 3 words.
uint32_t mht_RunQuickTest(uint32_t testId, uint32_t* words, int32_t* result)
{
    const uint32_t* parameters = mht_state.parameters;
    uint32_t count = 0;
    words[count++] = testId;
    switch (testId) {
    case MHT_TESTID_GOVN_KERNEL:
        *result = mht_Kernel();
        break;
    case MHT_TESTID_GOVN_RTC:
        *result = mht_Rtc();
        break;
    case MHT_TESTID_GOVN_READ_FP_BUTTONS: {
        uint32_t buttons = mht_Buttons(parameters[0]);
        *result = MHT_RESULT_PASS;
        // The reading takes the place of the result word, so this case returns before the common
        // end.
        words[count++] = parameters[0];
        words[count++] = buttons;
        return count;
    }
    case MHT_TESTID_GOVN_SET_FP_LEDS:
        mht_Leds(parameters[0], parameters[1]);
        *result = MHT_RESULT_PASS;
        // The answer is the id alone; the result is handed back only through the pointer.
        return count;
    case MHT_TESTID_GOVN_SET_FP_STATUS:
        *result = mht_StatusLed();
        break;
    case MHT_TESTID_GOVN_DSP_COMMS:
        *result = mht_DspComms(parameters[0]);
        words[count++] = parameters[0];
        break;
    case MHT_TESTID_GOVN_USB_HOST:
        *result = mht_UsbHost();
        break;
    case MHT_TESTID_GOVN_IRDAINTERNAL:
        *result = mht_IrdaInternal(parameters[0]);
        words[count++] = parameters[0];
        break;
    default:
        // The board parts that need no check of their own.
        *result = MHT_RESULT_PASS;
        break;
    }
    words[count++] = uint32_t(*result);
    return count;
}
