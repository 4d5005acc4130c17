#include "governor/I2cInterface.h"

#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "platform/PlatDevice.h"
#include "platform/PlatRoot.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>

namespace {

int i2ci_descriptor = -1;
// Set by whichever thread fails a transfer: a bit set while the report
// takes the word is never lost.
std::atomic<uint32_t> i2ci_errorBits{0};
// Only the main loop counts it down.
int32_t i2ci_reportCountdownMs = I2CI_REPORT_PERIOD_MS;

const I2ciErrorLine i2ci_errorLines[] = {
    {I2CI_ERROR_OPEN, "Unable to open i2c control file."},
    {I2CI_ERROR_SET, "I2CI_set_i2c_register: Unable to send data."},
    {I2CI_ERROR_SET_MULTIPLE, "I2C1_set_i2c_register: Unable to send multiple register data."},
    {I2CI_ERROR_GET_MULTIPLE, "I2CI_get_i2c_register: Unable to get multiple register data."},
    {I2CI_ERROR_GET, "I2CI_get_i2c_register: Unable to get data"},
};

i2c_msg i2ci_Write(uint8_t address, uint8_t* bytes, uint32_t count)
{
    return i2c_msg{address, 0, uint16_t(count), bytes};
}

i2c_msg i2ci_Read(uint8_t address, uint8_t* bytes, uint32_t count)
{
    return i2c_msg{address, I2C_M_RD, uint16_t(count), bytes};
}

int i2ci_Transfer(i2c_msg* messages, uint32_t count)
{
    i2c_rdwr_ioctl_data data = {messages, count};
    return MAIN_IoctlLocked(i2ci_descriptor, I2C_RDWR, &data) < 0 ? 1 : 0;
}

} // namespace

int I2CI_OpenDevice(void)
{
    I2CI_Close();
    i2ci_descriptor = PLAT_Open("/dev/i2c-0", O_RDWR);
    return i2ci_descriptor < 0 ? -1 : 0;
}

void I2CI_Close(void)
{
    if (i2ci_descriptor >= 0)
        PLAT_Close(i2ci_descriptor);
    i2ci_descriptor = -1;
}

uint32_t I2CI_Cut(uint32_t count)
{
    return count > I2CI_MAX_DATA_BYTES ? uint32_t(I2CI_MAX_DATA_BYTES) : count;
}

int I2CI_TransferSet(uint8_t address, uint8_t reg, uint8_t value)
{
    uint8_t bytes[2] = {reg, value};
    i2c_msg message = i2ci_Write(address, bytes, 2);
    return i2ci_Transfer(&message, 1);
}

int I2CI_TransferSetBurst(uint8_t address, uint8_t reg, const uint8_t* bytes, uint32_t count)
{
    count = I2CI_Cut(count);
    uint8_t out[1 + I2CI_MAX_DATA_BYTES];
    out[0] = reg;
    std::memcpy(out + 1, bytes, count);
    i2c_msg message = i2ci_Write(address, out, 1 + count);
    return i2ci_Transfer(&message, 1);
}

int I2CI_TransferGet(uint8_t address, uint8_t reg, uint8_t* value)
{
    i2c_msg messages[2] = {i2ci_Write(address, &reg, 1), i2ci_Read(address, value, 1)};
    return i2ci_Transfer(messages, 2);
}

int I2CI_TransferGetBurst(uint8_t address, uint8_t reg, uint8_t* bytes, uint32_t count)
{
    i2c_msg messages[2] = {i2ci_Write(address, &reg, 1), i2ci_Read(address, bytes, I2CI_Cut(count))};
    return i2ci_Transfer(messages, 2);
}

int I2CI_TransferGetList(uint8_t address, const uint8_t* registers, uint8_t* bytes, uint32_t count)
{
    count = I2CI_Cut(count);
    I2ciRegister each[I2CI_MAX_DATA_BYTES];
    for (uint32_t i = 0; i < count; ++i)
        each[i] = I2ciRegister{address, registers[i]};
    return I2CI_TransferGetEach(each, bytes, count);
}

int I2CI_TransferGetEach(const I2ciRegister* registers, uint8_t* bytes, uint32_t count)
{
    count = I2CI_Cut(count);
    uint8_t regs[I2CI_MAX_DATA_BYTES];
    i2c_msg messages[2 * I2CI_MAX_DATA_BYTES];
    for (uint32_t i = 0; i < count; ++i) {
        regs[i] = registers[i].reg;
        messages[2 * i] = i2ci_Write(registers[i].address, &regs[i], 1);
        messages[2 * i + 1] = i2ci_Read(registers[i].address, &bytes[i], 1);
    }
    return i2ci_Transfer(messages, 2 * count);
}

void I2CI_ErrorSet(uint32_t bit)
{
    i2ci_errorBits.fetch_or(bit);
}

void I2CI_ReportErrorsProcessMSec(int elapsedMs)
{
    I2CI_ReportErrorsWith(elapsedMs, i2ci_errorLines, std::size(i2ci_errorLines), std::perror);
}

void I2CI_ReportErrorsWith(int elapsedMs, const I2ciErrorLine* lines, size_t count, void (*print)(const char* text))
{
    i2ci_reportCountdownMs -= elapsedMs;
    if (i2ci_reportCountdownMs > 0)
        return;
    uint32_t bits = i2ci_errorBits.exchange(0);
    i2ci_reportCountdownMs = I2CI_REPORT_PERIOD_MS;
    for (size_t i = 0; i < count; ++i) {
        if (bits & lines[i].bit)
            print(lines[i].text);
    }
}

void I2CI_ReportReset(void)
{
    i2ci_errorBits = 0;
    i2ci_reportCountdownMs = I2CI_REPORT_PERIOD_MS;
}

int I2CI_ReportErrorsNextDueMs(void)
{
    return MAIN_DueAfter(i2ci_reportCountdownMs);
}
