#include "mandolin/MandolinMsgOps.h"

#include "mandolin/CMWrap.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinNames.h"

#include <cstring>

namespace {

enum {
    mandolin_ModeMask = 0xF0000000u,
    mandolin_ListMode = 0x10000000u,
    mandolin_DownwardsBit = 0x00800000u,
    mandolin_TargetMask = 0x0000FF00u
};

void mandolin_ReplyHead(MandolinMsg* reply, const MandolinMsg* request, uint16_t length)
{
    reply->id = request->id;
    reply->flags = uint8_t(request->flags | MANDOLIN_FLAG_REPLY);
    reply->length = length;
    MANDOLIN_FinalizeHeader(reply, request->sequence);
}

bool mandolin_IsMergeableSet(const MandolinMsg* message)
{
    return message->id == MANDOLIN_MSG_SET_APPLICATION_PARAMETER
           && (message->flags & (MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK)) == 0 && message->length >= 3
           && (message->payload[1] & mandolin_ModeMask) != mandolin_ListMode;
}

bool mandolin_IsPairForm(const MandolinMsg* message)
{
    return (message->payload[1] & mandolin_ModeMask) == MANDOLIN_SET_PAIR_MODE;
}

// The number of the i-th value of a SET in pair or consecutive form.
uint32_t mandolin_SetNumber(const MandolinMsg* message, uint32_t i)
{
    if (mandolin_IsPairForm(message))
        return i == 0 ? message->payload[0] : message->payload[2 * i + 1];
    bool downwards = (message->payload[1] & mandolin_DownwardsBit) != 0;
    return downwards ? message->payload[0] - i : message->payload[0] + i;
}

uint32_t mandolin_SetValue(const MandolinMsg* message, uint32_t i)
{
    return mandolin_IsPairForm(message) ? message->payload[2 * i + 2] : message->payload[2 + i];
}

uint32_t mandolin_SetCount(const MandolinMsg* message)
{
    return mandolin_IsPairForm(message) ? (message->length - 1u) / 2 : message->length - 2u;
}

} // namespace

int MANDOLIN_MakeAck(MandolinMsg* reply, const MandolinMsg* request)
{
    if (request->flags & MANDOLIN_FLAG_NO_REPLY)
        return 0;
    uint16_t length = 0;
    if (MANDOLIN_HasSubId(request->id) && request->length > 0 && reply->payload) {
        reply->payload[0] = request->payload[0];
        length = 1;
    }
    mandolin_ReplyHead(reply, request, length);
    return 1;
}

int MANDOLIN_MakeReply(MandolinMsg* reply, const MandolinMsg* request, const uint32_t* words, uint32_t count)
{
    if ((request->flags & MANDOLIN_FLAG_NO_REPLY) || (count > 0 && (!reply->payload || !words))
        || count > MANDOLIN_MAX_PAYLOAD_WORDS)
        return 0;
    if (count > 0)
        std::memmove(reply->payload, words, 4 * count);
    mandolin_ReplyHead(reply, request, uint16_t(count));
    return 1;
}

int MANDOLIN_WrapInCMWrap(const MandolinMsg* message, uint32_t address1, uint32_t address2, uint8_t* buffer,
                          uint32_t* size)
{
    return MANDOLIN_WrapInCMWrapFlags(message, uint8_t((message->flags & MANDOLIN_FLAG_REPLY) | CMWRAP_FLAG_REQUEST),
                                      address1, address2, buffer, size);
}

int MANDOLIN_WrapInCMWrapFlags(const MandolinMsg* message, uint8_t cmwrapFlags, uint32_t address1, uint32_t address2,
                               uint8_t* buffer, uint32_t* size)
{
    uint32_t messageBytes = MANDOLIN_MsgSize(message);
    if (messageBytes > 4u * CMWRAP_MAX_PAYLOAD_WORDS || *size < CMWRAP_HEADER_BYTES + messageBytes)
        return 0;
    CMWrapFrame frame{};
    frame.flags = cmwrapFlags;
    frame.length = uint16_t(messageBytes / 4);
    frame.address1 = address1;
    frame.address2 = address2;
    frame.payload = buffer + CMWRAP_HEADER_BYTES;
    MANDOLIN_Serialize(frame.payload, message);
    CMWrap_FinalizeFrame(&frame);
    *size = CMWrap_Serialize(buffer, &frame);
    return 1;
}

uint32_t MANDOLIN_MergeSetMessages(MandolinMsg* queued, const MandolinMsg* newer, uint32_t room)
{
    if (!mandolin_IsMergeableSet(queued) || !mandolin_IsMergeableSet(newer) || queued->flags != newer->flags
        || (queued->payload[1] & mandolin_TargetMask) != (newer->payload[1] & mandolin_TargetMask))
        return 0;
    uint32_t numbers[MANDOLIN_MAX_PAYLOAD_WORDS];
    uint32_t values[MANDOLIN_MAX_PAYLOAD_WORDS];
    uint32_t count = mandolin_SetCount(queued);
    for (uint32_t i = 0; i < count; ++i) {
        numbers[i] = mandolin_SetNumber(queued, i);
        values[i] = mandolin_SetValue(queued, i);
    }
    for (uint32_t j = 0; j < mandolin_SetCount(newer); ++j) {
        uint32_t number = mandolin_SetNumber(newer, j);
        uint32_t i = 0;
        while (i < count && numbers[i] != number)
            ++i;
        if (i == count) {
            if (2 * (count + 1) + 1 >= MANDOLIN_MAX_PAYLOAD_WORDS)
                return 0;
            numbers[count++] = number;
        }
        values[i] = mandolin_SetValue(newer, j);
    }
    uint32_t length = 2 * count + 1;
    if (length > MANDOLIN_MAX_PAYLOAD_WORDS || room < MANDOLIN_HEADER_BYTES + 4 * (length + 1))
        return 0;
    uint32_t lowByte = queued->payload[1] & 0xFF;
    uint32_t* words = queued->payload;
    words[0] = numbers[0];
    words[1] = MANDOLIN_SET_PAIR_MODE | (queued->payload[1] & mandolin_TargetMask) | lowByte;
    words[2] = values[0];
    for (uint32_t i = 1; i < count; ++i) {
        words[2 * i + 1] = numbers[i];
        words[2 * i + 2] = values[i];
    }
    queued->length = uint16_t(length);
    MANDOLIN_FinalizeHeader(queued, queued->sequence);
    return MANDOLIN_MsgSize(queued);
}

uint32_t MANDOLIN_CopyMsg(MandolinMsg* destination, const MandolinMsg* source, uint32_t room)
{
    uint32_t size = MANDOLIN_MsgSize(source);
    if (source->length > 0 && (room < MANDOLIN_HEADER_BYTES || room - MANDOLIN_HEADER_BYTES < 4u * (source->length + 1u)
                               || !destination->payload))
        return 0;
    uint32_t* payload = destination->payload;
    *destination = *source;
    destination->payload = payload;
    if (source->length > 0)
        std::memmove(payload, source->payload, 4u * (source->length + 1u));
    return size;
}

uint8_t MANDOLIN_PayloadByte(const uint32_t* words, uint32_t index)
{
    return uint8_t(words[index / 4] >> (24 - 8 * (index % 4)));
}

void MANDOLIN_PutPayloadByte(uint32_t* words, uint32_t index, uint8_t value)
{
    uint32_t shift = 24 - 8 * (index % 4);
    words[index / 4] = (words[index / 4] & ~(0xFFu << shift)) | uint32_t(value) << shift;
}

void MANDOLIN_PackBytes(uint32_t* words, const uint8_t* bytes, uint32_t count)
{
    for (uint32_t i = 0; i < (count + 3) / 4; ++i)
        words[i] = 0;
    for (uint32_t i = 0; i < count; ++i)
        words[i / 4] |= uint32_t(bytes[i]) << (24 - 8 * (i % 4));
}

std::string MANDOLIN_PayloadText(const MandolinMsg* message, uint32_t first, size_t limit)
{
    std::string text;
    for (uint32_t at = first; at < 4u * message->length && text.size() < limit; ++at) {
        uint8_t byte = MANDOLIN_PayloadByte(message->payload, at);
        if (byte == 0)
            break;
        text += char(byte);
    }
    return text;
}
