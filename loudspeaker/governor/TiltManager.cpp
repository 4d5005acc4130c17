#include "governor/TiltManager.h"

void TILTMGR_Init(void)
{
}

void TILTMGR_ProcessMSec(int elapsedMs)
{
    (void)elapsedMs;
}
