#include "mandolin/MandolinMsg.h"

#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinTick.h"

#include <cstdio>

namespace {

uint16_t mandolin_HeaderCheck(const uint8_t header[6])
{
    uint16_t sum = 0;
    for (int i = 0; i < 6; ++i)
        sum = static_cast<uint16_t>(sum + header[i]);
    return static_cast<uint16_t>(~sum);
}

uint32_t mandolin_WordByteSum(uint32_t word)
{
    return (word & 0xFF) + ((word >> 8) & 0xFF) + ((word >> 16) & 0xFF) + (word >> 24);
}

uint32_t mandolin_PeekWord(RingBuffer* ring, uint32_t distance)
{
    return (uint32_t(RingBuffer_Peek(ring, distance)) << 24) | (uint32_t(RingBuffer_Peek(ring, distance + 1)) << 16)
           | (uint32_t(RingBuffer_Peek(ring, distance + 2)) << 8) | RingBuffer_Peek(ring, distance + 3);
}

uint16_t mandolin_PeekLength(RingBuffer* ring)
{
    return static_cast<uint16_t>((RingBuffer_Peek(ring, 2) << 8) | RingBuffer_Peek(ring, 3));
}

// Fills the message at the read index into the message's payload, leaving
// it in the ring.
void mandolin_PeekMessage(RingBuffer* ring, MandolinMsg* message, uint16_t length)
{
    message->start = RingBuffer_Peek(ring, 0);
    message->sequence = RingBuffer_Peek(ring, 1);
    message->length = length;
    message->flags = RingBuffer_Peek(ring, 4);
    message->id = RingBuffer_Peek(ring, 5);
    message->headerCheck = static_cast<uint16_t>((RingBuffer_Peek(ring, 6) << 8) | RingBuffer_Peek(ring, 7));
    if (length > 0) {
        for (uint32_t i = 0; i <= length; ++i)
            message->payload[i] = mandolin_PeekWord(ring, MANDOLIN_HEADER_BYTES + 4 * i);
    }
}

// The header as it travels.
void mandolin_Header(const MandolinMsg* message, uint8_t header[MANDOLIN_HEADER_BYTES])
{
    header[0] = message->start;
    header[1] = message->sequence;
    header[2] = uint8_t(message->length >> 8);
    header[3] = uint8_t(message->length & 0xFF);
    header[4] = message->flags;
    header[5] = message->id;
    header[6] = uint8_t(message->headerCheck >> 8);
    header[7] = uint8_t(message->headerCheck & 0xFF);
}

void mandolin_WriteWord(uint8_t* bytes, uint32_t word)
{
    bytes[0] = uint8_t(word >> 24);
    bytes[1] = uint8_t(word >> 16);
    bytes[2] = uint8_t(word >> 8);
    bytes[3] = uint8_t(word);
}

uint32_t mandolin_ReadWord(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

uint32_t mandolin_Bytes(uint32_t length)
{
    return length == 0 ? uint32_t(MANDOLIN_HEADER_BYTES) : 4 * (length + 3);
}

void mandolin_Drop(RingBuffer* ring, MandolinReadError* error, int32_t code)
{
    error->code = code;
    error->sequence = RingBuffer_Peek(ring, 1);
    error->flags = RingBuffer_Peek(ring, 4);
    error->id = RingBuffer_Peek(ring, 5);
    RingBuffer_Skip(ring, 1);
    ring->pendingSince = 0;
}

// Set by a build whose mismatch line gives the payload's size.
bool mandolin_checksumLineWithSize = false;

void mandolin_ReportTooLong(uint32_t length)
{
    std::printf("Message is dumped because too long, length=%u, max=%d", length, MANDOLIN_MAX_PAYLOAD_WORDS);
}

// Hunts for a start byte whose header check holds. Returns false when the
// ring holds no such header yet.
bool mandolin_HuntHeader(RingBuffer* ring)
{
    for (;;) {
        if (RingBuffer_Used(ring) < MANDOLIN_HEADER_BYTES)
            return false;
        while (RingBuffer_Peek(ring, 0) != MANDOLIN_START) {
            RingBuffer_Skip(ring, 1);
            if (RingBuffer_IsEmpty(ring))
                return false;
        }
        if (RingBuffer_Used(ring) < MANDOLIN_HEADER_BYTES)
            return false;
        uint8_t header[6];
        for (uint32_t i = 0; i < 6; ++i)
            header[i] = RingBuffer_Peek(ring, i);
        uint16_t received = static_cast<uint16_t>((RingBuffer_Peek(ring, 6) << 8) | RingBuffer_Peek(ring, 7));
        if (mandolin_HeaderCheck(header) == received)
            return true;
        RingBuffer_Skip(ring, 1);
    }
}

} // namespace

uint32_t MANDOLIN_MsgSize(const MandolinMsg* message)
{
    return mandolin_Bytes(message->length);
}

void MANDOLIN_FinalizeHeader(MandolinMsg* message, uint8_t sequence)
{
    message->start = MANDOLIN_START;
    message->sequence = sequence;
    const uint8_t header[6] = {message->start, message->sequence, uint8_t(message->length >> 8),
                               uint8_t(message->length & 0xFF), message->flags, message->id};
    message->headerCheck = mandolin_HeaderCheck(header);
    if (message->length == 0)
        return;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < message->length; ++i)
        sum += mandolin_WordByteSum(message->payload[i]);
    message->payload[message->length] = ~sum;
}

uint32_t MANDOLIN_Serialize(uint8_t* destination, const MandolinMsg* message)
{
    mandolin_Header(message, destination);
    uint32_t size = MANDOLIN_HEADER_BYTES;
    if (message->length > 0) {
        for (uint32_t i = 0; i <= message->length; ++i, size += 4)
            mandolin_WriteWord(destination + size, message->payload[i]);
    }
    return size;
}

int MANDOLIN_SerializeToRing(RingBuffer* ring, const MandolinMsg* message)
{
    if (RingBuffer_Space(ring) < MANDOLIN_MsgSize(message))
        return 0;
    uint8_t header[MANDOLIN_HEADER_BYTES];
    mandolin_Header(message, header);
    RingBuffer_Put(ring, header, MANDOLIN_HEADER_BYTES);
    if (message->length == 0)
        return 1;
    for (uint32_t i = 0; i <= message->length; ++i) {
        uint8_t bytes[4];
        mandolin_WriteWord(bytes, message->payload[i]);
        RingBuffer_Put(ring, bytes, 4);
    }
    return 1;
}

uint32_t MANDOLIN_ParseBuffer(const uint8_t** cursor, uint16_t* remaining, MandolinMsg* message, uint32_t* payload)
{
    const uint8_t* bytes = *cursor;
    if (*remaining < MANDOLIN_HEADER_BYTES || bytes[0] != MANDOLIN_START)
        return 0;
    uint16_t length = static_cast<uint16_t>((bytes[2] << 8) | bytes[3]);
    uint16_t check = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    if (length > MANDOLIN_MAX_PAYLOAD_WORDS || mandolin_HeaderCheck(bytes) != check)
        return 0;
    uint32_t size = mandolin_Bytes(length);
    if (length > 0) {
        if (*remaining < size)
            return 0;
        uint32_t sum = 0;
        for (uint32_t i = 0; i <= length; ++i) {
            payload[i] = mandolin_ReadWord(bytes + MANDOLIN_HEADER_BYTES + 4 * i);
            if (i < length)
                sum += mandolin_WordByteSum(payload[i]);
        }
        if (~sum != payload[length])
            return 0;
    }
    message->start = bytes[0];
    message->sequence = bytes[1];
    message->length = length;
    message->flags = bytes[4];
    message->id = bytes[5];
    message->headerCheck = check;
    message->payload = payload;
    *cursor += size;
    *remaining = static_cast<uint16_t>(*remaining - size);
    return size;
}

void MANDOLIN_SetChecksumLineWithSize(bool withSize)
{
    mandolin_checksumLineWithSize = withSize;
}

uint32_t MANDOLIN_ReadFrame(RingBuffer* ring, MandolinReadError* error)
{
    *error = MandolinReadError{};
    for (;;) {
        if (ring->pendingSince == 0 && !mandolin_HuntHeader(ring))
            return 0;
        uint32_t length = mandolin_PeekLength(ring);
        if (length == 0)
            return 2;
        uint32_t now = MANDOLIN_Tick();
        if (ring->pendingSince != 0
            && MANDOLIN_TickElapsed(now, ring->pendingSince) > MANDOLIN_PENDING_TIMEOUT_MS) {
            std::printf("Mandolin Message timeout: Error %d occurred while parsing!\n", MANDOLIN_ERROR_TIMEOUT);
            mandolin_Drop(ring, error, MANDOLIN_ERROR_TIMEOUT);
            return 0;
        }
        uint32_t size = mandolin_Bytes(length);
        if (size > ring->size - 1) {
            // This ring can never hold the whole message, so waiting for it
            // would only stall the link: drop its start and hunt on.
            mandolin_ReportTooLong(length);
            RingBuffer_Skip(ring, 1);
            ring->pendingSince = 0;
            continue;
        }
        if (ring->pendingSince == 0)
            ring->pendingSince = now;
        if (RingBuffer_Used(ring) < size)
            return 0;
        uint32_t sum = 0;
        for (uint32_t i = 0; i < 4 * length; ++i)
            sum += RingBuffer_Peek(ring, MANDOLIN_HEADER_BYTES + i);
        uint32_t received = mandolin_PeekWord(ring, MANDOLIN_HEADER_BYTES + 4 * length);
        if (~sum == received) {
            ring->pendingSince = 0;
            return length + 3;
        }
        if (mandolin_checksumLineWithSize)
            std::printf("**** CHECKSUM payload mismatch rcv %4.4X, calc %4.4X, sz = %u\n", received, ~sum, 4 * length);
        else
            std::printf("**** CHECKSUM payload mismatch rcv %4.4X, calc %4.4X\n", received, ~sum);
        mandolin_Drop(ring, error, MANDOLIN_ERROR_CHECKSUM_MISMATCH);
        return 0;
    }
}

uint32_t MANDOLIN_ParseRing(RingBuffer* ring, MandolinMsg* message, uint32_t* payload)
{
    uint16_t length = mandolin_PeekLength(ring);
    if (length > MANDOLIN_MAX_PAYLOAD_WORDS)
        return 0;
    message->payload = payload;
    mandolin_PeekMessage(ring, message, length);
    uint32_t size = mandolin_Bytes(length);
    RingBuffer_Skip(ring, size);
    return size;
}

uint32_t MANDOLIN_PeekRingMessage(RingBuffer* ring, MandolinMsg* message)
{
    if (RingBuffer_Used(ring) < MANDOLIN_HEADER_BYTES)
        return 0;
    uint16_t length = mandolin_PeekLength(ring);
    uint32_t size = mandolin_Bytes(length);
    if (length > MANDOLIN_MAX_PAYLOAD_WORDS || RingBuffer_Used(ring) < size || (length > 0 && !message->payload))
        return 0;
    mandolin_PeekMessage(ring, message, length);
    return size;
}

uint32_t MANDOLIN_TakeFromRing(RingBuffer* ring, MandolinMsg* message, uint32_t* payload, MandolinReadError* error)
{
    while (MANDOLIN_ReadFrame(ring, error) != 0) {
        uint32_t length = mandolin_PeekLength(ring);
        if (length > MANDOLIN_MAX_PAYLOAD_WORDS) {
            mandolin_ReportTooLong(length);
            RingBuffer_Skip(ring, 4 * length + 6);
            ring->pendingSince = 0;
            continue;
        }
        uint32_t size = MANDOLIN_ParseRing(ring, message, payload);
        ring->pendingSince = 0;
        return size;
    }
    return 0;
}
