#include "governor/IrdaManager.h"

void IRDAMGR_Init(void)
{
}

void IRDAMGR_ProcessRxPorts(void)
{
}

void IRDAMGR_ProcessMSec(int elapsedMs)
{
    (void)elapsedMs;
}
