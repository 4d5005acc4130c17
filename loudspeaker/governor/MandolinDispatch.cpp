/*
 * Receives each decoded message of a port and sees it through to its answer. MANDOLIN_handle_MSG
 * refreshes the port's keep-alive, starts the first-contact requests of a DSP or Dante link, and
 * then splits replies from requests. A request goes through the id lookup to one handler, and the
 * handler's result code passes to MANDOLIN_AnswerResult, which alone picks between
 * acknowledgement, refusal and silence. The first-contact requests borrow the global
 * g_CMWrapRxContext, which must hold the current message's addresses again before the handler
 * runs.
 */
#include "governor/MandolinDispatch.h"

#include "governor/CMWrapPort.h"
#include "governor/DebugLog.h"
#include "governor/GovernorVariant.h"
#include "governor/MainLoop.h"
#include "governor/MandolinCustom.h"
#include "governor/MandolinEvents.h"
#include "governor/MandolinFiles.h"
#include "governor/MandolinMeters.h"
#include "governor/MandolinParams.h"
#include "governor/MandolinReply.h"
#include "governor/MandolinSend.h"
#include "governor/MandolinSystem.h"
#include "governor/ManufacturingTest.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStateUpload.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinNames.h"
#include "mandolin/MandolinTick.h"

#include <cstdio>

namespace {

void mandolin_FirstContactDsp(PortDesc* dsp)
{
    // MAIN_NoteLinkMessage gates the whole exchange: when it returns zero, neither the query nor
    // the state upload is started.
    if (!MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC, dsp->portIndex))
        return;
    // The keep-alive test covers the query alone. The state upload below starts even on an
    // inactive port.
    if (dsp->active && dsp->keepAlive != 0)
        MANDOLIN_SendEmptyRequest(dsp, MANDOLIN_NODE_NONE, MANDOLIN_BuildGetSoftwareInfo);
    PRM_SendStateStart(dsp, PRM_UPLOAD_START);
}

void mandolin_FirstContactDante(void)
{
    if (MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN))
        MANDOLIN_StartDanteExchange();
}

// The handler of a request id, or none when the id is not handled: such
// requests are refused as unimplemented.
MandolinHandler mandolin_HandlerFor(uint32_t id)
{
    // Replies never get here, because MANDOLIN_handle_MSG returns before the lookup. A new request
    // id needs a case here, or it is answered with the unimplemented code however complete its
    // handler is.
    switch (id) {
    case MANDOLIN_MSG_PING:
        return MANDOLIN_handle_PING;
    case MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO:
        return MANDOLIN_handle_ADVERTIZE_HARDWARE_INFO;
    case MANDOLIN_MSG_GET_HARDWARE_INFO:
        return MANDOLIN_handle_GET_HARDWARE_INFO;
    case MANDOLIN_MSG_GET_SOFTWARE_INFO:
        return MANDOLIN_handle_GET_SOFTWARE_INFO;
    case MANDOLIN_MSG_REBOOT:
        return MANDOLIN_handle_REBOOT;
    case MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT:
        return MANDOLIN_handle_TRIGGER_SYSTEM_EVENT;
    case MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT:
        return MANDOLIN_handle_TRIGGER_APPLICATION_EVENT;
    case MANDOLIN_MSG_TEST:
        return MANDOLIN_handle_TEST;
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
        return MANDOLIN_handle_GET_SYSTEM_STATUS;
    case MANDOLIN_MSG_SET_SYSTEM_STATE:
        return MANDOLIN_handle_SET_SYSTEM_STATE;
    case MANDOLIN_MSG_RESET_SYSTEM_STATE:
        return MANDOLIN_handle_RESET_SYSTEM_STATE;
    case MANDOLIN_MSG_SUBSCRIBE_SYSTEM_STATE:
        return MANDOLIN_handle_SUBSCRIBE_SYSTEM_STATE;
    case MANDOLIN_MSG_GET_APPLICATION_PARAMETER:
        return MANDOLIN_handle_GET_APPLICATION_PARAMETER;
    case MANDOLIN_MSG_SET_APPLICATION_PARAMETER:
        return MANDOLIN_handle_SET_APPLICATION_PARAMETER;
    case MANDOLIN_MSG_RESET_APPLICATION_PARAMETER:
        return MANDOLIN_handle_RESET_APPLICATION_PARAMETER;
    case MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER:
        return MANDOLIN_handle_SUBSCRIBE_APPLICATION_PARAMETER;
    case MANDOLIN_MSG_CREATE_PARAMETER_LIST:
        return MANDOLIN_handle_CREATE_PARAMETER_LIST;
    case MANDOLIN_MSG_GET_APPLICATION_STRING:
        return MANDOLIN_handle_GET_APPLICATION_STRING;
    case MANDOLIN_MSG_SET_APPLICATION_STRING:
        return MANDOLIN_handle_SET_APPLICATION_STRING;
    case MANDOLIN_MSG_RESET_APPLICATION_STRING:
        return MANDOLIN_handle_RESET_APPLICATION_STRING;
    case MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT:
        return MANDOLIN_handle_NOTIFY_SYSTEM_EVENT;
    case MANDOLIN_MSG_CUSTOM:
        return MANDOLIN_handle_CUSTOM;
    default:
        return nullptr;
    }
}

} // namespace

// The Dante module's own information is asked for in requests of the
// governor, which carry no client.
void MANDOLIN_StartDanteExchange(void)
{
    // Runs in the middle of handling a received message, so the receive context is saved, its two
    // addresses are zeroed for the governor's own requests, and it is put back at the end.
    std::printf("Brooklyn has received a Message, Ping startup passed\n");
    CMWrapRxContext kept = g_CMWrapRxContext;
    g_CMWrapRxContext.address1 = 0;
    g_CMWrapRxContext.address2 = 0;
    PortDesc* dante = &g_PortBrooklyn;
    if (dante->active) {
        if (dante->keepAlive != 0) {
            std::printf("Sending Get Software Info directed at Brooklyn\n");
            MANDOLIN_SendEmptyRequest(dante, MANDOLIN_NODE_BROOKLYN, MANDOLIN_BuildGetSoftwareInfo);
        }
        // The framing decides only whether the line is printed; the hardware request goes out on
        // every active port, even with a keep-alive of 0.
        if (dante->framing == PORTDESC_FRAMING_CMWRAP)
            std::printf("Sending Get Hardware Info directed at Brooklyn\n");
        MANDOLIN_SendEmptyRequest(dante, MANDOLIN_NODE_BROOKLYN, MANDOLIN_BuildGetHardwareInfo);
    }
    // Without this, a handler that runs next would read zero addresses. The SYNC_CURRENT_STATE
    // event, for one, copies them as the client to which its upload is sent.
    g_CMWrapRxContext = kept;
}

void MANDOLIN_LogRxError(PortDesc* port, uint8_t id, uint8_t sequence, int32_t code, uint32_t subId,
                         const char* tail)
{
    char errorName[64];
    char idName[64];
    MANDOLIN_ErrorName(errorName, sizeof errorName, code);
    MANDOLIN_MsgIdName(idName, sizeof idName, id, subId);
    char line[256];
    // snprintf cuts an overlong line at 255 characters, so a long tail can lose its end, the line
    // break included. The sequence prints as two hex digits: 10 gives 0A.
    std::snprintf(line, sizeof line, "RX: ***Error, port(%u:%u) msgid=%d, seq=%2.2X, msec=%u, %s %s%s\r\n",
                  port->portType, port->portIndex, id, sequence, MANDOLIN_Tick(), errorName, idName, tail);
    DEBUGLOG_PortPrint(port, line, 2, true);
}

int MANDOLIN_handle_MSG(PortDesc* port, MandolinContext* context)
{
    MandolinMsg* message = context->message;
    // A negative keep-alive is left as it is, while 0 is raised to 600000. This comes before the
    // first-contact step because that step skips its software query when the value is 0.
    if (port->keepAlive >= 0)
        port->keepAlive = MANDOLIN_KEEP_ALIVE_MS;
    if (port->portType == MANDOLIN_PORT_SHARC)
        mandolin_FirstContactDsp(port);
    else if (port->portType == MANDOLIN_PORT_BROOKLYN)
        mandolin_FirstContactDante();

    // Taken before the handler runs, so the answer names the sub-id that arrived even if a handler
    // changes the message.
    uint32_t subId = MANDOLIN_SubId(message);
    // A reply is handed over and ends here. Going on would acknowledge or refuse it, and so answer
    // an answer.
    if (message->flags & MANDOLIN_FLAG_REPLY) {
        MANDOLIN_handle_REPLY(port, context);
        return 0;
    }

    if (!governor_variant->quietDispatch) {
        char name[64];
        MANDOLIN_MsgIdName(name, sizeof name, message->id, subId);
        std::printf("%s seq=0x%2.2x\n", name, message->sequence);
    }

    MandolinHandler handler = mandolin_HandlerFor(message->id);
    int32_t result = handler ? handler(port, context) : int32_t(MANDOLIN_ERROR_UNIMPLEMENTED_MSGID);
    return MANDOLIN_AnswerResult(port, context, subId, result);
}

// Shared ending for handled requests. The flag for no reply suppresses only what is sent: the
// error line and the return value stay the same.
int MANDOLIN_AnswerResult(PortDesc* port, MandolinContext* context, uint32_t subId, int32_t result)
{
    const MandolinMsg* message = context->message;
    bool hasSubId = MANDOLIN_HasSubId(message->id);
    bool wantsAnswer = (message->flags & MANDOLIN_FLAG_NO_REPLY) == 0;
    if (result == MANDOLIN_NO_ERROR || result == MANDOLIN_NO_ERROR_FORWARD_IN_PLACE) {
        if (wantsAnswer) {
            if (hasSubId)
                MANDOLIN_SendAckWord(context, subId);
            else
                MANDOLIN_SendAck(context);
        }
        // Forwarding is reported even if no acknowledgement was wanted: -1 gives 1 and 0 gives 0.
        return result == MANDOLIN_NO_ERROR_FORWARD_IN_PLACE ? 1 : 0;
    }
    // Other negative results, such as -2 from a handler that has already sent its data, drop
    // through with neither a log line nor an answer.
    if (result > 0) {
        MANDOLIN_LogRxError(port, message->id, message->sequence, result, subId, "");
        if (wantsAnswer) {
            if (hasSubId)
                MANDOLIN_SendNackSub(context, subId, result);
            else
                MANDOLIN_SendNack(context, result);
        }
    }
    return 0;
}
