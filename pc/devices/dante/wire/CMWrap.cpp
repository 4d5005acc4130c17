/*
 * Wraps payloads of 32-bit words in a 16-byte header with two checksums and finds such frames
 * again in a byte ring. A sender calls CMWrap_finalise and then CMWrap_serialise. A receiver calls
 * CMWrap_readFrame until it reports a frame and then CMWrap_extractFrame, which removes it.
 * Between calls, ring->inFrame records that the header at the front has already been verified
 * while its payload is still arriving.
 */
#include "devices/dante/wire/CMWrap.h"

namespace zok {

namespace {

uint16_t onesComplement(uint32_t sum)
{
    return static_cast<uint16_t>(~sum);
}

// Multi-byte fields go out highest byte first, whatever the host's byte order.
void writeHeader(uint8_t* out, const CMWrapFrame* frame)
{
    out[0] = frame->sync;
    out[1] = frame->flags;
    out[2] = uint8_t(frame->length >> 8);
    out[3] = uint8_t(frame->length);
    for (int i = 0; i < 4; ++i) {
        out[4 + i] = uint8_t(frame->addressHigh >> (24 - 8 * i));
        out[8 + i] = uint8_t(frame->addressLow >> (24 - 8 * i));
    }
    out[12] = uint8_t(frame->payloadCheck >> 8);
    out[13] = uint8_t(frame->payloadCheck);
    out[14] = uint8_t(frame->headerCheck >> 8);
    out[15] = uint8_t(frame->headerCheck);
}

uint32_t peekWord(const RecvRing* ring, uint32_t offset)
{
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i)
        word = word << 8 | RecvRing_peek(ring, offset + i);
    return word;
}

uint16_t peekHalf(const RecvRing* ring, uint32_t offset)
{
    return static_cast<uint16_t>(RecvRing_peek(ring, offset) << 8 | RecvRing_peek(ring, offset + 1));
}

// The stored check is the complement of the byte sum, so both add up to 0xFFFF: a sum of 0x0123 is
// stored as 0xFEDC.
bool headerHolds(const RecvRing* ring)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 14; ++i)
        sum += RecvRing_peek(ring, i);
    return ((sum + peekHalf(ring, 14)) & 0xFFFF) == 0xFFFF;
}

// Needs the whole payload in the ring already, 4 * length bytes behind the header.
bool payloadHolds(const RecvRing* ring, uint32_t length)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 4 * length; ++i)
        sum += RecvRing_peek(ring, CMWRAP_HEADER_SIZE + i);
    return ((sum + peekHalf(ring, 12)) & 0xFFFF) == 0xFFFF;
}

} // namespace

uint16_t CMWrap_payloadCheck(const CMWrapFrame* frame)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 4u * frame->length; ++i)
        sum += frame->payload[i];
    return onesComplement(sum);
}

uint16_t CMWrap_headerCheck(const CMWrapFrame* frame)
{
    uint8_t header[CMWRAP_HEADER_SIZE];
    writeHeader(header, frame);
    uint32_t sum = 0;
    // Stops before bytes 14 and 15, which hold this check itself.
    for (int i = 0; i < 14; ++i)
        sum += header[i];
    return onesComplement(sum);
}

void CMWrap_finalise(CMWrapFrame* frame)
{
    frame->sync = CMWRAP_SYNC;
    // The payload check lies inside the bytes that the header check covers, so it must be set
    // first.
    frame->payloadCheck = CMWrap_payloadCheck(frame);
    frame->headerCheck = CMWrap_headerCheck(frame);
}

uint32_t CMWrap_size(const CMWrapFrame* frame)
{
    return 4u * frame->length + CMWRAP_HEADER_SIZE;
}

// Writes the checks as they stand in the frame, and out needs room for CMWrap_size bytes: 28 for a
// length of 3.
uint32_t CMWrap_serialise(uint8_t* out, const CMWrapFrame* frame)
{
    writeHeader(out, frame);
    for (uint32_t i = 0; i < 4u * frame->length; ++i)
        out[CMWRAP_HEADER_SIZE + i] = frame->payload[i];
    return CMWrap_size(frame);
}

// Returns the frame's size in words, header included, so a length of 3 gives 7. Zero means that
// more bytes are needed or that the payload check failed, which error then tells. A frame found
// stays in the ring.
uint32_t CMWrap_readFrame(RecvRing* ring, CMWrapError* error)
{
    while (RecvRing_used(ring) >= CMWRAP_HEADER_SIZE) {
        if (!ring->inFrame) {
            while (RecvRing_used(ring) >= CMWRAP_HEADER_SIZE && RecvRing_peek(ring, 0) != CMWRAP_SYNC)
                RecvRing_skip(ring, 1);
            if (RecvRing_used(ring) < CMWRAP_HEADER_SIZE)
                break;
            if (!headerHolds(ring)) {
                // Drops only one byte, because a real frame may start within the rest of this
                // false header.
                RecvRing_skip(ring, 1);
                continue;
            }
            ring->inFrame = true;
        }
        const uint32_t length = peekHalf(ring, 2);
        // An empty frame is complete with its header, and its payload check is not looked at.
        if (length == 0) {
            ring->inFrame = false;
            return 4;
        }
        // inFrame stays set, so the next call goes straight to the length.
        if (RecvRing_used(ring) < 4 * length + CMWRAP_HEADER_SIZE)
            return 0;
        // Cleared before the verdict, since either way the next search starts at a new header.
        ring->inFrame = false;
        if (payloadHolds(ring, length))
            return length + 4;
        error->code = CMWRAP_ERROR_PAYLOAD_CHECK;
        error->flags = RecvRing_peek(ring, 1);
        RecvRing_skip(ring, 1);
        return 0;
    }
    return 0;
}

// Call only after CMWrap_readFrame has reported a frame. The caller's buffer must hold 4 * length
// bytes and outlive the frame, whose payload points into it, or is null when the length is 0.
uint32_t CMWrap_extractFrame(RecvRing* ring, CMWrapFrame* frame, uint8_t* payload)
{
    frame->sync = RecvRing_peek(ring, 0);
    frame->flags = RecvRing_peek(ring, 1);
    frame->length = peekHalf(ring, 2);
    frame->addressHigh = peekWord(ring, 4);
    frame->addressLow = peekWord(ring, 8);
    frame->payloadCheck = peekHalf(ring, 12);
    frame->headerCheck = peekHalf(ring, 14);
    RecvRing_skip(ring, CMWRAP_HEADER_SIZE);
    const uint32_t bytes = 4u * frame->length;
    for (uint32_t i = 0; i < bytes; ++i)
        payload[i] = RecvRing_readByte(ring);
    frame->payload = bytes > 0 ? payload : nullptr;
    return CMWrap_size(frame);
}

} // namespace zok
