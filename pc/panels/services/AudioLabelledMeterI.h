#pragma once

#include <QString>

namespace zok {

struct AudioMeterSettings;

// One meter of a meter bank with its colour and its label.
class AudioLabelledMeterI
{
public:
    // 1 to 4 take the colours of inputs A to D, any other value the default colour.
    static constexpr int defaultColour = 0;

    virtual ~AudioLabelledMeterI();
    // The meter keeps a copy, which it returns; the meter picks its settings by unit.
    virtual AudioMeterSettings* addSettings(const AudioMeterSettings& settings) = 0;
    virtual void setColourIndex(int index) = 0;
    virtual int colourIndex() const = 0;
    // The meter's title text.
    virtual void setLabel(const QString& text) = 0;
};

} // namespace zok
