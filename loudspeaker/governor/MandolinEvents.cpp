#include "governor/MandolinEvents.h"
#include "mandolin/MandolinIds.h"

int32_t MANDOLIN_handle_TRIGGER_SYSTEM_EVENT(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_TRIGGER_APPLICATION_EVENT(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}
