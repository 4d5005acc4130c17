#pragma once

#include "panels/services/AudioLabelledMeterI.h"

#include <QString>

#include <cstdint>

namespace zok {

// A bank of labelled meters, one per input and output of a processor, found by the
// 32-bit channel key (the kind in byte 0, the channel index in bits 8-23).
class AudioMeterBankI
{
public:
    virtual ~AudioMeterBankI();
    // By position in the bank; null out of range.
    virtual AudioLabelledMeterI* meterAt(int index) = 0;
    // Every meter that has settings of the unit shows them; the others stay as they are.
    virtual void selectScale(const QString& unit) = 0;
    // Null when the bank has no meter for the key.
    virtual AudioLabelledMeterI* meterForChannel(uint32_t channelKey) = 0;
    // How many inputs the input's meter stands for: 2 hides the next input meter, 4
    // the next three, 1 and 3 show them all again, 0 hides the input's own meter.
    // Nothing for a key that names no input.
    virtual void bridge(uint32_t inputKey, int span) = 0;
};

} // namespace zok
