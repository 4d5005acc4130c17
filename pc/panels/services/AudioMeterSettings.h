#pragma once

#include <QString>

namespace zok {

// What one meter bar shows: its label and unit, its scale, its colour zones and the
// range of its reduction bar, in dB. A meter keeps several and picks one by its unit
// ("dbfs" for digital inputs, "dbu" for analog ones).
struct AudioMeterSettings
{
    AudioMeterSettings() = default;
    // Copies the texts and the first six numbers; the reduction range of the copy is
    // 0 to 0. Assignment copies everything.
    AudioMeterSettings(const AudioMeterSettings& other);
    AudioMeterSettings& operator=(const AudioMeterSettings& other) = default;

    QString label;
    QString unit;
    float top = 0.0f;
    float redThreshold = 0.0f;
    float yellowThreshold = 0.0f;
    float bottom = 0.0f;
    float rest = 0.0f;
    float offset = 0.0f;
    float reductionMinimum = 0.0f;
    float reductionMaximum = 0.0f;
};

} // namespace zok
