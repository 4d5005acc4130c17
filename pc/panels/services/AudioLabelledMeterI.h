#pragma once

#include <QString>

namespace zok {

// One meter of a meter bank with its colour and its label.
class AudioLabelledMeterI
{
public:
    // 1 to 4 take the colours of inputs A to D, any other value the default colour.
    static constexpr int defaultColour = 0;

    virtual ~AudioLabelledMeterI();
    virtual void setColourIndex(int index) = 0;
    virtual int colourIndex() const = 0;
    // Shown trimmed, after the meter's prefix.
    virtual void setLabel(const QString& text) = 0;
};

} // namespace zok
