#include "platform/dante/TftpPackets.h"

#include <cstring>

namespace {

void tftp_put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

uint16_t tftp_get16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

} // namespace

uint16_t tftp_opcode(const uint8_t* packet, size_t size)
{
    return packet && size >= 2 ? tftp_get16(packet) : 0;
}

size_t tftp_read_request_write(uint8_t* packet, size_t room, const char* name, const char* mode)
{
    if (!packet || !name || !mode)
        return 0;
    const size_t nameBytes = std::strlen(name) + 1;
    const size_t modeBytes = std::strlen(mode) + 1;
    const size_t size = 2 + nameBytes + modeBytes;
    if (size > room)
        return 0;
    tftp_put16(packet, TFTP_READ_REQUEST);
    std::memcpy(packet + 2, name, nameBytes);
    std::memcpy(packet + 2 + nameBytes, mode, modeBytes);
    return size;
}

bool tftp_read_request_read(const uint8_t* packet, size_t size, tftp_read_request* request)
{
    if (!request || tftp_opcode(packet, size) != TFTP_READ_REQUEST)
        return false;
    const uint8_t* end = packet + size;
    const uint8_t* name = packet + 2;
    const void* nameEnd = std::memchr(name, 0, static_cast<size_t>(end - name));
    if (!nameEnd)
        return false;
    const uint8_t* mode = static_cast<const uint8_t*>(nameEnd) + 1;
    if (mode >= end || !std::memchr(mode, 0, static_cast<size_t>(end - mode)))
        return false;
    request->name = reinterpret_cast<const char*>(name);
    request->mode = reinterpret_cast<const char*>(mode);
    return true;
}

size_t tftp_data_write(uint8_t* packet, size_t room, uint16_t block, const uint8_t* bytes, size_t count)
{
    if (!packet || count > TFTP_BLOCK_BYTES || TFTP_HEADER_BYTES + count > room || (count > 0 && !bytes))
        return 0;
    tftp_put16(packet, TFTP_DATA);
    tftp_put16(packet + 2, block);
    if (count > 0)
        std::memcpy(packet + TFTP_HEADER_BYTES, bytes, count);
    return TFTP_HEADER_BYTES + count;
}

bool tftp_data_read(const uint8_t* packet, size_t size, uint16_t* block, const uint8_t** bytes, size_t* count)
{
    if (!block || !bytes || !count || size < TFTP_HEADER_BYTES || size > TFTP_PACKET_MAX
        || tftp_opcode(packet, size) != TFTP_DATA)
        return false;
    *block = tftp_get16(packet + 2);
    *bytes = packet + TFTP_HEADER_BYTES;
    *count = size - TFTP_HEADER_BYTES;
    return true;
}

size_t tftp_ack_write(uint8_t* packet, size_t room, uint16_t block)
{
    if (!packet || room < TFTP_ACK_BYTES)
        return 0;
    tftp_put16(packet, TFTP_ACK);
    tftp_put16(packet + 2, block);
    return TFTP_ACK_BYTES;
}

bool tftp_ack_read(const uint8_t* packet, size_t size, uint16_t* block)
{
    if (!block || size != TFTP_ACK_BYTES || tftp_opcode(packet, size) != TFTP_ACK)
        return false;
    *block = tftp_get16(packet + 2);
    return true;
}
