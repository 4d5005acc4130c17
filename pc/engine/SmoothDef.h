#pragma once

#include "mfc/Object.h"

// How a response is smoothed: over a fraction of an octave or a width in hertz,
// and which quantity (power and phase, complex values or the log form).
class CSmoothDef : public CObject
{
    DECLARE_SERIAL(CSmoothDef)
public:
    CSmoothDef();
    explicit CSmoothDef(double octaveFraction);
    CSmoothDef(double octaveFraction, int smoothType, int windowShape, int linLogSmoothing, double frequencyWidth,
        bool trackT0);
    CSmoothDef(const CSmoothDef&) = default;
    CSmoothDef& operator=(const CSmoothDef&) = default;

    void Serialize(CArchive& ar) override;

    bool operator==(const CSmoothDef& other) const;
    bool operator!=(const CSmoothDef& other) const { return !(*this == other); }

    int LinLogSmoothing = 0;
    int SmoothType = 2;
    double OctaveFraction = 1.0 / 3.0;
    double FrequencyWidth = 100.0;
    // Carried, stored and compared; the smoothing does not use it.
    int WindowShape = 1;
    bool TrackT0 = false;
};
