/*
 * Builds CMWrap frames and MANDOLIN messages for tests and takes byte streams apart again, leaving
 * headers, checks and parsing to the mandolin library. On the way in, messages are made first and
 * then wrapped as the payload of a frame. On the way out, frames are read from a ring and each
 * payload is split by the same helper that splits a bare stream.
 */
#include "sim/loudspeaker/SimFrames.h"

#include "mandolin/CMWrap.h"
#include "mandolin/MandolinMsg.h"
#include "mandolin/MandolinRing.h"

#include <algorithm>

namespace sim {

std::vector<uint8_t> SimCMWrapFrame(uint8_t flags, uint64_t client, const std::vector<uint8_t>& messages)
{
    CMWrapFrame header{};
    header.flags = flags;
    // The length counts 32-bit words: 12 bytes of messages give 3.
    header.length = uint16_t(messages.size() / 4);
    header.address1 = uint32_t(client);
    header.address2 = uint32_t(client >> 32);
    // The header only points at its payload, so this copy must live until the frame is serialized.
    std::vector<uint8_t> copy = messages;
    header.payload = copy.data();
    CMWrap_FinalizeFrame(&header);
    std::vector<uint8_t> out(CMWrap_FrameSize(&header));
    CMWrap_Serialize(out.data(), &header);
    return out;
}

std::vector<uint8_t> SimMandolinMessage(uint8_t sequence, uint8_t id, uint8_t flags, std::vector<uint32_t> words)
{
    MandolinMsg message{};
    message.length = uint16_t(words.size());
    message.flags = flags;
    message.id = id;
    // Added after the length was taken, so it is not counted. It may also move the storage, so
    // data() is taken only afterwards.
    words.push_back(0);
    message.payload = words.data();
    MANDOLIN_FinalizeHeader(&message, sequence);
    std::vector<uint8_t> out(MANDOLIN_MsgSize(&message));
    MANDOLIN_Serialize(out.data(), &message);
    return out;
}

namespace {

// Appends the messages of one payload; false when bytes are left over.
bool simSplitMessages(const uint8_t* bytes, uint16_t length, std::vector<std::vector<uint8_t>>* messages)
{
    const uint8_t* cursor = bytes;
    uint16_t remaining = length;
    MandolinMsg message;
    std::vector<uint32_t> words(MANDOLIN_PAYLOAD_BUFFER_WORDS);
    const uint8_t* at = cursor;
    // Each parse moves the cursor past one message, so "at" still marks where that message began.
    while (uint32_t size = MANDOLIN_ParseBuffer(&cursor, &remaining, &message, words.data())) {
        messages->emplace_back(at, at + size);
        at = cursor;
    }
    return remaining == 0;
}

} // namespace

std::vector<std::vector<uint8_t>> SimCMWrapMessages(const std::vector<uint8_t>& stream, int* badFrames)
{
    std::vector<uint8_t> storage(65536);
    CMWrapRing ring;
    CMWrap_RingInit(&ring, uint32_t(storage.size()), storage.data());
    // The ring takes at most 65535 bytes, one less than its storage; a longer stream is cut there.
    RingBuffer_Put(&ring.ring, stream.data(), uint32_t(std::min<size_t>(stream.size(), storage.size() - 1)));
    std::vector<std::vector<uint8_t>> messages;
    CMWrapReadError error;
    *badFrames = 0;
    std::vector<uint8_t> payload(4 * (CMWRAP_MAX_PAYLOAD_WORDS + 1));
    while (CMWrap_ReadFrame(&ring, &error) != 0) {
        CMWrapFrame frame;
        CMWrap_ExtractFrame(&ring, &frame, payload.data());
        // Messages are appended as they parse, so a bad frame still contributes those before its
        // leftover bytes.
        if (!simSplitMessages(payload.data(), uint16_t(4 * frame.length), &messages))
            ++*badFrames;
    }
    return messages;
}

std::vector<std::vector<uint8_t>> SimMandolinMessages(const std::vector<uint8_t>& stream)
{
    std::vector<std::vector<uint8_t>> messages;
    simSplitMessages(stream.data(), uint16_t(std::min<size_t>(stream.size(), 0xFFFF)), &messages);
    return messages;
}

} // namespace sim
