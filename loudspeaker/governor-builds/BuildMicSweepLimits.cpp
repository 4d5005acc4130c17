/*
 * Expands short lists of ramps into full per-point tables while compiling, and at run time only
 * picks which pair of tables fits a channel. micsweep_ScoreData asks for that pair through
 * micsweep_BuildThresholds and hands both pointers on to micsweep_FailingPoints. The tables are
 * constants with static storage, so the pointers stay valid for the whole run and the caller frees
 * nothing.
 */
#include "governor-builds/BuildMicSweep.h"

#include <array>

// The product builds' thresholds: per channel group a magnitude table in dB
// (0: the point is not scored) and a phase table in degrees, one entry per
// point of the DSP's sweeps. Each ramp runs straight between its ends; the
// phase thresholds of every group lie on one rising curve over the point.

namespace {

typedef std::array<double, MICSWEEP_LIMIT_POINTS> Table;

// Both ends are point indexes and inclusive; a ramp whose from lies above its to writes nothing.
struct Ramp {
    int from;
    double fromValue;
    int to;
    double toValue;
};

template <size_t N>
constexpr Table micsweep_Ramps(const Ramp (&ramps)[N])
{
    // Zeroed first, so points that no ramp covers keep 0, which in a magnitude table leaves them
    // unscored.
    Table table{};
    for (const Ramp& ramp : ramps) {
        for (int i = ramp.from; i <= ramp.to; ++i) {
            // A ramp of a single point would divide by zero, so it takes fromValue. Point 44 of
            // the ramp from 41 to 47 has share 3/6 = 0.5, giving 3.1135 + 0.8719 * 0.5 = 3.54945.
            const double share = ramp.to == ramp.from ? 0.0 : double(i - ramp.from) / double(ramp.to - ramp.from);
            // Where ramps overlap, the later one in the list wins.
            table[size_t(i)] = ramp.fromValue + (ramp.toValue - ramp.fromValue) * share;
        }
    }
    return table;
}

// The phase curve's given points.
constexpr double micsweep_phase19 = 20.4035;
constexpr double micsweep_phase47 = 22.0271;
constexpr double micsweep_phase75 = 30.2243;
constexpr double micsweep_phase80 = 33.6488;
constexpr double micsweep_phase115 = 123.0697;
constexpr double micsweep_plateauDb = 3.0;

constexpr Ramp micsweep_drupMagnitudeRamps[] = {{0, 4.0, 69, 4.0}};
constexpr Ramp micsweep_drupPhaseRamps[] = {{0, 23.0, 69, 23.0}};
constexpr Ramp micsweep_mirtMagnitudeRamps[] = {
    {19, 3.9711, 26, 3.0292}, {27, micsweep_plateauDb, 40, micsweep_plateauDb}, {41, 3.1135, 47, 3.9854}};
constexpr Ramp micsweep_mirtPhaseRamps[] = {{19, micsweep_phase19, 47, micsweep_phase47}};
constexpr Ramp micsweep_midMagnitudeRamps[] = {
    {47, 3.9805, 52, 3.0189}, {53, micsweep_plateauDb, 75, micsweep_plateauDb}, {76, 3.1698, 80, 3.9905}};
// Point 75 belongs to both ramps; sharing one constant keeps the curve free of a step there.
constexpr Ramp micsweep_midPhaseRamps[] = {{47, micsweep_phase47, 75, micsweep_phase75},
                                           {75, micsweep_phase75, 80, micsweep_phase80}};
constexpr Ramp micsweep_highMagnitudeRamps[] = {
    {75, 3.9900, 83, 3.1286}, {84, micsweep_plateauDb, 108, micsweep_plateauDb}, {109, 3.3555, 115, 5.9774}};
constexpr Ramp micsweep_highPhaseRamps[] = {{75, micsweep_phase75, 80, micsweep_phase80},
                                            {80, micsweep_phase80, 115, micsweep_phase115}};

constexpr Table micsweep_drupMagnitude = micsweep_Ramps(micsweep_drupMagnitudeRamps);
constexpr Table micsweep_drupPhase = micsweep_Ramps(micsweep_drupPhaseRamps);
constexpr Table micsweep_mirtMagnitude = micsweep_Ramps(micsweep_mirtMagnitudeRamps);
constexpr Table micsweep_mirtPhase = micsweep_Ramps(micsweep_mirtPhaseRamps);
constexpr Table micsweep_midMagnitude = micsweep_Ramps(micsweep_midMagnitudeRamps);
constexpr Table micsweep_midPhase = micsweep_Ramps(micsweep_midPhaseRamps);
constexpr Table micsweep_highMagnitude = micsweep_Ramps(micsweep_highMagnitudeRamps);
constexpr Table micsweep_highPhase = micsweep_Ramps(micsweep_highPhaseRamps);

// Last channel of each group: 1 to 2, 3 to 8 and 9 to 22.
enum { MICSWEEP_LOW_LAST = 2, MICSWEEP_MID_LAST = 8, MICSWEEP_HIGH_LAST = 22 };

} // namespace

bool micsweep_BuildThresholds(int32_t channel, int product, const double** magnitude, const double** phase)
{
    // Both outputs stay unwritten on false, so the result must be checked before they are used.
    if (channel < 1 || channel > MICSWEEP_HIGH_LAST)
        return false;
    if (channel <= MICSWEEP_LOW_LAST) {
        // The product matters for the low group only; any value other than Drup selects the Mirt
        // tables.
        const bool drup = product == MICSWEEP_PRODUCT_DRUP;
        *magnitude = drup ? micsweep_drupMagnitude.data() : micsweep_mirtMagnitude.data();
        *phase = drup ? micsweep_drupPhase.data() : micsweep_mirtPhase.data();
    } else if (channel <= MICSWEEP_MID_LAST) {
        *magnitude = micsweep_midMagnitude.data();
        *phase = micsweep_midPhase.data();
    } else {
        *magnitude = micsweep_highMagnitude.data();
        *phase = micsweep_highPhase.data();
    }
    return true;
}
