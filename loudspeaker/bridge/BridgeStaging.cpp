#include "bridge/Bridge.h"

#include "bridge/BridgeLocal.h"
#include "bridge/SpiPipe.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinMsg.h"
#include "platform/PlatClock.h"

#include <algorithm>
#include <cstring>
#include <sys/eventfd.h>

ConMonStagingBuffer bridge_staging;

namespace {

enum {
    STAGING_WAIT_TRIES = 10,
    STAGING_WAIT_US = 1000,
    PIPE_ROOM_TRIES = 15,
    PIPE_ROOM_WAIT_US = 20000,
    FRAME_BYTES_MAX = CMWRAP_HEADER_BYTES + 4 * CMWRAP_MAX_PAYLOAD_WORDS
};

// The main thread's own buffers: the local frame ring, the bytes moved out
// of the staging buffer in one tick, and the frame and message being read.
uint8_t local_ringBytes[BRIDGE_LOCAL_RING_BYTES];
CMWrapRing local_ring;
uint8_t local_moved[BRIDGE_STAGING_BYTES];
uint8_t local_framePayload[4 * CMWRAP_MAX_PAYLOAD_WORDS];
uint32_t local_messageWords[MANDOLIN_PAYLOAD_BUFFER_WORDS];
uint8_t spi_frameBytes[FRAME_BYTES_MAX];

bool staging_OwnClient(const CMWrapFrame* frame)
{
    return frame->address1 == bridge_own_client[0] && frame->address2 == bridge_own_client[1];
}

// Requests from others and replies to the daemon's own requests; the
// daemon's own requests and events pass the staging buffer too and stay out.
bool staging_ForLocalHandler(const CMWrapFrame* frame)
{
    if (frame->flags & CMWRAP_FLAG_REPLY)
        return staging_OwnClient(frame);
    return !staging_OwnClient(frame);
}

// Frames from the pipe are the local handler's when they carry the client
// id of the daemon or of everyone.
bool staging_PipeFrameIsLocal(const CMWrapFrame* frame)
{
    return (frame->address1 == 0 && frame->address2 == 0)
           || (frame->address1 == 0xFFFFFFFFu && frame->address2 == 0xFFFFFFFFu);
}

void staging_HandleFirstMessage(const CMWrapFrame* frame, BridgePort* port)
{
    const uint8_t* cursor = frame->payload;
    uint16_t remaining = uint16_t(4u * frame->length);
    MandolinMsg message{};
    if (!MANDOLIN_ParseBuffer(&cursor, &remaining, &message, local_messageWords))
        return;
    BridgeMandolinContext context{};
    context.client[0] = frame->address1;
    context.client[1] = frame->address2;
    context.message = &message;
    context.port = port;
    mandolin_handle_local_message(port, &context);
}

// The next complete frame of the ring, its size in words, or 0. A frame the
// reader dropped is passed over, so that the frames behind it are read now.
uint32_t staging_NextFrame(CMWrapRing* ring)
{
    for (;;) {
        CMWrapReadError error;
        uint32_t words = CMWrap_ReadFrame(ring, &error);
        if (words != 0 || error.code == 0)
            return words;
    }
}

void staging_LogDumped(uint32_t length)
{
    bridge_log("Message is dumped because too long, length=%d, max=%d\n", int(length), CMWRAP_MAX_PAYLOAD_WORDS);
}

// A frame longer than any frame may be loses its header only: its length is
// a lie or a fault, and the frames behind it are read on.
bool staging_DropOversized(CMWrapRing* ring)
{
    uint32_t length = CMWrap_DropOversized(ring);
    if (length != 0)
        staging_LogDumped(length);
    return length != 0;
}

void staging_SkipFrame(CMWrapRing* ring, uint32_t words)
{
    RingBuffer_Skip(&ring->ring, 4 * words);
    ring->frameFound = 0;
    staging_LogDumped(words - 4);
}

// Keeps the newest bytes when a frame that never completes has filled the
// ring; the reader resynchronises on the next start byte.
void staging_AppendLocal(const uint8_t* bytes, uint32_t length)
{
    RingBuffer* ring = &local_ring.ring;
    uint32_t room = ring->size - 1;
    if (length > room) {
        bytes += length - room;
        length = room;
    }
    uint32_t space = RingBuffer_Space(ring);
    if (length > space) {
        RingBuffer_Skip(ring, length - space);
        local_ring.frameFound = 0;
    }
    RingBuffer_Put(ring, bytes, length);
}

// How many staged bytes fit into space and end where a producer's frame
// ends: the local handler's answers go straight into the transmit ring, and
// must not land inside a frame cut in two. A frame longer than the whole
// ring can only cross in pieces.
uint32_t staging_WholeFrames(uint32_t fill, uint32_t space)
{
    if (fill <= space)
        return fill;
    const uint8_t* ends = bridge_staging.frameEnd;
    for (uint32_t count = space; count > 0; --count) {
        if (ends[count - 1])
            return count;
    }
    uint32_t first = space;
    while (first < fill && !ends[first])
        ++first;
    return first >= SPI_PIPE_RING_BYTES - 1 ? space : 0;
}

// The bytes staged since start-up up to the frame's end, or 0 when the
// frame was dropped.
uint64_t staging_Receive(const uint8_t* bytes, uint32_t length)
{
    for (int tries = 0; tries < STAGING_WAIT_TRIES && uint64_t(bridge_staging.fill) + length > BRIDGE_STAGING_BYTES;
         ++tries)
        PLAT_ClockSleepUs(STAGING_WAIT_US);
    std::lock_guard<std::mutex> staged(bridge_staging.lock);
    // Checked again under the lock: another producer may have come first.
    uint64_t wanted = uint64_t(bridge_staging.fill) + length;
    if (wanted > BRIDGE_STAGING_BYTES) {
        bridge_log("receive_callback: could not receive the len=%d chars, buffer %d > max %d\n", int(length),
                   int(wanted), BRIDGE_STAGING_BYTES);
        return 0;
    }
    std::memcpy(bridge_staging.bytes + bridge_staging.fill, bytes, length);
    std::memset(bridge_staging.frameEnd + bridge_staging.fill, 0, length);
    if (length != 0)
        bridge_staging.frameEnd[wanted - 1] = 1;
    bridge_staging.fill = uint32_t(wanted);
    if (bridge_staging.wake >= 0)
        eventfd_write(bridge_staging.wake, 1);
    return bridge_staging.moved + wanted;
}

} // namespace

void bridge_staging_init(void)
{
    CMWrap_RingInit(&local_ring, BRIDGE_LOCAL_RING_BYTES, local_ringBytes);
    std::lock_guard<std::mutex> staged(bridge_staging.lock);
    bridge_staging.fill = 0;
    bridge_staging.moved = 0;
    if (bridge_staging.wake < 0)
        bridge_staging.wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

void bridge_staging_woken(void)
{
    eventfd_t staged;
    if (bridge_staging.wake >= 0)
        eventfd_read(bridge_staging.wake, &staged);
}

void receive_callback(CmcContext* /*context*/, const uint8_t* bytes, uint32_t length)
{
    staging_Receive(bytes, length);
}

void bridge_stage_into_pipe(const uint8_t* bytes, uint32_t length)
{
    uint64_t end = staging_Receive(bytes, length);
    for (int tries = 0;; ++tries) {
        {
            std::lock_guard<std::mutex> staged(bridge_staging.lock);
            if (tries == 0)
                bridge_log("Enqueuing message to SPI Tx to gov\n");
            bridge_staging_to_pipe(nullptr);
            if (bridge_staging.moved >= end || tries == PIPE_ROOM_TRIES)
                return;
        }
        PLAT_ClockSleepUs(PIPE_ROOM_WAIT_US);
    }
}

void bridge_stage(const uint8_t* bytes, uint32_t length)
{
    receive_callback(&bridge_cmc, bytes, length);
}

uint32_t bridge_staging_to_pipe(uint8_t* moved)
{
    uint32_t fill = bridge_staging.fill;
    // Without a pipe the bytes still reach the local handler, so that the
    // module keeps answering for itself and the staging never fills.
    uint32_t count = bridge_pipe.ready ? staging_WholeFrames(fill, spi_pipe_tx_space(&bridge_pipe)) : fill;
    if (count == 0 || (bridge_pipe.ready && !spi_pipe_put(&bridge_pipe, bridge_staging.bytes, count)))
        return 0;
    if (moved)
        std::memcpy(moved, bridge_staging.bytes, count);
    std::memmove(bridge_staging.bytes, bridge_staging.bytes + count, fill - count);
    std::memmove(bridge_staging.frameEnd, bridge_staging.frameEnd + count, fill - count);
    bridge_staging.fill = fill - count;
    bridge_staging.moved += count;
    return count;
}

void bridge_drain_staging(void)
{
    uint32_t count = 0;
    {
        std::lock_guard<std::mutex> staged(bridge_staging.lock);
        if (bridge_staging.fill != 0)
            count = bridge_staging_to_pipe(local_moved);
    }
    if (count != 0)
        route_conmon_to_local(local_moved, count);
}

void route_conmon_to_local(const uint8_t* bytes, uint32_t length)
{
    staging_AppendLocal(bytes, length);
    while (staging_NextFrame(&local_ring) != 0) {
        if (staging_DropOversized(&local_ring))
            continue;
        CMWrapFrame frame{};
        CMWrap_ExtractFrame(&local_ring, &frame, local_framePayload);
        if (staging_ForLocalHandler(&frame))
            staging_HandleFirstMessage(&frame, &bridge_conmon_port);
    }
}

void route_spi_to_conmon(void)
{
    CMWrapRing* ring = &bridge_pipe.rx;
    while (uint32_t words = staging_NextFrame(ring)) {
        uint32_t payloadWords = words - 4;
        if (staging_DropOversized(ring))
            continue;
        if (4 * words > BRIDGE_PIPE_FRAME_MAX) {
            staging_SkipFrame(ring, words);
            continue;
        }
        CMWrapFrame frame{};
        CMWrap_ExtractFrame(ring, &frame, spi_frameBytes + CMWRAP_HEADER_BYTES);
        if (staging_PipeFrameIsLocal(&frame))
            staging_HandleFirstMessage(&frame, &bridge_spi_port);
        uint32_t size = CMWrap_Serialize(spi_frameBytes, &frame);
        // The network takes no longer body; the frame goes no further.
        if (size > CMC_BODY_MAX) {
            bridge_log("Message is dumped because too long, length=%d, max=%d\n", int(payloadWords),
                       (CMC_BODY_MAX - CMWRAP_HEADER_BYTES) / 4);
            continue;
        }
        if (frame.flags & CMWRAP_FLAG_METERING)
            cmc_send_metering_message(&bridge_cmc, spi_frameBytes, size);
        else
            cmc_send_status_message(&bridge_cmc, spi_frameBytes, size);
    }
}
