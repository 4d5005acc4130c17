#pragma once

#include "devices/dante/wire/MandolinMsg.h"

#include <cstdint>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace zok::testing {

// Every MANDOLIN request among the bytes the bridge wrote into the SPI pipe, found by
// its header inside each CMWrap frame, with its payload words; replies are passed over.
inline void forEachPipeRequest(const std::vector<uint8_t>& bytes,
                               const std::function<void(const MandolinMsg&, const std::vector<uint32_t>&)>& use)
{
    std::vector<uint32_t> payload(MANDOLIN_MAX_LENGTH + 1);
    for (size_t start = 0; start + MANDOLIN_HEADER_SIZE <= bytes.size(); ++start) {
        if (bytes[start] != MANDOLIN_SYNC)
            continue;
        const uint8_t* cursor = bytes.data() + start;
        uint32_t remaining = uint32_t(bytes.size() - start);
        MandolinMsg message{};
        if (MandolinMsg_parse(&cursor, &remaining, &message, payload.data()) != 0
            && !(message.flags & MANDOLIN_FLAG_REPLY))
            use(message, payload);
    }
}

// The snapshot events (TRIGGER_APPLICATION_EVENT requests) among the pipe's bytes
// from the offset on: event kind and snapshot number of each, in order.
inline std::vector<std::pair<uint32_t, uint32_t>> pipeSnapshotEvents(const std::vector<uint8_t>& bytes, size_t from)
{
    std::vector<std::pair<uint32_t, uint32_t>> events;
    const std::vector<uint8_t> after(bytes.begin() + std::ptrdiff_t(std::min(from, bytes.size())), bytes.end());
    forEachPipeRequest(after, [&](const MandolinMsg& message, const std::vector<uint32_t>& payload) {
        if (message.id == MANDOLIN_ID_TRIGGER_APPLICATION_EVENT && message.length >= 2)
            events.emplace_back(payload[0], payload[1]);
    });
    return events;
}

} // namespace zok::testing
