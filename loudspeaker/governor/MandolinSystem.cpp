#include "governor/MandolinSystem.h"

#include "governor/MandolinSend.h"
#include "mandolin/MandolinIds.h"

int32_t MANDOLIN_handle_PING(PortDesc* port, MandolinContext* context)
{
    (void)port;
    const MandolinMsg* message = context->message;
    uint32_t words = message->length > 0 ? message->payload[0] & 0xFFFF : 0;
    if (words > MANDOLIN_REPLY_WORDS)
        words = MANDOLIN_REPLY_WORDS;
    for (uint32_t i = 0; i < words; ++i)
        MANDOLIN_ReplyPayload[i] = 0;
    MANDOLIN_SendReplyBuffer(context, words);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t MANDOLIN_handle_ADVERTIZE_HARDWARE_INFO(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_GET_HARDWARE_INFO(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_GET_SOFTWARE_INFO(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_REBOOT(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_GET_SYSTEM_STATUS(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_SET_SYSTEM_STATE(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_RESET_SYSTEM_STATE(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_SUBSCRIBE_SYSTEM_STATE(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}

int32_t MANDOLIN_handle_NOTIFY_SYSTEM_EVENT(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
}
