/*
 * Combines two frequency responses in three ways: by power, by a sum that is smoothed to be partly
 * coherent, and by interpolation between them. PartiallyCoherentSum builds on PowerSumXferFxn for
 * its level, while InterpolateXferFxn works on the logarithm of a quotient. In all of them the
 * phase must be unwrapped from a frequency where it means something, and the pure delay t0 is kept
 * apart from the samples.
 */
#include "engine/XferFxnOperations.h"

#include "engine/OperationHelpers.h"
#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace {

// Where both responses are this far (0.03 squared) below their band levels, their
// phases no longer matter to the blend.
constexpr double audibleProductRatio = 0.0009;

// j times the unwrapped phase of a log form, turned by a whole number of turns.
XferFxn PhaseOnly(const XferFxn& log, double turn)
{
    XferFxn r = log;
    ForEachPoint(static_cast<int>(r.m_xValue.size()), [&](int i) { r.At(i) = ecomplex(0.0, r.At(i).X + turn); });
    return r;
}

}

XferFxn PowerSumXferFxn(const XferFxn& a, const XferFxn& b)
{
    // With magnitudes 3 and 4 the total power is 25 and the magnitude 5; the phase below is then
    // (9 * phaseA + 16 * phaseB) / 25, so the louder response dominates it.
    const XferFxn pa = PowXferFxn(AbsXferFxn(a), 2.0);
    const XferFxn pb = PowXferFxn(AbsXferFxn(b), 2.0);
    const XferFxn total = pa + pb;
    const XferFxn m = PowXferFxn(total, 0.5);
    const XferFxn logM = LogXferFxn(m);

    const double s = std::sqrt(PowerCentroid(a) * PowerCentroid(b));
    const double at = logM.FrequencyAt(NearestIndex(logM.Sweep(), s, std::max(logM.GetNumPts(), 1)));
    // Averaging phases that lie a turn apart would give a false one. If a is at 3.0 and b at -3.0,
    // the difference is 6.0, and a turns by -2 pi to about -3.28, next to b.
    const double difference = a.ValueAt(at, true).Phase() - b.ValueAt(at, true).Phase();
    double turn = 0.0;
    if (difference > M_PI)
        turn = -2 * M_PI;
    if (difference < -M_PI)
        turn = 2 * M_PI;

    const XferFxn phaseA = PhaseOnly(LogXferFxn(a, s), turn);
    const XferFxn phaseB = PhaseOnly(LogXferFxn(b, s), 0.0);
    return ExpXferFxn(logM + (phaseA * pa + phaseB * pb) / total);
}

XferFxn PartiallyCoherentSum(const XferFxn& a, const XferFxn& b, double x)
{
    if (x == 0.0)
        return a + b;
    if (IsZero(a))
        return b;
    if (IsZero(b))
        return a;
    const XferFxn p = PowerSumXferFxn(a, b);
    const XferFxn ratio = (a + b) / p;
    const CSmoothDef overX(x, smoothLogForm, octaveWindowShape, smoothOverOctaves, 1.0, false);
    const XferFxn smoothed = SmoothXferFxn(ratio, overX);
    XferFxn r = p * smoothed;
    const double delay = std::min(a.t0, b.t0);
    // The samples are divided by the factor for the change in t0 before t0 moves, so the response
    // as a whole stays the same.
    const double difference = delay - r.t0;
    ForEachPoint(StoredPoints(r), [&](int i) { r.At(i) = r.At(i) / DelayFactor(difference, r.FrequencyAt(i)); });
    r.t0 = delay;
    return r;
}

XferFxn InterpolateXferFxn(const XferFxn& a, const XferFxn& b, double x)
{
    XferFxn pa = RemovePureDelay(a);
    XferFxn pb = RemovePureDelay(b);
    const bool towardsB = x > 0.5;
    // The exponent is kept at 0.5 or more: x = 0.25 gives pb * (pa / pb)^0.75. Magnitudes 1 and 4
    // at x = 0.5 give 2.
    XferFxn ratio = towardsB ? pb / pa : pa / pb;
    if (!towardsB)
        x = 1.0 - x;
    // The delay is taken out before the logarithm and put back scaled by x, so it is interpolated
    // linearly and stays out of the unwrapping.
    const double d = ratio.t0;
    ratio.t0 = 0.0;
    const SweepDef& s = ratio.Sweep();
    if (pa.Sweep() != s)
        pa = XferFxn(pa, s);
    if (pb.Sweep() != s)
        pb = XferFxn(pb, s);

    const double c = PowerCentroid(pb);
    const CSmoothDef octave(1.0, smoothPowerAndPhase, defaultWindowShape, smoothOverOctaves, 100.0, false);
    const double threshold
        = audibleProductRatio * pa.BandValue(c, octave, false).Magnitude() * pb.BandValue(c, octave, false).Magnitude();
    const int n = std::min(StoredPoints(pa), StoredPoints(pb));
    int k = n > 0 ? NearestIndex(s, c, n) : 0;
    // Walks down from the centroid to the first point quiet enough for a phase jump there not to
    // matter; the unwrapping starts at it, or at point 0 if none is.
    while (k > 0 && pa.At(k).Magnitude() * pb.At(k).Magnitude() > threshold)
        --k;

    XferFxn blend = ExpXferFxn(Scaled(LogXferFxn(ratio, ratio.FrequencyAt(k)), x));
    blend.t0 += x * d;
    return (towardsB ? pa : pb) * blend;
}

void InterpolateXferFxnInto(const XferFxn& a, const XferFxn& b, double x, XferFxn& result)
{
    // The result is complete before it is assigned, so result may be the same object as a or b.
    result = InterpolateXferFxn(a, b, x);
}
