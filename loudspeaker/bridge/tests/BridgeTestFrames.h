#pragma once

#include "mandolin/CMWrap.h"
#include "mandolin/MandolinMsg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// One CMWrap frame that the daemon sent, with the first message it carries.
struct BridgeTestFrame {
    uint8_t cmwrapFlags = 0;
    uint32_t address1 = 0;
    uint32_t address2 = 0;
    uint8_t id = 0;
    uint8_t flags = 0;
    uint8_t sequence = 0;
    std::vector<uint32_t> words;
};

// The frames of a byte stream, checked as the governor's reader checks
// them; nothing may be left over unless the stream may end inside a frame.
inline std::vector<BridgeTestFrame> bridgeTestFrames(const std::vector<uint8_t>& bytes, bool whole = true)
{
    std::vector<uint8_t> store(bytes.size() + 1);
    CMWrapRing ring;
    CMWrap_RingInit(&ring, uint32_t(store.size()), store.data());
    RingBuffer_Put(&ring.ring, bytes.data(), uint32_t(bytes.size()));
    std::vector<BridgeTestFrame> frames;
    std::vector<uint8_t> payload(4 * CMWRAP_MAX_PAYLOAD_WORDS);
    std::vector<uint32_t> words(MANDOLIN_PAYLOAD_BUFFER_WORDS);
    CMWrapReadError error{};
    while (CMWrap_ReadFrame(&ring, &error)) {
        CMWrapFrame header{};
        CMWrap_ExtractFrame(&ring, &header, payload.data());
        BridgeTestFrame frame;
        frame.cmwrapFlags = header.flags;
        frame.address1 = header.address1;
        frame.address2 = header.address2;
        const uint8_t* cursor = payload.data();
        uint16_t remaining = uint16_t(4 * header.length);
        MandolinMsg message{};
        EXPECT_NE(MANDOLIN_ParseBuffer(&cursor, &remaining, &message, words.data()), 0u);
        frame.id = message.id;
        frame.flags = message.flags;
        frame.sequence = message.sequence;
        frame.words.assign(words.begin(), words.begin() + message.length);
        frames.push_back(frame);
    }
    if (whole) {
        EXPECT_EQ(RingBuffer_Used(&ring.ring), 0u) << "bytes that are no frame";
    }
    return frames;
}
