/*
 * Carries Mandolin messages in and out of a port's CMWrap rings. On receive, frames are taken from
 * the ring one by one, their payloads are parsed into messages, and each message goes to
 * MANDOLIN_ProcessRxMsg while g_CMWrapRxContext holds the frame's addresses and port. On send, one
 * message is wrapped in a frame and put on the port's transmit or metering ring, and the main loop
 * is woken.
 */
#include "governor/CMWrapPort.h"

#include "governor/MainWake.h"
#include "governor/MandolinReceive.h"
#include "governor/MandolinSend.h"
#include "governor/PortDesc.h"

#include <cstdio>

CMWrapRxContext g_CMWrapRxContext;

namespace {

// The frame being received and its inner messages, and the frame being
// queued; only the main loop uses them.
CMWrapFrame cmwrap_rxFrame;
uint8_t cmwrap_rxPayload[CMWRAP_PAYLOAD_BYTES];
MandolinMsg cmwrap_rxMessage;
uint32_t cmwrap_rxMessagePayload[MANDOLIN_PAYLOAD_BUFFER_WORDS];
uint8_t cmwrap_txPayload[CMWRAP_PAYLOAD_BYTES];

} // namespace

void CMWrap_ProcessPortRx(PortDesc* port, MandolinContext* context, CMWrapRing* ring)
{
    if (RingBuffer_IsEmpty(&ring->ring) || !port->active)
        return;
    CMWrapReadError error;
    while (CMWrap_ReadFrame(ring, &error) != 0) {
        // A negative keepAlive stays as it is; otherwise even a frame that is then dropped as too
        // long restarts the ten minutes.
        if (port->keepAlive >= 0)
            port->keepAlive = CMWRAP_KEEP_ALIVE_MS;
        if (uint32_t length = CMWrap_DropOversized(ring)) {
            std::printf("Message is dumped because too long, length=%u, max=%d", length, CMWRAP_MAX_PAYLOAD_WORDS);
            continue;
        }
        CMWrap_ExtractFrame(ring, &cmwrap_rxFrame, cmwrap_rxPayload);
        const uint8_t* cursor = cmwrap_rxPayload;
        // The frame length counts 32-bit words: 3 words are 12 bytes, and the longest frame, 2048
        // words, gives 8192, which fits 16 bits.
        uint16_t remaining = uint16_t(4 * cmwrap_rxFrame.length);
        while (MANDOLIN_ParseBuffer(&cursor, &remaining, &cmwrap_rxMessage, cmwrap_rxMessagePayload) != 0) {
            g_CMWrapRxContext.address1 = cmwrap_rxFrame.address1;
            g_CMWrapRxContext.address2 = cmwrap_rxFrame.address2;
            g_CMWrapRxContext.portType = port->portType;
            g_CMWrapRxContext.portIndex = port->portIndex;
            g_CMWrapRxContext.message = &cmwrap_rxMessage;
            context->message = &cmwrap_rxMessage;
            MANDOLIN_ProcessRxMsg(port, context);
            // Cleared after each message, so that a send using this context outside a message
            // finds no message and returns 0 instead of addressing an earlier client.
            g_CMWrapRxContext = CMWrapRxContext{};
        }
    }
}

int CMWrap_handle_MSG_send(PortDesc* port, CMWrapRxContext* sender, bool reply, bool request, bool metering)
{
    if (!sender->message)
        return 0;
    if (!port->active)
        return 1;
    if (port->framing != PORTDESC_FRAMING_CMWRAP)
        return 0;
    // A frame holds at most 2048 words, so a longer message cannot leave here.
    if (MANDOLIN_MsgSize(sender->message) > CMWRAP_PAYLOAD_BYTES)
        return 0;
    CMWrapFrame frame{};
    frame.payload = cmwrap_txPayload;
    frame.length = uint16_t(MANDOLIN_Serialize(cmwrap_txPayload, sender->message) / 4);
    // Without reply, both addresses stay zero from the initialisation above.
    if (reply) {
        frame.address1 = sender->address1;
        frame.address2 = sender->address2;
    }
    frame.flags = uint8_t((request ? CMWRAP_FLAG_REQUEST : 0) | (reply ? CMWRAP_FLAG_REPLY : 0)
                          | (metering ? CMWRAP_FLAG_METERING : 0));
    CMWrap_FinalizeFrame(&frame);
    uint32_t need = CMWrap_FrameSize(&frame);
    // The transmit service drops a frame that its link buffer cannot hold, so
    // the sender learns here that it will never leave.
    if (need >= port->bTxMsgBuffer.size) {
        std::printf("CMWrap_handle_MSG_send: Frame too large for Port type=%d,id=%d, Need=%d, Size=%d\n",
                    int(port->portType), int(port->portIndex), int(need), int(port->bTxMsgBuffer.size));
        return 0;
    }
    CMWrapRing* ring = metering ? &port->metering : &port->cmwrapTx;
    if (metering) {
        // Metering keeps just the newest frame: what is still unread is discarded, and frameFound
        // is reset because the frame it told of is gone. This comes before the space check, so the
        // freed room counts.
        RingBuffer_Skip(&ring->ring, RingBuffer_Used(&ring->ring));
        ring->frameFound = 0;
    }
    uint32_t space = RingBuffer_Space(&ring->ring);
    if (space < need) {
        std::printf("CMWrap_handle_MSG_enqueue: CMWrap queue is full\n");
        std::printf("CMWrap_handle_MSG_send: Tx FIFO full in Port type=%d,id=%d, Need=%d, Space=%d\n",
                    int(port->portType), int(port->portIndex), int(need), int(space));
        return 0;
    }
    // Written before the wake, so that the woken loop finds the frame in the ring.
    CMWrap_SerializeToRing(&ring->ring, &frame);
    MAIN_WakeSignal();
    return 1;
}
