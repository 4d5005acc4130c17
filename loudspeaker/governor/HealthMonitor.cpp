#include "governor/ChannelHealth.h"

void HEALTH_Init(void)
{
}

void HEALTH_ProcessMSec(int elapsedMs)
{
    (void)elapsedMs;
}

void HEALTH_CollectErrorRecord(void)
{
}
