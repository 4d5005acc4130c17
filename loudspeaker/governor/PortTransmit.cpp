#include "governor/PortDesc.h"

#include "governor/CMWrapPort.h"
#include "governor/DebugLog.h"
#include "governor/MainLoop.h"
#include "governor/MandolinMeters.h"
#include "governor/MandolinSend.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"
#include "mandolin/MandolinNames.h"
#include "mandolin/MandolinTick.h"

#include <cstdio>
#include <cstring>
#include <sys/eventfd.h>

namespace {

enum {
    portdesc_StatePushSending = 2,
    portdesc_StatePushNoReplyTimer = 50
};

// Messages taken out of the queues, one at a time, on the main loop only.
uint32_t portdesc_payload[MANDOLIN_PAYLOAD_BUFFER_WORDS];
MandolinMsg portdesc_message;
uint8_t portdesc_framePayload[CMWRAP_PAYLOAD_BYTES];
// The longest frame, which also holds the longest bare message.
uint8_t portdesc_messageBytes[CMWRAP_HEADER_BYTES + CMWRAP_PAYLOAD_BYTES];

void portdesc_Decrement(uint32_t* count)
{
    if (*count > 0)
        --*count;
}

// The link's thread may be sending from the buffer meanwhile and moves the
// read pointer under the mutex.
uint32_t portdesc_Fill(PortDesc* port)
{
    pthread_mutex_lock(&port->transmitMutex);
    uint32_t fill = uint32_t(port->bTxMsgBuffer.writePointer - port->bTxMsgBuffer.readPointer);
    pthread_mutex_unlock(&port->transmitMutex);
    return fill;
}

void portdesc_LogTx(PortDesc* port, const MandolinMsg* message)
{
    char text[256];
    char line[320];
    MANDOLIN_MsgToText(text, sizeof text, message);
    std::snprintf(line, sizeof line, "TX: port(%u:%u) %s \r\n", port->portType, port->portIndex, text);
    DEBUGLOG_PortPrint(port, line, 1, true);
}

void portdesc_Append(PortDesc* port, const uint8_t* bytes, uint32_t count)
{
    pthread_mutex_lock(&port->transmitMutex);
    std::memcpy(port->bTxMsgBuffer.writePointer, bytes, count);
    port->bTxMsgBuffer.writePointer += count;
    port->bTxMsgBuffer.bTxMsgBufferEmpty = false;
    int wake = port->txWake;
    pthread_mutex_unlock(&port->transmitMutex);
    if (wake >= 0)
        eventfd_write(wake, 1);
}

void portdesc_AppendMessage(PortDesc* port, const MandolinMsg* message)
{
    uint32_t size = MANDOLIN_Serialize(portdesc_messageBytes, message);
    portdesc_Append(port, portdesc_messageBytes, size);
}

// A request that another module queued to be completed at sending carries
// the mark in its id byte; wrapped NESTED for a node, in the inner id of its
// address word. A reply keeps its request's id whatever it is, so the ids
// 128 to 255 pass unmarked.
bool portdesc_IsDeferred(const MandolinMsg* message)
{
    if (message->flags & MANDOLIN_FLAG_REPLY)
        return false;
    if (message->id & PORTDESC_COMPLETE_AT_SENDING)
        return true;
    return message->id == MANDOLIN_MSG_NESTED && message->length > 0
           && (message->payload[0] & (uint32_t(PORTDESC_COMPLETE_AT_SENDING) << 16)) != 0;
}

// Clears the mark and returns the id that carried it.
uint8_t portdesc_TakeDeferredId(MandolinMsg* message)
{
    if (message->id & PORTDESC_COMPLETE_AT_SENDING) {
        message->id = uint8_t(message->id & ~PORTDESC_COMPLETE_AT_SENDING);
        return message->id;
    }
    message->payload[0] &= ~(uint32_t(PORTDESC_COMPLETE_AT_SENDING) << 16);
    return uint8_t(message->payload[0] >> 16);
}

// Completes a deferred message. Returns false when it is not to be sent.
bool portdesc_CompleteDeferred(PortDesc* port, MandolinMsg* message)
{
    if (!portdesc_IsDeferred(message))
        return true;
    switch (portdesc_TakeDeferredId(message)) {
    case MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT:
    case MANDOLIN_MSG_SET_SYSTEM_STATE:
    case MANDOLIN_MSG_SET_APPLICATION_PARAMETER:
    case MANDOLIN_MSG_SET_APPLICATION_STRING: {
        PortStateUpload* upload = &port->stateUpload;
        // A message of an upload that was started again: the new upload
        // sends every value itself, so this one neither reaches the peer
        // nor paces the new upload.
        if (upload->earlier > 0) {
            --upload->earlier;
            std::printf("Portdesc_ServiceTxMsgMandolin: Not sending\n");
            return false;
        }
        if (upload->pending > 0)
            --upload->pending;
        upload->txMark = portdesc_StatePushSending;
        if (message->flags & MANDOLIN_FLAG_NO_REPLY) {
            upload->stepDelay = portdesc_StatePushNoReplyTimer;
            upload->retryDelay = 0;
        }
        if (upload->state > 0 && upload->pending == 0)
            return true;
        std::printf("Portdesc_ServiceTxMsgMandolin: Not sending\n");
        return false;
    }
    case MANDOLIN_MSG_TEST:
        portdesc_Decrement(&port->testQueued);
        return true;
    case MANDOLIN_MSG_GET_APPLICATION_PARAMETER:
        if (PORTDESC_DspIndex(port) >= 0)
            MANDOLIN_MeterPollSent(port);
        return true;
    default:
        return true;
    }
}

void portdesc_SaveAwaited(PortDesc* port, const MandolinMsg* message)
{
    portdesc_Decrement(&port->counts.expectingReply);
    port->replyTimeout = PORTDESC_REPLY_TIMEOUT_MS;
    port->awaitedId = message->id;
    MANDOLIN_CopyMsg(&port->savedRequest, message, MANDOLIN_HEADER_BYTES + PORTDESC_SAVED_PAYLOAD_BYTES);
    port->awaitingReply = 1;
    port->sentAt = MANDOLIN_Tick();
}

// Finds the next message of a queue that fits the buffer: 0 when none is
// ready or it must wait; oversized ones are dropped on the way.
uint32_t portdesc_NextFitting(PortDesc* port, RingBuffer* fifo, uint32_t written)
{
    MandolinReadError error;
    for (;;) {
        uint32_t size = 4 * MANDOLIN_ReadFrame(fifo, &error);
        if (size == 0)
            return 0;
        if (size >= port->bTxMsgBuffer.size) {
            RingBuffer_Skip(fifo, size);
            fifo->pendingSince = 0;
            continue;
        }
        return written + size >= port->bTxMsgBuffer.size - 1 ? 0 : size;
    }
}

} // namespace

void PORTDESC_ServiceTxMsg(PortDesc* port)
{
    if (!port || !port->active)
        return;
    TxMsgBuffer* buffer = &port->bTxMsgBuffer;
    pthread_mutex_lock(&port->transmitMutex);
    if (buffer->writePointer == buffer->readPointer && !buffer->bTxMsgBufferEmpty) {
        std::printf("PORTDESC_ServiceTxMsg: bTxMsgBuffer mismatch state recovery, setting bTxMsgBufferEmpty=true\n");
        buffer->bTxMsgBufferEmpty = true;
        buffer->writePointer = buffer->base;
        buffer->readPointer = buffer->base;
    }
    bool empty = buffer->bTxMsgBufferEmpty;
    pthread_mutex_unlock(&port->transmitMutex);
    if (!empty)
        return;
    if (port->framing == PORTDESC_FRAMING_MANDOLIN) {
        PORTDESC_ServiceTxMsgMandolin(port);
    } else if (port->framing == PORTDESC_FRAMING_CMWRAP) {
        PORTDESC_ServiceTxMsgCMWrap(port, port->ringToggle);
        port->ringToggle ^= 1;
    }
}

void PORTDESC_ServiceTxMsgMandolin(PortDesc* port)
{
    uint32_t written = 0;
    MandolinMsg* message = &portdesc_message;
    bool lastReply = false;
    while (!lastReply && !RingBuffer_IsEmpty(&port->replyFifo)) {
        if (portdesc_Fill(port) != written) {
            std::printf("PORTDESC_ServiceTxMsgMandolin length mismatch (in reply fifo) %d!=%d\n",
                        int(portdesc_Fill(port)), int(written));
            lastReply = true;
        }
        if (portdesc_NextFitting(port, &port->replyFifo, written) == 0)
            break;
        written += MANDOLIN_ParseRing(&port->replyFifo, message, portdesc_payload);
        port->replyFifo.pendingSince = 0;
        portdesc_Decrement(&port->counts.replies);
        portdesc_LogTx(port, message);
        portdesc_AppendMessage(port, message);
    }

    if (port->awaitingReply || RingBuffer_IsEmpty(&port->requestFifo))
        return;
    if (portdesc_Fill(port) != written)
        std::printf("PORTDESC_ServiceTxMsgMandolin length mismatch (in fifo) %d!=%d\n", int(portdesc_Fill(port)),
                    int(written));
    if (portdesc_NextFitting(port, &port->requestFifo, written) == 0)
        return;
    MANDOLIN_ParseRing(&port->requestFifo, message, portdesc_payload);
    port->requestFifo.pendingSince = 0;
    portdesc_Decrement(&port->counts.requests);
    if (!portdesc_CompleteDeferred(port, message))
        return;
    MANDOLIN_FinalizeHeader(message, message->sequence);
    if ((message->flags & (MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NO_REPLY)) == 0)
        portdesc_SaveAwaited(port, message);
    portdesc_AppendMessage(port, message);
    portdesc_LogTx(port, message);
}

void PORTDESC_ServiceTxMsgCMWrap(PortDesc* port, uint8_t ringToggle)
{
    if (port->framing != PORTDESC_FRAMING_CMWRAP || port->awaitingReply)
        return;
    CMWrapRing* ring = ringToggle == 1 ? &port->metering : &port->cmwrapTx;
    if (RingBuffer_IsEmpty(&ring->ring))
        return;
    CMWrapReadError error;
    uint32_t words = CMWrap_ReadFrame(ring, &error);
    if (words == 0)
        return;
    if (4 * words >= port->bTxMsgBuffer.size) {
        RingBuffer_Skip(&ring->ring, 4 * words);
        return;
    }
    if (4 * words == port->bTxMsgBuffer.size - 1)
        return;
    CMWrapFrame frame;
    CMWrap_ExtractFrame(ring, &frame, portdesc_framePayload);
    MandolinMsg* message = &portdesc_message;
    const uint8_t* cursor = frame.payload;
    uint16_t remaining = uint16_t(4 * frame.length);
    bool parsed = MANDOLIN_ParseBuffer(&cursor, &remaining, message, portdesc_payload) != 0;
    if (parsed) {
        portdesc_Decrement(&port->counts.requests);
        if (portdesc_IsDeferred(message)) {
            if (!portdesc_CompleteDeferred(port, message))
                return;
            MANDOLIN_FinalizeHeader(message, message->sequence);
        }
        frame.length = uint16_t(MANDOLIN_Serialize(frame.payload, message) / 4);
    }
    CMWrap_FinalizeFrame(&frame);
    uint32_t size = CMWrap_Serialize(portdesc_messageBytes, &frame);
    portdesc_Append(port, portdesc_messageBytes, size);
    if (parsed)
        portdesc_LogTx(port, message);
}

void PORTDESC_TxTimeoutProcessMSec(PortDesc* port, int elapsedMs)
{
    if (!port || !port->active || !port->awaitingReply || port->replyTimeout <= 0)
        return;
    port->replyTimeout -= elapsedMs;
    if (port->replyTimeout > 0)
        return;
    ++port->timeoutsInRow;
    port->replyTimeout = 0;
    port->awaitingReply = 0;
    char text[256];
    char line[384];
    MANDOLIN_MsgToText(text, sizeof text, &port->savedRequest);
    std::snprintf(line, sizeof line, "***Timeout TX: port(%u:%u) %s  (orignal message sent at %u\r\n", port->portType,
                  port->portIndex, text, port->sentAt);
    DEBUGLOG_PortPrint(port, line, 2, true);
    port->awaitedId = 0;
    port->savedRequest = MandolinMsg{};
    port->savedRequest.payload = port->savedPayload;
    if (port->timeoutsInRow >= PORTDESC_TIMEOUTS_TO_FAIL) {
        if (PORTDESC_DspIndex(port) >= 0)
            port->transmitFailed = 1;
        port->timeoutsInRow = 0;
    }
}

void BROOKLYN_PingProcessMSec(PortDesc* port, int elapsedMs)
{
    if (!port || !port->active)
        return;
    port->pingTimer -= elapsedMs;
    if (port->pingTimer > 0)
        return;
    uint32_t node = MANDOLIN_NODE_NONE;
    if (port->portType == MANDOLIN_PORT_BROOKLYN && port->framing == PORTDESC_FRAMING_CMWRAP) {
        std::printf("Sending Ping directed at Broolyn\n");
        node = MANDOLIN_NODE_BROOKLYN;
    }
    bool queued = MANDOLIN_SendEmptyRequest(port, node, MANDOLIN_BuildPing) != 0;
    port->pingTimer = queued ? PORTDESC_PING_PERIOD_MS : PORTDESC_PING_RETRY_MS;
}

int PORTDESC_TxNextDueMs(PortDesc* port)
{
    if (!port || !port->active)
        return MAIN_DUE_NEVER;
    bool waiting = !RingBuffer_IsEmpty(&port->replyFifo) || !RingBuffer_IsEmpty(&port->cmwrapTx.ring)
                   || !RingBuffer_IsEmpty(&port->metering.ring)
                   || (!port->awaitingReply && !RingBuffer_IsEmpty(&port->requestFifo));
    return waiting ? MAIN_DUE_NOW : MAIN_DUE_NEVER;
}

int PORTDESC_TxTimeoutNextDueMs(PortDesc* port)
{
    if (!port || !port->active || !port->awaitingReply || port->replyTimeout <= 0)
        return MAIN_DUE_NEVER;
    return MAIN_DueAfter(port->replyTimeout);
}

int BROOKLYN_PingNextDueMs(PortDesc* port)
{
    if (!port || !port->active)
        return MAIN_DUE_NEVER;
    return MAIN_DueAfter(port->pingTimer);
}
