#pragma once

#include "mfc/Object.h"

// Which quantity is smoothed (SmoothType); any other value smooths the stored
// values as they are.
enum SmoothQuantity {
    smoothPowerAndPhase = 0,
    smoothComplexValues = 1,
    smoothLogForm = 2,
    // Smooths as smoothLogForm does.
    smoothLogFormAlike = 3,
};

// The scale along which the passes run (LinLogSmoothing); any other value runs
// no pass.
enum SmoothScale {
    smoothOverOctaves = 0,
    smoothOverHertz = 1,
};

// The window shapes of the default definition and of those built from an octave
// fraction.
constexpr int defaultWindowShape = 1;
constexpr int octaveWindowShape = 6;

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

    int LinLogSmoothing = smoothOverOctaves;
    int SmoothType = smoothLogForm;
    double OctaveFraction = 1.0 / 3.0;
    double FrequencyWidth = 100.0;
    // Carried, stored and compared; the smoothing does not use it.
    int WindowShape = defaultWindowShape;
    bool TrackT0 = false;
};
