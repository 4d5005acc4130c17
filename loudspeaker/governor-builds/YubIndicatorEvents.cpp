#include "governor/IndicatorLed.h"

#include <cstdio>

void ILM_SetLEDEventFlags(float value)
{
    std::printf("******************************************************************\r");
    ILM_ApplyEventFlags(value);
}

void ILM_SetLEDEvent(uint32_t type, uint32_t kind, int32_t timeoutMs)
{
    std::printf(">>>>>>>> ILM_SetLEDEvent = type %2.2x, state (%s), timeout=%d\n", type, ILM_KindName(kind),
                timeoutMs);
    ILM_ApplyEvent(type, kind, timeoutMs);
}
