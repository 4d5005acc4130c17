#include "devices/dante/wire/MandolinMsg.h"

namespace zok {

namespace {

uint32_t byteSum(uint32_t word)
{
    return (word >> 24) + ((word >> 16) & 0xFF) + ((word >> 8) & 0xFF) + (word & 0xFF);
}

uint16_t headerCheckOf(uint8_t sync, uint8_t seq, uint16_t length, uint8_t flags, uint8_t id)
{
    uint32_t sum = sync + seq + (length >> 8) + (length & 0xFF) + flags + id;
    return static_cast<uint16_t>(~sum);
}

uint32_t readWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

void writeWord(uint8_t* out, uint32_t word)
{
    out[0] = uint8_t(word >> 24);
    out[1] = uint8_t(word >> 16);
    out[2] = uint8_t(word >> 8);
    out[3] = uint8_t(word);
}

} // namespace

uint16_t MandolinMsg_headerCheck(const MandolinMsg* message)
{
    return headerCheckOf(message->sync, message->sequence, message->length, message->flags, message->id);
}

void MandolinMsg_finalise(MandolinMsg* message, uint8_t seq)
{
    message->sync = MANDOLIN_SYNC;
    message->sequence = seq;
    message->headerCheck = MandolinMsg_headerCheck(message);
    if (message->length == 0)
        return;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < message->length; ++i)
        sum += byteSum(message->payload[i]);
    message->payload[message->length] = ~sum;
}

uint32_t MandolinMsg_size(const MandolinMsg* message)
{
    return message->length == 0 ? MANDOLIN_HEADER_SIZE : 4u * message->length + 12u;
}

uint32_t MandolinMsg_serialise(uint8_t* out, const MandolinMsg* message)
{
    out[0] = message->sync;
    out[1] = message->sequence;
    out[2] = uint8_t(message->length >> 8);
    out[3] = uint8_t(message->length);
    out[4] = message->flags;
    out[5] = message->id;
    out[6] = uint8_t(message->headerCheck >> 8);
    out[7] = uint8_t(message->headerCheck);
    if (message->length > 0) {
        for (uint32_t i = 0; i <= message->length; ++i)
            writeWord(out + MANDOLIN_HEADER_SIZE + 4 * i, message->payload[i]);
    }
    return MandolinMsg_size(message);
}

uint32_t MandolinMsg_parse(const uint8_t** cursor, uint32_t* remaining, MandolinMsg* message, uint32_t* buffer,
                           int* error)
{
    *error = MANDOLIN_PARSE_INCOMPLETE;
    const uint8_t* bytes = *cursor;
    if (*remaining < MANDOLIN_HEADER_SIZE) {
        *error = MANDOLIN_PARSE_TOO_SHORT;
        return 0;
    }
    if (bytes[0] != MANDOLIN_SYNC) {
        *error = MANDOLIN_PARSE_BAD_SYNC;
        return 0;
    }
    const uint8_t seq = bytes[1];
    const uint16_t length = static_cast<uint16_t>(bytes[2] << 8 | bytes[3]);
    const uint8_t flags = bytes[4];
    const uint8_t id = bytes[5];
    const uint16_t check = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    if (check != headerCheckOf(bytes[0], seq, length, flags, id)) {
        *error = MANDOLIN_PARSE_BAD_HEADER_CHECK;
        return 0;
    }
    if (length > MANDOLIN_MAX_LENGTH || *remaining < MANDOLIN_HEADER_SIZE + 4u * length) {
        *error = MANDOLIN_PARSE_LENGTH_MISMATCH;
        return 0;
    }
    uint32_t size = MANDOLIN_HEADER_SIZE;
    uint32_t* payload = nullptr;
    if (length > 0) {
        size = 4u * length + 12u;
        if (*remaining < size)
            return 0;
        uint32_t sum = 0;
        for (uint32_t i = 0; i < length; ++i) {
            buffer[i] = readWord(bytes + MANDOLIN_HEADER_SIZE + 4 * i);
            sum += byteSum(buffer[i]);
        }
        buffer[length] = readWord(bytes + MANDOLIN_HEADER_SIZE + 4 * length);
        if (buffer[length] != ~sum) {
            *error = MANDOLIN_PARSE_CHECKSUM_MISMATCH;
            return 0;
        }
        payload = buffer;
    }
    message->sync = bytes[0];
    message->sequence = seq;
    message->length = length;
    message->flags = flags;
    message->id = id;
    message->headerCheck = check;
    message->payload = payload;
    *cursor += size;
    *remaining -= size;
    return size;
}

uint32_t MandolinMsg_parse(const uint8_t** cursor, uint32_t* remaining, MandolinMsg* message, uint32_t* buffer)
{
    int error = 0;
    return MandolinMsg_parse(cursor, remaining, message, buffer, &error);
}

} // namespace zok
