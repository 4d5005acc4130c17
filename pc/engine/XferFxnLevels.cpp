/*
 * Reduces a response to single figures or extreme points: centroid, average power, maximum,
 * minimum and pass band. PassbandLevel is the core of the band functions: PassbandEdges reads the
 * two points it returns, and MinPoint uses the sweep it writes to limit its search. Levels are
 * averaged as power and only expressed in decibels, and the operands are left untouched because
 * the work is done on copies or resampled grids.
 */
#include "engine/XferFxnOperations.h"

#include "engine/OperationHelpers.h"
#include "engine/PointKernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double centroidPointsPerOctave = 12.0;
// The pass band is the stretch within this many dB of the level found so far.
constexpr double passbandRangeDb = 10.0;
constexpr double passbandToleranceDb = 0.001;
// This limit also ends the search for a response of zeros: its levels are minus infinity, their
// differences are NaN, and the tolerance test never succeeds.
constexpr int passbandPasses = 1001;
// The level for a response without points; FromDecibels underflows to 0 for it.
constexpr double noLevelDb = -9999.0;

SweepDef ListSweep()
{
    return SweepDef(0.0, 0.0, 0.0, SweepDef::List);
}

}

double PowerCentroid(const XferFxn& a)
{
    const SweepDef& s = a.Sweep();
    SweepDef grid = s;
    // The sum runs over a logarithmic grid so that each octave counts with the same number of
    // points; a linear sweep would otherwise favour the high frequencies.
    if (s.m_SweepType != SweepDef::Logarithmic) {
        // From the second point, so that a point at 0 Hz is left out.
        const double start = s.FrequencyAt(1);
        grid = SweepDef(start, s.m_StopF, centroidPointsPerOctave, SweepDef::Logarithmic);
        // The new grid may end above the source sweep. It is then rebuilt to end one point
        // earlier, so that no value is read past the last frequency.
        if (grid.m_StopF > s.m_StopF)
            grid = SweepDef(start, grid.FrequencyAt(grid.NumPts - 2), centroidPointsPerOctave, SweepDef::Logarithmic);
    }
    double weighted = 0.0;
    double power = 0.0;
    for (int i = 0; i < grid.NumPts; ++i) {
        const double f = grid.FrequencyAt(i);
        const double p = a.ValueAt(f, true).MagnitudeSquared();
        weighted += f * p;
        power += p;
    }
    // Power 1 at 100 Hz and 3 at 1000 Hz give 3100 / 4 = 775 Hz.
    return power == 0.0 ? 0.0 : weighted / power;
}

XferFxn PowerAverage(const XferFxn& a, int sweepType, double octaves)
{
    return XferFxn(PowerAverageValue(a, sweepType, octaves), 0.0);
}

double PowerAverageValue(const XferFxn& a, int sweepType, double octaves)
{
    const SweepDef& s = a.Sweep();
    const XferFxn* working = &a;
    // Declared outside the branch because the working pointer may refer to it until the end of the
    // function.
    XferFxn resampled;
    if (s.m_SweepType == SweepDef::Single || s.m_SweepType == SweepDef::List || s.m_SweepType != sweepType) {
        // A logarithmic grid cannot start at a default of 0 Hz: it starts a point later.
        const SweepDef standard = SweepDef::GetDefault();
        SweepDef grid = SweepDef::GetDefault(sweepType);
        if (sweepType == SweepDef::Logarithmic && standard.m_StartF == 0.0)
            grid = SweepDef(standard.FrequencyAt(1), standard.m_StopF, standard.m_PointsPerOctave, sweepType,
                standard.m_LinSpc);
        resampled = XferFxn(a, grid);
        working = &resampled;
    }
    if (working->Sweep().m_SweepType != SweepDef::Logarithmic || sweepType != SweepDef::Logarithmic)
        return 0.0;
    const double power = PointKernels().powerSum(working->m_xValue.data(), StoredPoints(*working));
    // The divisor is the nominal number of points in the octaves, not the number summed: 240
    // points of magnitude 2 at 24 per octave over 10 octaves give 960 / 240 = 4, hence 2. The
    // octaves must not be 0.
    return std::sqrt(power / (working->Sweep().m_PointsPerOctave * octaves));
}

ResponsePoint MaxPoint(const XferFxn& a)
{
    int best = -1;
    double largest = 0.0;
    for (int i = 0; i < StoredPoints(a); ++i) {
        const double m = a.At(i).Magnitude();
        // A NaN magnitude fails this test and is passed over.
        if (m > largest) {
            largest = m;
            best = i;
        }
    }
    if (best < 0)
        return ResponsePoint(0.0, ecomplex());
    return ResponsePoint(a.FrequencyAt(best), a.At(best));
}

XferFxn MinPoint(const XferFxn& a, const XferFxn* reference)
{
    XferFxn within = a;
    if (reference) {
        SweepDef band;
        PassbandLevel(*reference, &band);
        within = XferFxn(a, band);
    }
    // The minimum is the maximum of the reciprocal: magnitudes 2, 0.5 and 1 become 0.5, 2 and 1,
    // and the second point wins. Inverting once more restores its value.
    const ResponsePoint deepest = MaxPoint(XferFxn(1.0, 0.0) / within);
    XferFxn r(ListSweep());
    r.InsertPoint(ResponsePoint(deepest.f, ecomplex(1.0, 0.0) / deepest.V));
    return r;
}

XferFxn MaxXferFxn(const XferFxn& a, const XferFxn& b)
{
    if (a.Sweep() != b.Sweep())
        return XferFxn(0.0, 0.0);
    XferFxn r(a.Sweep());
    for (int i = 0; i < static_cast<int>(r.m_xValue.size()); ++i) {
        const ecomplex va = a.ValueAtIndex(i, false);
        const ecomplex vb = b.ValueAtIndex(i, false);
        r.At(i) = va.MagnitudeSquared() > vb.MagnitudeSquared() ? va : vb;
    }
    return r;
}

XferFxn PassbandLevel(const XferFxn& a, SweepDef* bandSweep)
{
    const int n = StoredPoints(a);
    std::vector<double> level(static_cast<std::size_t>(n));
    double q = n > 0 ? -HUGE_VAL : noLevelDb;
    for (int i = 0; i < n; ++i) {
        level[static_cast<std::size_t>(i)] = ToDecibels(a.ValueAtIndex(i, true).Magnitude());
        q = std::max(q, level[static_cast<std::size_t>(i)]);
    }
    int lo = 0;
    int hi = 0;
    double e = q;
    // Each pass takes the band from the first to the last point within range of q, dips in between
    // included, averages its power to e and moves q halfway towards it. Levels 0, -6 and -30 dB
    // start at q = 0 with the first two points in the band; e is about -2.04 dB, and q closes in
    // on it.
    for (int pass = 0; pass < passbandPasses && n > 0; ++pass) {
        int first = -1;
        for (int i = 0; i < n; ++i) {
            if (q - level[static_cast<std::size_t>(i)] <= passbandRangeDb) {
                if (first < 0)
                    first = i;
                hi = i;
            }
        }
        // When no point qualifies, hi was not touched either, so both ends keep the band of the
        // pass before.
        if (first >= 0)
            lo = first;
        double mean = 0.0;
        for (int i = lo; i <= hi; ++i)
            mean += std::pow(10.0, level[static_cast<std::size_t>(i)] / 10.0);
        e = 10.0 * std::log10(mean / (hi - lo + 1));
        if (std::fabs(e - q) < passbandToleranceDb)
            break;
        q = (e + q) / 2;
    }
    const SweepDef& s = a.Sweep();
    // The band inherits type and spacing from a's sweep, so resampling onto it keeps the
    // resolution.
    if (bandSweep)
        *bandSweep = SweepDef(a.FrequencyAt(lo), a.FrequencyAt(hi), s.m_PointsPerOctave, s.m_SweepType, s.m_LinSpc);
    XferFxn r(ListSweep());
    const double value = FromDecibels(e);
    r.InsertPoint(ResponsePoint(a.FrequencyAt(lo), value, 0.0));
    r.InsertPoint(ResponsePoint(a.FrequencyAt(hi), value, 0.0));
    return r;
}

void PassbandEdges(const XferFxn& a, double& low, double& high)
{
    const XferFxn band = PassbandLevel(a, nullptr);
    // Relies on PassbandLevel returning the lower end as point 0 and the upper end as point 1.
    low = band.FrequencyAt(0);
    high = band.FrequencyAt(1);
}
