#include "governor/MicSweep.h"

void MICSWEEP_Init(void)
{
}

void micsweep_ProcessMSec(int elapsedMs)
{
    (void)elapsedMs;
}

bool MICSWEEP_Running(void)
{
    return false;
}

int micsweep_ProcessReply(PortDesc* port, MandolinMsg* message)
{
    (void)port;
    (void)message;
    return 0;
}
