#pragma once

#include <cstddef>
#include <cstdint>

// Register access to the devices on the main board's first I2C bus (the
// infra-red UARTs, the accelerometer, the indicator LED driver). Every
// transfer is one I2C_RDWR ioctl under the process-wide ioctl mutex, so the
// main loop and the worker threads may call these routines at once. The bus
// argument is kept for the callers' sake: there is only the one open bus.
// The build decides how the register operations and the opening report a
// failure; what they share is here.

enum {
    // A multi-byte transfer carries at most this many data bytes; a larger
    // count is cut to it.
    I2CI_MAX_DATA_BYTES = 8,
    I2CI_REPORT_PERIOD_MS = 10000
};

// The error word's bits, in the order the report prints them.
enum I2ciErrorBit : uint32_t {
    I2CI_ERROR_OPEN = 1,
    I2CI_ERROR_SET = 2,
    I2CI_ERROR_SET_MULTIPLE = 4,
    I2CI_ERROR_GET_MULTIPLE = 8,
    I2CI_ERROR_GET = 16
};

// Opens "/dev/i2c-0" read-write. Returns 0, or -1.
int I2CI_Open(void);
// Closes the bus; the routines below then fail until it is opened again.
void I2CI_Close(void);

// Each returns 0 on success and 1 after reporting its failure; the
// multi-byte forms return -1 for a count of 0 (get_Multiple returns 0).
// The caller text names the caller in the reference build's failure lines.
int I2CI_set_i2c_register(int bus, uint8_t address, uint8_t reg, uint8_t value, const char* caller);
int I2CI_set_i2c_register_MultipleSameReg(int bus, uint8_t address, uint8_t reg, const uint8_t* bytes,
                                          uint32_t count);
int I2CI_get_i2c_register(int bus, uint8_t address, uint8_t reg, uint8_t* value, const char* caller);
int I2CI_get_i2c_register_MultipleSameReg(int bus, uint8_t address, uint8_t reg, uint8_t* bytes, uint32_t count);
// Reads consecutive registers starting at the first, one byte each.
int I2CI_get_i2c_register_Multiple(int bus, uint8_t address, uint8_t firstReg, uint8_t* bytes, uint32_t count);

// What the operations of every build share: the transfers themselves, each
// one ioctl on the open bus, 0 when every message went through, else 1; the
// builds report a failure each in their own way.
// Opens the device and keeps its descriptor, reporting nothing; 0 or -1.
int I2CI_OpenDevice(void);
uint32_t I2CI_Cut(uint32_t count);
// A write of the register and the value.
int I2CI_TransferSet(uint8_t address, uint8_t reg, uint8_t value);
// A write of the register and up to I2CI_MAX_DATA_BYTES bytes.
int I2CI_TransferSetBurst(uint8_t address, uint8_t reg, const uint8_t* bytes, uint32_t count);
// A write of the register, then a read of one byte.
int I2CI_TransferGet(uint8_t address, uint8_t reg, uint8_t* value);
// A write of the register, then a read of up to I2CI_MAX_DATA_BYTES bytes.
int I2CI_TransferGetBurst(uint8_t address, uint8_t reg, uint8_t* bytes, uint32_t count);
// For each register of the list, up to I2CI_MAX_DATA_BYTES: a write of it,
// then a read of its byte.
int I2CI_TransferGetList(uint8_t address, const uint8_t* registers, uint8_t* bytes, uint32_t count);
// The same over registers of several chips, up to I2CI_MAX_DATA_BYTES.
struct I2ciRegister {
    uint8_t address;
    uint8_t reg;
};
int I2CI_TransferGetEach(const I2ciRegister* registers, uint8_t* bytes, uint32_t count);

// The error word of a build that collects its failures: any thread sets a
// bit, the main loop takes the word whole every 10000 ms and prints a line
// per bit set (I2CI_ReportErrorsProcessMSec).
void I2CI_ErrorSet(uint32_t bit);
void I2CI_ReportErrorsProcessMSec(int elapsedMs);
int I2CI_ReportErrorsNextDueMs(void);
// The same report in a build's own lines: each bit's text in the table's
// order, printed by the build's printer.
struct I2ciErrorLine {
    uint32_t bit;
    const char* text;
};
void I2CI_ReportErrorsWith(int elapsedMs, const I2ciErrorLine* lines, size_t count, void (*print)(const char* text));
// The report's countdown back at its start and the word cleared.
void I2CI_ReportReset(void);
