/*
 * Builds, compares and stores the smoothing settings that SmoothXferFxn reads. Serialize covers
 * the same six fields that operator== compares, so a current archive restores an equal definition.
 */
#include "engine/SmoothDef.h"

#include "mfc/Archive.h"

IMPLEMENT_SERIAL(CSmoothDef, CObject, 1)

CSmoothDef::CSmoothDef() = default;

// Only the fraction varies here. CSmoothDef(1.0 / 3.0) still differs from CSmoothDef(), because
// the window shapes are 6 and 1, although both smooth alike.
CSmoothDef::CSmoothDef(double octaveFraction)
    : CSmoothDef(octaveFraction, smoothLogForm, octaveWindowShape, smoothOverOctaves, 100.0, false)
{
}

CSmoothDef::CSmoothDef(double octaveFraction, int smoothType, int windowShape, int linLogSmoothing,
    double frequencyWidth, bool trackT0)
    : LinLogSmoothing(linLogSmoothing)
    , SmoothType(smoothType)
    , OctaveFraction(octaveFraction)
    , FrequencyWidth(frequencyWidth)
    , WindowShape(windowShape)
    , TrackT0(trackT0)
{
}

// Doubles are compared exactly, so a definition holding a NaN is unequal even to itself.
bool CSmoothDef::operator==(const CSmoothDef& other) const
{
    return OctaveFraction == other.OctaveFraction && SmoothType == other.SmoothType
        && WindowShape == other.WindowShape && LinLogSmoothing == other.LinLogSmoothing
        && FrequencyWidth == other.FrequencyWidth && TrackT0 == other.TrackT0;
}

void CSmoothDef::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t(2) << OctaveFraction << std::int32_t(SmoothType) << std::int32_t(WindowShape)
           << std::int32_t(LinLogSmoothing) << FrequencyWidth << std::int32_t(TrackT0 ? 1 : 0);
        return;
    }
    std::int32_t version;
    std::int32_t smoothType;
    std::int32_t windowShape;
    std::int32_t linLog;
    ar >> version >> OctaveFraction >> smoothType >> windowShape >> linLog >> FrequencyWidth;
    SmoothType = smoothType;
    WindowShape = windowShape;
    LinLogSmoothing = linLog;
    // Version 1 ends before this field; reading one leaves TrackT0 as the object already had it.
    if (version >= 2) {
        std::int32_t track;
        ar >> track;
        TrackT0 = track == 1;
    }
}
