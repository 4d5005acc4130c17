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
// A descriptor that poll(2) finds readable once the line's value file may
// have changed, so that a thread can wait for the line instead of reading
// it over and over; -1 when the file cannot be watched. The kernel reports
// the changes of a line whose edge is set as changes of its value file: the
// edge is set to both where the line has one.
int GPIO_WatchSysfsValue(int gpio);
// Takes what a readable watch has seen: 1 while it still watches, 0 once
// the file has gone (the watch is then closed).
int GPIO_WatchTake(int watch);
