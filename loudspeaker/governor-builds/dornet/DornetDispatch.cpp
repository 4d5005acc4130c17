#include "governor-builds/dornet/DornetDispatch.h"
#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetReadings.h"

#include "governor/MandolinDispatch.h"
#include "governor/MandolinFiles.h"
#include "governor/MandolinMeters.h"
#include "governor/MandolinParams.h"
#include "governor/MandolinSend.h"
#include "governor/MandolinSystem.h"
#include "governor/MandolinEvents.h"
#include "governor/ParamStateUpload.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinNames.h"

#include <cstdio>

namespace {

// What every DSP is subscribed to when it first speaks.
const uint32_t dornet_subscription[3] = {1, 0x1F000100, 0x00640000};

bool dornet_CanSend(const PortDesc* port)
{
    return port->active && port->keepAlive != 0;
}

void dornet_StartDsp(PortDesc* dsp)
{
    if (dornet_CanSend(dsp))
        MANDOLIN_SendEmptyRequest(dsp, MANDOLIN_NODE_NONE, MANDOLIN_BuildGetSoftwareInfo);
    if (dornet_CanSend(dsp)) {
        uint32_t payload[4];
        MandolinMsg subscribe{};
        subscribe.payload = payload;
        subscribe.id = MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER;
        subscribe.length = 3;
        for (uint32_t i = 0; i < 3; ++i)
            payload[i] = dornet_subscription[i];
        MANDOLIN_FinalizeHeader(&subscribe, 0);
        MANDOLIN_SendMsgToPort(dsp, &subscribe);
    }
    PRM_SendStateStart(dsp, PRM_UPLOAD_START);
}

// The answer length is the low half of word 0; longer than the reply
// buffer it has no answer to give.
int32_t dornet_Ping(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->length > 0 && (message->payload[0] & 0xFFFF) > DORNET_PING_WORDS_MAX)
        return MANDOLIN_ERROR_INVALID_DATA;
    return MANDOLIN_handle_PING(port, context);
}

// The handler of a request id, or none for an id the build refuses as
// unimplemented.
MandolinHandler dornet_HandlerFor(uint32_t id)
{
    switch (id) {
    case MANDOLIN_MSG_PING:
        return dornet_Ping;
    case MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO:
        return MANDOLIN_handle_ADVERTIZE_HARDWARE_INFO;
    case MANDOLIN_MSG_GET_HARDWARE_INFO:
        return MANDOLIN_handle_GET_HARDWARE_INFO;
    case MANDOLIN_MSG_GET_SOFTWARE_INFO:
        return DORNET_handle_GET_SOFTWARE_INFO;
    case MANDOLIN_MSG_REBOOT:
        return MANDOLIN_handle_REBOOT;
    case MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT:
        return DORNET_handle_TRIGGER_SYSTEM_EVENT;
    case MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT:
        return MANDOLIN_handle_TRIGGER_APPLICATION_EVENT;
    case MANDOLIN_MSG_GET_INFO:
        return MANDOLIN_handle_GET_INFO;
    case MANDOLIN_MSG_FILE_OPEN:
        return MANDOLIN_handle_FILE_OPEN;
    case MANDOLIN_MSG_FILE_CLOSE:
        return MANDOLIN_handle_FILE_CLOSE;
    case MANDOLIN_MSG_GET_FILE:
        return MANDOLIN_handle_GET_FILE;
    case MANDOLIN_MSG_POST_FILE:
        return MANDOLIN_handle_POST_FILE;
    case MANDOLIN_MSG_GET_SYSTEM_STATUS:
        return DORNET_handle_GET_SYSTEM_STATUS;
    case MANDOLIN_MSG_SET_SYSTEM_STATE:
        return DORNET_handle_SET_SYSTEM_STATE;
    case MANDOLIN_MSG_RESET_SYSTEM_STATE:
        return MANDOLIN_handle_RESET_SYSTEM_STATE;
    case MANDOLIN_MSG_SUBSCRIBE_SYSTEM_STATE:
        return MANDOLIN_handle_SUBSCRIBE_SYSTEM_STATE;
    case MANDOLIN_MSG_SET_APPLICATION_PARAMETER:
        return MANDOLIN_handle_SET_APPLICATION_PARAMETER;
    case MANDOLIN_MSG_GET_APPLICATION_PARAMETER:
        return MANDOLIN_handle_GET_APPLICATION_PARAMETER;
    case MANDOLIN_MSG_GET_APPLICATION_STRING:
        return DORNET_handle_GET_APPLICATION_STRING;
    case MANDOLIN_MSG_CUSTOM:
        return DORNET_handle_CUSTOM;
    case MANDOLIN_MSG_RESET_APPLICATION_PARAMETER:
        return MANDOLIN_handle_RESET_APPLICATION_PARAMETER;
    case MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER:
        return MANDOLIN_handle_SUBSCRIBE_APPLICATION_PARAMETER;
    case MANDOLIN_MSG_CREATE_PARAMETER_LIST:
        return MANDOLIN_handle_CREATE_PARAMETER_LIST;
    case MANDOLIN_MSG_SET_APPLICATION_STRING:
        return MANDOLIN_handle_SET_APPLICATION_STRING;
    case MANDOLIN_MSG_RESET_APPLICATION_STRING:
        return MANDOLIN_handle_RESET_APPLICATION_STRING;
    case MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT:
        return MANDOLIN_handle_NOTIFY_SYSTEM_EVENT;
    case MANDOLIN_MSG_TEST:
        return DORNET_handle_TEST;
    default:
        return nullptr;
    }
}

} // namespace

int DORNET_handle_MSG(PortDesc* port, MandolinContext* context)
{
    MandolinMsg* message = context->message;
    if (port->keepAlive >= 0)
        port->keepAlive = MANDOLIN_KEEP_ALIVE_MS;
    if (DORNET_NoteLinkMessage(port)) {
        if (port == &g_PortBrooklyn)
            MANDOLIN_StartDanteExchange();
        else
            dornet_StartDsp(port);
    }
    if (message->flags & MANDOLIN_FLAG_REPLY) {
        DORNET_handle_REPLY(port, context);
        return 0;
    }

    const uint32_t subId = MANDOLIN_SubId(message);
    MandolinHandler handler = dornet_HandlerFor(message->id);
    const int32_t result = handler ? handler(port, context) : int32_t(MANDOLIN_ERROR_UNIMPLEMENTED_MSGID);
    return MANDOLIN_AnswerResult(port, context, subId, result);
}

void MANDOLIN_SendTestReport(uint32_t argument)
{
    uint32_t payload[3];
    MandolinMsg report{};
    report.payload = payload;
    if (MANDOLIN_BuildTestMsg(&report, 0, argument))
        MANDOLIN_SendMsgToPort(&g_PortBrooklyn, &report);
}
