#include "governor/I2cInterface.h"

#include "governor/Main.h"
#include "platform/PlatDevice.h"
#include "platform/PlatRoot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>

namespace {

int i2ci_descriptor = -1;

uint32_t i2ci_Cut(uint32_t count)
{
    return count > I2CI_MAX_DATA_BYTES ? uint32_t(I2CI_MAX_DATA_BYTES) : count;
}

i2c_msg i2ci_Write(uint8_t address, uint8_t* bytes, uint32_t count)
{
    return i2c_msg{address, 0, uint16_t(count), bytes};
}

i2c_msg i2ci_Read(uint8_t address, uint8_t* bytes, uint32_t count)
{
    return i2c_msg{address, I2C_M_RD, uint16_t(count), bytes};
}

// One transfer of the messages; 0 when every message went through.
int i2ci_Transfer(i2c_msg* messages, uint32_t count)
{
    i2c_rdwr_ioctl_data data = {messages, count};
    return MAIN_IoctlLocked(i2ci_descriptor, I2C_RDWR, &data) < 0 ? 1 : 0;
}

// The failure line followed by the system's reason, as every routine here
// reports it.
void i2ci_ReportFailure(const char* line)
{
    std::printf("%s: %s\n", line, std::strerror(errno));
}

} // namespace

int I2CI_Open(void)
{
    I2CI_Close();
    i2ci_descriptor = PLAT_Open("/dev/i2c-0", O_RDWR);
    if (i2ci_descriptor < 0) {
        i2ci_ReportFailure("Unable to open i2c control file");
        return -1;
    }
    return 0;
}

void I2CI_Close(void)
{
    if (i2ci_descriptor >= 0)
        PLAT_Close(i2ci_descriptor);
    i2ci_descriptor = -1;
}

int I2CI_set_i2c_register(int bus, uint8_t address, uint8_t reg, uint8_t value, const char* caller)
{
    (void)bus;
    uint8_t bytes[2] = {reg, value};
    i2c_msg message = i2ci_Write(address, bytes, 2);
    if (i2ci_Transfer(&message, 1) == 0)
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
    count = i2ci_Cut(count);
    uint8_t out[1 + I2CI_MAX_DATA_BYTES];
    out[0] = reg;
    std::memcpy(out + 1, bytes, count);
    i2c_msg message = i2ci_Write(address, out, 1 + count);
    if (i2ci_Transfer(&message, 1) == 0)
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
    i2c_msg messages[2] = {i2ci_Write(address, &reg, 1), i2ci_Read(address, value, 1)};
    if (i2ci_Transfer(messages, 2) == 0)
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
    i2c_msg messages[2] = {i2ci_Write(address, &reg, 1), i2ci_Read(address, bytes, i2ci_Cut(count))};
    if (i2ci_Transfer(messages, 2) == 0)
        return 0;
    i2ci_ReportFailure("I2CI_get_i2c_register_MultipleSameReg: Unable to send data ioctl");
    return 1;
}

int I2CI_get_i2c_register_Multiple(int bus, uint8_t address, uint8_t firstReg, uint8_t* bytes, uint32_t count)
{
    (void)bus;
    count = i2ci_Cut(count);
    if (count == 0)
        return 0;
    uint8_t regs[I2CI_MAX_DATA_BYTES];
    i2c_msg messages[2 * I2CI_MAX_DATA_BYTES];
    for (uint32_t i = 0; i < count; ++i) {
        regs[i] = uint8_t(firstReg + i);
        messages[2 * i] = i2ci_Write(address, &regs[i], 1);
        messages[2 * i + 1] = i2ci_Read(address, &bytes[i], 1);
    }
    if (i2ci_Transfer(messages, 2 * count) == 0)
        return 0;
    char line[100];
    std::snprintf(line, sizeof line, "I2CI_get_i2c_register_Multiple: Unable to get data from i2c addr=0x%x",
                  address);
    i2ci_ReportFailure(line);
    return 1;
}
