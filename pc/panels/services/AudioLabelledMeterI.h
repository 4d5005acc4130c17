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
    virtual AudioMeterSettings* addScale(const AudioMeterSettings& settings) = 0;
    // The colour number of the meter, defaultColour for none.
    virtual void setStatus(int status) = 0;
    virtual int status() const = 0;
    // The meter's title text.
    virtual void setName(const QString& text) = 0;
};

} // namespace zok
