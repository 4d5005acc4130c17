#pragma once

// The processor's GPIO lines: the bank registers of the pin controller,
// mapped once from the memory device, and the sysfs value files.

#include <cstdint>

enum {
    GPIO_BANK_COUNT = 5,
    GPIO_REGISTERS_BYTES = 8192,
    GPIO_OUTPUT_REGISTER = 0x700,
    GPIO_INPUT_REGISTER = 0x900,
    GPIO_BANK_STRIDE = 0x10
};

// The physical address of the bank registers.
const uint32_t GPIO_REGISTERS_ADDRESS = 0x80018000;

int GPIO_BanksInit(void);
// Unmaps the registers, so that the next initialisation maps them afresh.
void GPIO_BanksRelease(void);
// 0 or 1; 0 while the registers are not mapped.
int GPIO_ReadPin(int bank, int pin);
int GPIO_ReadSysfsValue(int gpio, int* value);
