#include "governor/MandolinSend.h"

#include "governor/CMWrapPort.h"
#include "governor/DebugLog.h"
#include "governor/GovernorVariant.h"
#include "governor/MainWake.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"
#include "mandolin/MandolinNames.h"
#include "mandolin/MandolinTick.h"

#include <cstdio>
#include <cstring>

namespace {

// The NESTED address word, a copy of the inner payload of up to 2047 words,
// and the check.
uint32_t mandolin_nestedStaging[MANDOLIN_PAYLOAD_BUFFER_WORDS];

void mandolin_Raise(uint32_t* count, uint32_t* high)
{
    ++*count;
    if (*count > *high)
        *high = *count;
}

void mandolin_Wrap(MandolinMsg* message, uint32_t node)
{
    if (message->length > 0)
        std::memmove(mandolin_nestedStaging + 1, message->payload, 4u * message->length);
    mandolin_nestedStaging[0] = (node & 0xFFFF) + (uint32_t(message->id) << 16);
    message->id = MANDOLIN_MSG_NESTED;
    message->payload = mandolin_nestedStaging;
    ++message->length;
}

// Numbers, wraps and finishes the context's message for the port it names.
bool mandolin_Prepare(MandolinContext* context, PortDesc* port)
{
    MandolinMsg* message = context->message;
    if ((message->flags & MANDOLIN_FLAG_REPLY) == 0)
        message->sequence = MANDOLIN_NextSequence(port);
    if (context->node != 0)
        mandolin_Wrap(message, context->node);
    g_CMWrapRxContext.message = message;
    MANDOLIN_FinalizeHeader(message, message->sequence);
    return (message->flags & (MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK)) == 0;
}

int mandolin_HandToPort(MandolinContext* context, PortDesc* port, bool replyExpected, int metering)
{
    if (!port)
        return 1;
    if (port->framing == PORTDESC_FRAMING_MANDOLIN)
        return MANDOLIN_TransmitToOpenPort(context, port, replyExpected);
    if (port->framing == PORTDESC_FRAMING_CMWRAP) {
        bool reply = (context->message->flags & MANDOLIN_FLAG_REPLY) != 0;
        return CMWrap_handle_MSG_send(port, &g_CMWrapRxContext, reply, replyExpected, metering != 0);
    }
    return 1;
}

int mandolin_Answer(MandolinContext* request, uint8_t addedFlags, uint16_t length)
{
    MandolinMsg* asked = request->message;
    MANDOLIN_ReplyContext = *request;
    MANDOLIN_ReplyContext.message = &MANDOLIN_ReplyMsg;
    MANDOLIN_ReplyMsg.id = asked->id;
    MANDOLIN_ReplyMsg.sequence = asked->sequence;
    MANDOLIN_ReplyMsg.flags = uint8_t(asked->flags | addedFlags);
    MANDOLIN_ReplyMsg.length = length;
    MANDOLIN_ReplyMsg.payload = MANDOLIN_ReplyPayload;
    return MANDOLIN_SendMsg(&MANDOLIN_ReplyContext);
}

// Every port the mode reaches: the Dante module's, then (but in modes 3 and
// 4) each DSP port, each unless the message came from it; then, but in modes
// 1 and 3, the port it came from.
int mandolin_ForwardEveryPort(MandolinContext* context, PortDesc* port, int mode, bool replyExpected, int metering)
{
    bool reply = (context->message->flags & MANDOLIN_FLAG_REPLY) != 0;
    int result = reply ? 0 : 1;
    if (port != &g_PortBrooklyn)
        result = mandolin_HandToPort(context, &g_PortBrooklyn, replyExpected, metering);
    if (mode != 3 && mode != 4) {
        for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
            PortDesc* dsp = PORTDESC_DspPort(i);
            if (dsp != port)
                result = mandolin_HandToPort(context, dsp, replyExpected, metering);
        }
    }
    if (mode != 1 && mode != 3 && port)
        result = mandolin_HandToPort(context, port, replyExpected, metering);
    return result;
}

uint16_t mandolin_ReplyLength(uint32_t count)
{
    return uint16_t(count < uint32_t(MANDOLIN_REPLY_WORDS) ? count : uint32_t(MANDOLIN_REPLY_WORDS));
}

} // namespace

MandolinMsg MANDOLIN_ReplyMsg;
uint32_t MANDOLIN_ReplyPayload[MANDOLIN_REPLY_WORDS + 1];
MandolinContext MANDOLIN_ReplyContext;

uint8_t MANDOLIN_NextSequence(PortDesc* port)
{
    if (!port)
        return 0;
    uint8_t sequence = port->sequence == 0 ? 1 : port->sequence;
    port->sequence = sequence == 255 ? 1 : uint8_t(sequence + 1);
    return sequence;
}

int MANDOLIN_SendMsg(MandolinContext* context)
{
    return MANDOLIN_ForwardMsg(context, 0, 0);
}

int MANDOLIN_ForwardMsg(MandolinContext* context, int mode, int metering)
{
    if (!context->message)
        return 0;
    // Wrapped, the message gains its address word and must still be no
    // longer than a message may be.
    if (context->node != 0 && context->message->length >= MANDOLIN_MAX_PAYLOAD_WORDS)
        return 0;
    PortDesc* port = PORTDESC_FindPort(context->portType, context->portIndex);
    if (mode != 0 && (context->message->flags & MANDOLIN_FLAG_REPLY) == 0)
        PORTDESC_KeepForwardRequest(port, context->message, context->node);
    bool replyExpected = mandolin_Prepare(context, port);
    if (mode == 0)
        return mandolin_HandToPort(context, port, replyExpected, metering);
    if (governor_variant->forwarding == GOVERNOR_FORWARD_EVERY_PORT)
        return mandolin_ForwardEveryPort(context, port, mode, replyExpected, metering);
    bool reply = (context->message->flags & MANDOLIN_FLAG_REPLY) != 0;
    int result = reply ? 0 : 1;
    if (port != &g_PortBrooklyn)
        result = mandolin_HandToPort(context, &g_PortBrooklyn, replyExpected, metering);
    if (mode == 3 || mode == 4)
        return result;
    for (uint32_t index = 0; index < PORTDESC_DspCount(); ++index) {
        PortDesc* dsp = PORTDESC_DspPort(index);
        if (dsp != port)
            result = mandolin_HandToPort(context, dsp, replyExpected, metering);
    }
    return result;
}

int MANDOLIN_SendMsgToPort(PortDesc* port, MandolinMsg* message)
{
    MandolinContext context{};
    context.portType = port->portType;
    context.portIndex = port->portIndex;
    context.message = message;
    return MANDOLIN_SendMsg(&context);
}

int MANDOLIN_SendEmptyRequest(PortDesc* port, uint32_t node, int (*build)(MandolinMsg*, uint8_t))
{
    MandolinMsg request{};
    uint32_t payload[1];
    request.payload = payload;
    build(&request, 0);
    MandolinContext context{};
    context.portType = port->portType;
    context.portIndex = port->portIndex;
    context.node = node;
    context.message = &request;
    return MANDOLIN_SendMsg(&context);
}

int MANDOLIN_TransmitToPort(MandolinContext* context, PortDesc* port, bool replyExpected)
{
    MandolinMsg* message = context->message;
    bool reply = (message->flags & MANDOLIN_FLAG_REPLY) != 0;
    RingBuffer* fifo = reply ? &port->replyFifo : &port->requestFifo;
    // The transmit service drops a message that its link buffer cannot hold.
    if (MANDOLIN_MsgSize(message) >= port->bTxMsgBuffer.size) {
        char line[160];
        std::snprintf(line, sizeof line, "TX: ***TOO LARGE, port(%u:%u) msgid=%d, seq=%2.2X, Need=%u, Size=%u\r\n",
                      port->portType, port->portIndex, message->id, message->sequence, MANDOLIN_MsgSize(message),
                      port->bTxMsgBuffer.size);
        DEBUGLOG_PortPrint(port, line, 2, true);
        return 0;
    }
    if (MANDOLIN_SerializeToRing(fifo, message)) {
        PortQueueCounts* counts = &port->counts;
        if (reply) {
            mandolin_Raise(&counts->replies, &counts->repliesHigh);
        } else {
            mandolin_Raise(&counts->requests, &counts->requestsHigh);
            if (replyExpected)
                mandolin_Raise(&counts->expectingReply, &counts->expectingReplyHigh);
        }
        // Queued from a worker thread too (the upgrade's lock changes).
        MAIN_WakeSignal();
        return 1;
    }
    port->transmitFailed = 1;
    uint32_t subId = MANDOLIN_SubId(message);
    char name[64];
    MANDOLIN_MsgIdName(name, sizeof name, message->id, subId);
    char line[256];
    std::snprintf(line, sizeof line, "TX: ***FIFO FULL, port(%u:%u) msgid=%d, seq=%2.2X, msec=%u, Need=%u, Space %u, %s \r\n",
                  port->portType, port->portIndex, message->id, message->sequence, MANDOLIN_Tick(),
                  MANDOLIN_MsgSize(message), RingBuffer_Space(fifo), name);
    DEBUGLOG_PortPrint(port, line, 2, true);
    return 0;
}

int MANDOLIN_TransmitToOpenPort(MandolinContext* context, PortDesc* port, bool replyExpected)
{
    if (!port || !port->active || port->keepAlive == 0)
        return 1;
    return MANDOLIN_TransmitToPort(context, port, replyExpected);
}

int MANDOLIN_ForwardToPort(MandolinContext* context, uint32_t portType, uint32_t portIndex, uint16_t length,
                           uint32_t* payload)
{
    MandolinMsg forward = *context->message;
    forward.length = length;
    forward.payload = payload;
    MandolinContext leg = *context;
    leg.portType = portType;
    leg.portIndex = portIndex;
    leg.forwarded = 1;
    leg.message = &forward;
    int result = MANDOLIN_SendMsg(&leg);
    context->message->sequence = forward.sequence;
    return result;
}

int MANDOLIN_PassOnAsRequest(MandolinContext* context, PortDesc* to)
{
    MandolinMsg copy = *context->message;
    MandolinContext leg{};
    leg.replyFlag = context->replyFlag;
    leg.forwarded = 1;
    leg.portType = to->portType;
    leg.portIndex = to->portIndex;
    leg.message = &copy;
    return MANDOLIN_SendMsg(&leg);
}

int MANDOLIN_SendAck(MandolinContext* request)
{
    return mandolin_Answer(request, MANDOLIN_FLAG_REPLY, 0);
}

int MANDOLIN_SendAckWord(MandolinContext* request, uint32_t word)
{
    MANDOLIN_ReplyPayload[0] = word;
    return mandolin_Answer(request, MANDOLIN_FLAG_REPLY, 1);
}

int MANDOLIN_SendNack(MandolinContext* request, int32_t code)
{
    MANDOLIN_ReplyPayload[0] = uint32_t(code);
    return mandolin_Answer(request, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK, 1);
}

int MANDOLIN_SendNackSub(MandolinContext* request, uint32_t subId, int32_t code)
{
    MANDOLIN_ReplyPayload[0] = subId;
    MANDOLIN_ReplyPayload[1] = uint32_t(code);
    return mandolin_Answer(request, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK, 2);
}

int MANDOLIN_SendReplyData(MandolinContext* request, const uint32_t* words, uint32_t count)
{
    return MANDOLIN_SendReplyWords(request, words, count, false);
}

int32_t MANDOLIN_AnswerWords(MandolinContext* request, const uint32_t* words, uint32_t count)
{
    MANDOLIN_SendReplyData(request, words, count);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int MANDOLIN_SendReplyWords(MandolinContext* request, const uint32_t* words, uint32_t count, bool refusal)
{
    uint16_t length = mandolin_ReplyLength(count);
    if (length > 0)
        std::memmove(MANDOLIN_ReplyPayload, words, 4u * length);
    uint8_t flags = refusal ? uint8_t(MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK) : uint8_t(MANDOLIN_FLAG_REPLY);
    return mandolin_Answer(request, flags, length);
}

int MANDOLIN_SendReplyBuffer(MandolinContext* request, uint32_t count)
{
    return mandolin_Answer(request, MANDOLIN_FLAG_REPLY, mandolin_ReplyLength(count));
}

MandolinMsg* MANDOLIN_MakeNack(const MandolinReadError* result)
{
    MANDOLIN_ReplyMsg.id = result->id;
    MANDOLIN_ReplyMsg.sequence = result->sequence;
    MANDOLIN_ReplyMsg.flags = uint8_t(result->flags | MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    MANDOLIN_ReplyMsg.length = 1;
    MANDOLIN_ReplyMsg.payload = MANDOLIN_ReplyPayload;
    MANDOLIN_ReplyPayload[0] = uint32_t(result->code);
    return &MANDOLIN_ReplyMsg;
}
