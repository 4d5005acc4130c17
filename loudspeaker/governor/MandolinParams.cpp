#include "governor/MandolinParams.h"
#include "mandolin/MandolinIds.h"

uint32_t MANDOLIN_SharcTxSpace(void)
{
    return 0;
}

bool MANDOLIN_SharcHasRoomFor(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return false;
}

int32_t MANDOLIN_handle_SET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_GET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_CREATE_PARAMETER_LIST(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_GET_APPLICATION_STRING(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_SET_APPLICATION_STRING(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_RESET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_RESET_APPLICATION_STRING(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}
