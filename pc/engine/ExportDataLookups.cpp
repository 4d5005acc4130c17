// What the loudspeaker-data exports read of the export data.

#include "engine/AngleTerms.h"
#include "engine/Balloon.h"
#include "engine/ExportData.h"
#include "engine/Model.h"
#include "engine/OperationHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The weight of the two points on the axis, where the sine gives none.
constexpr double axisWeight = 0.01090830782496456;
// A point this close to a full turn repeats the one at 0.
constexpr double repeatedAxis = 0.001;
// Turns radians into the imaginary part of 10 * log10(z), whose real part is 10 * log10(|z|).
constexpr double tenOverLn10 = 10.0 * 0.4342944819032518;
// The level of the sound power of 1 W radiated into the whole sphere at 1 m.
constexpr double referenceSensitivity = 109.04;

// The point's value nearest the frequency, or null.
const ecomplex* ValueNear(const XferFxn& values, double frequency)
{
    const double n = std::round(values.Sweep().IndexOf(frequency));
    // The negated test also refuses NaN, before the cast to an index.
    if (!(n >= 0.0 && n < static_cast<double>(values.m_xValue.size())))
        return nullptr;
    return &values.m_xValue[static_cast<std::size_t>(n)];
}

}

// Finds the stored point for a direction. Stored slices span half a turn of phi, so a direction in
// the rear half is read from the far side of the opposite slice. With steps of 5 degrees, phi 230
// and theta 110 become phi 50 and theta 250, which is key #11:51.
const XferFxnDisplay* CExportData::ProcessedPoint(double phi, double theta) const
{
    if (!m_pProcBalloon || !m_pProcBalloon->m_pThisModel || !std::isfinite(phi) || !std::isfinite(theta)
        || !(m_dPhiInc > 0.0) || !(m_dThetaInc > 0.0))
        return nullptr;
    // fmod keeps the sign, so -90 stays negative and is lifted to 270.
    phi = std::fmod(phi, angle_terms::fullTurnDegrees);
    if (phi < 0.0)
        phi += angle_terms::fullTurnDegrees;
    const bool rear = phi >= angle_terms::halfTurnDegrees;
    double t = rear ? angle_terms::fullTurnDegrees - theta : theta;
    // As often as it takes to leave the negatives: a whole number of turns back
    // is the axis, not a full turn.
    if (t < 0.0) {
        t = std::fmod(t, angle_terms::fullTurnDegrees);
        if (t < 0.0)
            t += angle_terms::fullTurnDegrees;
    }
    // Truncation picks the point at or below the angle, not the nearest: 7 degrees in steps of 5
    // gives number 2, the point at 5 degrees.
    const double p = std::trunc((rear ? phi - angle_terms::halfTurnDegrees : phi) / m_dPhiInc) + 1.0;
    const double k = std::trunc(t / m_dThetaInc) + 1.0;
    // Keys are 16-bit in the files; farther ones name no point.
    if (p > 65535.0 || k > 65535.0)
        return nullptr;
    char key[32];
    std::snprintf(key, sizeof key, "#%i:%i", static_cast<int>(p), static_cast<int>(k));
    return m_pProcBalloon->m_pThisModel->FindCurve(key);
}

// Returns the level at the stored frequency nearest the one asked for, or NoLevel without a point
// or outside its sweep. Normalising subtracts the maximum at the same index, which relies on both
// lying on the data sweep; without a maximum the plain level comes back.
double CExportData::GetLevel(double frequency, double phi, double theta, bool normalise) const
{
    const XferFxnDisplay* point = ProcessedPoint(phi, theta);
    if (!point)
        return NoLevel;
    const XferFxn& values = point->m_XferFxn;
    const double n = std::round(values.Sweep().IndexOf(frequency));
    if (!(n >= 0.0 && n < static_cast<double>(values.m_xValue.size())))
        return NoLevel;
    double level = values.m_xValue[static_cast<std::size_t>(n)].R;
    if (normalise && m_pXFGlobalMax && n < static_cast<double>(m_pXFGlobalMax->m_xValue.size()))
        level -= m_pXFGlobalMax->m_xValue[static_cast<std::size_t>(n)].R;
    return level;
}

double CExportData::GetPhase(double frequency, double phi, double theta) const
{
    const XferFxnDisplay* point = ProcessedPoint(phi, theta);
    const ecomplex* value = point ? ValueNear(point->m_XferFxn, frequency) : nullptr;
    // The imaginary part of a processed value is its phase in radians.
    return value ? value->X : NoLevel;
}

double CExportData::GetIndexedLevel(int frequency, int phi, int theta, bool normalise) const
{
    // A maximum is required even when no normalising is asked for. The frequency has no upper
    // limit here because it is the outermost index: one too large lands past the table and is
    // caught below.
    if (!m_pXFGlobalMax || frequency < 0 || phi < 0 || theta < 0 || phi >= m_nPhiCount || theta >= m_nThetaCount)
        return NoIndexedLevel;
    // Must stay the same order as in BuildLevelIndex.
    const std::size_t at = (static_cast<std::size_t>(m_nPhiCount) * static_cast<std::size_t>(frequency)
                               + static_cast<std::size_t>(phi))
            * static_cast<std::size_t>(m_nThetaCount)
        + static_cast<std::size_t>(theta);
    if (at >= m_LevelIndex.size() || !m_LevelIndex[at])
        return NoIndexedLevel;
    double level = *m_LevelIndex[at];
    if (normalise)
        level -= m_pXFGlobalMax->ValueAtIndex(frequency, false).R;
    return level;
}

const CIsobarData* CExportData::GetIsobar(double level, double phi) const
{
    if (!(m_dPhiInc > 0.0))
        return nullptr;
    // Rounds to the nearest slice, unlike ProcessedPoint: 14 degrees in steps of 5 gives slice 3.
    // With 36 slices, 180 degrees gives 36 and so null.
    const double index = std::round(phi / m_dPhiInc);
    if (!(index >= 0.0 && index < static_cast<double>(m_nIsobarCount)))
        return nullptr;
    for (int s = 0; s < IsobarSetCount; ++s) {
        const auto& set = m_Isobars[s];
        // The comparison is exact, so callers have to pass one of the IsobarLevels values itself,
        // not one computed near it.
        if (level == IsobarLevels[s] && index < static_cast<double>(set.size()))
            return &set[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

// Divides the squared amplitude of the reference point by the weighted mean square over all
// points. A reference of 4 against a mean of 1 gives 4. The result is a plain ratio, not decibels.
XferFxn CExportData::DirectivityFactor() const
{
    XferFxn sum(m_cDataSweep);
    if (!m_pProcBalloon || !m_pProcBalloon->m_pThisModel)
        return sum;
    double weights = 0.0;
    XferFxn reference;
    bool referenced = false;
    for (const auto& slice : m_pProcBalloon->m_pThisModel->Curves()) {
        const auto* polar = dynamic_cast<const XF_Polar*>(slice.second);
        if (!polar || !polar->m_pThisModel)
            continue;
        bool first = true;
        for (const auto& entry : polar->m_pThisModel->Curves()) {
            const double alpha = entry.second->m_dMicAngle;
            const double degrees = alpha * angle_terms::halfTurnDegrees / M_PI;
            // Rings of points shrink towards the axis, so the sine of the angle stands for the
            // area each point represents.
            double w = std::fabs(std::sin(alpha));
            if (degrees == 0.0 || degrees == angle_terms::halfTurnDegrees)
                w = axisWeight;
            else if (std::fabs(alpha - 2.0 * M_PI) < repeatedAxis)
                w = 0.0;
            weights += w;
            // Processed points hold decibels, which cannot be averaged as power, so they go back
            // to amplitude first.
            const XferFxn a = LevelToAmplitude(entry.second->m_XferFxn);
            const int n = std::min(StoredPoints(a), StoredPoints(sum));
            for (int k = 0; k < n; ++k)
                sum.At(k).R += w * a.At(k).MagnitudeSquared();
            // The first point of each slice replaces the reference, so the one from the last slice
            // is used.
            if (first) {
                reference = a;
                referenced = true;
                first = false;
            }
        }
    }
    XferFxn q(m_cDataSweep);
    // Without any weighted point there is no mean to divide by, and q goes back as constructed.
    if (!referenced || !(weights > 0.0))
        return q;
    const int n = std::min({StoredPoints(reference), StoredPoints(q), StoredPoints(sum)});
    for (int k = 0; k < n; ++k)
        q.At(k) = ecomplex(reference.At(k).MagnitudeSquared() / (sum.At(k).R / weights), 0.0);
    return q;
}

// Refers the on-axis level, key #1:1, to 1 m by undoing the spreading and the air loss over the
// measuring distance. From 2 m the spreading adds 6.02 dB; from 10 m it adds 20 dB.
XferFxn CExportData::OnAxisAt1m() const
{
    const XferFxnDisplay* axis = m_pProcBalloon && m_pProcBalloon->m_pThisModel
        ? m_pProcBalloon->m_pThisModel->FindCurve("#1:1")
        : nullptr;
    if (!axis)
        return XferFxn(m_cDataSweep);
    XferFxn level = axis->m_XferFxn;
    const XferFxn air = m_pProcBalloon->m_pThisModel->AirAbsorption(m_dExpMicDistM, m_cDataSweep);
    const double spreading = 20.0 * std::log10(m_dExpMicDistM);
    for (int k = 0; k < StoredPoints(level); ++k) {
        // An air factor below 1 has a negative level, so subtracting it raises the result: 0.5
        // adds 6.02 dB. Points the air curve lacks get no correction.
        const double loss = k < StoredPoints(air) ? 20.0 * std::log10(air.At(k).Magnitude()) : 0.0;
        level.At(k).R += spreading - loss;
    }
    return level;
}

// Undoes the level half of a processed curve, so 20 dB becomes 10. The phase is dropped.
XferFxn CExportData::LevelToAmplitude(const XferFxn& curve)
{
    XferFxn out = curve;
    for (ecomplex& v : out.m_xValue)
        v = ecomplex(std::pow(10.0, v.R / 20.0), 0.0);
    return out;
}

XferFxn CExportData::ComplexLevel(const XferFxn& curve)
{
    XferFxn out = curve;
    for (ecomplex& v : out.m_xValue) {
        const double magnitude = v.Magnitude();
        // The factor is 10, not 20, so a magnitude of 100 gives 20. Zero gives 0 instead of minus
        // infinity.
        v = ecomplex(magnitude == 0.0 ? 0.0 : 10.0 * std::log10(magnitude), tenOverLn10 * std::atan2(v.X, v.R));
    }
    return out;
}

// Gives the efficiency in percent from levels in decibels. A sensitivity of 99.04 with an index of
// 10 lies 20 dB below the reference, which is 1 percent. Where the index has no point it counts as
// 0 dB.
XferFxn CExportData::Efficiency(const XferFxn& sensitivity, const XferFxn& directivityIndex)
{
    XferFxn out = sensitivity;
    for (int k = 0; k < StoredPoints(out); ++k) {
        const double di = k < StoredPoints(directivityIndex) ? directivityIndex.At(k).R : 0.0;
        out.At(k) = ecomplex(100.0 * std::pow(10.0, (sensitivity.At(k).R - di - referenceSensitivity) / 10.0), 0.0);
    }
    return out;
}
