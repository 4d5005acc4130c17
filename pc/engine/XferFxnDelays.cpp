/*
 * Finds the pure delay in a response and moves it from the values into t0. RemovePureDelay fits a
 * straight line to the unwrapped phase. ExtractDelay instead builds the minimum-phase counterpart,
 * and EstimateDelay takes the envelope peak of their cross-correlation as the lag. Both then
 * divide the values by the delay factor and add the same delay to t0, so the full response stays
 * as it was. The transforms run on the shared CFFT, and where one reports failure the caller falls
 * back to a plain result.
 */
#include "engine/XferFxnOperations.h"

#include "engine/FFT.h"
#include "engine/OperationHelpers.h"
#include "engine/PhaseUnwrap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

bool FitsTransform(const SweepDef& time)
{
    return time.NumPts > 0 && time.NumPts <= CFFT::largestTransform;
}

// A part the delay fit cannot take a phase from.
bool Unusable(double part)
{
    return std::fabs(part) < DBL_MIN || std::isinf(part);
}

// The least-squares slope of phase over frequency, as a delay. The sums of the
// products start at the given point; the means always take every point.
double FittedDelay(const std::vector<double>& f, const std::vector<double>& phase, std::size_t firstSummed)
{
    const std::size_t n = f.size();
    double meanF = 0.0;
    double meanPhase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        meanF += f[i];
        meanPhase += phase[i];
    }
    meanF /= static_cast<double>(n);
    meanPhase /= static_cast<double>(n);
    double cross = 0.0;
    double spread = 0.0;
    for (std::size_t i = firstSummed; i < n; ++i) {
        cross += (f[i] - meanF) * (phase[i] - meanPhase);
        spread += (f[i] - meanF) * (f[i] - meanF);
    }
    // The slope is in radians per Hz, and a delay d gives a slope of -2 pi d: a phase falling
    // 0.00628 rad per Hz yields 0.001 s. Without any spread in frequency there is no slope, and 0
    // avoids the division.
    return spread == 0.0 ? 0.0 : -cross / (2 * M_PI * spread);
}

}

XferFxn MinimumPhaseXferFxn(const XferFxn& a, int mode)
{
    CFFT& fft = CFFT::Shared();
    const SweepDef grid = fft.FrequencySweepFor(fft.TimeSweepFor(a.Sweep()));
    // Twice the points zero-pad the cepstrum.
    const SweepDef padded(0.0, grid.m_StopF, 0.0, SweepDef::Linear, grid.m_LinSpc / 2);
    // The padded record is about twice as long as the one for a's own grid, so it is tested before
    // the work starts; a response too long for it comes back unchanged.
    if (!FitsTransform(fft.TimeSweepFor(padded)))
        return a;
    XferFxn undelayed = a;
    undelayed.t0 = 0.0;
    XferFxn h(XferFxn(undelayed, grid), padded);
    ForEachPoint(static_cast<int>(h.m_xValue.size()), [&](int i) {
        ecomplex& v = h.At(i);
        if (mode == minimumPhaseOfMagnitude)
            v = ecomplex(std::log(v.Magnitude()), 0.0);
        else if (mode == minimumPhaseOfPhase)
            v = ecomplex(0.0, std::log(v.Phase()));
    });
    if (!fft.FrequencyToImpulse(h))
        return a;
    const int n = h.GetNumPts();
    // Folds the cepstrum onto its causal half, which makes the result minimum phase. For n = 8,
    // points 1 to 3 are doubled and 7 to 5 cleared, while 0 and 4 stand for themselves and keep
    // their weight.
    if (n / 2 >= 2) {
        for (int k = 1; k < n / 2; ++k) {
            h.At(k) = ecomplex(2.0 * h.At(k).R, 2.0 * h.At(k).X);
            h.At(n - k) = ecomplex();
        }
    }
    if (mode == minimumPhaseOfPhase)
        h.At(0) = ecomplex();
    if (!fft.ImpulseToFrequency(h))
        return a;
    return XferFxn(ExpXferFxn(h), a.Sweep());
}

XferFxn RemovePureDelay(const XferFxn& a)
{
    const int n = StoredPoints(a);
    if (n < 2)
        return a;
    std::vector<double> f(static_cast<std::size_t>(n));
    std::vector<double> phase(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        ecomplex v = a.At(i);
        // The substitute serves only the phase fit; the division below still uses the stored value
        // of the first point.
        if (i == 0 && (Unusable(v.R) || Unusable(v.X)))
            v = ecomplex();
        f[k] = a.FrequencyAt(i);
        phase[k] = v.Phase();
        // Each phase is unwrapped against its already unwrapped predecessor, so the points must be
        // visited in ascending order.
        if (i > 0)
            UnwrapPhase(phase[k], phase[k - 1]);
    }
    const double d = FittedDelay(f, phase, 1);
    XferFxn r = a;
    r.Resize(n);
    ForEachPoint(n, [&](int i) { r.At(i) = a.At(i) / DelayFactor(d, f[static_cast<std::size_t>(i)]); });
    r.t0 = a.t0 + d;
    return r;
}

double EstimateDelay(const XferFxn& a, const XferFxn& b)
{
    const XferFxn cross = a * ConjXferFxn(b);
    XferFxn correlation = cross;
    if (!CFFT::Shared().FrequencyToImpulse(correlation))
        return 0.0;
    const XferFxn envelope = EnvelopeXferFxn(cross, correlation);
    const int n = StoredPoints(envelope);
    int best = 0;
    double largest = 0.0;
    for (int i = 0; i < n; ++i) {
        // The strict comparison keeps the first of equal peaks, and an envelope of zeros leaves
        // the index at 0.
        if (envelope.At(i).R > largest) {
            largest = envelope.At(i).R;
            best = i;
        }
    }
    const SweepDef& axis = envelope.Sweep();
    double lag = envelope.FrequencyAt(best);
    // The far half of the record holds the negative lags. The axis starts at the
    // difference of the delays, so the half is counted from its start: measured
    // from 0, a difference of delays as long as the record would be folded away.
    const double record = axis.m_StopF - axis.m_StartF + axis.m_LinSpc;
    // With 8 points 1 ms apart from 0, the record is 8 ms and half the axis 3.5 ms: a peak at 6 ms
    // becomes -2 ms, one at 3 ms stays.
    if (lag - axis.m_StartF > (axis.m_StopF - axis.m_StartF) / 2)
        lag -= record;
    return lag;
}

XferFxn EnvelopeXferFxn(const XferFxn& spectrum, const XferFxn& impulse)
{
    XferFxn hilbert = spectrum;
    // Multiplies by -j, a quarter-turn lag, which is the Hilbert transform for positive
    // frequencies.
    for (ecomplex& v : hilbert.m_xValue)
        v = ecomplex(v.X, -v.R);
    const bool transformed = CFFT::Shared().FrequencyToImpulse(hilbert);
    XferFxn r = impulse;
    for (int i = 0; i < static_cast<int>(r.m_xValue.size()); ++i) {
        const double x = r.At(i).R;
        // If the transform failed, the envelope falls back to the magnitude of the impulse's real
        // part.
        const double y = transformed ? hilbert.ValueAtIndex(i, false).R : 0.0;
        r.At(i).R = std::sqrt(x * x + y * y);
    }
    return r;
}

double XferFxn::ExtractDelay()
{
    if (m_Sweep.m_SweepType == SweepDef::Single)
        return t0;
    const double setAside = t0;
    // The known delay is put aside so that the search sees the stored values alone; it is added
    // back once the values have been divided by the newly found part.
    t0 = 0.0;
    const XferFxn minimum = MinimumPhaseXferFxn(*this, minimumPhaseOfMagnitude);
    const double d = EstimateDelay(*this, minimum);
    const int n = StoredPoints(*this);
    ForEachPoint(n, [&](int i) { At(i) = At(i) / DelayFactor(d, FrequencyAt(i)); });
    t0 = d + setAside;
    return t0;
}
