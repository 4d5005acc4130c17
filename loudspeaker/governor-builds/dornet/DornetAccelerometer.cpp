#include "governor-builds/dornet/DornetTilt.h"

#include "governor/Accelerometer.h"
#include "governor/GovernorVariant.h"
#include "governor/I2cInterface.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <pthread.h>

namespace {

const double dornet_degreesPerRadian = 57.2957795;
const double dornet_milliGPerG = 1000.0;
const float dornet_filterWeight = 0.5f;
const unsigned dornet_readingGapUs = 2600;
const unsigned dornet_cma3000SettleUs = 1000000;
const int dornet_startReadings = 5;
const int dornet_axisReadingsMax = 6;
const int32_t dornet_adxlMilliGPerCount = 4;
const int dornet_cmaMagnitudeBits = 7;
// The milli-g of each of a CMA3000 byte's magnitude bits, bit 0 first.
const int32_t dornet_cmaBitWeights[dornet_cmaMagnitudeBits] = {18, 36, 71, 143, 286, 571, 1142};

struct DornetRegisterWrite {
    uint8_t reg;
    uint8_t value;
};

const DornetRegisterWrite dornet_adxlSetUp[] = {
    {ADXL345_REG_INT_ENABLE, 0},
    {ADXL345_REG_POWER_CTL, ADXL345_POWER_MEASURE},
    {ADXL345_REG_BW_RATE, ADXL345_RATE_100HZ},
    {ADXL345_REG_DATA_FORMAT, 0},
};

std::atomic<int32_t> dornet_type{TSACCELEROMETER_NONE};
// Written by the sampling thread, read by the main loop and the handlers.
std::atomic<float> dornet_angles[3];
std::atomic<uint32_t> dornet_periodUs{TSACCELEROMETER_PERIOD_DEFAULT_US};
std::atomic<uint32_t> dornet_reads{0};
std::atomic<uint32_t> dornet_failures{0};
std::atomic<bool> dornet_run{false};
pthread_t dornet_thread;

int dornet_ReadRegister(uint8_t address, uint8_t reg, uint8_t* value)
{
    return I2CI_get_i2c_register(TSACCELEROMETER_BUS, address, reg, value, "TSACCELEROMETER");
}

// One reading of an axis register: the ADXL345's two bytes, low first, or
// the CMA3000's one.
int dornet_ReadRaw(uint8_t reg, uint32_t* value)
{
    uint8_t low = 0;
    uint8_t high = 0;
    switch (dornet_type.load()) {
    case TSACCELEROMETER_ADXL345:
        if (dornet_ReadRegister(ADXL345_ADDRESS, reg, &low) != 0
            || dornet_ReadRegister(ADXL345_ADDRESS, uint8_t(reg + 1), &high) != 0)
            return -1;
        *value = uint32_t(low) | uint32_t(high) << 8;
        return 0;
    case TSACCELEROMETER_CMA3000:
        if (dornet_ReadRegister(CMA3000_ADDRESS, reg, &low) != 0)
            return -1;
        *value = low;
        return 0;
    default:
        return -1;
    }
}

int32_t dornet_ToMilliG(uint32_t value)
{
    if (dornet_type.load() == TSACCELEROMETER_ADXL345)
        return int32_t(int16_t(uint16_t(value))) * dornet_adxlMilliGPerCount;
    const int8_t byte = int8_t(uint8_t(value));
    const uint32_t magnitude = uint32_t(byte < 0 ? -int32_t(byte) : int32_t(byte));
    int32_t milliG = 0;
    for (int bit = 0; bit < dornet_cmaMagnitudeBits; ++bit) {
        if (magnitude & (1u << bit))
            milliG += dornet_cmaBitWeights[bit];
    }
    return byte < 0 ? -milliG : milliG;
}

// Read until two readings in a row agree, six at most.
int dornet_ReadAxis(uint8_t reg, int32_t* milliG)
{
    uint32_t previous = 0;
    for (int reading = 0; reading < dornet_axisReadingsMax; ++reading) {
        uint32_t value = 0;
        if (dornet_ReadRaw(reg, &value) != 0)
            return -1;
        if (reading > 0 && value == previous) {
            *milliG = dornet_ToMilliG(value);
            return 0;
        }
        previous = value;
    }
    return -1;
}

float dornet_Angle(double axis, double other1, double other2)
{
    return float(std::atan2(axis, std::sqrt(other1 * other1 + other2 * other2)) * dornet_degreesPerRadian);
}

int32_t dornet_Detect(void)
{
    std::printf("getAccelerometerType\n");
    uint8_t id = 0;
    if (dornet_ReadRegister(ADXL345_ADDRESS, ADXL345_REG_DEVID, &id) == 0 && id == ADXL345_DEVID)
        return TSACCELEROMETER_ADXL345;
    if (dornet_ReadRegister(CMA3000_ADDRESS, CMA3000_REG_WHO_AM_I, &id) == 0)
        return TSACCELEROMETER_CMA3000;
    return TSACCELEROMETER_NONE;
}

void dornet_SetAngles(float x, float y, float z)
{
    dornet_angles[0] = x;
    dornet_angles[1] = y;
    dornet_angles[2] = z;
}

void* dornet_Run(void*)
{
    while (dornet_run) {
        tsaccelerometer_Sample();
        sleepMicroseconds(dornet_periodUs);
    }
    return nullptr;
}

} // namespace

int TSACCELEROMETER_Test(void)
{
    return dornet_Detect() != TSACCELEROMETER_NONE ? 1 : 0;
}

void TSACCELEROMETER_Init(void)
{
    std::printf("TSACCELEROMETER_Init\n");
    dornet_type = dornet_Detect();
    std::printf("TSACCELEROMETER_Init: acceltype = %d\n", int(dornet_type.load()));
    switch (dornet_type.load()) {
    case TSACCELEROMETER_ADXL345:
        std::printf("TSACCELEROMETER_Init: ADXL345 found in the system.\n");
        for (const DornetRegisterWrite& write : dornet_adxlSetUp)
            I2CI_set_i2c_register(TSACCELEROMETER_BUS, ADXL345_ADDRESS, write.reg, write.value, "TSACCELEROMETER");
        break;
    case TSACCELEROMETER_CMA3000:
        std::printf("TSACCELEROMETER_Init: CMA3000 found in the system.\n");
        I2CI_set_i2c_register(TSACCELEROMETER_BUS, CMA3000_ADDRESS, CMA3000_REG_CTRL, CMA3000_CTRL_MEASURE,
                              "TSACCELEROMETER");
        sleepMicroseconds(dornet_cma3000SettleUs);
        break;
    default:
        std::printf("TSACCELEROMETER_Init: No Accelerometer found in system.\n");
        dornet_SetAngles(0.0f, 0.0f, 0.0f);
        return;
    }
    double sums[3] = {0.0, 0.0, 0.0};
    int good = 0;
    for (int i = 0; i < dornet_startReadings; ++i) {
        if (i > 0)
            sleepMicroseconds(dornet_readingGapUs);
        TsAccelerometerReading reading;
        if (TSACCELEROMETER_ReadAngles(&reading) != 0)
            continue;
        sums[0] += reading.angleX;
        sums[1] += reading.angleY;
        sums[2] += reading.angleZ;
        ++good;
    }
    if (good == 0)
        dornet_SetAngles(0.0f, 0.0f, 0.0f);
    else
        dornet_SetAngles(float(sums[0] / good), float(sums[1] / good), float(sums[2] / good));
}

int TSACCELEROMETER_ReadAngles(TsAccelerometerReading* reading)
{
    ++dornet_reads;
    const bool adxl = dornet_type.load() == TSACCELEROMETER_ADXL345;
    const uint8_t registers[3] = {
        adxl ? uint8_t(ADXL345_REG_DATAX) : uint8_t(CMA3000_REG_DOUTX),
        adxl ? uint8_t(ADXL345_REG_DATAY) : uint8_t(CMA3000_REG_DOUTY),
        adxl ? uint8_t(ADXL345_REG_DATAZ) : uint8_t(CMA3000_REG_DOUTZ),
    };
    int32_t axes[3];
    for (int i = 0; i < 3; ++i) {
        if (dornet_ReadAxis(registers[i], &axes[i]) != 0) {
            ++dornet_failures;
            return -1;
        }
    }
    reading->x = axes[0];
    reading->y = axes[1];
    reading->z = axes[2];
    const double x = axes[0] / dornet_milliGPerG;
    const double y = axes[1] / dornet_milliGPerG;
    const double z = axes[2] / dornet_milliGPerG;
    reading->angleX = dornet_Angle(x, y, z);
    reading->angleY = dornet_Angle(y, x, z);
    reading->angleZ = dornet_Angle(z, x, y);
    return 0;
}

void tsaccelerometer_Sample(void)
{
    TsAccelerometerReading reading;
    if (TSACCELEROMETER_ReadAngles(&reading) != 0)
        return;
    const float fresh[3] = {reading.angleX, reading.angleY, reading.angleZ};
    for (int i = 0; i < 3; ++i)
        dornet_angles[i] = dornet_filterWeight * fresh[i] + (1.0f - dornet_filterWeight) * dornet_angles[i].load();
}

int TSACCELEROMETER_Start(void)
{
    if (dornet_run.exchange(true))
        return 1;
    if (pthread_create(&dornet_thread, nullptr, dornet_Run, nullptr) != 0) {
        dornet_run = false;
        return 0;
    }
    return 1;
}

void TSACCELEROMETER_Stop(void)
{
    if (dornet_run.exchange(false))
        pthread_join(dornet_thread, nullptr);
}

void TSACCELEROMETER_SetPeriod(uint32_t microseconds)
{
    dornet_periodUs = microseconds < TSACCELEROMETER_PERIOD_MIN_US ? uint32_t(TSACCELEROMETER_PERIOD_MIN_US)
                                                                   : microseconds;
}

uint32_t TSACCELEROMETER_GetPeriod(void)
{
    return dornet_periodUs;
}

void TSACCELEROMETER_GetAngles(float* x, float* y, float* z)
{
    *x = dornet_angles[0];
    *y = dornet_angles[1];
    *z = dornet_angles[2];
}

uint32_t TSACCELEROMETER_ReadCount(void)
{
    return dornet_reads;
}

uint32_t TSACCELEROMETER_FailureCount(void)
{
    return dornet_failures;
}

// The reference names that the shared loop and handlers call.

int32_t TSACCELEROMETER_Type(void)
{
    return dornet_type;
}

int TSACCELEROMETER_StartThread(void)
{
    return TSACCELEROMETER_Start();
}

void TSACCELEROMETER_StopThread(void)
{
    TSACCELEROMETER_Stop();
}

int TSACCELEROMETER_Close(int value)
{
    return value;
}
