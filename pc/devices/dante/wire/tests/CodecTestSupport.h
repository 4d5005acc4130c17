#pragma once

#include "devices/dante/wire/MandolinHandlers.h"
#include "devices/dante/wire/MandolinMsg.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zok::testing {

// A message record with its own payload room.
struct MessageRoom {
    MandolinMsg msg{};
    uint32_t words[512]{};
    MessageRoom() { msg.payload = words; }
    // A copy points at its own words.
    MessageRoom(const MessageRoom& other) : msg(other.msg)
    {
        std::memcpy(words, other.words, sizeof words);
        if (other.msg.payload)
            msg.payload = words;
    }
    MessageRoom& operator=(const MessageRoom&) = delete;
    std::vector<uint32_t> payload() const { return std::vector<uint32_t>(words, words + msg.length); }
};

inline std::vector<uint8_t> serialised(const MandolinMsg& message)
{
    std::vector<uint8_t> bytes(MandolinMsg_size(&message));
    MandolinMsg_serialise(bytes.data(), &message);
    return bytes;
}

// The CMWrap frame of a finished message, addressed to the client id.
inline std::vector<uint8_t> wrapped(const MandolinMsg& message, uint32_t high = 0x00112233, uint32_t low = 0x44556677)
{
    std::vector<uint8_t> frame(3080);
    uint32_t size = uint32_t(frame.size());
    EXPECT_EQ(MandolinHandlers().CMWrap_wrap(&message, high, low, frame.data(), &size), 1);
    frame.resize(size);
    return frame;
}

// The wire bytes of a finished message with the given words, of any length.
inline std::vector<uint8_t> wireMessage(uint8_t seq, uint8_t flags, uint8_t id, std::vector<uint32_t> payload)
{
    const size_t length = payload.size();
    payload.push_back(0);
    MandolinMsg msg{};
    msg.id = id;
    msg.flags = flags;
    msg.length = uint16_t(length);
    msg.payload = payload.data();
    MandolinMsg_finalise(&msg, seq);
    return serialised(msg);
}

// The bits of a float as the payload word that carries it.
inline uint32_t bitsOf(float value)
{
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// A finished message with the given words, its payload empty when there are none.
inline MessageRoom messageOf(uint8_t id, uint8_t flags, const std::vector<uint32_t>& payload)
{
    MessageRoom room;
    room.msg.id = id;
    room.msg.flags = flags;
    room.msg.length = uint16_t(payload.size());
    for (size_t i = 0; i < payload.size(); ++i)
        room.words[i] = payload[i];
    if (payload.empty())
        room.msg.payload = nullptr;
    MandolinMsg_finalise(&room.msg, 1);
    return room;
}

} // namespace zok::testing
