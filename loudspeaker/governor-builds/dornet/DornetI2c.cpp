#include "governor-builds/dornet/DornetBoard.h"

#include "governor/I2cInterface.h"

#include <cstdio>
#include <cstring>
#include <iterator>

// The display build's register operations print nothing when they fail:
// each sets its bit, and the main loop's summary prints one line per bit.

namespace {

const I2ciErrorLine dornet_i2cLines[] = {
    {I2CI_ERROR_OPEN, "Unable to open i2c control file."},
    {I2CI_ERROR_SET, "I2CI_set_i2c_register: Unable to send data."},
    {I2CI_ERROR_SET_MULTIPLE, "I2C1_set_i2c_register: Unable to send multiple register data."},
    {I2CI_ERROR_GET, "I2CI_get_i2c_register: Unable to get data."},
};

int dornet_I2cFailed(uint32_t bit)
{
    I2CI_ErrorSet(bit);
    return 1;
}

void dornet_PutLine(const char* text)
{
    std::puts(text);
}

} // namespace

int I2CI_Open(void)
{
    if (I2CI_OpenDevice() == 0)
        return 0;
    dornet_I2cFailed(I2CI_ERROR_OPEN);
    return -1;
}

int I2CI_set_i2c_register(int, uint8_t address, uint8_t reg, uint8_t value, const char*)
{
    if (I2CI_TransferSet(address, reg, value) == 0)
        return 0;
    return dornet_I2cFailed(I2CI_ERROR_SET);
}

int I2CI_set_i2c_register_MultipleSameReg(int, uint8_t address, uint8_t reg, const uint8_t* bytes, uint32_t count)
{
    if (count == 0)
        return -1;
    if (I2CI_TransferSetBurst(address, reg, bytes, count) == 0)
        return 0;
    return dornet_I2cFailed(I2CI_ERROR_SET_MULTIPLE);
}

// A failed read leaves the caller's byte as it was.
int I2CI_get_i2c_register(int, uint8_t address, uint8_t reg, uint8_t* value, const char*)
{
    uint8_t read = 0;
    if (I2CI_TransferGet(address, reg, &read) != 0)
        return dornet_I2cFailed(I2CI_ERROR_GET);
    *value = read;
    return 0;
}

// The multi-byte reads count as register reads in the summary.
int I2CI_get_i2c_register_MultipleSameReg(int, uint8_t address, uint8_t reg, uint8_t* bytes, uint32_t count)
{
    if (count == 0)
        return -1;
    uint8_t read[I2CI_MAX_DATA_BYTES];
    count = I2CI_Cut(count);
    if (I2CI_TransferGetBurst(address, reg, read, count) != 0)
        return dornet_I2cFailed(I2CI_ERROR_GET);
    std::memcpy(bytes, read, count);
    return 0;
}

int I2CI_get_i2c_register_Multiple(int, uint8_t address, uint8_t firstReg, uint8_t* bytes, uint32_t count)
{
    count = I2CI_Cut(count);
    if (count == 0)
        return 0;
    uint8_t registers[I2CI_MAX_DATA_BYTES];
    for (uint32_t i = 0; i < count; ++i)
        registers[i] = uint8_t(firstReg + i);
    uint8_t read[I2CI_MAX_DATA_BYTES];
    if (I2CI_TransferGetList(address, registers, read, count) != 0)
        return dornet_I2cFailed(I2CI_ERROR_GET);
    std::memcpy(bytes, read, count);
    return 0;
}

void I2CI_ReportErrors(int elapsedMs)
{
    I2CI_ReportErrorsWith(elapsedMs, dornet_i2cLines, std::size(dornet_i2cLines), dornet_PutLine);
}
