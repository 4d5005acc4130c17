#include "governor/ManufacturingTest.h"

#include "governor/Main.h"
#include "mandolin/MandolinIds.h"

void mht_Reset(void)
{
    if (MAIN_SystemCallActive())
        MAIN_DoSystemCallKill();
}

int32_t MANDOLIN_handle_TEST(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

void MANDOLIN_handle_TEST_ProcessMSec(int elapsedMs)
{
    (void)elapsedMs;
}
