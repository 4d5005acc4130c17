#pragma once

#include <cstdint>

// What the display build drives on its board beside the bank operations of
// governor/Gpio.h: the contact override of the input selection, preset
// selection by two contacts, the active-low fault output, and the summary
// of its I2C failures.

enum {
    // Bank 1 pin 30, driven low while a fault the mask selects is present.
    DORNET_FAULT_BANK = 1,
    DORNET_FAULT_PIN = 30,
    // The contact inputs, each active low.
    DORNET_OVERRIDE_BANK = 3,
    DORNET_OVERRIDE_PIN = 26,
    DORNET_PRESET0_BANK = 1,
    DORNET_PRESET0_PIN = 20,
    DORNET_PRESET1_BANK = 1,
    DORNET_PRESET1_PIN = 19
};

// No value of the input selection is saved.
const uint32_t DORNET_NOTHING_SAVED = 0xFFFFFFFFu;

// The contact override: while it is enabled and the "O" contact is active,
// snapshot parameter 1 holds the override value; the value it had before is
// saved and put back afterwards.
void GPIO_SetOverrideInput(uint32_t active);
void GPIO_SetOverrideEnable(uint32_t value);
void GPIO_SetOverrideValue(uint32_t value);
// The saved input selection, DORNET_NOTHING_SAVED when none.
uint32_t GPIO_OverrideSaved(void);
// The P0 (bit 0) and P1 (bit 1) contacts, settled: while preset selection
// is enabled, a new mask loads snapshot mask + 1.
void GPIO_SetPresetInput(uint32_t mask);
void GPIO_SetPresetEnable(uint32_t value);
// The fault output: low while enabled and the status has a bit of the mask.
void GPIO_SetFaultOutputEnable(uint32_t value);
void GPIO_SetFaultOutputMask(uint32_t value);
void GPIO_SetFaultStatus(uint32_t bits);
// Every setter's state as at start.
void GPIO_ContactsInit(void);

// Prints the I2C failures collected since the last summary, once every
// 10000 ms of the main loop.
void I2CI_ReportErrors(int elapsedMs);
