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

// A CMWrap frame header that passes its check but announces a length that no
// frame may have; nothing follows it.
inline std::vector<uint8_t> cmwrapLyingHeader(uint16_t length)
{
    const uint16_t noPayloadCheck = 0xFFFF;
    std::vector<uint8_t> header = {0xAC, 0x02, uint8_t(length >> 8), uint8_t(length), 0, 0, 0, 0, 0, 0, 0, 0,
                                   uint8_t(noPayloadCheck >> 8), uint8_t(noPayloadCheck)};
    uint16_t sum = 0;
    for (uint8_t byte : header)
        sum = uint16_t(sum + byte);
    header.push_back(uint8_t(uint16_t(~sum) >> 8));
    header.push_back(uint8_t(~sum));
    return header;
}
