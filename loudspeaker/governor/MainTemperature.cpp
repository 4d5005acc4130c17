#include "governor/MainTemperature.h"

#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"

#include <atomic>
#include <cstdio>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

#define MAIN_LRADC "/sys/bus/platform/drivers/mxs-lradc/80050000.lradc/iio:device0/"

std::atomic<int32_t> main_boardTemperature{MAIN_TEMPERATURE_UNKNOWN};
std::atomic<int32_t> main_processorTemperature{MAIN_TEMPERATURE_UNKNOWN};
std::atomic<bool> main_temperatureRun{false};
// Ended by the stop, so that stopping does not wait out the second.
PlatPause main_temperaturePause = {-1, 0};
// The thread reads once a second and looks for its stop ten times as often.
const unsigned main_readingPeriodUs = 1000000;
pthread_t main_temperatureThread;

// The float whose bits are 0x456444C1: the converter's span in counts.
const float main_adcSpan = 3652.2971f;

// Reads the integer in a sensor file; false when the file does not open.
bool main_ReadSensor(const char* path, long* value)
{
    FILE* file = PLAT_Fopen(path, "r");
    if (!file)
        return false;
    *value = 0;
    if (std::fscanf(file, "%ld", value) != 1)
        *value = 0;
    std::fclose(file);
    return true;
}

// The reading of a sensor file that holds a number; false for a file that
// does not open or whose text is not one.
bool main_ReadReading(const char* path, long* value)
{
    FILE* file = PLAT_Fopen(path, "r");
    if (!file)
        return false;
    bool read = std::fscanf(file, "%ld", value) == 1;
    std::fclose(file);
    return read;
}

} // namespace

void MAIN_TemperaturesInit(void)
{
    main_boardTemperature = MAIN_TEMPERATURE_UNKNOWN;
    main_processorTemperature = MAIN_TEMPERATURE_UNKNOWN;
}

int32_t MAIN_BoardTemperature(void)
{
    return main_boardTemperature;
}

int32_t MAIN_ProcessorTemperature(void)
{
    return main_processorTemperature;
}

void main_ProcessorTemperatureRead(void)
{
    long temp8 = 0;
    long temp9 = 0;
    MAIN_FileLock();
    bool read = main_ReadSensor(MAIN_LRADC "in_temp8_raw", &temp8) && main_ReadSensor(MAIN_LRADC "in_temp9_raw", &temp9);
    MAIN_FileUnlock();
    main_processorTemperature =
        read ? int32_t((temp9 - temp8) * 0.253 - 273.15 + 0.5) : int32_t(MAIN_TEMPERATURE_UNKNOWN);
}

int32_t MAIN_BoardTemperatureFromAdc(long value)
{
    float celsius = (float(value) - 221.0f) * 165.0f / main_adcSpan - 40.0f;
    return int32_t(celsius + 0.5f);
}

void MAIN_BoardTemperatureRead(void)
{
    long raw = 0;
    MAIN_FileLock();
    bool read = main_ReadReading(MAIN_LRADC "in_voltage0_raw", &raw);
    MAIN_FileUnlock();
    main_boardTemperature = read ? MAIN_BoardTemperatureFromAdc(raw) : int32_t(MAIN_TEMPERATURE_UNKNOWN);
}

bool MAIN_TemperatureThreadRunning(void)
{
    return main_temperatureRun;
}

void MAIN_TemperatureThreadPause(void)
{
    if (main_temperatureRun)
        PLAT_PauseFor(&main_temperaturePause, main_readingPeriodUs);
}

int MAIN_ThreadId(void)
{
    return int(syscall(SYS_gettid));
}

int MAIN_StartTemperatureThread(void)
{
    PLAT_PauseOpen(&main_temperaturePause);
    main_temperatureRun = true;
    if (pthread_create(&main_temperatureThread, nullptr, GovernorTempRead, nullptr) != 0) {
        main_temperatureRun = false;
        PLAT_PauseClose(&main_temperaturePause);
        return 0;
    }
    return 1;
}

void MAIN_StopTemperatureThread(void)
{
    if (!main_temperatureRun.exchange(false))
        return;
    PLAT_PauseEnd(&main_temperaturePause);
    pthread_join(main_temperatureThread, nullptr);
    PLAT_PauseClose(&main_temperaturePause);
}
