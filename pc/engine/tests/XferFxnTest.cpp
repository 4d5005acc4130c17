/*
 * Exercises the response type itself: arithmetic and its delays, values between points,
 * resampling, smoothing, filter coefficients, equality and the choice of the result's sweep.
 * Responses are mostly sampled from two small functors, one varying with frequency and one
 * constant, so that expected values can be worked out by hand. The constant one shows whether
 * resampling or smoothing alters a level. Other cases overwrite the point count or use limits that
 * are not numbers, to check that lookups and loops still end with a bounded result.
 */
#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Both magnitude and phase change with frequency, and the imaginary part of 1 keeps the value away
// from zero: 1 + j at 1 kHz.
struct Ramp : XferFxn::ResponseFunctor {
    ecomplex operator()(const double& f) const override { return ecomplex(f / 1000.0, 1.0); }
};

struct Constant : XferFxn::ResponseFunctor {
    explicit Constant(ecomplex v)
        : value(v)
    {
    }
    ecomplex operator()(const double&) const override { return value; }
    ecomplex value;
};

void ExpectNear(const ecomplex& a, const ecomplex& b, double tolerance)
{
    EXPECT_NEAR(a.R, b.R, tolerance);
    EXPECT_NEAR(a.X, b.X, tolerance);
}

// 150 Hz lies exactly halfway between the two points, so the interpolation tests can use a weight
// of one half.
XferFxn TwoPoints(ecomplex lo, ecomplex hi)
{
    XferFxn x(SweepDef(0, 0, 0, SweepDef::List));
    x.InsertPoint(ResponsePoint(100.0, lo));
    x.InsertPoint(ResponsePoint(200.0, hi));
    return x;
}

}

TEST(XferFxn, ProductAddsDelaysAndRepresentsTheProduct)
{
    const SweepDef sweep;
    const XferFxn a(Ramp(), sweep, 0.001, false);
    const XferFxn b(Constant(ecomplex(0.5, -0.25)), sweep, 0.002, false);
    const XferFxn p = a * b;
    EXPECT_DOUBLE_EQ(p.t0, 0.003);
    ASSERT_EQ(p.GetNumPts(), sweep.NumPts);
    // The stored values multiply without any delay factor, because the summed delay already
    // accounts for both.
    for (int i = 0; i < p.GetNumPts(); ++i)
        ExpectNear(p.At(i), a.At(i) * b.At(i), 1e-12);
    // This holds between grid points too: geometric magnitudes and linear phases interpolate to
    // the same product before or after multiplying.
    for (double f : {100.0, 1234.5, 8000.0})
        ExpectNear(p.ValueAt(f, true), a.ValueAt(f, true) * b.ValueAt(f, true), 1e-9);

    const XferFxn q = a / b;
    EXPECT_DOUBLE_EQ(q.t0, -0.001);
}

TEST(XferFxn, SumsAndDelays)
{
    // Two constants with different delays are summed on the default sweep.
    const XferFxn sum = XferFxn(1.0, 0.0) + XferFxn(1.0, 0.001);
    // The sum of two constants is not constant once their delays differ: at 500 Hz, 1 ms is half a
    // turn and the two cancel. One point can't hold that, so a full sweep is needed.
    EXPECT_EQ(sum.Sweep(), SweepDef::GetDefault());
    EXPECT_EQ(sum.t0, 0.0);
    for (int i = 0; i < sum.GetNumPts(); i += 37) {
        const double f = sum.FrequencyAt(i);
        ExpectNear(sum.At(i), ecomplex(1, 0) + DelayFactor(0.001, f), 1e-12);
    }

    const SweepDef sweep;
    const XferFxn zero(sweep);
    const XferFxn delayed(Ramp(), sweep, 0.002, false);
    // A response of zeros does not count when the smaller delay is chosen; otherwise its t0 of 0
    // would win over 0.002. The order of the operands makes no difference.
    EXPECT_EQ((zero + delayed).t0, 0.002);
    EXPECT_EQ((delayed + zero).t0, 0.002);
    EXPECT_EQ((zero + zero).t0, 0.0);

    const XferFxn early(Ramp(), sweep, 0.001, false);
    XferFxn inPlace = early;
    inPlace += delayed;
    // In place the delays add to 0.003, while the plain sum keeps the smaller, 0.001. The stored
    // values differ accordingly, so the two are compared with their delays included.
    EXPECT_DOUBLE_EQ(inPlace.t0, 0.003);
    const XferFxn plain = early + delayed;
    EXPECT_DOUBLE_EQ(plain.t0, 0.001);
    for (int i = 0; i < sweep.NumPts; ++i)
        ExpectNear(inPlace.ValueAtIndex(i, true), plain.ValueAtIndex(i, true), 1e-9);
    EXPECT_DOUBLE_EQ((early - delayed).t0, 0.001);
}

TEST(XferFxn, QuotientByZeroValuesIsZero)
{
    const SweepDef sweep;
    const XferFxn a(Ramp(), sweep, 0.0, false);
    const XferFxn q = a / XferFxn(sweep);
    for (int i = 0; i < q.GetNumPts(); ++i)
        EXPECT_EQ(q.At(i), ecomplex());
}

TEST(XferFxn, Interpolation)
{
    // Geometric in magnitude, linear in phase, and a phase step of exactly pi is
    // not unwrapped.
    ExpectNear(TwoPoints(ecomplex(1, 0), ecomplex(100, 0)).ValueAt(150.0, false), ecomplex(10, 0), 1e-12);
    // Halfway through a step of +pi the phase is pi/2, which gives j. Taking the step as -pi would
    // give -j.
    ExpectNear(TwoPoints(ecomplex(1, 0), ecomplex(-1, 0)).ValueAt(150.0, false), ecomplex(0, 1), 1e-12);
    // A zero magnitude switches to linear interpolation.
    ExpectNear(TwoPoints(ecomplex(0, 0), ecomplex(4, 2)).ValueAt(150.0, false), ecomplex(2, 1), 1e-12);

    const SweepDef sweep;
    const XferFxn a(Ramp(), sweep, 0.0, false);
    // At 0 Hz the result is zero, not the j that the functor would give there.
    EXPECT_EQ(a.ValueAt(0.0, false), ecomplex());
    const double f = sweep.FrequencyAt(40);
    // A frequency within a billionth of a grid point returns the stored value exactly, without
    // interpolation.
    EXPECT_EQ(a.ValueAt(f * (1 + 1e-9), false), a.At(40));
    // Valid indices run from 0 to NumPts - 1; one step beyond either end gives zero.
    EXPECT_EQ(a.ValueAtIndex(-1, false), ecomplex());
    EXPECT_EQ(a.ValueAtIndex(sweep.NumPts, false), ecomplex());
    EXPECT_EQ(XferFxn(ecomplex(2, 3), 0.0).ValueAt(12345.0, false), ecomplex(2, 3));
}

TEST(XferFxn, SweepsWithoutPointsHaveNoValue)
{
    for (const int count : {0, -1, std::numeric_limits<int>::min()}) {
        XferFxn x(Constant(ecomplex(1, 0)), SweepDef(100, 1000, 3.0), 0.0, false);
        // The values stay in place and only the count is overwritten. The smallest int is included
        // because subtracting 1 from it would overflow.
        x.m_Sweep.NumPts = count;
        EXPECT_EQ(x.ValueAt(150.0, false), ecomplex()) << count;
    }
}

TEST(XferFxn, ResamplingAListOntoAGridInterpolates)
{
    XferFxn list(SweepDef(0, 0, 0, SweepDef::List));
    // The list reaches beyond the grid at both ends, from 10 Hz to 30 kHz, so each grid point has
    // a neighbour on either side to interpolate from.
    for (double f : {10.0, 100.0, 1000.0, 10000.0, 30000.0})
        list.InsertPoint(ResponsePoint(f, f / 10.0, 0.0));
    const SweepDef grid(100, 10000, 3.0);
    const XferFxn r(list, grid);
    ASSERT_EQ(r.GetNumPts(), grid.NumPts);
    for (int i = 0; i < r.GetNumPts(); ++i)
        ExpectNear(r.At(i), list.ValueAt(grid.FrequencyAt(i), false), 1e-9);
}

TEST(XferFxn, ResamplingAGridSmoothsAndKeepsAFlatResponse)
{
    const XferFxn fine(Constant(ecomplex(0.5, 0.5)), SweepDef(20, 20000, 48.0), 0.0, false);
    const SweepDef coarse(20, 20000, 6.0);
    // Going from 48 to 6 points per octave leaves eight fine steps for each coarse one. The flat
    // value must hold at the ends of the sweep as well.
    const XferFxn r(fine, coarse);
    ASSERT_EQ(r.GetNumPts(), coarse.NumPts);
    for (int i = 0; i < r.GetNumPts(); ++i)
        ExpectNear(r.At(i), ecomplex(0.5, 0.5), 1e-9);
}

TEST(XferFxn, ResamplingEndsForSweepsThatAreNotNumbers)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const SweepDef prediction(20, 20000, 24.0);
    const struct {
        const char* name;
        SweepDef sweep;
    } cases[] = {
        {"start", SweepDef(nan, 1000, 3.0)},
        {"stop", SweepDef(100, nan, 3.0)},
        {"points per octave", SweepDef(100, 1000, nan)},
        {"infinite stop", SweepDef(100, inf, 3.0)},
        {"spacing", SweepDef(100, 1000, 0.0, SweepDef::Linear, nan)},
    };
    for (const auto& c : cases) {
        XferFxn odd(c.sweep);
        // The count and the values are forced to four points, whatever the constructor made of the
        // limits, so that there is data to work on. Comparisons with NaN are false, so a loop that
        // waits for a frequency to pass a limit might never stop.
        odd.m_Sweep.NumPts = 4;
        odd.m_xValue.assign(4, ecomplex(1.0, 0.5));
        const XferFxn onto(odd, prediction);
        EXPECT_EQ(onto.GetNumPts(), prediction.NumPts) << c.name;
        EXPECT_EQ(onto.m_xValue.size(), static_cast<std::size_t>(prediction.NumPts)) << c.name;
        // In the other direction the odd sweep is the target. How many points come out is left
        // open, but there must be no more than it claims to have.
        const XferFxn from(XferFxn(Constant(ecomplex(1, 0)), prediction, 0.0, false), odd.m_Sweep);
        EXPECT_LE(from.m_xValue.size(), static_cast<std::size_t>(std::max(odd.GetNumPts(), 0))) << c.name;
        const XferFxn smoothed = SmoothXferFxn(odd, CSmoothDef(1.0 / 3, 2, 6, 0, 0.0, true));
        EXPECT_LE(smoothed.m_xValue.size(), 4u) << c.name;
    }
}

TEST(XferFxn, SmoothingAConstantResponseLeavesIt)
{
    const XferFxn flat(Constant(ecomplex(2, 0)), SweepDef(), 0.0, false);
    for (int type : {0, 1, 2, 3}) {
        for (int linLog : {0, 1, 2}) {
            // For each window type and each frequency scaling the weights have to sum to one, or
            // the level of 2 would shift.
            const XferFxn s = SmoothXferFxn(flat, CSmoothDef(1.0 / 3, type, 1, linLog, 100.0, false));
            for (int i = 0; i < s.GetNumPts(); i += 11)
                ExpectNear(s.At(i), ecomplex(2, 0), 1e-9);
        }
    }
}

TEST(XferFxn, FilterCoefficients)
{
    const double b[] = {1.0};
    double a[] = {5.0};
    XferFxn x;
    x.SetFromFilterCoefficients(b, 0, a, 0, SweepDef());
    // The call writes to the denominator array: its leading coefficient becomes 1 whatever was
    // passed. The response is therefore 1 and not 1 / 5, and callers must expect their array to
    // change.
    EXPECT_EQ(a[0], 1.0);
    for (int i = 0; i < x.GetNumPts(); ++i)
        EXPECT_EQ(x.At(i), ecomplex(1, 0));

    // A one-sample delay at 12 kHz is a quarter turn.
    const double delay[] = {0.0, 1.0};
    double none[] = {1.0};
    // Start and stop are both 12 kHz, which makes a one-point sweep. One sample being a quarter
    // turn there implies a rate of 48 kHz, and the phase of -pi/2 gives -j.
    x.SetFromFilterCoefficients(delay, 1, none, 0, SweepDef(12000, 12000, 0, SweepDef::Linear, 1));
    ExpectNear(x.At(0), ecomplex(0, -1), 1e-12);
}

TEST(XferFxn, Equality)
{
    const SweepDef sweep;
    const XferFxn a(Ramp(), sweep, 0.0, false);
    XferFxn b = a;
    EXPECT_EQ(a, b);
    // Equality has no tolerance: a change of 1e-12 in one value is enough. The copy is then
    // restored so that the delay is the only difference in the next check.
    b.At(3).R += 1e-12;
    EXPECT_NE(a, b);
    b = a;
    b.t0 = 1e-9;
    EXPECT_NE(a, b);
    const XferFxn ones(Constant(ecomplex(1, 0)), sweep, 0.0, false);
    // A full sweep whose values all equal the constant counts as equal to the one-point response,
    // in either order.
    EXPECT_EQ(ones, XferFxn(1.0, 0.0));
    EXPECT_EQ(XferFxn(1.0, 0.0), ones);
    EXPECT_NE(a, XferFxn(1.0, 0.0));
}

TEST(XferFxn, WideSweepFlagChoosesTheUnionOfRanges)
{
    const XferFxn low(Constant(ecomplex(1, 0)), SweepDef(20, 2000, 24.0), 0.0, false);
    const XferFxn high(Constant(ecomplex(1, 0)), SweepDef(200, 20000, 24.0), 0.0, false);
    const XferFxn narrow = low * high;
    // By default the result covers the overlap of the operands, 200 to 2000 Hz. The tolerances
    // allow for grid points that don't fall exactly on the limits.
    EXPECT_NEAR(narrow.Sweep().m_StartF, 200.0, 10.0);
    EXPECT_NEAR(narrow.Sweep().m_StopF, 2000.0, 100.0);
    XferFxn wideLow = low;
    // Setting the flag on one operand is enough to get the union, 20 Hz to 20 kHz, and the result
    // carries the flag on.
    wideLow.SetWideSweep(true);
    const XferFxn wide = wideLow * high;
    EXPECT_TRUE(wide.IsWideSweep());
    EXPECT_NEAR(wide.Sweep().m_StartF, 20.0, 1.0);
    EXPECT_NEAR(wide.Sweep().m_StopF, 20000.0, 500.0);
}
