#pragma once

#include "mandolin/MandolinRing.h"

#include <cstdint>

// One MANDOLIN message: an 8-byte header (start byte, sequence, length in
// words, flags, id, header check), then big-endian payload words and, when
// the length is not 0, a payload check word.

enum {
    MANDOLIN_START = 0xAB,
    MANDOLIN_HEADER_BYTES = 8,
    MANDOLIN_MAX_PAYLOAD_WORDS = 2048,
    // A reader's payload buffer: the longest payload and its check.
    MANDOLIN_PAYLOAD_BUFFER_WORDS = MANDOLIN_MAX_PAYLOAD_WORDS + 1,
    MANDOLIN_PENDING_TIMEOUT_MS = 3000
};

enum MandolinFlag {
    MANDOLIN_FLAG_REPLY = 1,
    MANDOLIN_FLAG_CARRIED = 2,
    MANDOLIN_FLAG_NACK = 4,
    MANDOLIN_FLAG_NO_REPLY = 8
};

// The payload is not owned: it points at the caller's buffer, which has room
// for length + 1 words; the word after the payload holds the payload check.
struct MandolinMsg {
    uint8_t start;
    uint8_t sequence;
    uint16_t length;
    uint8_t flags;
    uint8_t id;
    uint16_t headerCheck;
    uint32_t* payload;
};

// What a reader tells about a message that it dropped, so that the caller
// can refuse it.
struct MandolinReadError {
    int32_t code;
    uint8_t sequence;
    uint8_t flags;
    uint8_t id;
};

uint32_t MANDOLIN_MsgSize(const MandolinMsg* message);
void MANDOLIN_FinalizeHeader(MandolinMsg* message, uint8_t sequence);
uint32_t MANDOLIN_Serialize(uint8_t* destination, const MandolinMsg* message);
// The whole message or nothing: 0 when the ring has no room for it.
int MANDOLIN_SerializeToRing(RingBuffer* ring, const MandolinMsg* message);
uint32_t MANDOLIN_ParseBuffer(const uint8_t** cursor, uint16_t* remaining, MandolinMsg* message, uint32_t* payload);
uint32_t MANDOLIN_ReadFrame(RingBuffer* ring, MandolinReadError* error);
// The line of a payload check that fails also gives the payload's size in
// bytes, as a build may print it; without by default.
void MANDOLIN_SetChecksumLineWithSize(bool withSize);
uint32_t MANDOLIN_ParseRing(RingBuffer* ring, MandolinMsg* message, uint32_t* payload);
// The complete message at the read index into the message's payload, left in
// the ring; its size in bytes, or 0.
uint32_t MANDOLIN_PeekRingMessage(RingBuffer* ring, MandolinMsg* message);

// The calling order on a receive ring in one step: finds the next message,
// dumps one whose length is over 2048 words, and takes the next one that is
// complete and checked. Returns its size in bytes, or 0 when none is ready
// or a message was dropped (then the error code is not 0).
uint32_t MANDOLIN_TakeFromRing(RingBuffer* ring, MandolinMsg* message, uint32_t* payload, MandolinReadError* error);
