#include "governor/IndicatorLed.h"

#include <cstdio>

// The display build has no indicator LEDs of its own: an event is only
// logged, and the event flags of the reference's GLOBAL value drive nothing.

void ILM_SetLEDEventFlags(float)
{
}

void ILM_SetLEDEvent(uint32_t type, uint32_t kind, int32_t timeoutMs)
{
    std::printf(">>>>>>>> ILM_SetLEDEvent = type %2.2x, state (%s), timeout=%d\n", type, ILM_KindName(kind),
                timeoutMs);
}
