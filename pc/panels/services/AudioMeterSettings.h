#pragma once

#include <QString>

namespace zok {

// What one meter bar shows: its label and unit, its scale, its colour zones and the
// range of its reduction bar, in dB. A meter keeps several and picks one by its unit
// ("dbfs" for digital inputs, "dbu" for analog ones).
struct AudioMeterSettings
{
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
