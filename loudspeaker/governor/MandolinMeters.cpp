#include "governor/MandolinMeters.h"
#include "mandolin/MandolinIds.h"

void MANDOLIN_PortMeteringInit(PortDesc* port)
{
    (void)port;
}

void MANDOLIN_MeterPollInit(void)
{
}

void MANDOLIN_SetDspParameter(PortDesc* port, uint32_t number, uint32_t value)
{
    (void)port;
    (void)number;
    (void)value;
}

void MANDOLIN_SubscriptionProcessMSec(PortDesc* port, int elapsedMs)
{
    (void)port;
    (void)elapsedMs;
}

int32_t MANDOLIN_handle_SUBSCRIBE_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}
