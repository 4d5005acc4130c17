#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// A CMWrap frame of a client around whole MANDOLIN messages, as the bridge
// writes it into the Dante module's SPI pipe.
std::vector<uint8_t> SimCMWrapFrame(uint8_t flags, uint64_t client, const std::vector<uint8_t>& messages);

// One MANDOLIN message with its checks, as it travels.
std::vector<uint8_t> SimMandolinMessage(uint8_t sequence, uint8_t id, uint8_t flags, std::vector<uint32_t> words = {});

// The MANDOLIN messages in the CMWrap frames of a byte stream, every frame's
// and message's checks held; a frame whose payload holds more than whole
// messages counts as bad.
std::vector<std::vector<uint8_t>> SimCMWrapMessages(const std::vector<uint8_t>& stream, int* badFrames);
// The MANDOLIN messages of a bare byte stream, up to the first that does
// not parse.
std::vector<std::vector<uint8_t>> SimMandolinMessages(const std::vector<uint8_t>& stream);

} // namespace sim
