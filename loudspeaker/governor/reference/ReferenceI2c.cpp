#include "governor/I2cInterface.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The failure line followed by the system's reason, as every routine here
// reports it.
void i2ci_ReportFailure(const char* line)
{
    std::printf("%s: %s\n", line, std::strerror(errno));
}

} // namespace

int I2CI_Open(void)
{
    if (I2CI_OpenDevice() == 0)
        return 0;
    i2ci_ReportFailure("Unable to open i2c control file");
    return -1;
}

int I2CI_set_i2c_register(int bus, uint8_t address, uint8_t reg, uint8_t value, const char* caller)
{
    (void)bus;
    uint8_t bytes[2] = {reg, value};
    i2c_msg message = I2CI_WriteMessage(address, bytes, 2);
    if (I2CI_Transfer(&message, 1) == 0)
        return 0;
    char line[160];
    std::snprintf(line, sizeof line, "%s - I2CI_set_i2c_register: Unable to send data  addr=0x%x reg=0x%x", caller,
                  address, reg);
    i2ci_ReportFailure(line);
    return 1;
}

int I2CI_set_i2c_register_MultipleSameReg(int bus, uint8_t address, uint8_t reg, const uint8_t* bytes,
                                          uint32_t count)
{
    (void)bus;
    if (count == 0)
        return -1;
    count = I2CI_Cut(count);
    uint8_t out[1 + I2CI_MAX_DATA_BYTES];
    out[0] = reg;
    std::memcpy(out + 1, bytes, count);
    i2c_msg message = I2CI_WriteMessage(address, out, 1 + count);
    if (I2CI_Transfer(&message, 1) == 0)
        return 0;
    char line[120];
    std::snprintf(line, sizeof line, "I2CI_set_i2c_register_MultipleSameReg: Unable to send data  addr=0x%x reg=0x%x",
                  address, reg);
    i2ci_ReportFailure(line);
    return 1;
}

int I2CI_get_i2c_register(int bus, uint8_t address, uint8_t reg, uint8_t* value, const char* caller)
{
    (void)bus;
    i2c_msg messages[2] = {I2CI_WriteMessage(address, &reg, 1), I2CI_ReadMessage(address, value, 1)};
    if (I2CI_Transfer(messages, 2) == 0)
        return 0;
    char line[160];
    std::snprintf(line, sizeof line, "%s-I2CI_get_i2c_register: Unable to get data from i2c addr=0x%x, reg=0x%x",
                  caller, address, reg);
    i2ci_ReportFailure(line);
    return 1;
}

int I2CI_get_i2c_register_MultipleSameReg(int bus, uint8_t address, uint8_t reg, uint8_t* bytes, uint32_t count)
{
    (void)bus;
    if (count == 0)
        return -1;
    i2c_msg messages[2] = {I2CI_WriteMessage(address, &reg, 1), I2CI_ReadMessage(address, bytes, I2CI_Cut(count))};
    if (I2CI_Transfer(messages, 2) == 0)
        return 0;
    i2ci_ReportFailure("I2CI_get_i2c_register_MultipleSameReg: Unable to send data ioctl");
    return 1;
}

int I2CI_get_i2c_register_Multiple(int bus, uint8_t address, uint8_t firstReg, uint8_t* bytes, uint32_t count)
{
    (void)bus;
    count = I2CI_Cut(count);
    if (count == 0)
        return 0;
    uint8_t regs[I2CI_MAX_DATA_BYTES];
    i2c_msg messages[2 * I2CI_MAX_DATA_BYTES];
    for (uint32_t i = 0; i < count; ++i) {
        regs[i] = uint8_t(firstReg + i);
        messages[2 * i] = I2CI_WriteMessage(address, &regs[i], 1);
        messages[2 * i + 1] = I2CI_ReadMessage(address, &bytes[i], 1);
    }
    if (I2CI_Transfer(messages, 2 * count) == 0)
        return 0;
    char line[100];
    std::snprintf(line, sizeof line, "I2CI_get_i2c_register_Multiple: Unable to get data from i2c addr=0x%x",
                  address);
    i2ci_ReportFailure(line);
    return 1;
}
