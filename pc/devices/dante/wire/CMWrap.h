#pragma once

#include "devices/dante/wire/RecvRing.h"

#include <cstdint>

namespace zok {

// The envelope of every MANDOLIN message between the PC program and a
// governor-based loudspeaker: a 16-byte header, then the serialised messages.
// The payload is not owned.
struct CMWrapFrame {
    uint8_t sync;
    uint8_t flags;
    uint16_t length;
    uint32_t addressHigh;
    uint32_t addressLow;
    uint16_t payloadCheck;
    uint16_t headerCheck;
    uint8_t* payload;
};

enum : uint32_t {
    CMWRAP_SYNC = 0xAC,
    CMWRAP_HEADER_SIZE = 16,
    CMWRAP_FLAG_REPLY = 1,
    CMWRAP_FLAG_CARRIER = 2,
    CMWRAP_ERROR_PAYLOAD_CHECK = 7
};

// Why the reader dropped a frame, with that frame's flags byte.
struct CMWrapError {
    int code;
    uint8_t flags;
};

void CMWrap_finalise(CMWrapFrame* frame);
uint16_t CMWrap_payloadCheck(const CMWrapFrame* frame);
uint16_t CMWrap_headerCheck(const CMWrapFrame* frame);
uint32_t CMWrap_size(const CMWrapFrame* frame);
uint32_t CMWrap_serialise(uint8_t* out, const CMWrapFrame* frame);
// Words of the complete, checked frame at the head of the ring (the 4 header
// words included), or 0. The frame stays in the ring.
uint32_t CMWrap_readFrame(RecvRing* ring, CMWrapError* error);
// Takes the frame at the head out of the ring; its size in bytes.
uint32_t CMWrap_extractFrame(RecvRing* ring, CMWrapFrame* frame, uint8_t* payload);

} // namespace zok
