#pragma once

#include <cstdint>

// What the product builds do differently on the board, beside the forms of
// the reference operations they replace under the same names.

// Reads the registers of the list, one byte each into the output: at most
// I2CI_MAX_DATA_BYTES, a write of the register and a read of its byte each,
// all in one transfer. 0 (also for a count of 0), or 1 on failure.
int I2CI_get_i2c_register_Multiple(int bus, uint8_t address, const uint8_t* registers, uint8_t* bytes,
                                   uint32_t count);

// The boot code in the memory tool's line: a signed decimal number at its
// start, else 0.
int MAIN_BootCodeFromLine(const char* line);
