#include "mandolin/CMWrap.h"

#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinTick.h"

namespace {

uint16_t cmwrap_Complement(uint32_t sum)
{
    return static_cast<uint16_t>(~sum);
}

void cmwrap_Header(const CMWrapFrame* frame, uint8_t header[CMWRAP_HEADER_BYTES])
{
    const uint32_t words[2] = {frame->address1, frame->address2};
    header[0] = frame->start;
    header[1] = frame->flags;
    header[2] = uint8_t(frame->length >> 8);
    header[3] = uint8_t(frame->length);
    for (int w = 0; w < 2; ++w) {
        for (int b = 0; b < 4; ++b)
            header[4 + 4 * w + b] = uint8_t(words[w] >> (24 - 8 * b));
    }
    header[12] = uint8_t(frame->payloadCheck >> 8);
    header[13] = uint8_t(frame->payloadCheck);
    header[14] = uint8_t(frame->headerCheck >> 8);
    header[15] = uint8_t(frame->headerCheck);
}

uint16_t cmwrap_PeekHalf(RingBuffer* ring, uint32_t distance)
{
    return static_cast<uint16_t>((RingBuffer_Peek(ring, distance) << 8) | RingBuffer_Peek(ring, distance + 1));
}

uint32_t cmwrap_PeekWord(RingBuffer* ring, uint32_t distance)
{
    return (uint32_t(cmwrap_PeekHalf(ring, distance)) << 16) | cmwrap_PeekHalf(ring, distance + 2);
}

void cmwrap_Drop(CMWrapRing* ring, CMWrapReadError* error, int32_t code)
{
    error->code = code;
    error->flags = RingBuffer_Peek(&ring->ring, 1);
    RingBuffer_Skip(&ring->ring, 1);
    ring->frameFound = 0;
}

// Hunts for a start byte whose header check holds.
bool cmwrap_HuntHeader(CMWrapRing* ring, uint32_t now)
{
    RingBuffer* bytes = &ring->ring;
    while (RingBuffer_Used(bytes) >= CMWRAP_HEADER_BYTES) {
        while (RingBuffer_Peek(bytes, 0) != CMWRAP_START) {
            RingBuffer_Skip(bytes, 1);
            if (RingBuffer_IsEmpty(bytes))
                return false;
        }
        if (RingBuffer_Used(bytes) < CMWRAP_HEADER_BYTES)
            return false;
        uint32_t sum = 0;
        for (uint32_t i = 0; i < 14; ++i)
            sum += RingBuffer_Peek(bytes, i);
        if (cmwrap_Complement(sum) == cmwrap_PeekHalf(bytes, 14)) {
            ring->frameFound = 1;
            ring->foundAt = now;
            return true;
        }
        RingBuffer_Skip(bytes, 1);
    }
    return false;
}

} // namespace

void CMWrap_RingInit(CMWrapRing* ring, uint32_t size, uint8_t* buffer)
{
    RingBuffer_Init(&ring->ring, size, buffer);
    ring->frameFound = 0;
    ring->foundAt = 0;
}

uint32_t CMWrap_FrameSize(const CMWrapFrame* frame)
{
    return 4 * (uint32_t(frame->length) + 4);
}

void CMWrap_FinalizeFrame(CMWrapFrame* frame)
{
    frame->start = CMWRAP_START;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 4u * frame->length; ++i)
        sum += frame->payload[i];
    frame->payloadCheck = cmwrap_Complement(sum);
    uint8_t header[CMWRAP_HEADER_BYTES];
    cmwrap_Header(frame, header);
    sum = 0;
    for (int i = 0; i < 14; ++i)
        sum += header[i];
    frame->headerCheck = cmwrap_Complement(sum);
}

uint32_t CMWrap_Serialize(uint8_t* destination, const CMWrapFrame* frame)
{
    cmwrap_Header(frame, destination);
    uint32_t payloadBytes = 4u * frame->length;
    for (uint32_t i = 0; i < payloadBytes; ++i)
        destination[CMWRAP_HEADER_BYTES + i] = frame->payload[i];
    return CMWRAP_HEADER_BYTES + payloadBytes;
}

void CMWrap_SerializeToRing(RingBuffer* ring, const CMWrapFrame* frame)
{
    uint8_t header[CMWRAP_HEADER_BYTES];
    cmwrap_Header(frame, header);
    RingBuffer_Put(ring, header, CMWRAP_HEADER_BYTES);
    for (uint32_t i = 0; i < 4u * frame->length; ++i)
        RingBuffer_PutByte(ring, frame->payload[i]);
}

uint32_t CMWrap_ReadFrame(CMWrapRing* ring, CMWrapReadError* error)
{
    *error = CMWrapReadError{};
    RingBuffer* bytes = &ring->ring;
    uint32_t now = MANDOLIN_Tick();
    if (ring->frameFound && MANDOLIN_TickElapsed(now, ring->foundAt) > CMWRAP_FOUND_TIMEOUT_MS) {
        cmwrap_Drop(ring, error, MANDOLIN_ERROR_TIMEOUT);
        return 0;
    }
    if (RingBuffer_Used(bytes) < CMWRAP_HEADER_BYTES)
        return 0;
    if (!ring->frameFound && !cmwrap_HuntHeader(ring, now))
        return 0;
    uint32_t length = cmwrap_PeekHalf(bytes, 2);
    if (length == 0) {
        ring->frameFound = 0;
        return 4;
    }
    // No frame is longer, so waiting for the rest of one would only hold up
    // the frames behind it: the caller drops it now.
    if (length > CMWRAP_MAX_PAYLOAD_WORDS)
        return length + 4;
    if (RingBuffer_Used(bytes) < 4 * (length + 4))
        return 0;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 4 * length; ++i)
        sum += RingBuffer_Peek(bytes, CMWRAP_HEADER_BYTES + i);
    if (cmwrap_Complement(sum) == cmwrap_PeekHalf(bytes, 12)) {
        ring->frameFound = 0;
        return length + 4;
    }
    cmwrap_Drop(ring, error, MANDOLIN_ERROR_CHECKSUM_MISMATCH);
    return 0;
}

uint32_t CMWrap_DropOversized(CMWrapRing* ring)
{
    uint32_t length = cmwrap_PeekHalf(&ring->ring, 2);
    if (length <= CMWRAP_MAX_PAYLOAD_WORDS)
        return 0;
    RingBuffer_Skip(&ring->ring, CMWRAP_HEADER_BYTES);
    ring->frameFound = 0;
    return length;
}

uint32_t CMWrap_ExtractFrame(CMWrapRing* ring, CMWrapFrame* frame, uint8_t* payload)
{
    RingBuffer* bytes = &ring->ring;
    frame->start = RingBuffer_Peek(bytes, 0);
    frame->flags = RingBuffer_Peek(bytes, 1);
    frame->length = cmwrap_PeekHalf(bytes, 2);
    frame->address1 = cmwrap_PeekWord(bytes, 4);
    frame->address2 = cmwrap_PeekWord(bytes, 8);
    frame->payloadCheck = cmwrap_PeekHalf(bytes, 12);
    frame->headerCheck = cmwrap_PeekHalf(bytes, 14);
    frame->payload = payload;
    uint32_t payloadBytes = 4u * frame->length;
    for (uint32_t i = 0; i < payloadBytes; ++i)
        payload[i] = RingBuffer_Peek(bytes, CMWRAP_HEADER_BYTES + i);
    RingBuffer_Skip(bytes, CMWRAP_HEADER_BYTES + payloadBytes);
    ring->frameFound = 0;
    return CMWRAP_HEADER_BYTES + payloadBytes;
}
