/*
 * Finds which of two accelerometers is on the I2C bus, sets it up and turns its axis readings into
 * tilt angles in degrees. TSACCELEROMETER_Init has to run before the thread starts, as it stores
 * the sensor's type, on which the choice of registers and conversion depends. From then on the
 * thread takes one sample per period and blends it into two running averages, which
 * TSACCELEROMETER_GetTilt hands out without touching the bus. Type, averages, period and run flag
 * are atomics, because several threads use them.
 */
#include "governor/Accelerometer.h"

#include "governor/GovernorVariant.h"
#include "governor/I2cInterface.h"
#include "platform/PlatClock.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <pthread.h>

namespace {

const double tsaccelerometer_degreesPerRadian = 57.2957795;
const float tsaccelerometer_milliGPerG = 1000.0f;
const int tsaccelerometer_axes = 3;
// The share of a new sample in the average. A step from 0 to 10 degrees gives 0.1 after one sample
// and about 6.3 after a hundred.
const double tsaccelerometer_smoothing = 0.01;
const unsigned tsaccelerometer_readingGapUs = 2600;
const unsigned tsaccelerometer_cma3000SettleUs = 1000000;
const int tsaccelerometer_seedReadings = 5;
// Six readings allow five comparisons of neighbouring ones before an axis is given up.
const int tsaccelerometer_axisReadingsMax = 6;
const int32_t adxl345_milliGPerCount = 4;
const uint32_t cma3000_signBit = 0x80;
const uint32_t cma3000_byteMask = 0xFF;
// A negative byte's magnitude is what it falls short of this by.
const uint32_t cma3000_byteRange = 0x100;
const int cma3000_magnitudeBits = 7;
// The milli-g of each of a CMA3000 byte's magnitude bits, bit 0 first.
const int32_t cma3000_bitWeights[cma3000_magnitudeBits] = {18, 36, 71, 143, 286, 571, 1142};

std::atomic<int32_t> tsaccelerometer_type{TSACCELEROMETER_NONE};
// Written by the averaging thread, read by the main loop.
std::atomic<float> tsaccelerometer_averageX{0.0f};
std::atomic<float> tsaccelerometer_averageY{0.0f};
// Read anew for each sleep, so a change takes effect once the sleep in progress has ended.
std::atomic<uint32_t> tsaccelerometer_periodUs{TSACCELEROMETER_PERIOD_DEFAULT_US};
// Tells the thread to go on, and also marks that a thread exists which has to be joined.
std::atomic<bool> tsaccelerometer_run{false};
pthread_t tsaccelerometer_thread;
// Without a sensor the thread only waits, in pauses this long, to be stopped.
PlatPause tsaccelerometer_absentPause;
// One hour; in microseconds it still fits an unsigned of 32 bits.
const unsigned tsaccelerometer_absentPauseUs = 3600000000u;

void tsaccelerometer_Write(uint8_t address, uint8_t reg, uint8_t value, const char* caller)
{
    I2CI_set_i2c_register(TSACCELEROMETER_BUS, address, reg, value, caller);
}

// One reading of an axis register in the fitted sensor's form.
int tsaccelerometer_ReadRaw(uint8_t reg, uint32_t* value)
{
    switch (tsaccelerometer_type.load()) {
    case TSACCELEROMETER_ADXL345:
        return readADXL345(reg, value);
    case TSACCELEROMETER_CMA3000:
        return readCMA3000(reg, value);
    default:
        // Without a sensor each reading fails here, before the bus is touched, and value is left
        // unwritten.
        return -1;
    }
}

int32_t tsaccelerometer_ToMilliG(uint32_t value)
{
    return tsaccelerometer_type.load() == TSACCELEROMETER_ADXL345 ? ADXL345_ToMilliG(value) : CMA3000_ToMilliG(value);
}

void tsaccelerometer_AxisRegisters(uint8_t registers[tsaccelerometer_axes])
{
    // With no sensor fitted this gives the CMA3000's registers, which does no harm since
    // tsaccelerometer_ReadRaw then refuses the reading.
    bool adxl = tsaccelerometer_type.load() == TSACCELEROMETER_ADXL345;
    registers[0] = adxl ? uint8_t(ADXL345_REG_DATAX) : uint8_t(CMA3000_REG_DOUTX);
    registers[1] = adxl ? uint8_t(ADXL345_REG_DATAY) : uint8_t(CMA3000_REG_DOUTY);
    registers[2] = adxl ? uint8_t(ADXL345_REG_DATAZ) : uint8_t(CMA3000_REG_DOUTZ);
}

// The search's outcome in the build's form.
void tsaccelerometer_Found(GovernorAccelLines lines, const char* text)
{
    // The texts come without a line end. One form adds the prefix and the line end, one prints the
    // bare text, and the last adds only the prefix.
    if (lines == GOVERNOR_ACCEL_LINES_REFERENCE)
        std::printf("TSACCELEROMETER_Init: %s\n", text);
    else if (lines == GOVERNOR_ACCEL_LINES_BARE)
        std::printf("%s", text);
    else
        std::printf("TSACCELEROMETER_Init: %s", text);
}

} // namespace

int TSACCELEROMETER_TestADXL345(void)
{
    uint8_t id = 0;
    if (I2CI_get_i2c_register(TSACCELEROMETER_BUS, ADXL345_ADDRESS, ADXL345_REG_DEVID, &id,
                              "TSACCELEROMETER_TestADXL345")
        != 0)
        return 0;
    // An answer at the address is not enough: the identification must match too.
    return id == ADXL345_DEVID ? 1 : 0;
}

int TSACCELEROMETER_TestCMA3000(void)
{
    uint8_t id = 0;
    if (I2CI_get_i2c_register(TSACCELEROMETER_BUS, CMA3000_ADDRESS, CMA3000_REG_WHO_AM_I, &id,
                              "TSACCELEROMETER_TestCMA3000")
        != 0)
        return 0;
    // A build that insists on the identification takes another device at
    // the address for none.
    const int32_t wanted = governor_variant->cma3000Id;
    // A negative setting accepts any device that answers at the address; otherwise its
    // identification has to be the one set.
    return wanted < 0 || int32_t(id) == wanted ? 1 : 0;
}

int TSACCELEROMETER_TestPresent(void)
{
    // The CMA3000 is asked only when the ADXL345 was not found.
    return TSACCELEROMETER_TestADXL345() || TSACCELEROMETER_TestCMA3000() ? 1 : 0;
}

int TSACCELEROMETER_Test(void)
{
    return TSACCELEROMETER_TestPresent();
}

int32_t getAccelerometerType(void)
{
    if (governor_variant->accelLines == GOVERNOR_ACCEL_LINES_TRACED)
        std::printf("getAccelerometerType\n");
    // The order decides when both would answer: the ADXL345 wins and the CMA3000 is not asked.
    if (TSACCELEROMETER_TestADXL345())
        return TSACCELEROMETER_ADXL345;
    if (TSACCELEROMETER_TestCMA3000())
        return TSACCELEROMETER_CMA3000;
    return TSACCELEROMETER_NONE;
}

void ADXL345_Init(void)
{
    tsaccelerometer_Write(ADXL345_ADDRESS, ADXL345_REG_INT_ENABLE, 0x00, "ADXL345_Init");
    tsaccelerometer_Write(ADXL345_ADDRESS, ADXL345_REG_POWER_CTL, ADXL345_POWER_MEASURE, "ADXL345_Init");
    tsaccelerometer_Write(ADXL345_ADDRESS, ADXL345_REG_BW_RATE, ADXL345_RATE_100HZ, "ADXL345_Init");
    // The data format has to agree with adxl345_milliGPerCount, since another measuring range
    // would change what one count is worth.
    tsaccelerometer_Write(ADXL345_ADDRESS, ADXL345_REG_DATA_FORMAT, 0x00, "ADXL345_Init");
}

void CMA3000_Init(void)
{
    tsaccelerometer_Write(CMA3000_ADDRESS, CMA3000_REG_CTRL, CMA3000_CTRL_MEASURE, "CMA3000_Init");
    // Holds the caller for a full second, so that the sensor has settled before the first readings
    // are taken.
    sleepMicroseconds(tsaccelerometer_cma3000SettleUs);
}

void TSACCELEROMETER_Init(void)
{
    // Cleared before the search, so that a system without a sensor reports a tilt of 0 and nothing
    // left from an earlier call.
    tsaccelerometer_averageX = 0.0f;
    tsaccelerometer_averageY = 0.0f;
    const GovernorAccelLines lines = governor_variant->accelLines;
    if (lines == GOVERNOR_ACCEL_LINES_TRACED)
        std::printf("TSACCELEROMETER_Init\n");
    tsaccelerometer_type = getAccelerometerType();
    if (lines == GOVERNOR_ACCEL_LINES_TRACED)
        std::printf("TSACCELEROMETER_Init: acceltype = %d\n", int(tsaccelerometer_type.load()));
    switch (tsaccelerometer_type.load()) {
    case TSACCELEROMETER_ADXL345:
        tsaccelerometer_Found(lines, "ADXL345 found in the system.");
        ADXL345_Init();
        break;
    case TSACCELEROMETER_CMA3000:
        tsaccelerometer_Found(lines, "CMA3000 found in the system.");
        CMA3000_Init();
        break;
    default:
        tsaccelerometer_Found(lines, "No Accelerometer found in system.");
        // Nothing to seed the average from, so the readings below are skipped.
        return;
    }
    double sum = 0.0;
    int good = 0;
    for (int i = 0; i < tsaccelerometer_seedReadings; ++i) {
        // The gap lies between readings, none before the first: five readings take four gaps, 10.4
        // ms in all.
        if (i > 0)
            sleepMicroseconds(tsaccelerometer_readingGapUs);
        TiltSample sample;
        if (TSACCELEROMETER_Read(&sample) == 0) {
            sum += sample.tiltX;
            ++good;
        }
    }
    // The sum is divided by the readings that succeeded, so a failed one does not pull the start
    // value towards zero. The average then starts near the true tilt and need not climb there in
    // steps of one hundredth.
    tsaccelerometer_averageX = good > 0 ? float(sum / good) : 0.0f;
}

int32_t TSACCELEROMETER_Type(void)
{
    return tsaccelerometer_type;
}

int readADXL345(uint8_t reg, uint32_t* value)
{
    uint8_t low = 0;
    uint8_t high = 0;
    int error = I2CI_get_i2c_register(TSACCELEROMETER_BUS, ADXL345_ADDRESS, reg, &low, "readADXL345");
    // The high byte is in the next register and is read only if the low one came through. Low 0x06
    // and high 0xFF give 0xFF06, still without a sign. On an error the value is 0, which is also a
    // valid reading, so callers must go by the return value.
    if (error == 0)
        error = I2CI_get_i2c_register(TSACCELEROMETER_BUS, ADXL345_ADDRESS, uint8_t(reg + 1), &high, "readADXL345");
    *value = error == 0 ? uint32_t(low) + 256u * high : 0;
    return error;
}

int readCMA3000(uint8_t reg, uint32_t* value)
{
    uint8_t byte = 0;
    int error = I2CI_get_i2c_register(TSACCELEROMETER_BUS, CMA3000_ADDRESS, reg, &byte, "readCMA3000");
    *value = error == 0 ? byte : 0;
    return error;
}

int32_t ADXL345_ToMilliG(uint32_t value)
{
    // The cast to 16 bits brings the sign back: 0xFF06 becomes -250 counts, which is -1000
    // milli-g.
    return int32_t(int16_t(uint16_t(value))) * adxl345_milliGPerCount;
}

int32_t CMA3000_ToMilliG(uint32_t value)
{
    uint32_t byte = value & cma3000_byteMask;
    bool negative = (byte & cma3000_signBit) != 0;
    // A negative byte is turned into its magnitude first, since the weights hold for magnitudes:
    // 0xC8 is 200, and 256 - 200 = 56.
    uint32_t magnitude = negative ? (cma3000_byteRange - byte) & cma3000_byteMask : byte;
    int32_t milliG = 0;
    for (int bit = 0; bit < cma3000_magnitudeBits; ++bit) {
        // The magnitude 56 has bits 3, 4 and 5 set, so 143 + 286 + 571 = 1000 milli-g, given back
        // as -1000 for 0xC8.
        if (magnitude & (1u << bit))
            milliG += cma3000_bitWeights[bit];
    }
    return negative ? -milliG : milliG;
}

// Takes a value only when two readings in a row agree, as a sensor that updates between the reads
// of a low and a high byte could give a mixed number. Readings of 250, 251, 251 yield 251 at the
// third. A bus error ends it at once, and in either failure milliG stays as it was.
int TSACCELEROMETER_ReadAxis(int32_t* milliG, uint8_t reg)
{
    uint32_t previous = 0;
    for (int reading = 0; reading < tsaccelerometer_axisReadingsMax; ++reading) {
        uint32_t value = 0;
        if (tsaccelerometer_ReadRaw(reg, &value) != 0)
            return -1;
        // The first reading has no predecessor. Without the test on the count a first value of 0
        // would match the initial 0 and pass unconfirmed.
        if (reading > 0 && value == previous) {
            *milliG = tsaccelerometer_ToMilliG(value);
            return 0;
        }
        previous = value;
    }
    return -1;
}

// Each tilt is the angle between its axis and the plane of the other two, from -90 to 90 degrees.
// With x and z at 1000 and y at 0, tiltX is 45 and tiltY is 0. Dividing by 1000 does not alter the
// angles, and atan2f gives 0 even when all axes are 0.
void TSACCELEROMETER_ComputeTilt(TiltSample* sample)
{
    float x = float(sample->x) / tsaccelerometer_milliGPerG;
    float y = float(sample->y) / tsaccelerometer_milliGPerG;
    float z = float(sample->z) / tsaccelerometer_milliGPerG;
    sample->tiltX = float(atan2f(x, std::sqrt(y * y + z * z)) * tsaccelerometer_degreesPerRadian);
    sample->tiltY = float(atan2f(y, std::sqrt(x * x + z * z)) * tsaccelerometer_degreesPerRadian);
}

int TSACCELEROMETER_Read(TiltSample* sample)
{
    uint8_t registers[tsaccelerometer_axes];
    tsaccelerometer_AxisRegisters(registers);
    // The axes are collected here first, so a failure on the last one leaves the caller's sample
    // without a mix of new and old values.
    int32_t axes[tsaccelerometer_axes];
    for (int i = 0; i < tsaccelerometer_axes; ++i) {
        if (TSACCELEROMETER_ReadAxis(&axes[i], registers[i]) != 0)
            return -1;
    }
    sample->x = axes[0];
    sample->y = axes[1];
    sample->z = axes[2];
    TSACCELEROMETER_ComputeTilt(sample);
    return 0;
}

// Blocks the caller for the readings and the gaps between them, and leaves the running averages
// alone. Failed readings are left out of the mean; if none succeeds, or count is 0 or less, both
// results are 0.
void TSACCELEROMETER_ReadAverage(float* x, float* y, int count)
{
    double sumX = 0.0;
    double sumY = 0.0;
    int good = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            sleepMicroseconds(tsaccelerometer_readingGapUs);
        TiltSample sample;
        if (TSACCELEROMETER_Read(&sample) == 0) {
            sumX += sample.tiltX;
            sumY += sample.tiltY;
            ++good;
        }
    }
    *x = good > 0 ? float(sumX / good) : 0.0f;
    *y = good > 0 ? float(sumY / good) : 0.0f;
}

void tsaccelerometer_AverageSample(void)
{
    TiltSample sample;
    // A failed reading leaves the averages as they stand, so a short bus fault does not show as a
    // jump.
    if (TSACCELEROMETER_Read(&sample) != 0)
        return;
    // Each average is loaded, blended and stored in separate steps. This holds only while a single
    // thread calls the function; with two, one sample could be lost.
    tsaccelerometer_averageX = float(tsaccelerometer_smoothing * sample.tiltX
                                     + (1.0 - tsaccelerometer_smoothing) * tsaccelerometer_averageX.load());
    tsaccelerometer_averageY = float(tsaccelerometer_smoothing * sample.tiltY
                                     + (1.0 - tsaccelerometer_smoothing) * tsaccelerometer_averageY.load());
}

namespace {

bool tsaccelerometer_Fitted(void)
{
    const int32_t type = tsaccelerometer_type.load();
    return type == TSACCELEROMETER_ADXL345 || type == TSACCELEROMETER_CMA3000;
}

} // namespace

void* TSACCELEROMETER_Run(void*)
{
    while (tsaccelerometer_run) {
        // The sensor is found at start or never: without one no reading
        // could succeed, and the thread would wake for nothing.
        if (!tsaccelerometer_Fitted()) {
            // Init must have stored the type before the thread starts: a thread that finds none
            // waits here for up to an hour before it looks again. When the pause is ended early,
            // the loop goes back to the run flag.
            PLAT_PauseFor(&tsaccelerometer_absentPause, tsaccelerometer_absentPauseUs);
            continue;
        }
        tsaccelerometer_AverageSample();
        sleepMicroseconds(tsaccelerometer_periodUs);
    }
    return nullptr;
}

int TSACCELEROMETER_StartThread(void)
{
    // The exchange sets the flag and tells whether it was set before, so a second start reports
    // success without creating another thread.
    if (tsaccelerometer_run.exchange(true))
        return 1;
    // Opened before the thread exists, as a thread without a sensor waits on it at once.
    PLAT_PauseOpen(&tsaccelerometer_absentPause);
    if (pthread_create(&tsaccelerometer_thread, nullptr, TSACCELEROMETER_Run, nullptr) != 0) {
        // The flag goes back, so that a later start can try again and a stop does not join a
        // thread that was never created.
        tsaccelerometer_run = false;
        PLAT_PauseClose(&tsaccelerometer_absentPause);
        return 0;
    }
    return 1;
}

void TSACCELEROMETER_StopThread(void)
{
    // Without a running thread there is nothing to join, so repeated stops do nothing.
    if (!tsaccelerometer_run.exchange(false))
        return;
    // The flag is already false when the pause is ended, so the woken thread leaves its loop. With
    // a sensor fitted it is not in this pause, and the join may wait for the sleep of one period
    // to end.
    PLAT_PauseEnd(&tsaccelerometer_absentPause);
    pthread_join(tsaccelerometer_thread, nullptr);
    // Closed after the join, since the thread may use the pause until it has ended.
    PLAT_PauseClose(&tsaccelerometer_absentPause);
}

// Until the thread has taken its first sample these are the values Init left.
void TSACCELEROMETER_GetTilt(float* x, float* y)
{
    *x = tsaccelerometer_averageX;
    *y = tsaccelerometer_averageY;
}

void TSACCELEROMETER_SetPeriod(uint32_t microseconds)
{
    // A shorter period than the minimum is raised to it, which also keeps 0 from making the thread
    // run without a rest. There is no upper bound.
    tsaccelerometer_periodUs = microseconds < TSACCELEROMETER_PERIOD_MIN_US ? uint32_t(TSACCELEROMETER_PERIOD_MIN_US)
                                                                            : microseconds;
}

uint32_t TSACCELEROMETER_GetPeriod(void)
{
    return tsaccelerometer_periodUs;
}

// Hands its argument back and leaves the sensor and the thread as they are; ending the thread is
// the work of TSACCELEROMETER_StopThread.
int TSACCELEROMETER_Close(int value)
{
    return value;
}
