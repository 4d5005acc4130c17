#include "governor/MandolinCustom.h"

#include "governor/ChannelHealth.h"
#include "governor/MandolinSend.h"
#include "governor/ParamSnapshots.h"
#include "mandolin/MandolinIds.h"

uint32_t MANDOLIN_CustomWord(const MandolinMsg* message, uint32_t index)
{
    return index < message->length ? message->payload[index] : 0;
}

int32_t MANDOLIN_CheckCustomPayload(const MandolinMsg* message)
{
    if (!message->payload)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length == 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    return MANDOLIN_NO_ERROR;
}

int32_t MANDOLIN_handle_CUSTOM(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (const int32_t refused = MANDOLIN_CheckCustomPayload(message); refused != MANDOLIN_NO_ERROR)
        return refused;
    const uint32_t subId = message->payload[0];
    const uint32_t head[2] = {subId, MANDOLIN_CustomWord(message, 1)};
    switch (subId) {
    case MANDOLIN_CUSTOM_MAKE_FACTORY:
        return PRM_MakeFactorySnapshot() == 1 ? MANDOLIN_NO_ERROR : MANDOLIN_ERROR;
    case MANDOLIN_CUSTOM_ECHO:
        return MANDOLIN_AnswerWords(context, message->payload, message->length);
    case MANDOLIN_CUSTOM_LINUX_COMMAND:
        return MANDOLIN_handle_CUSTOM_LINUX_COMMAND(context);
    case MANDOLIN_CUSTOM_MEMORY_READ:
        if (message->length < 3)
            return MANDOLIN_ERROR_INVALID_DATA;
        return MANDOLIN_AnswerWords(context, head, 2);
    case MANDOLIN_CUSTOM_MEMORY_READ2:
        return message->length < 3 ? MANDOLIN_ERROR_INVALID_DATA : MANDOLIN_NO_ERROR;
    case MANDOLIN_CUSTOM_DIAGNOSTIC:
        return MANDOLIN_handle_CUSTOM_DIAGNOSTIC(port, context) ? MANDOLIN_NO_ERROR_NO_FURTHER_REPLY
                                                               : MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    case MANDOLIN_CUSTOM_MICSWEEP:
    case MANDOLIN_CUSTOM_IRDA:
    case MANDOLIN_CUSTOM_TIME:
    case MANDOLIN_CUSTOM_TILTSENSOR:
    case MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS:
    case MANDOLIN_CUSTOM_SET_MODEL_TYPE:
    case MANDOLIN_CUSTOM_UPDATE_FROM_LOCAL_FILE:
        break;
    default:
        // The flash commands and every sub-id without a command of its own.
        return MANDOLIN_NO_ERROR;
    }
    if (message->length < 2)
        return MANDOLIN_ERROR_INVALID_DATA;
    switch (subId) {
    case MANDOLIN_CUSTOM_MICSWEEP:
        return MANDOLIN_handle_CUSTOM_MICSWEEP(context);
    case MANDOLIN_CUSTOM_IRDA:
        return MANDOLIN_handle_CUSTOM_IRDA(context);
    case MANDOLIN_CUSTOM_TIME:
        return MANDOLIN_handle_CUSTOM_TIME(context);
    case MANDOLIN_CUSTOM_TILTSENSOR:
        return MANDOLIN_handle_CUSTOM_TILTSENSOR(context);
    case MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS:
        return MANDOLIN_handle_CUSTOM_GETHARDWAREINFODETAILS(context);
    case MANDOLIN_CUSTOM_SET_MODEL_TYPE:
        return MANDOLIN_handle_CUSTOM_SETMODELTYPE(context);
    default:
        return MANDOLIN_handle_CUSTOM_UPDATEFROMLOCALFILE(port, context);
    }
}
