#include "governor/MainTemperature.h"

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
pthread_t main_temperatureThread;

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

void main_BoardTemperatureRead(void)
{
    long raw = 0;
    MAIN_FileLock();
    bool read = main_ReadSensor(MAIN_LRADC "in_voltage0_raw", &raw);
    MAIN_FileUnlock();
    main_boardTemperature =
        read ? int32_t((raw - 221) * 165 / 3652.297 - 40 + 0.5) : int32_t(MAIN_TEMPERATURE_UNKNOWN);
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

void* GovernorTempRead(void*)
{
    std::printf("GovernorTempRead thread start\n");
    std::printf("GovernorTempRead POSIX thread id is %d\n", int(syscall(SYS_gettid)));
    while (main_temperatureRun) {
        main_BoardTemperatureRead();
        PLAT_ClockSleepUs(1000000);
    }
    return nullptr;
}

int MAIN_StartTemperatureThread(void)
{
    main_temperatureRun = true;
    if (pthread_create(&main_temperatureThread, nullptr, GovernorTempRead, nullptr) != 0) {
        main_temperatureRun = false;
        return 0;
    }
    return 1;
}

void MAIN_StopTemperatureThread(void)
{
    if (!main_temperatureRun.exchange(false))
        return;
    pthread_join(main_temperatureThread, nullptr);
}
