#pragma once

#include "panels/services/AudioLabelledMeterI.h"

#include <cstdint>

namespace zok {

// A bank of labelled meters, one per input and output of a processor, found by the
// 32-bit channel key (the kind in byte 0, the channel index in bits 8-23).
class AudioMeterBankI
{
public:
    virtual ~AudioMeterBankI();
    // Null when the bank has no meter for the key.
    virtual AudioLabelledMeterI* meterForChannel(uint32_t channelKey) = 0;
    // Shows the input's meter, hides the next span - 1 input meters, shows again those
    // it covered before, and remembers the span.
    virtual void setInputSpan(uint32_t inputKey, int span) = 0;
};

} // namespace zok
