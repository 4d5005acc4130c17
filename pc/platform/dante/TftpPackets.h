#pragma once

#include <cstddef>
#include <cstdint>

// The trivial file transfer packets a module fetches its image with
// (read request, data and acknowledgement; numbers big-endian).

enum TftpOpcode : uint16_t { TFTP_READ_REQUEST = 1, TFTP_DATA = 3, TFTP_ACK = 4 };

enum {
    TFTP_BLOCK_BYTES = 512,
    TFTP_HEADER_BYTES = 4,
    TFTP_ACK_BYTES = 4,
    TFTP_PACKET_MAX = TFTP_HEADER_BYTES + TFTP_BLOCK_BYTES
};

struct tftp_read_request {
    // Both point into the packet read.
    const char* name;
    const char* mode;
};

// 0 when the packet is shorter than two bytes.
uint16_t tftp_opcode(const uint8_t* packet, size_t size);
// The packet's size, 0 when the room is too small.
size_t tftp_read_request_write(uint8_t* packet, size_t room, const char* name, const char* mode);
// False unless both texts end within the packet.
bool tftp_read_request_read(const uint8_t* packet, size_t size, tftp_read_request* request);
size_t tftp_data_write(uint8_t* packet, size_t room, uint16_t block, const uint8_t* bytes, size_t count);
// The data point into the packet.
bool tftp_data_read(const uint8_t* packet, size_t size, uint16_t* block, const uint8_t** bytes, size_t* count);
size_t tftp_ack_write(uint8_t* packet, size_t room, uint16_t block);
bool tftp_ack_read(const uint8_t* packet, size_t size, uint16_t* block);
