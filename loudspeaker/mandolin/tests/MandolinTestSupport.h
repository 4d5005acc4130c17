#pragma once

#include "mandolin/MandolinMsg.h"

#include <cstdint>
#include <vector>

// Builds the wire bytes of one finished message.
inline std::vector<uint8_t> mandolinBytes(uint8_t sequence, uint8_t id, uint8_t flags,
                                          std::vector<uint32_t> payload = {})
{
    uint16_t length = static_cast<uint16_t>(payload.size());
    payload.push_back(0);
    MandolinMsg message{};
    message.length = length;
    message.flags = flags;
    message.id = id;
    message.payload = payload.data();
    MANDOLIN_FinalizeHeader(&message, sequence);
    std::vector<uint8_t> bytes(MANDOLIN_MsgSize(&message));
    MANDOLIN_Serialize(bytes.data(), &message);
    return bytes;
}
