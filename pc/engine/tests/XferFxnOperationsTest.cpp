/*
 * Checks the operations on sampled frequency responses, where a response holds one complex value
 * per sweep point plus a separate delay t0 that turns the phase by e^{-j 2 pi f t0}. Known curves
 * are sampled onto a sweep, put through an operation and compared with values worked out from the
 * curve. An operation may move phase between the stored values and t0, so many checks compare the
 * combined response, while others pin down which of the two holds the delay. Zero, one-point and
 * empty responses and mismatched sweeps have expected results of their own.
 */
#include "engine/XferFxn.h"
#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The delay is stored in t0 and not multiplied into the values, so At(i) stays equal to value(f)
// whatever delay is given. Wrap the result in BakeDelay to get the same response with the delay in
// its values.
XferFxn Filled(const SweepDef& sweep, ecomplex (*value)(double f), double delay = 0.0)
{
    XferFxn x(sweep);
    for (int i = 0; i < x.GetNumPts(); ++i)
        x.At(i) = value(x.FrequencyAt(i));
    x.t0 = delay;
    return x;
}

ecomplex One(double)
{
    return ecomplex(1, 0);
}

// A first-order low-pass at 1 kHz: minimum phase.
ecomplex LowPass(double f)
{
    // At 1 kHz this is 1 / (1 + j) = 0.5 - 0.5j, a magnitude of 0.707 and a phase of -45 degrees.
    return ecomplex(1, 0) / ecomplex(1, f / 1000);
}

// A one-pole digital low-pass at 1 kHz sampled at 40 kHz: minimum phase on a
// sweep up to 20 kHz, whose cepstrum sees the band as periodic.
ecomplex DigitalLowPass(double f)
{
    // The pole is e^-0.157, about 0.855. The response is 1 at 0 Hz and about 0.145 / 1.855 = 0.078
    // at 20 kHz, where w is pi and the sine vanishes, so the phase is back at zero at the band
    // edge and the periodic continuation has no jump.
    const double pole = std::exp(-2 * M_PI * 1000 / 40000);
    const double w = 2 * M_PI * f / 40000;
    return ecomplex(1 - pole, 0) / ecomplex(1 - pole * std::cos(w), pole * std::sin(w));
}

// The real part stays within 0.7 to 1.3 and the imaginary part within 0.2 of zero, so the value is
// never zero and its phase keeps below about 16 degrees either way.
ecomplex Wobble(double f)
{
    return ecomplex(1 + 0.3 * std::sin(f / 700), 0.2 * std::cos(f / 300));
}

// The represented response a_i e^{-j 2 pi f t0}.
ecomplex Full(const XferFxn& x, int i)
{
    return x.ValueAtIndex(i, true);
}

// Passes for two responses that split the same phase differently between values and t0. The fatal
// check on the counts leaves this helper before the loop, but the calling test goes on.
void ExpectSameResponse(const XferFxn& a, const XferFxn& b, double tolerance)
{
    ASSERT_EQ(a.GetNumPts(), b.GetNumPts());
    for (int i = 0; i < a.GetNumPts(); ++i) {
        EXPECT_NEAR(Full(a, i).R, Full(b, i).R, tolerance) << i;
        EXPECT_NEAR(Full(a, i).X, Full(b, i).X, tolerance) << i;
    }
}

// About ten octaves at 24 points each, some 240 points, which keeps the fixed indices used below
// (up to 105) inside the sweep.
const SweepDef logSweep(20, 20000, 24.0);

}

TEST(XferFxnOperations, DelayAndConjugate)
{
    EXPECT_EQ(DelayFactor(0.0, 1234.5), ecomplex(1, 0));
    // Zero times infinity is NaN, so a zero delay has to give 1 without forming the product with
    // the frequency.
    EXPECT_EQ(DelayFactor(0.0, INFINITY), ecomplex(1, 0));

    const XferFxn a = Filled(logSweep, Wobble, 0.002);
    const XferFxn c = ConjXferFxn(a);
    // Conjugating e^{-j 2 pi f t0} flips the sign of its exponent, so the delay is negated along
    // with the imaginary parts. In the product the delays then cancel, 0.002 - 0.002 = 0, and what
    // is left is the real power.
    EXPECT_EQ(c.t0, -0.002);
    const XferFxn power = a * c;
    EXPECT_EQ(power.t0, 0.0);
    for (int i = 0; i < a.GetNumPts(); ++i) {
        EXPECT_DOUBLE_EQ(power.At(i).R, a.At(i).MagnitudeSquared());
        EXPECT_EQ(power.At(i).X, 0.0);
    }
}

TEST(XferFxnOperations, PartsOfTheFullResponse)
{
    const XferFxn a = Filled(logSweep, Wobble, 0.001);
    // Real and imaginary parts depend on the phase, so the delay must be multiplied in before they
    // are taken. The magnitude is the same with or without it, which is why it is compared with
    // the stored values below.
    const XferFxn baked = BakeDelay(a);
    const XferFxn re = RealPartXferFxn(a);
    const XferFxn im = ImagPartXferFxn(a);
    const XferFxn magnitude = AbsXferFxn(a);
    for (const XferFxn* x : {&baked, &re, &im, &magnitude})
        EXPECT_EQ(x->t0, 0.0);
    for (int i = 0; i < a.GetNumPts(); ++i) {
        EXPECT_EQ(baked.At(i), Full(a, i));
        EXPECT_EQ(re.At(i), ecomplex(Full(a, i).R, 0));
        // The imaginary part stays on the imaginary axis instead of becoming a real number, so the
        // real and imaginary part responses add up to the full one.
        EXPECT_EQ(im.At(i), ecomplex(0, Full(a, i).X));
        EXPECT_EQ(magnitude.At(i), ecomplex(a.At(i).Magnitude(), 0));
    }
}

TEST(XferFxnOperations, LogarithmOfZeroAndBack)
{
    XferFxn zero(logSweep);
    const XferFxn l = LogXferFxn(zero, 1000);
    // The logarithm of zero is a huge but finite negative number, not minus infinity. Its
    // exponential underflows to exactly zero, so zeros survive the round trip.
    EXPECT_EQ(l.At(0).R, -1.7976931348623157e298);
    const XferFxn e = ExpXferFxn(l);
    for (int i = 0; i < e.GetNumPts(); ++i)
        EXPECT_EQ(e.At(i), ecomplex());
}

TEST(XferFxnOperations, LogThenExpReturnsTheFullResponseWithItsLinearPhaseAsDelay)
{
    // Up to 10 kHz, where 1 ms turns the phase by less than half a turn per step.
    const XferFxn a = Filled(SweepDef(20, 10000, 24.0), LowPass, 0.001);
    // Near 10 kHz neighbouring points are about 285 Hz apart, which at 1 ms is 0.285 of a turn.
    // Near 20 kHz it would be about 0.57, and a step beyond half a turn can't be told from a
    // smaller one the other way.
    const XferFxn back = ExpXferFxn(LogXferFxn(a, 1000));
    ExpectSameResponse(back, a, 1e-12);
    // The recovered delay is only close to 1 ms: the low-pass itself turns by about 84 degrees up
    // to 10 kHz, which looks like another 23 microseconds. The values make up the difference, so
    // the response above still agrees to 1e-12.
    EXPECT_NEAR(back.t0, 0.001, 5e-5);

    const XferFxn log10 = Log10XferFxn(a);
    const XferFxn ln = LogXferFxn(a);
    for (int i = 0; i < a.GetNumPts(); ++i) {
        // The factor is 1 / ln 10. Exact equality holds only while the decimal logarithm is the
        // natural one scaled, and the phase in the imaginary part is scaled as well.
        EXPECT_EQ(log10.At(i).R, 0.4342944819032518 * ln.At(i).R);
        EXPECT_EQ(log10.At(i).X, 0.4342944819032518 * ln.At(i).X);
    }
}

TEST(XferFxnOperations, Powers)
{
    const XferFxn a = Filled(SweepDef(20, 10000, 24.0), LowPass, 0.001);
    const XferFxn squared = PowXferFxn(a, 2.0);
    // Squaring doubles the phase and with it the delay, so the tolerance is twice that of the
    // round trip above.
    EXPECT_NEAR(squared.t0, 0.002, 1e-4);
    ExpectSameResponse(squared, a * a, 1e-12);
    // A constant response as exponent must give the same numbers as the plain exponent; the
    // tolerance is zero.
    ExpectSameResponse(PowXferFxn(a, XferFxn(2.0, 0.0)), squared, 0.0);

    XferFxn zero(logSweep);
    zero.t0 = 0.003;
    const XferFxn p = PowXferFxn(zero, 2.0);
    // A response of zeros has no phase, so its 3 ms delay is dropped, not doubled, while the sweep
    // keeps its length.
    EXPECT_EQ(p.t0, 0.0);
    EXPECT_TRUE(IsZero(p));
    EXPECT_EQ(p.GetNumPts(), logSweep.NumPts);

    // A complex exponent: (j)^(j) = e^(-pi/2).
    const XferFxn j = PowXferFxn(XferFxn(ecomplex(0, 1), 0.0), XferFxn(ecomplex(0, 1), 0.0));
    // ln j is j pi/2, and multiplied by j it becomes -pi/2, so the result is the real number
    // 0.2079.
    EXPECT_NEAR(j.At(0).R, std::exp(-M_PI / 2), 1e-15);
    EXPECT_NEAR(j.At(0).X, 0.0, 1e-15);
}

TEST(XferFxnOperations, MinimumPhaseKeepsTheMagnitudeAndDropsTheDelay)
{
    const SweepDef linear(0, 20000, 0, SweepDef::Linear, 10);
    const XferFxn lowPass = Filled(linear, DigitalLowPass);
    // With the 1 ms multiplied into the values, clearing t0 would not be enough to pass: the phase
    // has to be rebuilt from the magnitude.
    const XferFxn delayed = BakeDelay(Filled(linear, DigitalLowPass, 0.001));
    const XferFxn m = MinimumPhaseXferFxn(delayed, minimumPhaseOfMagnitude);
    ASSERT_EQ(m.GetNumPts(), linear.NumPts);
    // Every 37th point is a spot check across the band; starting at 1 leaves out 0 Hz.
    for (int i = 1; i < linear.NumPts; i += 37) {
        EXPECT_NEAR(Full(m, i).Magnitude(), lowPass.At(i).Magnitude(), 1e-3) << i;
        EXPECT_NEAR(Full(m, i).Phase(), lowPass.At(i).Phase(), 1e-2) << i;
    }
    // The phase variant takes the log of negative angles; it still gives a response.
    EXPECT_EQ(MinimumPhaseXferFxn(delayed, minimumPhaseOfPhase).GetNumPts(), linear.NumPts);
}

TEST(XferFxnOperations, RemovePureDelayMovesTheSlopeIntoTheDelay)
{
    const SweepDef sweep(20, 10000, 24.0);
    // At 10 kHz the 1 ms delay amounts to ten full turns, so its slope shows only once the phase
    // is unwrapped from point to point.
    const XferFxn pure = BakeDelay(Filled(sweep, One, 0.001));
    const XferFxn r = RemovePureDelay(pure);
    EXPECT_NEAR(r.t0, 0.001, 1e-12);
    for (int i = 0; i < r.GetNumPts(); ++i)
        EXPECT_NEAR(r.At(i).Phase(), 0.0, 1e-9) << i;

    // A single point has no phase slope, so the response must come back unchanged.
    XferFxn one(SweepDef(0, 0, 0, SweepDef::List));
    one.InsertPoint(ResponsePoint(100, 1, 1));
    EXPECT_EQ(RemovePureDelay(one), one);
}

TEST(XferFxnOperations, EstimatedDelays)
{
    const SweepDef linear(0, 20000, 0, SweepDef::Linear, 10);
    const XferFxn a = Filled(linear, LowPass);
    EXPECT_NEAR(EstimateDelay(a, a), 0.0, 1e-12);
    // The estimate is the first argument's delay less the second's: 0 - 0.002 here, and the
    // opposite sign with the arguments swapped.
    EXPECT_NEAR(EstimateDelay(a, Filled(linear, LowPass, 0.002)), -0.002, 1e-9);
    EXPECT_NEAR(EstimateDelay(Filled(linear, LowPass, 0.002), a), 0.002, 1e-9);

    // The axis of the cross-correlation starts at the difference of the delays; a
    // lag is negative only in the far half of the record (0.1 s here), counted
    // from that start, so delays as long as the record or longer are kept.
    for (const auto& [delay, inValues] : {std::pair {0.06, 0.03}, {0.15, 0.0}, {0.15, 0.02}}) {
        // One part of the delay goes into the values and the other into t0, which is set after
        // BakeDelay because that clears it. With 0.06 and 0.03 the lag is 0.03 s from an axis
        // starting at 0.06 s, 0.09 s in all; 0.15 and 0.02 give 0.17 s, more than the whole
        // record.
        XferFxn b = BakeDelay(Filled(linear, LowPass, inValues));
        b.t0 = delay;
        EXPECT_NEAR(EstimateDelay(b, a), delay + inValues, 1e-9) << delay << " " << inValues;
    }

    const XferFxn onLog = Filled(logSweep, LowPass);
    EXPECT_NEAR(EstimateDelay(onLog, onLog), 0.0, 1e-12);
    EXPECT_NEAR(EstimateDelay(onLog, Filled(logSweep, LowPass, 0.002)), -0.002, 1e-9);
}

TEST(XferFxnOperations, TransformsOfOversizedAxesAreRefused)
{
    // 0.001 Hz steps up to 20 kHz would ask for a 40-million-sample time axis.
    XferFxn fine(SweepDef(0, 1, 0, SweepDef::Linear, 1));
    // Only the sweep description is replaced, so the test never allocates the twenty million
    // values it asks for. The refused response must come back with both its sweep and its short
    // value array untouched.
    fine.m_Sweep = SweepDef(0, 20000, 0, SweepDef::Linear, 0.001);
    const XferFxn m = MinimumPhaseXferFxn(fine, minimumPhaseOfMagnitude);
    EXPECT_EQ(m.Sweep(), fine.Sweep());
    EXPECT_EQ(m.m_xValue, fine.m_xValue);
}

TEST(XferFxnOperations, ExtractDelayOfADelayedMinimumPhaseResponse)
{
    const SweepDef linear(0, 20000, 0, SweepDef::Linear, 10);
    XferFxn delayed = BakeDelay(Filled(linear, DigitalLowPass, 0.0015));
    const XferFxn before = delayed;
    // One sample of the time axis that belongs to a band up to 20 kHz, 1 / 40000 s = 25
    // microseconds. The extracted delay has to be right to within that.
    const double interval = 1.0 / (2 * linear.m_StopF);
    const double extracted = delayed.ExtractDelay();
    EXPECT_NEAR(extracted, 0.0015, interval);
    // ExtractDelay changes the object: the delay it returns is also moved out of the values into
    // t0, so the full response must still match the copy taken before the call.
    EXPECT_EQ(delayed.t0, extracted);
    ExpectSameResponse(delayed, before, 1e-9);

    XferFxn constant(2.0, 0.004);
    EXPECT_EQ(constant.ExtractDelay(), 0.004);
}

TEST(XferFxnOperations, Levels)
{
    EXPECT_EQ(ToDecibels(1.0), 0.0);
    // Levels are amplitude decibels: 10^(-6/20) = 0.501.
    EXPECT_NEAR(FromDecibels(-6.0), 0.501187, 1e-6);

    const SweepDef linear(0, 1000, 0, SweepDef::Linear, 10);
    SweepDef band;
    const XferFxn level = PassbandLevel(Filled(linear, One, 0.001), &band);
    // The result is a two-point list holding the level at the lower and the upper band edge. A
    // flat response is all pass band, so the edges are the ends of the sweep and the band written
    // through the pointer equals the sweep.
    ASSERT_EQ(level.GetNumPts(), 2);
    EXPECT_EQ(level.Sweep().m_SweepType, SweepDef::List);
    EXPECT_EQ(level.FrequencyAt(0), 0.0);
    EXPECT_EQ(level.FrequencyAt(1), 1000.0);
    EXPECT_NEAR(level.At(0).R, 1.0, 1e-12);
    EXPECT_NEAR(level.At(1).R, 1.0, 1e-12);
    EXPECT_EQ(band, linear);

    const XferFxn average = PowerAverage(XferFxn(1.0, 0.0), SweepDef::Logarithmic, 10);
    EXPECT_EQ(average.Sweep().m_SweepType, SweepDef::Single);
    EXPECT_DOUBLE_EQ(average.At(0).R, 1.0);
    // A logarithmic response averaged with the linear sweep type gives zero, not an average.
    EXPECT_EQ(PowerAverage(Filled(logSweep, One), SweepDef::Linear, 10).At(0), ecomplex());
}

TEST(XferFxnOperations, PassbandLevelFindsTheBandOfABandPass)
{
    XferFxn bandPass(logSweep);
    for (int i = 0; i < bandPass.GetNumPts(); ++i) {
        const double f = bandPass.FrequencyAt(i);
        // The band is 200 times above the rest, a step of 46 dB, so its edges are unambiguous. The
        // found edges must lie inside it and the level must not be pulled down by the points
        // outside.
        bandPass.At(i) = ecomplex(f > 200 && f < 5000 ? 2.0 : 0.01, 0);
    }
    const XferFxn level = PassbandLevel(bandPass, nullptr);
    EXPECT_GT(level.FrequencyAt(0), 200);
    EXPECT_LT(level.FrequencyAt(1), 5000);
    EXPECT_NEAR(level.At(0).R, 2.0, 1e-9);

    XferFxn empty(SweepDef(0, 0, 0, SweepDef::List));
    EXPECT_EQ(PassbandLevel(empty, nullptr).At(0), ecomplex());
}

TEST(XferFxnOperations, PeakAndDipPoints)
{
    XferFxn x(logSweep);
    x.At(10) = ecomplex(0, 3);
    x.At(20) = ecomplex(3, 0);
    // Both points have magnitude 3. The earlier one wins, and its complex value is returned with
    // the phase intact.
    const ResponsePoint peak = MaxPoint(x);
    EXPECT_EQ(peak.f, x.FrequencyAt(10));
    EXPECT_EQ(peak.V, ecomplex(0, 3));
    // With nothing above zero there is no peak, and the answer is 0 Hz with a zero value, not the
    // first point of the sweep.
    const ResponsePoint none = MaxPoint(XferFxn(logSweep));
    EXPECT_EQ(none.f, 0.0);
    EXPECT_EQ(none.V, ecomplex());

    XferFxn dip = Filled(logSweep, One);
    dip.At(30) = ecomplex(0.25, 0);
    const XferFxn m = MinPoint(dip, nullptr);
    ASSERT_EQ(m.GetNumPts(), 1);
    EXPECT_EQ(m.Sweep().m_SweepType, SweepDef::List);
    EXPECT_EQ(m.FrequencyAt(0), dip.FrequencyAt(30));
    EXPECT_EQ(m.At(0), ecomplex(0.25, 0));

    // Within the reference's pass band only: the deeper dip below it is not seen.
    // The response is resampled onto the band, which smooths it over two steps.
    XferFxn reference = Filled(logSweep, One);
    // The reference is low for its first 60 points, up to about 110 Hz, which puts the 0.25 dip at
    // index 30 outside its pass band. The 0.5 dip further up is eleven points wide so that its
    // middle keeps its depth when smoothed.
    for (int i = 0; i < 60; ++i)
        reference.At(i) = ecomplex(0.001, 0);
    for (int i = 95; i <= 105; ++i)
        dip.At(i) = ecomplex(0.5, 0);
    const XferFxn inBand = MinPoint(dip, &reference);
    EXPECT_NEAR(inBand.At(0).R, 0.5, 1e-3);
    EXPECT_GE(inBand.FrequencyAt(0), dip.FrequencyAt(95));
    EXPECT_LE(inBand.FrequencyAt(0), dip.FrequencyAt(105));
}

TEST(XferFxnOperations, LargerOfTwoResponses)
{
    const XferFxn a = Filled(logSweep, Wobble, 0.001);
    XferFxn b = Filled(logSweep, One, 0.002);
    b.At(5) = a.At(5);
    // Point 6 gets the same magnitude with another phase, which makes it a tie. The comparison is
    // strict, so a tie takes the second response's value.
    b.At(6) = ecomplex(0, -a.At(6).Magnitude());
    const XferFxn m = MaxXferFxn(a, b);
    EXPECT_EQ(m.t0, 0.0);
    for (int i = 0; i < m.GetNumPts(); ++i)
        EXPECT_EQ(m.At(i), a.At(i).MagnitudeSquared() > b.At(i).MagnitudeSquared() ? a.At(i) : b.At(i));
    EXPECT_EQ(m.At(6), b.At(6));

    // Responses on different sweeps are not resampled here; the result is a single zero.
    const XferFxn other = MaxXferFxn(a, Filled(SweepDef(20, 20000, 12.0), One));
    EXPECT_EQ(other.Sweep().m_SweepType, SweepDef::Single);
    EXPECT_EQ(other.At(0), ecomplex());
}

TEST(XferFxnOperations, PowerCentroidLeavesOutTheZeroHertzPoint)
{
    const SweepDef linear(0, 1000, 0, SweepDef::Linear, 100);
    XferFxn a = Filled(linear, One);
    const double centroid = PowerCentroid(a);
    EXPECT_GT(centroid, 100);
    a.At(0) = ecomplex(1e6, 0);
    // A huge value at 0 Hz must not move the centroid at all. A response without power gives 0,
    // where the plain quotient would be 0 / 0.
    EXPECT_EQ(PowerCentroid(a), centroid);
    EXPECT_EQ(PowerCentroid(XferFxn(linear)), 0.0);
}

TEST(XferFxnOperations, PowerSum)
{
    const XferFxn a = Filled(logSweep, LowPass, 0.001);
    const XferFxn b = Filled(logSweep, Wobble, 0.0005);
    const XferFxn p = PowerSumXferFxn(a, b);
    ASSERT_EQ(p.GetNumPts(), logSweep.NumPts);
    // Powers add whatever the phases and delays are: magnitudes 3 and 4 would give 5.
    for (int i = 0; i < p.GetNumPts(); ++i)
        EXPECT_NEAR(p.At(i).Magnitude(), std::sqrt(a.At(i).MagnitudeSquared() + b.At(i).MagnitudeSquared()), 1e-9);

    // Two equal responses: the phase is theirs.
    const XferFxn same = PowerSumXferFxn(a, a);
    // The remainder compares the phases modulo a full turn, so values on either side of the wrap
    // at pi still count as equal.
    for (int i = 0; i < a.GetNumPts(); i += 10)
        EXPECT_NEAR(std::remainder(Full(same, i).Phase() - Full(a, i).Phase(), 2 * M_PI), 0.0, 1e-6) << i;
}

TEST(XferFxnOperations, PartiallyCoherentSum)
{
    const XferFxn a = Filled(logSweep, LowPass, 0.001);
    const XferFxn b = Filled(logSweep, Wobble, 0.0005);
    // Width zero is the ordinary complex sum. If one operand is all zeros, the other comes back
    // exactly, delay included, at full width too.
    EXPECT_EQ(PartiallyCoherentSum(a, b, 0.0), a + b);
    const XferFxn zero(logSweep);
    EXPECT_EQ(PartiallyCoherentSum(a, zero, 1.0), a);
    EXPECT_EQ(PartiallyCoherentSum(zero, b, 1.0), b);

    const XferFxn s = PartiallyCoherentSum(a, b, 1.0 / 3);
    EXPECT_EQ(s.t0, 0.0005);
    // Two equal pure delays sum coherently at any width.
    const XferFxn delay = Filled(logSweep, One, 0.001);
    const XferFxn twice = PartiallyCoherentSum(delay, delay, 1.0);
    EXPECT_EQ(twice.t0, 0.001);
    // Coherent addition gives 1 + 1 = 2, where adding powers would give 1.414.
    for (int i = 0; i < delay.GetNumPts(); ++i) {
        EXPECT_NEAR(twice.At(i).R, 2.0, 1e-9) << i;
        EXPECT_NEAR(twice.At(i).X, 0.0, 1e-9) << i;
    }
    // Two opposite ones cancel at any width.
    XferFxn inverted = delay;
    for (ecomplex& v : inverted.m_xValue)
        v = ecomplex(-1, 0);
    const XferFxn cancelled = PartiallyCoherentSum(delay, inverted, 1.0);
    for (int i = 0; i < delay.GetNumPts(); ++i)
        EXPECT_NEAR(cancelled.At(i).Magnitude(), 0.0, 1e-9) << i;
}

TEST(XferFxnOperations, InterpolationIsGeometricInMagnitudeAndLinearInDelay)
{
    const SweepDef sweep(20, 10000, 24.0);
    XferFxn a = Filled(sweep, One, 0.001);
    XferFxn b = Filled(sweep, One, 0.003);
    for (ecomplex& v : b.m_xValue)
        v = ecomplex(4, 0);
    for (const auto& [x, magnitude, delay] : {std::tuple {0.0, 1.0, 0.001}, {0.25, std::sqrt(2.0), 0.0015},
             {0.5, 2.0, 0.002}, {0.75, std::sqrt(8.0), 0.0025}, {1.0, 4.0, 0.003}}) {
        XferFxn r;
        // At x = 0.25 the magnitude is 4^0.25 = 1.414 and the delay 0.001 + 0.25 * 0.002 = 0.0015
        // s. Blending the complex values instead would let the two delays interfere and leave
        // notches.
        InterpolateXferFxnInto(a, b, x, r);
        for (int i = 0; i < r.GetNumPts(); i += 7) {
            const ecomplex expected = ecomplex(magnitude, 0) * DelayFactor(delay, r.FrequencyAt(i));
            EXPECT_NEAR(Full(r, i).R, expected.R, 1e-9) << x << " " << i;
            EXPECT_NEAR(Full(r, i).X, expected.X, 1e-9) << x << " " << i;
        }
    }
    const XferFxn w = Filled(sweep, Wobble);
    ExpectSameResponse(InterpolateXferFxn(w, b, 0.0), w, 1e-9);
    ExpectSameResponse(InterpolateXferFxn(a, w, 1.0), w, 1e-9);
}
