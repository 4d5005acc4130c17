#include "governor/DspUpgrade.h"

#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"

void UPSM_PortStateInit(PortDesc* port)
{
    port->dspUpgrade = PortDspUpgrade{};
}

bool UPSM_Running(const PortDesc* port)
{
    return port && port->dspUpgrade.running != 0;
}

uint32_t UPSM_Progress(const PortDesc* port)
{
    return port ? port->dspUpgrade.progress : 0;
}

// While an upgrade runs every reply of its port belongs to it.
int UPSM_handle_REPLY(PortDesc* port, MandolinContext* context, int32_t* result)
{
    (void)context;
    if (!UPSM_Running(port))
        return 0;
    *result = MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
    return 1;
}

void UPSM_ProcessMSec(PortDesc* port, int elapsedMs)
{
    (void)port;
    (void)elapsedMs;
}
