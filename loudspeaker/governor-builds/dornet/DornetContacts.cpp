#include "governor-builds/dornet/DornetBoard.h"
#include "governor-builds/dornet/DornetParams.h"

#include "governor/Gpio.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"

namespace {

const uint32_t dornet_lowByte = 0xFF;

// Each setter returns at once when its value is unchanged; the main loop
// and the handlers call them without a lock.
struct DornetContacts {
    uint8_t overrideActive = 0;
    uint8_t overrideEnable = 0;
    uint32_t overrideValue = 0;
    uint32_t saved = DORNET_NOTHING_SAVED;
    // 0 before the first report of the contacts.
    uint32_t preset = 0;
    uint8_t presetEnable = 0;
    uint8_t faultEnable = 0;
    uint32_t faultMask = 0;
    uint32_t faultStatus = 0;
};

DornetContacts dornet_contacts;

void dornet_SelectInput(uint32_t value)
{
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, DORNET_INPUT_SELECTION, value, 1);
}

void dornet_SaveAndForce(void)
{
    dornet_contacts.saved = PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, DORNET_INPUT_SELECTION);
    dornet_SelectInput(dornet_contacts.overrideValue);
}

void dornet_RestoreSaved(void)
{
    if (dornet_contacts.saved != DORNET_NOTHING_SAVED)
        dornet_SelectInput(dornet_contacts.saved);
}

void dornet_DriveFaultOutput(void)
{
    if (dornet_contacts.faultEnable && (dornet_contacts.faultStatus & dornet_contacts.faultMask) != 0)
        GPIO_BankPinClear(DORNET_FAULT_BANK, DORNET_FAULT_PIN);
    else
        GPIO_BankPinSet(DORNET_FAULT_BANK, DORNET_FAULT_PIN);
}

} // namespace

void GPIO_ContactsInit(void)
{
    dornet_contacts = DornetContacts{};
}

void GPIO_SetOverrideInput(uint32_t active)
{
    const uint8_t now = active ? 1 : 0;
    if (now == dornet_contacts.overrideActive)
        return;
    dornet_contacts.overrideActive = now;
    if (!dornet_contacts.overrideEnable)
        return;
    if (now)
        dornet_SaveAndForce();
    else
        dornet_RestoreSaved();
}

void GPIO_SetOverrideEnable(uint32_t value)
{
    const uint8_t enable = uint8_t(value & dornet_lowByte);
    if (enable == dornet_contacts.overrideEnable)
        return;
    dornet_contacts.overrideEnable = enable;
    if (!enable) {
        if (dornet_contacts.overrideActive)
            dornet_RestoreSaved();
        dornet_contacts.saved = DORNET_NOTHING_SAVED;
    } else if (dornet_contacts.overrideActive) {
        dornet_SaveAndForce();
    } else {
        dornet_RestoreSaved();
    }
}

void GPIO_SetOverrideValue(uint32_t value)
{
    dornet_contacts.overrideValue = value;
}

uint32_t GPIO_OverrideSaved(void)
{
    return dornet_contacts.saved;
}

void GPIO_SetPresetInput(uint32_t mask)
{
    const uint32_t preset = mask + 1;
    if (preset == dornet_contacts.preset)
        return;
    dornet_contacts.preset = preset;
    if (dornet_contacts.presetEnable)
        PRM_SnapshotLoad(PRM_TARGET_SNAPSHOT, preset);
}

void GPIO_SetPresetEnable(uint32_t value)
{
    dornet_contacts.presetEnable = uint8_t(value & dornet_lowByte);
}

void GPIO_SetFaultOutputEnable(uint32_t value)
{
    const uint8_t enable = uint8_t(value & dornet_lowByte);
    if (enable == dornet_contacts.faultEnable)
        return;
    dornet_contacts.faultEnable = enable;
    dornet_DriveFaultOutput();
}

void GPIO_SetFaultOutputMask(uint32_t value)
{
    if (value == dornet_contacts.faultMask)
        return;
    dornet_contacts.faultMask = value;
    dornet_DriveFaultOutput();
}

void GPIO_SetFaultStatus(uint32_t bits)
{
    if (bits == dornet_contacts.faultStatus)
        return;
    dornet_contacts.faultStatus = bits;
    dornet_DriveFaultOutput();
}
