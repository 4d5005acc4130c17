#include "governor/DspUpgrade.h"

void UPSM_ProcessMSec(PortDesc* port, int elapsedMs)
{
    (void)port;
    (void)elapsedMs;
}
