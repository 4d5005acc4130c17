/*
 * Wraps the I2C transfers as register reads and writes that return 0 on success and print the
 * system's reason when a transfer fails. A failed transfer gives 1; a failed open, or a
 * same-register call without bytes, gives -1. The unnamed first parameter has no effect.
 */
#include "governor/I2cInterface.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The failure line followed by the system's reason, as every routine here
// reports it; the routine's result.
int i2ci_ReportFailure(const char* line)
{
    std::printf("%s: %s\n", line, std::strerror(errno));
    return 1;
}

} // namespace

int I2CI_Open(void)
{
    if (I2CI_OpenDevice() == 0)
        return 0;
    // The helper's 1 is dropped here: a failed open is told by -1.
    i2ci_ReportFailure("Unable to open i2c control file");
    return -1;
}

int I2CI_set_i2c_register(int, uint8_t address, uint8_t reg, uint8_t value, const char* caller)
{
    if (I2CI_TransferSet(address, reg, value) == 0)
        return 0;
    char line[160];
    // A long caller name is cut to the buffer by snprintf.
    std::snprintf(line, sizeof line, "%s - I2CI_set_i2c_register: Unable to send data  addr=0x%x reg=0x%x", caller,
                  address, reg);
    return i2ci_ReportFailure(line);
}

int I2CI_set_i2c_register_MultipleSameReg(int, uint8_t address, uint8_t reg, const uint8_t* bytes, uint32_t count)
{
    // An empty burst is refused without a transfer or a printed line, whereas
    // I2CI_get_i2c_register_Multiple takes a count of zero as success.
    if (count == 0)
        return -1;
    if (I2CI_TransferSetBurst(address, reg, bytes, count) == 0)
        return 0;
    char line[120];
    std::snprintf(line, sizeof line, "I2CI_set_i2c_register_MultipleSameReg: Unable to send data  addr=0x%x reg=0x%x",
                  address, reg);
    return i2ci_ReportFailure(line);
}

int I2CI_get_i2c_register(int, uint8_t address, uint8_t reg, uint8_t* value, const char* caller)
{
    if (I2CI_TransferGet(address, reg, value) == 0)
        return 0;
    char line[160];
    std::snprintf(line, sizeof line, "%s-I2CI_get_i2c_register: Unable to get data from i2c addr=0x%x, reg=0x%x",
                  caller, address, reg);
    return i2ci_ReportFailure(line);
}

int I2CI_get_i2c_register_MultipleSameReg(int, uint8_t address, uint8_t reg, uint8_t* bytes, uint32_t count)
{
    if (count == 0)
        return -1;
    if (I2CI_TransferGetBurst(address, reg, bytes, count) == 0)
        return 0;
    return i2ci_ReportFailure("I2CI_get_i2c_register_MultipleSameReg: Unable to send data ioctl");
}

int I2CI_get_i2c_register_Multiple(int, uint8_t address, uint8_t firstReg, uint8_t* bytes, uint32_t count)
{
    // The count is cut before the loop, as the register list below has room for only
    // I2CI_MAX_DATA_BYTES entries.
    count = I2CI_Cut(count);
    if (count == 0)
        return 0;
    uint8_t registers[I2CI_MAX_DATA_BYTES];
    // Names consecutive registers: from 0x32 a count of 3 asks for 0x32, 0x33 and 0x34. The cast
    // wraps 0xFF + 1 to 0x00.
    for (uint32_t i = 0; i < count; ++i)
        registers[i] = uint8_t(firstReg + i);
    if (I2CI_TransferGetList(address, registers, bytes, count) == 0)
        return 0;
    char line[100];
    std::snprintf(line, sizeof line, "I2CI_get_i2c_register_Multiple: Unable to get data from i2c addr=0x%x",
                  address);
    return i2ci_ReportFailure(line);
}
