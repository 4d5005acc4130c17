#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetDispatch.h"

#include "governor/CMWrapPort.h"
#include "governor/Main.h"
#include "governor/MandolinReceive.h"
#include "governor/MandolinSend.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinTick.h"

#include <new>

namespace {

const uint32_t dornet_nodeMask = 0xFFFF;

// A NESTED request that went on to a DSP for the Dante module: its answer
// goes back under the number and the client the request came with.
struct NestedPendingEntry {
    uint32_t node;
    uint8_t outerId;
    uint8_t innerId;
    uint8_t sentSequence;
    uint8_t incomingSequence;
    uint32_t clientWord1;
    uint32_t clientWord2;
    uint32_t time;
    NestedPendingEntry* next;
};

// Newest first.
NestedPendingEntry* dornet_pending = nullptr;

uint32_t dornet_Now(void)
{
    return MAIN_TickGet();
}

// The tick wraps once a day; an unsigned difference across the wrap is
// still the age.
void dornet_DropStale(void)
{
    const uint32_t now = dornet_Now();
    NestedPendingEntry** link = &dornet_pending;
    while (NestedPendingEntry* entry = *link) {
        if (MANDOLIN_TickElapsed(now, entry->time) > MANDOLIN_NESTED_PENDING_MS) {
            *link = entry->next;
            delete entry;
        } else {
            link = &entry->next;
        }
    }
}

// The message goes unchanged to the port; a request takes that port's next
// number, which the received message then carries too.
void dornet_SendOn(const MandolinContext* context, PortDesc* to)
{
    MandolinContext leg{};
    leg.replyFlag = context->replyFlag;
    leg.forwarded = 1;
    leg.portType = to->portType;
    leg.portIndex = to->portIndex;
    leg.message = context->message;
    MANDOLIN_SendMsg(&leg);
}

void dornet_BackToDante(MandolinContext* context, uint32_t node)
{
    MandolinMsg* message = context->message;
    if (message->flags & MANDOLIN_FLAG_REPLY) {
        dornet_DropStale();
        for (NestedPendingEntry** link = &dornet_pending; *link; link = &(*link)->next) {
            NestedPendingEntry* entry = *link;
            if (entry->node != node || entry->outerId != MANDOLIN_MSG_NESTED
                || entry->innerId != MANDOLIN_NestedInnerId(message) || entry->sentSequence != message->sequence)
                continue;
            message->sequence = entry->incomingSequence;
            g_CMWrapRxContext.address1 = entry->clientWord1;
            g_CMWrapRxContext.address2 = entry->clientWord2;
            *link = entry->next;
            delete entry;
            break;
        }
    }
    dornet_SendOn(context, &g_PortBrooklyn);
}

void dornet_OnToDsp(MandolinContext* context, PortDesc* dsp, uint32_t node)
{
    MandolinMsg* message = context->message;
    if (MANDOLIN_NestedInnerId(message) == MANDOLIN_MSG_REBOOT)
        DORNET_SetLinkUp(DornetLink(PORTDESC_DspIndex(dsp)), false);
    const uint8_t incoming = message->sequence;
    dornet_SendOn(context, dsp);
    if ((message->flags & (MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NO_REPLY)) == 0) {
        // Without memory only the answer's way back is lost.
        if (NestedPendingEntry* entry = new (std::nothrow) NestedPendingEntry) {
            *entry = NestedPendingEntry{node,
                                        MANDOLIN_MSG_NESTED,
                                        MANDOLIN_NestedInnerId(message),
                                        message->sequence,
                                        incoming,
                                        g_CMWrapRxContext.address1,
                                        g_CMWrapRxContext.address2,
                                        dornet_Now(),
                                        dornet_pending};
            dornet_pending = entry;
        }
    }
    dornet_DropStale();
}

// Nodes 3 to 5 are DSP1 to DSP3: a DSP's own node on its own port goes back
// to the Dante module; from the Dante module or another DSP it goes to that
// DSP; from anywhere else it is dropped.
void dornet_RouteToDsp(PortDesc* port, MandolinContext* context, uint32_t node)
{
    PortDesc* dsp = PORTDESC_DspPort(node - MANDOLIN_NODE_DSP1);
    if (!dsp)
        return;
    if (port == dsp)
        dornet_BackToDante(context, node);
    else if (port == &g_PortBrooklyn || PORTDESC_DspIndex(port) >= 0)
        dornet_OnToDsp(context, dsp, node);
}

void dornet_Unwrapped(PortDesc* port, MandolinContext* context, uint32_t node)
{
    MandolinMsg* message = context->message;
    --message->length;
    message->payload = message->length > 0 ? message->payload + 1 : nullptr;
    context->node = node;
    DORNET_handle_MSG(port, context);
}

} // namespace

void DORNET_ReceiveMsg(PortDesc* port, MandolinContext* context)
{
    MandolinMsg* message = context->message;
    MANDOLIN_LogRx(port, message);
    context->node = MANDOLIN_NODE_NONE;
    context->replyFlag = message->flags & MANDOLIN_FLAG_REPLY;
    if (context->replyFlag) {
        port->awaitingReply = 0;
        port->replyTimeout = 0;
        port->timeoutsInRow = 0;
        if ((message->flags & MANDOLIN_FLAG_NACK) && message->id == MANDOLIN_MSG_SET_APPLICATION_PARAMETER
            && port->stateUpload.state == 0)
            MANDOLIN_LogParameterNack(port, message);
    }
    context->forwarded = 0;
    if (message->id != MANDOLIN_MSG_NESTED || message->length == 0 || !message->payload) {
        DORNET_handle_MSG(port, context);
        context->node = MANDOLIN_NODE_NONE;
        return;
    }
    const uint32_t node = message->payload[0] & dornet_nodeMask;
    message->id = MANDOLIN_NestedInnerId(message);
    switch (node) {
    case MANDOLIN_NODE_BROOKLYN:
        if (context->replyFlag)
            dornet_Unwrapped(port, context, node);
        break;
    case MANDOLIN_NODE_GOVN:
        dornet_Unwrapped(port, context, node);
        break;
    case MANDOLIN_NODE_DSP1:
    case MANDOLIN_NODE_DSP2:
    case DORNET_NODE_DSP3:
        message->id = MANDOLIN_MSG_NESTED;
        dornet_RouteToDsp(port, context, node);
        break;
    default:
        break;
    }
    context->node = MANDOLIN_NODE_NONE;
}

uint32_t DORNET_NestedPendingCount(void)
{
    uint32_t count = 0;
    for (const NestedPendingEntry* entry = dornet_pending; entry; entry = entry->next)
        ++count;
    return count;
}

void DORNET_NestedPendingClear(void)
{
    while (NestedPendingEntry* entry = dornet_pending) {
        dornet_pending = entry->next;
        delete entry;
    }
}
