#include "governor/ManufacturingTest.h"

#include "governor/Main.h"

void mht_Reset(void)
{
    if (MAIN_SystemCallActive())
        MAIN_DoSystemCallKill();
}
