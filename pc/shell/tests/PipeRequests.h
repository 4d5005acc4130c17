#pragma once

#include "devices/dante/wire/MandolinMsg.h"

#include <cstdint>
#include <functional>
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

} // namespace zok::testing
