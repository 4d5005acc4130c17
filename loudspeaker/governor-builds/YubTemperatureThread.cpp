#include "governor/MainTemperature.h"

#include <cstdio>

void* GovernorTempRead(void*)
{
    std::printf("GovernorTempRead thread start\n");
    std::printf("GovernorTempRead id is %d\n", MAIN_ThreadId());
    std::printf("GovernorTempRead POSIX thread id is %d\n", MAIN_ThreadId());
    while (MAIN_TemperatureThreadRunning()) {
        MAIN_BoardTemperatureRead();
        MAIN_TemperatureThreadPause();
    }
    return nullptr;
}
