/*
 * Turns messages into the bytes of the direct link and back. Both directions use the same two
 * check sums and keep no state between calls. A receiver therefore holds on to the bytes that
 * decode() did not consume and offers them again with the next ones behind them.
 */
#include "sim/kestor/SimKestorWire.h"

namespace sim::kestorwire {

namespace {

// Covers the six bytes before the check itself: AB 01 00 02 00 06 add up to 0xB4, which gives
// 0xFF4B.
uint16_t headerCheck(const uint8_t* header)
{
    uint32_t sum = 0;
    for (int i = 0; i < 6; ++i)
        sum += header[i];
    return uint16_t(~sum);
}

// Adds single bytes, not words: 0x2041001D gives 0x7E and 0xC10A0B0C gives 0xE2, together 0x160,
// so the check is 0xFFFFFE9F.
uint32_t payloadCheck(const std::vector<uint32_t>& words)
{
    uint32_t sum = 0;
    for (uint32_t word : words)
        sum += (word >> 24) + ((word >> 16) & 0xFF) + ((word >> 8) & 0xFF) + (word & 0xFF);
    return ~sum;
}

void put(std::vector<uint8_t>& out, uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(word >> shift));
}

uint32_t wordAt(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

} // namespace

std::vector<uint8_t> encode(const Message& message)
{
    const size_t words = message.payload.size();
    std::vector<uint8_t> out = {uint8_t(Sync),      message.sequence, uint8_t(words >> 8), uint8_t(words),
                                message.flags,      message.id};
    const uint16_t check = headerCheck(out.data());
    out.push_back(uint8_t(check >> 8));
    out.push_back(uint8_t(check));
    // An empty payload has no check word, so the message ends after its header; decode() counts on
    // the same rule for the size.
    if (words == 0)
        return out;
    for (uint32_t word : message.payload)
        put(out, word);
    put(out, payloadCheck(message.payload));
    return out;
}

bool decode(const uint8_t* bytes, size_t length, std::vector<Message>& messages, size_t& consumed)
{
    consumed = 0;
    while (length - consumed >= HeaderBytes) {
        const uint8_t* header = bytes + consumed;
        const uint16_t check = uint16_t(header[6] << 8 | header[7]);
        if (header[0] != Sync || check != headerCheck(header))
            return false;
        const size_t words = size_t(header[2]) << 8 | header[3];
        // Refused before the wait for more bytes below, or a huge count would keep the reader
        // waiting for a payload.
        if (words > MaxWords)
            return false;
        const size_t size = words == 0 ? size_t(HeaderBytes) : HeaderBytes + 4 * words + 4;
        // A cut message is no error: consumed still points at its first byte, so it is read again
        // from there.
        if (length - consumed < size)
            return true;
        Message message;
        message.sequence = header[1];
        message.flags = header[4];
        message.id = header[5];
        for (size_t i = 0; i < words; ++i)
            message.payload.push_back(wordAt(header + HeaderBytes + 4 * i));
        if (words > 0 && wordAt(header + HeaderBytes + 4 * words) != payloadCheck(message.payload))
            return false;
        messages.push_back(message);
        consumed += size;
    }
    return true;
}

} // namespace sim::kestorwire
