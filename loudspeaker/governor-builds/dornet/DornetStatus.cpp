#include "governor-builds/dornet/DornetDispatch.h"
#include "governor-builds/dornet/DornetBuild.h"

#include "governor/DspUpgrade.h"
#include "governor/GovernorVariant.h"
#include "governor/IndicatorLed.h"
#include "governor/MandolinEvents.h"
#include "governor/MandolinParams.h"
#include "governor/MandolinRequests.h"
#include "governor/MandolinSend.h"
#include "governor/MandolinSystem.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStateUpload.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"

namespace {

enum {
    dornet_softwareInfoWords = 15,
    dornet_dedarEvuInfoWords = 9,
    dornet_statusPorts = 6,
    dornet_portStatusMax = 7,
    dornet_statusPortStatus = 5,
    dornet_statusTransferTimes = 11,
    dornet_statusQueues = 12,
    dornet_stateResync = 13,
    dornet_noIndicator = 255
};

// The status answers' ports, in their order.
PortDesc* const dornet_statusOrder[dornet_statusPorts] = {&g_PortSharc1,   &g_PortSharc2,  &g_PortSharc3,
                                                          &g_PortBrooklyn, &g_PortSocket0, &g_PortSocket1};

// The network-port indicator of each port status entry.
const uint32_t dornet_portIndicators[dornet_portStatusMax] = {3, 2, dornet_noIndicator, 0, 1, dornet_noIndicator,
                                                              dornet_noIndicator};

struct DornetHeldStatus {
    uint32_t primaryIp;
    uint32_t secondaryIp;
    uint32_t portCount;
    uint32_t portEntries[dornet_portStatusMax];
};

DornetHeldStatus dornet_status;
const DornetStatusHooks* dornet_hooks = nullptr;

template <typename Hook, typename... Args>
void dornet_Tell(Hook DornetStatusHooks::*hook, Args... args)
{
    if (dornet_hooks && dornet_hooks->*hook)
        (dornet_hooks->*hook)(args...);
}

uint32_t dornet_Reversed(uint32_t word)
{
    return (word << 24) | ((word & 0xFF00) << 8) | ((word >> 8) & 0xFF00) | (word >> 24);
}

// Bits 8 and 9 of an entry: 1 is shown as state 2, 2 as state 1.
uint32_t dornet_LinkState(uint32_t entry)
{
    switch ((entry >> 8) & 3) {
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

int32_t dornet_SetPortStatus(const MandolinMsg* message)
{
    if (message->length < 2)
        return MANDOLIN_NO_ERROR;
    uint32_t count = message->payload[1] & 0xFF;
    // The table holds seven entries, and none is read from beyond the message.
    if (count > dornet_portStatusMax)
        count = dornet_portStatusMax;
    if (count > message->length - 2u)
        count = message->length - 2u;
    if (count == 0)
        return MANDOLIN_NO_ERROR;
    dornet_status.portCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        dornet_status.portEntries[i] = message->payload[2 + i] & 0xFFFF;
        if (dornet_portIndicators[i] != dornet_noIndicator)
            dornet_Tell(&DornetStatusHooks::portIcon, dornet_portIndicators[i],
                        dornet_LinkState(dornet_status.portEntries[i]));
    }
    return MANDOLIN_NO_ERROR;
}

void dornet_ShowLabel(void)
{
    uint32_t label[PRM_LABEL_WORDS];
    PRM_SystemLabel(label);
    dornet_Tell(&DornetStatusHooks::addressLine, static_cast<const uint32_t*>(label));
}

void dornet_RestartStates(PortDesc* port)
{
    if (port)
        PRM_SendStateStart(port, PRM_UPLOAD_START);
}

int32_t dornet_Resync(PortDesc* port, const MandolinMsg* message)
{
    if (message->length == 1) {
        dornet_RestartStates(port);
    } else if (message->payload[1] == 0) {
        dornet_RestartStates(port);
        for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
            dornet_RestartStates(PORTDESC_DspPort(i));
    }
    return MANDOLIN_NO_ERROR;
}

uint32_t dornet_RxUsed(PortDesc* port)
{
    return RingBuffer_Used(port->framing == PORTDESC_FRAMING_CMWRAP ? &port->cmwrapRx.ring : &port->mandolinRx);
}

// The DSPs blink with the governor: IDENTIFY goes on to each of them that
// is not being upgraded, when all three have room; one from a DSP is only
// acknowledged.
int32_t dornet_Identify(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->length >= 2 && message->payload[1] != 0)
        ILM_SetLEDEvent(ILM_EVENT_IDENTIFY, ILM_STATE_ON, int32_t(message->payload[1]));
    else
        ILM_SetLEDEvent(ILM_EVENT_IDENTIFY, ILM_STATE_OFF, -1);
    if (PORTDESC_DspIndex(port) >= 0)
        return MANDOLIN_NO_ERROR;
    if (!MANDOLIN_SharcHasRoomFor(port, context))
        return MANDOLIN_ERROR_BUSY;
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
        PortDesc* dsp = PORTDESC_DspPort(i);
        if (!UPSM_Running(dsp))
            MANDOLIN_PassOnAsRequest(context, dsp);
    }
    return MANDOLIN_NO_ERROR;
}

} // namespace

void DORNET_SetStatusHooks(const DornetStatusHooks* hooks)
{
    dornet_hooks = hooks;
}

void DORNET_StatusInit(void)
{
    dornet_status = DornetHeldStatus{};
}

int32_t DORNET_handle_GET_SOFTWARE_INFO(PortDesc* port, MandolinContext* context)
{
    (void)port;
    if (context->message->length > 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    const GovernorVariant* variant = governor_variant;
    const uint32_t xml = variant->xmlVersion;
    const uint32_t application = GOVERNOR_ApplicationVersion(variant);
    const uint32_t kernel = DORNET_KernelVersion();
    const uint32_t dante = g_PortBrooklyn.peer.softwareVersion;
    if (DORNET_DedarEvu()) {
        const uint32_t words[dornet_dedarEvuInfoWords] = {xml, 1, application, 1, kernel, 6, dante, 2, variant->build};
        MANDOLIN_SendReplyData(context, words, dornet_dedarEvuInfoWords);
    } else {
        const uint32_t words[dornet_softwareInfoWords] = {
            xml, 2, application, 4, kernel, 7, g_PortSharc1.peer.softwareVersion, 7, g_PortSharc2.peer.softwareVersion,
            7,   g_PortSharc3.peer.softwareVersion, 6, dante, 5, variant->build};
        MANDOLIN_SendReplyData(context, words, dornet_softwareInfoWords);
    }
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        BROOKLYN_SendGetSoftwareInfo(PORTDESC_DspPort(i));
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t DORNET_handle_GET_SYSTEM_STATUS(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!message->payload)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length == 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    uint32_t words[1 + 4 * dornet_statusPorts] = {message->payload[0]};
    uint32_t count = 1;
    switch (message->payload[0]) {
    case MANDOLIN_SS_SYSTEM_IP_ADDRESS:
        words[count++] = dornet_Reversed(dornet_status.primaryIp);
        break;
    case dornet_statusPortStatus:
        words[count++] = dornet_status.portCount;
        for (uint32_t i = 0; i < dornet_status.portCount; ++i)
            words[count++] = dornet_status.portEntries[i];
        break;
    case dornet_statusTransferTimes:
        for (PortDesc* each : dornet_statusOrder)
            words[count++] = uint32_t(each->stateUpload.elapsed);
        break;
    case dornet_statusQueues:
        for (PortDesc* each : dornet_statusOrder) {
            words[count++] = (each->portType << 8) + each->portIndex;
            words[count++] = dornet_RxUsed(each);
            words[count++] = RingBuffer_Used(&each->requestFifo);
            words[count++] = RingBuffer_Used(&each->replyFifo);
        }
        break;
    default:
        // Boot code, message size, label and snapshot check are the
        // reference's.
        return MANDOLIN_handle_GET_SYSTEM_STATUS(port, context);
    }
    return MANDOLIN_AnswerWords(context, words, count);
}

int32_t DORNET_handle_SET_SYSTEM_STATE(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!message->payload)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length == 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    switch (message->payload[0]) {
    case MANDOLIN_SS_BOOT_CODE:
    case MANDOLIN_SS_MAX_MSG_WORDS:
        return MANDOLIN_handle_SET_SYSTEM_STATE(port, context);
    case MANDOLIN_SS_SYSTEM_LABEL:
        PRM_SystemLabelSet(message->payload + 1, message->length - 1u);
        dornet_ShowLabel();
        return MANDOLIN_NO_ERROR;
    case MANDOLIN_SS_SYSTEM_IP_ADDRESS:
        if (message->length >= 2) {
            dornet_status.primaryIp = message->payload[1];
            dornet_Tell(&DornetStatusHooks::primaryIp, dornet_status.primaryIp);
        }
        if (message->length >= 3) {
            dornet_status.secondaryIp = message->payload[2];
            dornet_Tell(&DornetStatusHooks::secondaryIp, dornet_status.secondaryIp);
        }
        return MANDOLIN_NO_ERROR;
    case dornet_statusPortStatus:
        return dornet_SetPortStatus(message);
    case dornet_stateResync:
        return dornet_Resync(port, message);
    default:
        return MANDOLIN_NO_ERROR;
    }
}

int32_t DORNET_handle_TRIGGER_SYSTEM_EVENT(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->length > 0 && message->payload[0] == MANDOLIN_SE_IDENTIFY)
        return dornet_Identify(port, context);
    return MANDOLIN_handle_TRIGGER_SYSTEM_EVENT(port, context);
}
