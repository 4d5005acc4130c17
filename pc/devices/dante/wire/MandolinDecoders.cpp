#include "devices/dante/wire/MandolinHandlers.h"

namespace zok {

namespace {

enum : uint32_t {
    MODE_SHIFT = 28,
    MODE_PAIRS = 2,
    MODE_RANGE = 1,
    DOWNWARDS_BIT = 0x00800000u
};

uint32_t groupOf(uint32_t addressing)
{
    return (addressing >> 8) & 0xFF;
}

// Mode 2 reads id, addressing, value, id, value ...; other modes a first id
// and values for the ids that follow it.
bool decodeParameters(const MandolinMsg* message, bool countDown, uint32_t* ids, uint32_t* values, uint32_t* count,
                      uint32_t capacity)
{
    const uint32_t mode = message->payload[1] >> MODE_SHIFT;
    uint32_t id = message->payload[0];
    uint32_t n = 0;
    for (uint32_t j = 0; j + 2 < message->length; ++j) {
        const uint32_t word = message->payload[j + 2];
        if (mode == MODE_PAIRS && (j % 2) == 1) {
            id = word;
            continue;
        }
        if (n == capacity)
            return false;
        ids[n] = id;
        values[n] = word;
        ++n;
        id = countDown ? id - 1 : id + 1;
    }
    *count = n;
    return true;
}

// Byte i of the payload as it goes on the wire.
uint8_t payloadByte(const MandolinMsg* message, uint32_t i)
{
    return uint8_t(message->payload[i / 4] >> (24 - 8 * (i % 4)));
}

} // namespace

bool MandolinHandlers::MandolinMsg_decodeParameterReply(const MandolinMsg* message, uint32_t* group, uint32_t* ids,
                                                        uint32_t* values, uint32_t* count, uint32_t capacity) const
{
    if (!message->payload || message->length < 2)
        return false;
    *group = groupOf(message->payload[1]);
    return decodeParameters(message, (message->payload[1] & DOWNWARDS_BIT) != 0, ids, values, count, capacity);
}

bool MandolinHandlers::MandolinMsg_decodeParameterSet(const MandolinMsg* message, uint32_t* group, uint32_t* ids,
                                                      uint32_t* values, uint32_t* count, uint32_t capacity) const
{
    if (!message->payload || message->length < 2)
        return false;
    const uint32_t mode = message->payload[1] >> MODE_SHIFT;
    bool countDown = (message->payload[1] & DOWNWARDS_BIT) != 0;
    if (mode == MODE_RANGE) {
        if (message->payload[0] != 1)
            return false;
        countDown = false;
    }
    *group = groupOf(message->payload[1]);
    return decodeParameters(message, countDown, ids, values, count, capacity);
}

bool MandolinHandlers::MandolinMsg_decodeStrings(const MandolinMsg* message, uint32_t* group, uint32_t* ids,
                                                 const char** texts, uint32_t* lengths, uint32_t* count,
                                                 char* storage) const
{
    if (!message->payload || message->length < 2)
        return false;
    const uint32_t addressing = message->payload[1];
    const uint32_t mode = addressing >> MODE_SHIFT;
    if ((addressing & 0xF) != 0 || mode == 1 || mode == 2 || ((addressing >> 24) & 0xF) != 0)
        return false;
    const uint32_t entries = (addressing >> 16) & 0x7F;
    if (entries == 0)
        return false;
    const bool countDown = entries != 1 && (addressing & DOWNWARDS_BIT) != 0;
    const uint32_t end = 4u * message->length;
    uint32_t position = 8;
    char* text = storage;
    for (uint32_t i = 0; i < entries; ++i) {
        uint32_t length = 0;
        while (position + length < end && payloadByte(message, position + length) != 0)
            ++length;
        if (length > STRING_TEXT_MAX || position + length >= end)
            return false;
        for (uint32_t k = 0; k < length; ++k)
            text[k] = char(payloadByte(message, position + k));
        text[length] = '\0';
        ids[i] = countDown ? message->payload[0] - i : message->payload[0] + i;
        texts[i] = text;
        lengths[i] = length;
        text += length + 1;
        position += length + 1;
    }
    *group = groupOf(addressing);
    *count = entries;
    return true;
}

bool MandolinHandlers::MandolinMsg_decodeInfoWord(const MandolinMsg* message, uint32_t* bits28to31,
                                                  uint32_t* bits16to27, uint32_t* bits0to15, uint32_t* word1,
                                                  uint32_t* word2, uint32_t* word3) const
{
    *bits28to31 = *bits16to27 = *bits0to15 = *word1 = *word2 = *word3 = 0;
    if (!message->payload || message->length < 2)
        return false;
    const uint32_t word0 = message->payload[0];
    *bits28to31 = word0 >> 28;
    *bits16to27 = (word0 >> 16) & 0xFFF;
    *bits0to15 = word0 & 0xFFFF;
    *word1 = message->payload[1];
    if (message->length > 2)
        *word2 = message->payload[2];
    if (message->length > 3)
        *word3 = message->payload[3];
    return true;
}

bool MandolinHandlers::MandolinMsg_decodePairs(const MandolinMsg* message, int32_t* first, uint32_t* second,
                                               uint32_t* count, uint32_t capacity) const
{
    *count = 0;
    if (message->length == 0 || !message->payload)
        return true;
    const uint32_t entries = 1 + (message->length - 1u) / 2;
    if (entries > capacity)
        return false;
    first[0] = -1;
    second[0] = message->payload[0];
    for (uint32_t n = 1; n < entries; ++n) {
        first[n] = int32_t(message->payload[2 * n - 1]);
        second[n] = message->payload[2 * n];
    }
    *count = entries;
    return true;
}

uint32_t MandolinHandlers::MandolinMsg_nackCode(const MandolinMsg* message) const
{
    if (!message->payload || message->length == 0 || (message->flags & MANDOLIN_FLAG_NACK) == 0)
        return 0;
    if (MandolinMsg_hasSubId(message->id) && message->length >= 2)
        return message->payload[1];
    return message->payload[0];
}

bool MandolinHandlers::MandolinMsg_hasSubId(uint8_t id) const
{
    switch (id) {
    case MANDOLIN_ID_TRIGGER_SYSTEM_EVENT:
    case MANDOLIN_ID_TRIGGER_APPLICATION_EVENT:
    case MANDOLIN_ID_TEST:
    case MANDOLIN_ID_GET_INFO:
    case MANDOLIN_ID_GET_SYSTEM_STATUS:
    case MANDOLIN_ID_SET_SYSTEM_STATE:
    case MANDOLIN_ID_CUSTOM:
        return true;
    default:
        return false;
    }
}

} // namespace zok
