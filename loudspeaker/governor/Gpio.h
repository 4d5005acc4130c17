#pragma once

// The processor's GPIO lines: the bank registers of the pin controller,
// mapped once through the board's pin-control seam, and the sysfs value
// files. Banks are 0 to 4 and pins 0 to 31; a pin of 32 or more has no bit,
// so its store touches no pin and its read gives 0.

#include <cstdint>

enum {
    GPIO_BANK_COUNT = 5,
    GPIO_REGISTERS_BYTES = 8192,
    GPIO_OUTPUT_REGISTER = 0x700,
    GPIO_OUTPUT_SET_REGISTER = 0x704,
    GPIO_OUTPUT_CLEAR_REGISTER = 0x708,
    GPIO_INPUT_REGISTER = 0x900,
    GPIO_ENABLE_REGISTER = 0xB00,
    GPIO_BANK_STRIDE = 0x10,
    GPIO_BANK_PINS = 32
};

// The physical address of the bank registers.
const uint32_t GPIO_REGISTERS_ADDRESS = 0x80018000;

// Maps the registers once and prints every bank's output word: 0, also when
// already mapped; -1 when the memory device cannot be opened, -2 when the
// mapping fails (a later call tries again).
int GPIO_BanksInit(void);
// Unmaps the registers, so that the next initialisation maps them afresh.
void GPIO_BanksRelease(void);
// Drives one pin high or low through the set and clear registers.
void GPIO_BankPinSet(int bank, int pin);
void GPIO_BankPinClear(int bank, int pin);
// Pins 0 to 7 of the bank at once.
void GPIO_BankWriteLowByte(int bank, uint8_t value);
// 0 or 1; 0 while the registers are not mapped.
int GPIO_BankPinRead(int bank, int pin);
int GPIO_BankReadLowByte(int bank);
// Pins 0 to 7 of the bank become inputs, or outputs.
void GPIO_BankLowByteInput(int bank);
void GPIO_BankLowByteOutput(int bank);
int GPIO_ReadSysfsValue(int gpio, int* value);
// A descriptor that poll(2) finds readable once the line's value file may
// have changed, so that a thread can wait for the line instead of reading
// it over and over; -1 when the file cannot be watched. The kernel reports
// the changes of a line whose edge is set as changes of its value file: the
// edge is set to both where the line has one. `edges`, when given, says
// whether the edge file took it: a line without one may change unseen.
int GPIO_WatchSysfsValue(int gpio, bool* edges = nullptr);
// Takes what a readable watch has seen: 1 while it still watches, 0 once
// the file has gone (the watch is then closed).
int GPIO_WatchTake(int watch);
