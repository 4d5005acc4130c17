#pragma once

#include <cstdint>

// Register access to the devices on the main board's first I2C bus (the
// infra-red UARTs, the accelerometer, the indicator LED driver). Every
// transfer is one I2C_RDWR ioctl under the process-wide ioctl mutex, so the
// main loop and the worker threads may call these routines at once. The bus
// argument is kept for the callers' sake: there is only the one open bus.

enum {
    // A multi-byte transfer carries at most this many data bytes; a larger
    // count is cut to it.
    I2CI_MAX_DATA_BYTES = 8
};

// Opens "/dev/i2c-0" read-write. Returns 0, or -1.
int I2CI_Open(void);
// Closes the bus; the routines below then fail until it is opened again.
void I2CI_Close(void);

// Each returns 0 on success and 1 after printing its failure line; the
// multi-byte forms return -1 for a count of 0 (get_Multiple returns 0).
int I2CI_set_i2c_register(int bus, uint8_t address, uint8_t reg, uint8_t value, const char* caller);
int I2CI_set_i2c_register_MultipleSameReg(int bus, uint8_t address, uint8_t reg, const uint8_t* bytes,
                                          uint32_t count);
int I2CI_get_i2c_register(int bus, uint8_t address, uint8_t reg, uint8_t* value, const char* caller);
int I2CI_get_i2c_register_MultipleSameReg(int bus, uint8_t address, uint8_t reg, uint8_t* bytes, uint32_t count);
// Reads consecutive registers starting at the first, one byte each.
int I2CI_get_i2c_register_Multiple(int bus, uint8_t address, uint8_t firstReg, uint8_t* bytes, uint32_t count);
