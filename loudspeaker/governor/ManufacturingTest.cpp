#include "governor/ManufacturingTest.h"

#include "governor/Main.h"
#include "governor/MandolinSend.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"

void mht_Reset(void)
{
    if (MAIN_SystemCallActive())
        MAIN_DoSystemCallKill();
}

int32_t MANDOLIN_handle_TEST(PortDesc* port, MandolinContext* context)
{
    (void)port;
    const MandolinMsg* message = context->message;
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    int arguments = MANDOLIN_TestArgumentCount(message->payload[0]);
    if (arguments < 0)
        return MANDOLIN_ERROR_INVALID_ID;
    if (message->length != uint32_t(arguments) + 1)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

// No test runs, so no test has a step to take.
void MANDOLIN_handle_TEST_ProcessMSec(int elapsedMs)
{
    (void)elapsedMs;
}
