#include "governor-builds/BuildBoard.h"

#include "governor/GovernorVariant.h"
#include "governor/I2cInterface.h"

#include <cstdio>
#include <cstring>

// The product builds' register operations name no caller and no register
// in a failure: the subwoofer line prints the failure at once, the platform
// sets the failure's bit for the main loop's report.

namespace {

int i2ci_Failed(uint32_t bit, const char* line)
{
    if (governor_variant->i2cFailures == GOVERNOR_I2C_COLLECTED)
        I2CI_ErrorSet(bit);
    else
        std::perror(line);
    return 1;
}

} // namespace

int I2CI_Open(void)
{
    if (I2CI_OpenDevice() == 0)
        return 0;
    i2ci_Failed(I2CI_ERROR_OPEN, "Unable to open i2c control file");
    return -1;
}

int I2CI_set_i2c_register(int, uint8_t address, uint8_t reg, uint8_t value, const char*)
{
    uint8_t bytes[2] = {reg, value};
    i2c_msg message = I2CI_WriteMessage(address, bytes, 2);
    if (I2CI_Transfer(&message, 1) == 0)
        return 0;
    return i2ci_Failed(I2CI_ERROR_SET, "I2CI_set_i2c_register: Unable to send data");
}

int I2CI_set_i2c_register_MultipleSameReg(int, uint8_t address, uint8_t reg, const uint8_t* bytes, uint32_t count)
{
    if (count == 0)
        return -1;
    count = I2CI_Cut(count);
    uint8_t out[1 + I2CI_MAX_DATA_BYTES];
    out[0] = reg;
    std::memcpy(out + 1, bytes, count);
    i2c_msg message = I2CI_WriteMessage(address, out, 1 + count);
    if (I2CI_Transfer(&message, 1) == 0)
        return 0;
    return i2ci_Failed(I2CI_ERROR_SET_MULTIPLE, "Unable to send data");
}

int I2CI_get_i2c_register(int, uint8_t address, uint8_t reg, uint8_t* value, const char*)
{
    i2c_msg messages[2] = {I2CI_WriteMessage(address, &reg, 1), I2CI_ReadMessage(address, value, 1)};
    if (I2CI_Transfer(messages, 2) == 0)
        return 0;
    return i2ci_Failed(I2CI_ERROR_GET, "I2CI_get_i2c_register: Unable to get data");
}

// A burst read of one register is a multi-register read too.
int I2CI_get_i2c_register_MultipleSameReg(int, uint8_t address, uint8_t reg, uint8_t* bytes, uint32_t count)
{
    if (count == 0)
        return -1;
    i2c_msg messages[2] = {I2CI_WriteMessage(address, &reg, 1), I2CI_ReadMessage(address, bytes, I2CI_Cut(count))};
    if (I2CI_Transfer(messages, 2) == 0)
        return 0;
    return i2ci_Failed(I2CI_ERROR_GET_MULTIPLE, "Unable to send data");
}

int I2CI_get_i2c_register_Multiple(int, uint8_t address, const uint8_t* registers, uint8_t* bytes, uint32_t count)
{
    count = I2CI_Cut(count);
    if (count == 0)
        return 0;
    uint8_t regs[I2CI_MAX_DATA_BYTES];
    i2c_msg messages[2 * I2CI_MAX_DATA_BYTES];
    for (uint32_t i = 0; i < count; ++i) {
        regs[i] = registers[i];
        messages[2 * i] = I2CI_WriteMessage(address, &regs[i], 1);
        messages[2 * i + 1] = I2CI_ReadMessage(address, &bytes[i], 1);
    }
    if (I2CI_Transfer(messages, 2 * count) == 0)
        return 0;
    return i2ci_Failed(I2CI_ERROR_GET_MULTIPLE, "Unable to send data");
}
