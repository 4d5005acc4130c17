#include "governor-builds/BuildBoard.h"

#include "governor/GovernorVariant.h"
#include "governor/I2cInterface.h"

#include <cstdio>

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
    if (I2CI_TransferSet(address, reg, value) == 0)
        return 0;
    return i2ci_Failed(I2CI_ERROR_SET, "I2CI_set_i2c_register: Unable to send data");
}

int I2CI_set_i2c_register_MultipleSameReg(int, uint8_t address, uint8_t reg, const uint8_t* bytes, uint32_t count)
{
    if (count == 0)
        return -1;
    if (I2CI_TransferSetBurst(address, reg, bytes, count) == 0)
        return 0;
    return i2ci_Failed(I2CI_ERROR_SET_MULTIPLE, "Unable to send data");
}

int I2CI_get_i2c_register(int, uint8_t address, uint8_t reg, uint8_t* value, const char*)
{
    if (I2CI_TransferGet(address, reg, value) == 0)
        return 0;
    return i2ci_Failed(I2CI_ERROR_GET, "I2CI_get_i2c_register: Unable to get data");
}

// A burst read of one register is a multi-register read too.
int I2CI_get_i2c_register_MultipleSameReg(int, uint8_t address, uint8_t reg, uint8_t* bytes, uint32_t count)
{
    if (count == 0)
        return -1;
    if (I2CI_TransferGetBurst(address, reg, bytes, count) == 0)
        return 0;
    return i2ci_Failed(I2CI_ERROR_GET_MULTIPLE, "Unable to send data");
}

int I2CI_get_i2c_register_Multiple(int, uint8_t address, const uint8_t* registers, uint8_t* bytes, uint32_t count)
{
    if (I2CI_Cut(count) == 0)
        return 0;
    if (I2CI_TransferGetList(address, registers, bytes, count) == 0)
        return 0;
    return i2ci_Failed(I2CI_ERROR_GET_MULTIPLE, "Unable to send data");
}
