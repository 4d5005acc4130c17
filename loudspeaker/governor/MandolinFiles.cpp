#include "governor/MandolinFiles.h"
#include "mandolin/MandolinIds.h"

int32_t MANDOLIN_handle_FILE_OPEN(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_FILE_CLOSE(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_GET_FILE(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_POST_FILE(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_GET_INFO(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}
