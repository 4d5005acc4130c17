#pragma once

#include "mandolin/MandolinRing.h"

#include <cstdint>

// A CMWrap frame carries whole MANDOLIN messages between the governor and a
// client known by its 64-bit id: a 16-byte header (start byte, flags, length
// in words, the two halves of the client id, payload check, header check),
// then the payload bytes unchanged.

enum {
    CMWRAP_START = 0xAC,
    CMWRAP_HEADER_BYTES = 16,
    CMWRAP_MAX_PAYLOAD_WORDS = 2048,
    CMWRAP_FOUND_TIMEOUT_MS = 3000
};

enum CMWrapFlag {
    CMWRAP_FLAG_REPLY = 1,
    CMWRAP_FLAG_REQUEST = 2,
    CMWRAP_FLAG_METERING = 4
};

// The payload is not owned.
struct CMWrapFrame {
    uint8_t start;
    uint8_t flags;
    uint16_t length;
    uint32_t address1;
    uint32_t address2;
    uint16_t payloadCheck;
    uint16_t headerCheck;
    uint8_t* payload;
};

// A byte ring that also remembers whether the frame header at its read index
// has passed its check, and since when.
struct CMWrapRing {
    RingBuffer ring;
    uint32_t frameFound;
    uint32_t foundAt;
};

struct CMWrapReadError {
    int32_t code;
    uint8_t flags;
};

void CMWrap_RingInit(CMWrapRing* ring, uint32_t size, uint8_t* buffer);
uint32_t CMWrap_FrameSize(const CMWrapFrame* frame);
// Sets the start byte and both checks, the payload check first.
void CMWrap_FinalizeFrame(CMWrapFrame* frame);
uint32_t CMWrap_Serialize(uint8_t* destination, const CMWrapFrame* frame);
// The caller checks the ring's space first.
void CMWrap_SerializeToRing(RingBuffer* ring, const CMWrapFrame* frame);
// Size in words of the complete, checked frame at the read index, or 0. A
// checked header that announces more than 2048 words is reported at once,
// before its payload, for CMWrap_DropOversized.
uint32_t CMWrap_ReadFrame(CMWrapRing* ring, CMWrapReadError* error);
// Drops the header of the frame that CMWrap_ReadFrame has just found when it
// announces more than 2048 words, so that the frames behind it are read
// next; returns the announced length, or 0 for a frame of a length allowed.
uint32_t CMWrap_DropOversized(CMWrapRing* ring);
// Takes the frame that CMWrap_ReadFrame has just found; returns its bytes.
uint32_t CMWrap_ExtractFrame(CMWrapRing* ring, CMWrapFrame* frame, uint8_t* payload);
