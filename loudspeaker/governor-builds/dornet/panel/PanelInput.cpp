#include "governor-builds/dornet/panel/PanelInput.h"

#include "governor-builds/dornet/DornetBoard.h"
#include "governor-builds/dornet/gui/GuiPictureFiles.h"
#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/panel/PanelScreens.h"
#include "governor/Gpio.h"
#include "governor/Main.h"
#include "platform/PlatClock.h"
#include "platform/PlatDevice.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

const char UI_KEYS_DEVICE[] = "/dev/input/by-path/platform-gpio-keys.12-event";
const char UI_ENCODER_DEVICE[] = "/dev/input/by-path/platform-rotary.11-event";

namespace {

const uint32_t ui_clickLimitMs = 175;
const uint32_t ui_longPressLimitMs = 5000;
const uint32_t ui_settleMs = 300;
const uint32_t ui_lockOutMs = 5000;
const int ui_doubleClick = 2;
const uint32_t ui_overrideBit = 0x1, ui_preset0Bit = 0x1, ui_preset1Bit = 0x2;

enum { UI_KEYS, UI_ENCODER, UI_DEVICES };
int ui_devices[UI_DEVICES] = {-1, -1};
EncoderSwitchRecord ui_switch;
const ContactGroup ui_overrideAtLoad = {0, 0, CONTACT_IDLE, UI_ContactCallbackOverride};
const ContactGroup ui_presetAtLoad = {0, 0, CONTACT_IDLE, GPIO_SetPresetInput};
ContactGroup ui_overrideGroup = ui_overrideAtLoad;
ContactGroup ui_presetGroup = ui_presetAtLoad;
void (*ui_screenshotAction)(void) = nullptr;

void ui_Close(int which)
{
    if (ui_devices[which] >= 0)
        PLAT_Close(ui_devices[which]);
    ui_devices[which] = -1;
}

void ui_Advance(ContactGroup& group, uint32_t now)
{
    switch (group.state) {
    case CONTACT_IDLE:
        group.state = CONTACT_SETTLING;
        group.time = now;
        break;
    case CONTACT_SETTLING:
        group.time = now;
        break;
    case CONTACT_REPORTED:
        group.state = CONTACT_CHANGED_IN_LOCKOUT;
        break;
    default:
        break;
    }
}

void ui_Serve(ContactGroup& group, uint32_t now)
{
    const uint32_t since = now - group.time;
    if (group.state == CONTACT_SETTLING && since > ui_settleMs) {
        group.callback(group.mask);
        group.state = CONTACT_REPORTED;
        group.time = now;
    } else if (group.state == CONTACT_REPORTED && since > ui_lockOutMs) {
        group.state = CONTACT_IDLE;
    } else if (group.state == CONTACT_CHANGED_IN_LOCKOUT && since > ui_lockOutMs) {
        // The time stays: the next serve ends the lock-out.
        group.callback(group.mask);
        group.state = CONTACT_REPORTED;
    }
}

void ui_SetBit(ContactGroup& group, uint32_t bit, bool active, uint32_t now)
{
    group.mask = active ? group.mask | bit : group.mask & ~bit;
    ui_Advance(group, now);
}

void ui_Release(ScreenManager* manager, bool displayOn, uint32_t now)
{
    if (!ui_switch.pending || !ui_switch.down)
        return;
    ui_switch.down = false;
    const uint32_t held = now - ui_switch.pressTime;
    if (held > ui_longPressLimitMs) {
        ui_switch = EncoderSwitchRecord{};
    } else if (held <= ui_clickLimitMs) {
        // A short press completes its click once the click window has passed,
        // unless a second press comes first.
        if (ui_switch.clicks == ui_doubleClick) {
            UI_SaveScreenshot();
            ui_switch = EncoderSwitchRecord{};
        }
    } else {
        if (ui_switch.clicks == 1) {
            if (displayOn)
                manager->EncoderSW();
        } else {
            UI_SaveScreenshot();
        }
        ui_switch = EncoderSwitchRecord{};
    }
}

// 1 when the record counts as activity.
int ui_KeyRecord(const UiInputRecord& record, ScreenManager* manager, bool displayOn, uint32_t now)
{
    if (record.type != UI_EV_KEY)
        return 0;
    const bool active = record.value != 0;
    switch (record.code) {
    case UI_KEY_ENTER:
        if (!active) {
            ui_Release(manager, displayOn, now);
            return 1;
        }
        // Auto-repeat comes while the switch is down.
        if (!ui_switch.down) {
            ++ui_switch.clicks;
            ui_switch.pending = true;
            ui_switch.down = true;
            ui_switch.pressTime = now;
        }
        return 0;
    case UI_KEY_F1:
        ui_SetBit(ui_overrideGroup, ui_overrideBit, active, now);
        return 0;
    case UI_KEY_F2:
        ui_SetBit(ui_presetGroup, ui_preset0Bit, active, now);
        return 0;
    case UI_KEY_F3:
        ui_SetBit(ui_presetGroup, ui_preset1Bit, active, now);
        return 0;
    default:
        return 0;
    }
}

int ui_EncoderRecord(const UiInputRecord& record, ScreenManager* manager, bool displayOn)
{
    if (record.type != UI_EV_REL || record.code != UI_REL_X || (record.value != -1 && record.value != 1))
        return 0;
    if (displayOn) {
        if (record.value < 0)
            manager->EncoderDec();
        else
            manager->EncoderInc();
    }
    return 1;
}

// Every whole record of one read; a read of less than one record, or one
// that failed, brings nothing.
template <typename Handle>
int ui_ReadRecords(int descriptor, Handle handle)
{
    uint8_t bytes[UI_INPUT_READ_BYTES];
    const ssize_t got = read(descriptor, bytes, sizeof bytes);
    if (got < UI_INPUT_RECORD_BYTES)
        return 0;
    int result = 0;
    for (ssize_t at = 0; at + UI_INPUT_RECORD_BYTES <= got; at += UI_INPUT_RECORD_BYTES)
        result |= handle(UI_ParseInputRecord(bytes + at));
    return result;
}

bool ui_PinActive(int bank, int pin)
{
    return GPIO_BankPinRead(bank, pin) == 0;
}

} // namespace

UiInputRecord UI_ParseInputRecord(const uint8_t bytes[UI_INPUT_RECORD_BYTES])
{
    return UiInputRecord{gui_Le32(bytes), gui_Le32(bytes + 4), uint16_t(gui_Le16(bytes + 8)),
                         uint16_t(gui_Le16(bytes + 10)), int32_t(gui_Le32(bytes + 12))};
}

const EncoderSwitchRecord* UI_SwitchRecord(void)
{
    return &ui_switch;
}

const ContactGroup* UI_OverrideGroup(void)
{
    return &ui_overrideGroup;
}

const ContactGroup* UI_PresetGroup(void)
{
    return &ui_presetGroup;
}

void UI_UseInputDescriptors(int keys, int encoder)
{
    ui_Close(UI_KEYS);
    ui_Close(UI_ENCODER);
    ui_devices[UI_KEYS] = keys;
    ui_devices[UI_ENCODER] = encoder;
    ui_switch = EncoderSwitchRecord{};
}

void UI_ContactCallbackOverride(uint32_t mask)
{
    GPIO_SetOverrideInput(mask != 0);
}

void UI_SetScreenshotAction(void (*action)(void))
{
    ui_screenshotAction = action;
}

void UI_SaveScreenshot(void)
{
    if (ui_screenshotAction)
        ui_screenshotAction();
    else
        UI_WriteScreenshot();
}

int UI_OpenInputDevices(void)
{
    ui_Close(UI_KEYS);
    ui_Close(UI_ENCODER);
    ui_overrideGroup = ui_overrideAtLoad;
    ui_presetGroup = ui_presetAtLoad;
    // Reads follow the poll only, so the devices never block.
    ui_devices[UI_KEYS] = PLAT_Open(UI_KEYS_DEVICE, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (ui_devices[UI_KEYS] < 0)
        return 1;
    ui_devices[UI_ENCODER] = PLAT_Open(UI_ENCODER_DEVICE, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (ui_devices[UI_ENCODER] < 0)
        return 1;
    const bool override = ui_PinActive(DORNET_OVERRIDE_BANK, DORNET_OVERRIDE_PIN);
    const bool preset0 = ui_PinActive(DORNET_PRESET0_BANK, DORNET_PRESET0_PIN);
    const bool preset1 = ui_PinActive(DORNET_PRESET1_BANK, DORNET_PRESET1_PIN);
    GPIO_SetOverrideInput(override);
    std::printf("PIN STATES: O=%d, P0=%d, P1=%d\n", int(override), int(preset0), int(preset1));
    ui_switch = EncoderSwitchRecord{};
    return 0;
}

int UI_ReadInputEvents(ScreenManager* manager, int displayOn)
{
    struct pollfd polled[UI_DEVICES];
    int which[UI_DEVICES];
    unsigned count = 0;
    for (int device = 0; device < UI_DEVICES; ++device) {
        if (ui_devices[device] < 0)
            continue;
        polled[count] = pollfd{ui_devices[device], POLLIN, 0};
        which[count++] = device;
    }
    if (count)
        PLAT_ClockPoll(polled, count, 0);
    const uint32_t now = MAIN_TickGet();
    const bool on = displayOn != 0;

    if (ui_switch.pending && !ui_switch.down && now - ui_switch.pressTime > ui_clickLimitMs) {
        if (ui_switch.clicks == 1 && on && manager)
            manager->EncoderSW();
        ui_switch = EncoderSwitchRecord{};
    }
    int result = 0;
    for (unsigned i = 0; i < count && manager; ++i) {
        if (!(polled[i].revents & POLLIN))
            continue;
        if (which[i] == UI_KEYS)
            result |= ui_ReadRecords(polled[i].fd, [&](const UiInputRecord& record) {
                return ui_KeyRecord(record, manager, on, now);
            });
        else
            result |= ui_ReadRecords(polled[i].fd,
                                     [&](const UiInputRecord& record) { return ui_EncoderRecord(record, manager, on); });
    }
    ui_Serve(ui_presetGroup, now);
    ui_Serve(ui_overrideGroup, now);
    return result;
}
