#include "governor/MandolinReceive.h"

#include "governor/CMWrapPort.h"
#include "governor/DebugLog.h"
#include "governor/GovernorVariant.h"
#include "governor/MainLoop.h"
#include "governor/MandolinDispatch.h"
#include "governor/MandolinSend.h"
#include "governor/MicSweep.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinNames.h"
#include "mandolin/MandolinTick.h"

#include <cstdio>
#include <new>

namespace {

struct NestedPendingEntry {
    uint32_t node;
    uint8_t id;
    uint8_t innerId;
    uint8_t sequenceSent;
    uint8_t sequenceReceived;
    uint32_t clientId[2];
    uint32_t stamp;
    NestedPendingEntry* next;
};

NestedPendingEntry* mandolin_pending = nullptr;

// The message received on a MANDOLIN-framed port, overwritten by the next.
MandolinMsg mandolin_rxMessage;
uint32_t mandolin_rxPayload[MANDOLIN_PAYLOAD_BUFFER_WORDS];

void mandolin_PurgePending(void)
{
    uint32_t now = MANDOLIN_Tick();
    NestedPendingEntry** link = &mandolin_pending;
    while (*link) {
        NestedPendingEntry* entry = *link;
        if (MANDOLIN_TickElapsed(now, entry->stamp) > MANDOLIN_NESTED_PENDING_MS) {
            *link = entry->next;
            delete entry;
        } else {
            link = &entry->next;
        }
    }
}


// The message goes on unchanged to the port; a request takes that port's
// next number.
void mandolin_PassOn(MandolinContext* context, const PortDesc* to)
{
    MandolinContext leg{};
    leg.replyFlag = context->replyFlag;
    leg.forwarded = 1;
    leg.portType = to->portType;
    leg.portIndex = to->portIndex;
    leg.message = context->message;
    MANDOLIN_SendMsg(&leg);
}

// A NESTED message from the DSP goes on to the Dante module; an answer to a
// request that the Dante module sent gets back that request's number and
// client.
void mandolin_PassToDante(MandolinContext* context)
{
    MandolinMsg* message = context->message;
    uint32_t node = message->payload[0] & 0xFFFF;
    bool reply = (message->flags & MANDOLIN_FLAG_REPLY) != 0;
    if (reply) {
        mandolin_PurgePending();
        for (NestedPendingEntry** link = &mandolin_pending; *link; link = &(*link)->next) {
            NestedPendingEntry* entry = *link;
            if (entry->node == node && entry->id == MANDOLIN_MSG_NESTED && entry->innerId == MANDOLIN_NestedInnerId(message)
                && entry->sequenceSent == message->sequence) {
                message->sequence = entry->sequenceReceived;
                g_CMWrapRxContext.address1 = entry->clientId[0];
                g_CMWrapRxContext.address2 = entry->clientId[1];
                *link = entry->next;
                delete entry;
                break;
            }
        }
    }
    mandolin_PassOn(context, &g_PortBrooklyn);
    g_CMWrapRxContext = CMWrapRxContext{};
}

// A REBOOT for a DSP makes its next message a first contact again. An
// answer to a request is awaited under the node it went to.
void mandolin_PassToDsp(MandolinContext* context, PortDesc* dsp, uint32_t node)
{
    MandolinMsg* message = context->message;
    if (MANDOLIN_NestedInnerId(message) == MANDOLIN_MSG_REBOOT)
        MAIN_LinkForget(MANDOLIN_PORT_SHARC, dsp->portIndex);
    uint8_t received = message->sequence;
    uint32_t client[2] = {g_CMWrapRxContext.address1, g_CMWrapRxContext.address2};
    mandolin_PassOn(context, dsp);
    if ((message->flags & (MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NO_REPLY)) == 0) {
        NestedPendingEntry* entry = new (std::nothrow) NestedPendingEntry;
        if (entry) {
            *entry = NestedPendingEntry{node,          MANDOLIN_MSG_NESTED, MANDOLIN_NestedInnerId(message),
                                        message->sequence, received,            {client[0], client[1]},
                                        MANDOLIN_Tick(), mandolin_pending};
            mandolin_pending = entry;
        }
    }
    mandolin_PurgePending();
}

// The DSP port of a DSP node (DSP1, DSP2, ...) when the build has that DSP.
PortDesc* mandolin_NodeDsp(uint32_t node)
{
    return PORTDESC_DspPort(node - MANDOLIN_NODE_DSP1);
}

// A NESTED message for a DSP's node: from the Dante module it goes to that
// DSP; from a DSP to the DSP it names, or, when it names the sender or a
// DSP the build lacks, back to the Dante module. From elsewhere, or for a
// DSP that is not there, it is dropped.
void mandolin_RouteToNode(PortDesc* port, MandolinContext* context, uint32_t node)
{
    PortDesc* target = mandolin_NodeDsp(node);
    if (PORTDESC_DspIndex(port) >= 0) {
        if (target && target != port)
            mandolin_PassToDsp(context, target, node);
        else
            mandolin_PassToDante(context);
    } else if (port->portType == MANDOLIN_PORT_BROOKLYN && target) {
        mandolin_PassToDsp(context, target, node);
    }
}

void mandolin_Unwrap(MandolinMsg* message)
{
    --message->length;
    ++message->payload;
}

} // namespace

void MANDOLIN_LogRx(PortDesc* port, const MandolinMsg* message)
{
    char text[256];
    MANDOLIN_MsgToText(text, sizeof text, message);
    char line[384];
    std::snprintf(line, sizeof line, "RX: port(%u:%u) %s \r\n", port->portType, port->portIndex, text);
    DEBUGLOG_PortPrint(port, line, 1, true);
}

void MANDOLIN_LogParameterNack(PortDesc* port, const MandolinMsg* message)
{
    char name[64];
    MANDOLIN_MsgIdName(name, sizeof name, message->id, 0);
    char line[256];
    std::snprintf(line, sizeof line, "RX: ***NACK Error, port(%u:%u) msgid=%d, seq=%2.2X, msec=%u, %s\r\n",
                  port->portType, port->portIndex, message->id, message->sequence, MANDOLIN_Tick(), name);
    DEBUGLOG_PortPrint(port, line, 2, true);
}

uint8_t MANDOLIN_NestedInnerId(const MandolinMsg* message)
{
    return uint8_t(message->payload[0] >> 16);
}

uint32_t MANDOLIN_NestedPendingCount(void)
{
    uint32_t count = 0;
    for (NestedPendingEntry* entry = mandolin_pending; entry; entry = entry->next)
        ++count;
    return count;
}

void MANDOLIN_NestedPendingClear(void)
{
    while (mandolin_pending) {
        NestedPendingEntry* entry = mandolin_pending;
        mandolin_pending = entry->next;
        delete entry;
    }
}

uint32_t MANDOLIN_ProcessPortRx(PortDesc* port, MandolinContext* context, RingBuffer* ring)
{
    if (RingBuffer_IsEmpty(ring) || !port->active)
        return 0;
    MandolinReadError error;
    while (MANDOLIN_TakeFromRing(ring, &mandolin_rxMessage, mandolin_rxPayload, &error) != 0) {
        context->message = &mandolin_rxMessage;
        MANDOLIN_ProcessRxMsg(port, context);
    }
    if (error.code > 0) {
        if (error.id != 0 && (error.flags & (MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NO_REPLY)) == 0) {
            MandolinContext refusal{};
            refusal.portType = port->portType;
            refusal.portIndex = port->portIndex;
            refusal.message = MANDOLIN_MakeNack(&error);
            MANDOLIN_SendMsg(&refusal);
        }
        MANDOLIN_LogRxError(port, error.id, error.sequence, error.code, 0, "");
    }
    return 0;
}

void MANDOLIN_ProcessRxMsg(PortDesc* port, MandolinContext* context)
{
    if (governor_variant->receiveEntry) {
        governor_variant->receiveEntry(port, context);
        return;
    }
    MandolinMsg* message = context->message;
    MANDOLIN_LogRx(port, message);
    context->node = MANDOLIN_NODE_NONE;
    context->replyFlag = message->flags & MANDOLIN_FLAG_REPLY;
    if (context->replyFlag) {
        port->awaitingReply = 0;
        port->replyTimeout = 0;
        port->timeoutsInRow = 0;
        if ((message->flags & MANDOLIN_FLAG_NACK) && message->id == MANDOLIN_MSG_SET_APPLICATION_PARAMETER
            && port->stateUpload.txMark == 0)
            MANDOLIN_LogParameterNack(port, message);
        if (MICSWEEP_Running() && port->portType == MANDOLIN_PORT_SHARC && micsweep_ProcessReply(port, message))
            return;
    }
    context->forwarded = 0;
    if (message->id != MANDOLIN_MSG_NESTED || message->length == 0) {
        MANDOLIN_handle_MSG(port, context);
        context->node = MANDOLIN_NODE_NONE;
        return;
    }
    uint32_t node = message->payload[0] & 0xFFFF;
    message->id = MANDOLIN_NestedInnerId(message);
    switch (node) {
    case MANDOLIN_NODE_BROOKLYN:
        if (!context->replyFlag)
            return;
        mandolin_Unwrap(message);
        context->node = node;
        MANDOLIN_handle_MSG(port, context);
        break;
    case MANDOLIN_NODE_GOVN:
        mandolin_Unwrap(message);
        context->node = node;
        MANDOLIN_handle_MSG(port, context);
        break;
    case MANDOLIN_NODE_DSP1:
    case MANDOLIN_NODE_DSP2:
        message->id = MANDOLIN_MSG_NESTED;
        context->node = MANDOLIN_NODE_NONE;
        mandolin_RouteToNode(port, context, node);
        return;
    default:
        return;
    }
    context->node = MANDOLIN_NODE_NONE;
}
