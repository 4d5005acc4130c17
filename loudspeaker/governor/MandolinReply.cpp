#include "governor/MandolinReply.h"
#include "mandolin/MandolinIds.h"

int32_t MANDOLIN_handle_REPLY(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}
