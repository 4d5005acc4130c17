#pragma once

#include "mandolin/MandolinMsg.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reply builders and operations on whole messages.

// 0 when the request wants no reply.
int MANDOLIN_MakeAck(MandolinMsg* reply, const MandolinMsg* request);
int MANDOLIN_MakeReply(MandolinMsg* reply, const MandolinMsg* request, const uint32_t* words, uint32_t count);
// Wraps a finished message into a finished CMWrap frame in the buffer; size
// holds the room on entry and the frame's bytes on success. 0 when the room
// is short or the message is longer than a frame's 2048 words.
int MANDOLIN_WrapInCMWrap(const MandolinMsg* message, uint32_t address1, uint32_t address2, uint8_t* buffer,
                          uint32_t* size);
// The same with the frame's flags given: the frame of a request carries the
// request mark, an answer only the reply bit.
int MANDOLIN_WrapInCMWrapFlags(const MandolinMsg* message, uint8_t cmwrapFlags, uint32_t address1, uint32_t address2,
                               uint8_t* buffer, uint32_t* size);
// Room is the bytes of the queued message's store, header included.
uint32_t MANDOLIN_MergeSetMessages(MandolinMsg* queued, const MandolinMsg* newer, uint32_t room);
uint32_t MANDOLIN_CopyMsg(MandolinMsg* destination, const MandolinMsg* source, uint32_t room);

// Payload bytes, the words read high byte first.
uint8_t MANDOLIN_PayloadByte(const uint32_t* words, uint32_t index);
void MANDOLIN_PutPayloadByte(uint32_t* words, uint32_t index, uint8_t value);
// Bytes from a word boundary on, padded with zero bytes to a whole word.
void MANDOLIN_PackBytes(uint32_t* words, const uint8_t* bytes, uint32_t count);
// Text carried from a byte of the payload up to a zero byte, the payload's
// end or the limit.
std::string MANDOLIN_PayloadText(const MandolinMsg* message, uint32_t first, size_t limit);
