/*
 * Checks SmoothXferFxn on logarithmic, linear and list sweeps, together with BandValue and the
 * point counts of SweepDef that smoothing depends on. Definitions that ask for no smoothing or
 * cannot be used must return the input bit for bit, so many tests compare whole responses for
 * equality. One test recomputes the filter independently, and the last one compares runs on one
 * and on four threads. In the definitions the first argument is the width in octaves and the
 * second the smoothing type.
 */
#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <vector>

namespace {

// Real values 1, 2, 1, 2 and so on. Neighbours differ as much as possible, so a response that
// compares equal afterwards was not smoothed, and a smoothed one tends to the mean of 1.5.
XferFxn Alternating(const SweepDef& sweep)
{
    XferFxn x(sweep);
    for (int i = 0; i < x.GetNumPts(); ++i)
        x.At(i) = ecomplex(i % 2 ? 2.0 : 1.0, 0.0);
    return x;
}

}

TEST(Smoothing, TrackingTheDelayKeepsTheMagnitudeOfADelayedResponse)
{
    XferFxn delayed(SweepDef(20, 20000, 24.0));
    for (ecomplex& v : delayed.m_xValue)
        v = ecomplex(1, 0);
    // With tracking, the delay stays in t0 and the flat values are smoothed as they are. Without
    // it, the delay goes into the phase of the values and t0 becomes 0; the turning phase then
    // averages out.
    delayed.t0 = 0.05;
    const XferFxn kept = SmoothXferFxn(delayed, CSmoothDef(1.0, 1, 1, 0, 100.0, true));
    const XferFxn smeared = SmoothXferFxn(delayed, CSmoothDef(1.0, 1, 1, 0, 100.0, false));
    // Twenty points below the end, to keep clear of its edge. Near 11 kHz the points are about 330
    // Hz apart, so a delay of 0.05 s turns the phase some 16 times between neighbours.
    const int top = delayed.GetNumPts() - 20;
    EXPECT_NEAR(kept.At(top).Magnitude(), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(kept.t0, 0.05);
    EXPECT_LT(smeared.At(top).Magnitude(), 0.5);
    EXPECT_EQ(smeared.t0, 0.0);
}

TEST(Smoothing, WidthAndTypeRules)
{
    const SweepDef sweep(20, 20000, 24.0);
    const XferFxn x = Alternating(sweep);
    EXPECT_EQ(SmoothXferFxn(x, CSmoothDef(0.0, 1, 1, 0, 0.0, true)), x);
    // Type 3 is treated as type 2, and window shapes 1 and 9 give the same result.
    EXPECT_EQ(SmoothXferFxn(x, CSmoothDef(1.0 / 3, 3, 1, 0, 0.0, false)),
        SmoothXferFxn(x, CSmoothDef(1.0 / 3, 2, 9, 0, 0.0, false)));
    // A fourth argument of 2 switches smoothing off, although the width is a third of an octave.
    const XferFxn unsmoothed = SmoothXferFxn(x, CSmoothDef(1.0 / 3, 1, 1, 2, 100.0, true));
    EXPECT_EQ(unsmoothed, x);
    // Smoothing evens the alternation out towards its mean in the middle.
    const XferFxn s = SmoothXferFxn(x, CSmoothDef(1.0, 1, 1, 0, 100.0, true));
    // Point 120 lies near the middle of about 240 points, far from both ends.
    EXPECT_NEAR(s.At(120).R, 1.5, 0.05);
}

TEST(Smoothing, AZeroHertzFirstPointKeepsItsValueInOctaveSmoothing)
{
    XferFxn x = Alternating(SweepDef(0, 1000, 0, SweepDef::Linear, 10));
    // Zero hertz has no place on an octave scale. The 7 differs from its neighbours' 1 and 2, so
    // any mixing with them would show.
    x.At(0) = ecomplex(7, 0);
    const XferFxn s = SmoothXferFxn(x, CSmoothDef(1.0 / 3, 1, 1, 0, 100.0, true));
    EXPECT_EQ(s.At(0), ecomplex(7, 0));
    EXPECT_NE(s.At(50), x.At(50));
}

TEST(Smoothing, EquallySpacedListFromZeroIsRegriddedLinearly)
{
    XferFxn list(SweepDef(0, 0, 0, SweepDef::List));
    for (int i = 0; i <= 100; ++i)
        list.InsertPoint(ResponsePoint(i * 200.0, 1.0, 0.0));
    const XferFxn s = SmoothXferFxn(list, CSmoothDef(1.0 / 3));
    // The list of 101 points in steps of 200 Hz comes back on a linear sweep with that spacing, no
    // longer as a list.
    EXPECT_EQ(s.Sweep().m_SweepType, SweepDef::Linear);
    EXPECT_EQ(s.Sweep().m_LinSpc, 200.0);
    for (int i = 0; i < s.GetNumPts(); i += 10)
        EXPECT_NEAR(s.At(i).R, 1.0, 1e-9);
}

TEST(Smoothing, DegenerateListsStayAsTheyAre)
{
    // No points, one point, and a pair starting at 0 Hz. The first entry spells out its type
    // because the loop cannot deduce one from bare braces.
    for (std::initializer_list<double> frequencies : {std::initializer_list<double>{}, {100.0}, {0.0, 100.0}}) {
        XferFxn list(SweepDef(0, 0, 0, SweepDef::List));
        for (double f : frequencies)
            list.InsertPoint(ResponsePoint(f, 1.0, 0.0));
        const XferFxn s = SmoothXferFxn(list, CSmoothDef(1.0 / 3));
        EXPECT_EQ(s.GetNumPts(), list.GetNumPts());
    }
}

// Close list points from a model file would ask for a grid of millions of points
// (here about 7 and 20 million); such a list is smoothed on its own points.
TEST(Smoothing, ListsWhoseGridWouldBeHugeStayAsTheyAre)
{
    for (std::initializer_list<double> frequencies : {std::initializer_list<double>{1000.0, 1000.001},
             {0.001, 0.002, 0.003, 0.004}}) {
        XferFxn list(SweepDef(0, 0, 0, SweepDef::List));
        for (double f : frequencies)
            list.InsertPoint(ResponsePoint(f, 1.0, 0.0));
        const XferFxn s = SmoothXferFxn(list, CSmoothDef(1.0 / 3));
        // An unchanged sweep shows that no grid was put in place of the list.
        EXPECT_EQ(s.Sweep(), list.Sweep());
        EXPECT_EQ(s.m_xValue.size(), list.m_xValue.size());
    }
}

TEST(Smoothing, BandValue)
{
    XferFxn flat(SweepDef(20, 20000, 24.0));
    for (ecomplex& v : flat.m_xValue)
        v = ecomplex(0, 2);
    const ecomplex power = flat.BandValue(1000, CSmoothDef(1.0, 0, 1, 0, 100, false), false);
    EXPECT_NEAR(power.R, 0.0, 1e-12);
    EXPECT_NEAR(power.X, 2.0, 1e-12);
    const ecomplex mean = flat.BandValue(1000, CSmoothDef(1.0, 1, 1, 1, 300, false), false);
    EXPECT_NEAR(mean.X, 2.0, 1e-12);
    // With a width of zero the stored 0+2i comes back as its magnitude, the real number 2.
    EXPECT_EQ(flat.BandValue(1000, CSmoothDef(0.0, 1, 1, 0, 300, false), false), ecomplex(2, 0));
    // An unknown type gives zero.
    EXPECT_EQ(flat.BandValue(1000, CSmoothDef(1.0, 5, 1, 0, 300, false), false), ecomplex());
}

TEST(Smoothing, ZeroSpacingAndZeroStartGiveNoPointsInsteadOfUndefinedCounts)
{
    // A spacing of zero, or a logarithmic sweep from 0 Hz, would make the count infinite, and
    // converting that to an integer is undefined.
    EXPECT_EQ(SweepDef(0, 100, 0, SweepDef::Linear, 0.0).NumPts, 0);
    EXPECT_EQ(SweepDef(0, 100, 24.0).NumPts, 0);
    EXPECT_EQ(SweepDef(0, 100, 24.0).SnapFrequency(0.0), 0.0);
    const SweepDef list = [] {
        SweepDef s(0, 0, 0, SweepDef::List);
        s.InsertFrequency(0.0);
        return s;
    }();
    EXPECT_EQ(list.NominalFrequencyAt(0), 0.0);
}

TEST(Smoothing, ThirdOctaveOnTwentyFourPointsPerOctaveIsTheTwoSectionsForwardAndBack)
{
    const SweepDef sweep(20, 20000, 24.0);
    // The engine's octave is 10^0.3; the width is in true octaves.
    const double n = (1.0 / 3) * std::log(2.0) / std::log(std::pow(10.0, 0.3 / 24));
    const double e = std::exp(-2 * M_PI / n);
    EXPECT_NEAR(n, 8.0275, 5e-5);
    EXPECT_NEAR(e, 0.45717, 5e-6);

    const int points = sweep.NumPts;
    std::vector<double> x(static_cast<std::size_t>(points));
    x[120] = 1.0;
    // The copy gives w its first value; the loop overwrites the others.
    std::vector<double> w = x;
    double y = x[0];
    // Here y is the output of the first section and feeds the second, whose output is w. Both
    // start from the first value, so a constant passes unchanged. At the impulse y is 1 - e =
    // 0.54283 and w is its square, 0.29466.
    for (int i = 1; i < points; ++i) {
        y = (1 - e) * x[static_cast<std::size_t>(i)] + e * y;
        w[static_cast<std::size_t>(i)] = (1 - e) * y + e * w[static_cast<std::size_t>(i - 1)];
    }
    // The same two sections run backwards over w, starting from its last value, which cancels the
    // shift of the forward pass.
    std::vector<double> t = w;
    y = w.back();
    for (int i = points - 2; i >= 0; --i) {
        y = (1 - e) * w[static_cast<std::size_t>(i)] + e * y;
        t[static_cast<std::size_t>(i)] = (1 - e) * y + e * t[static_cast<std::size_t>(i + 1)];
    }

    XferFxn impulse(sweep);
    impulse.At(120) = ecomplex(1, 0);
    const XferFxn s = SmoothXferFxn(impulse, CSmoothDef(1.0 / 3, 1, 6, 0, 100.0, true));
    for (int i = 0; i < points; ++i) {
        EXPECT_NEAR(s.At(i).R, t[static_cast<std::size_t>(i)], 1e-12) << i;
        EXPECT_EQ(s.At(i).X, 0.0);
    }
}

TEST(Smoothing, AConstantStaysConstantAtAnyWidth)
{
    XferFxn constant(SweepDef(20, 20000, 24.0));
    for (ecomplex& v : constant.m_xValue)
        v = ecomplex(0.5, -0.25);
    // The widths run from none to far more than the whole sweep. The negative imaginary part shows
    // that each type keeps the sign.
    for (double width : {0.0, 1.0 / 24, 1.0 / 3, 1.0, 10.0, 1000.0}) {
        for (int type : {0, 1, 2}) {
            const XferFxn s = SmoothXferFxn(constant, CSmoothDef(width, type, 6, 0, 100.0, true));
            for (int i = 0; i < s.GetNumPts(); ++i) {
                EXPECT_NEAR(s.At(i).R, 0.5, 1e-12) << width << " " << type << " " << i;
                EXPECT_NEAR(s.At(i).X, -0.25, 1e-12) << width << " " << type << " " << i;
            }
        }
    }
}

TEST(Smoothing, ResponsesWithoutPointsComeBackUnchanged)
{
    // Two ways to have no points: an empty list and a logarithmic sweep from 0 Hz.
    for (const SweepDef& sweep : {SweepDef(0, 0, 0, SweepDef::List), SweepDef(0, 100, 24.0)}) {
        const XferFxn empty(sweep);
        ASSERT_EQ(empty.m_xValue.size(), 0u);
        EXPECT_EQ(SmoothXferFxn(empty, CSmoothDef(1.0 / 3)), empty);
    }
}

// A negative width makes the recursion diverge, a width that is not finite means
// nothing: such a definition from a model file leaves the values as they are.
TEST(Smoothing, UnusableWidthsLeaveTheValuesUnsmoothed)
{
    const XferFxn x = Alternating(SweepDef(20, 20000, 24.0));
    const XferFxn linear = Alternating(SweepDef(0, 20000, 0, SweepDef::Linear, 100));
    // NAN and INFINITY are float constants; the casts give all entries of the list one type.
    for (double width : {-1.0 / 3, -100.0, double(NAN), double(INFINITY), -double(INFINITY)}) {
        EXPECT_EQ(SmoothXferFxn(x, CSmoothDef(width, 1, 6, 0, 100.0, true)), x) << width;
        // On the linear sweep the unusable number is the frequency width, which applies because
        // the fourth argument is 1; the octave width stays valid.
        EXPECT_EQ(SmoothXferFxn(linear, CSmoothDef(1.0 / 3, 1, 6, 1, width, true)), linear) << width;
    }
}

TEST(Smoothing, NonFiniteValuesDoNotStopIt)
{
    XferFxn x = Alternating(SweepDef(20, 20000, 24.0));
    x.At(0) = ecomplex(INFINITY, 0);
    x.At(50) = ecomplex(NAN, NAN);
    for (int type : {0, 1, 2}) {
        // Only the point count is checked, since a NaN spreads through the recursion and does not
        // equal itself.
        const XferFxn s = SmoothXferFxn(x, CSmoothDef(1.0 / 3, type, 6, 0, 100.0, true));
        EXPECT_EQ(s.GetNumPts(), x.GetNumPts());
    }
    // Only the first value is replaced; a single infinite one smooths like 0.
    XferFxn first = Alternating(SweepDef(20, 20000, 24.0));
    XferFxn zeroed = first;
    first.At(0) = ecomplex(INFINITY, 0);
    zeroed.At(0) = ecomplex();
    EXPECT_EQ(SmoothXferFxn(first, CSmoothDef(1.0 / 3, 1, 6, 0, 100.0, true)),
        SmoothXferFxn(zeroed, CSmoothDef(1.0 / 3, 1, 6, 0, 100.0, true)));
}

TEST(Smoothing, PointLoopsGiveTheSameBitsOnOneOrFourThreads)
{
    // Long enough for the point loops to run in parallel.
    XferFxn log(SweepDef(20, 20000, 600.0));
    XferFxn list(SweepDef(0, 0, 0, SweepDef::List));
    // About 6000 points are expected, 600 for each of ten octaves. Should a change make the sweep
    // shorter, this stops the test instead of letting it compare serial loops.
    ASSERT_GT(log.GetNumPts(), 4096);
    for (int i = 0; i < log.GetNumPts(); ++i) {
        log.At(i) = ecomplex(1 + 0.5 * std::sin(0.01 * i), 0.3 * std::cos(0.02 * i));
        // Even steps of 2 Hz from zero, so that the list takes the path through the linear grid.
        list.InsertPoint(ResponsePoint(2.0 * i, log.At(i)));
    }
    log.t0 = 0.001;
    ASSERT_GT(SmoothXferFxn(list, CSmoothDef(1.0 / 3)).GetNumPts(), 4096);
    const auto run = [&](int threads) {
        omp_set_num_threads(threads);
        std::vector<XferFxn> results;
        // Without tracking, the delay set above is worked into the values, so that step is
        // compared too.
        for (int type : {0, 1, 2})
            results.push_back(SmoothXferFxn(log, CSmoothDef(1.0 / 3, type, 6, 0, 100.0, false)));
        results.push_back(SmoothXferFxn(list, CSmoothDef(1.0 / 3)));
        return results;
    };
    // The thread count outlives the test, so it is put back for those that follow.
    const int before = omp_get_max_threads();
    const std::vector<XferFxn> one = run(1);
    const std::vector<XferFxn> four = run(4);
    omp_set_num_threads(before);
    ASSERT_EQ(one.size(), four.size());
    for (std::size_t k = 0; k < one.size(); ++k)
        EXPECT_EQ(one[k], four[k]) << k;
}
