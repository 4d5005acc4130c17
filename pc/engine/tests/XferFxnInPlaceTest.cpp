/*
 * Checks that the in-place forms of the XferFxn arithmetic give the same result as the binary
 * operators. Both tests build responses from Ripple, compute the expected value with the plain
 * operators, run the in-place form on a copy of the left operand and compare sweep and values. The
 * four basic operations are allowed a small rounding difference, while MultiplyAccumulate has to
 * match exactly.
 */
#include "engine/XferFxn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A response with structure on every grid step, so that a different nearest-point
// pick during resampling shows in the result.
struct Ripple : XferFxn::ResponseFunctor {
    explicit Ripple(double seed)
        : seed(seed)
    {
    }
    // At 24 points per octave and a seed of 1 the phase moves by 37 * ln 2 / 24, about 1.07
    // radians per point, so neighbouring points differ clearly. The real part stays between 0.5
    // and 2.5, so division never meets a zero. The logarithm needs f above 0, which rules out
    // sweeps that start at 0.
    ecomplex operator()(const double& f) const override
    {
        const double x = std::log(f) * 37.0 * seed;
        return ecomplex(1.5 + std::cos(x), std::sin(1.3 * x));
    }
    double seed;
};

// Pairs the two forms of one operation. The in-place form overwrites its first argument and so has
// to be given a copy.
struct Operator {
    std::string name;
    std::function<XferFxn(const XferFxn&, const XferFxn&)> plain;
    std::function<void(XferFxn&, const XferFxn&)> inPlace;
};

std::vector<Operator> Operators()
{
    // Subtraction goes through Combine, which has to be told the delay of the result: the smaller
    // of the two, so 0.001 for operands at 0.001 and 0.0025.
    return {
        { "+", [](const XferFxn& a, const XferFxn& b) { return a + b; }, [](XferFxn& a, const XferFxn& b) { a += b; } },
        { "-", [](const XferFxn& a, const XferFxn& b) { return a - b; },
            [](XferFxn& a, const XferFxn& b) { a.Combine([](const ecomplex& x, const ecomplex& y) { return x - y; }, b,
                                                   std::min(a.t0, b.t0)); } },
        { "*", [](const XferFxn& a, const XferFxn& b) { return a * b; }, [](XferFxn& a, const XferFxn& b) { a *= b; } },
        { "/", [](const XferFxn& a, const XferFxn& b) { return a / b; }, [](XferFxn& a, const XferFxn& b) { a /= b; } },
    };
}

}

// The in-place forms must land on the same common sweep as the binary operators,
// not on the left operand's own grid, even where the two grids start a rounding
// apart and nearest-point picks would flip at exact ties.
TEST(XferFxnInPlace, EqualsTheBinaryOperatorOnNestedGrids)
{
    // The finer grid is once on the left and once on the right, and the last two pairs overlap
    // only in part, so the common sweep differs from at least one operand's own.
    const std::vector<std::pair<SweepDef, SweepDef>> grids = {
        { SweepDef(22, 20000, 24.0), SweepDef(22, 20000, 12.0) },
        { SweepDef(22, 20000, 12.0), SweepDef(22, 20000, 24.0) },
        { SweepDef(16, 16000, 24.0), SweepDef(18, 20000, 12.0) },
        { SweepDef(40, 20000, 24.0), SweepDef(20, 10000, 12.0) },
    };
    for (const auto& [sa, sb] : grids) {
        const XferFxn a(Ripple(1.0), sa, 0.001, false);
        const XferFxn b(Ripple(0.7), sb, 0.0025, false);
        for (const Operator& op : Operators()) {
            SCOPED_TRACE(op.name + " on " + std::to_string(sa.m_PointsPerOctave) + "/"
                + std::to_string(sb.m_PointsPerOctave));
            const XferFxn expected = op.plain(a, b);
            XferFxn actual = a;
            op.inPlace(actual, b);
            // Values are compared by index, which means nothing unless both results have the same
            // sweep.
            ASSERT_EQ(actual.Sweep(), expected.Sweep());
            ASSERT_EQ(actual.GetNumPts(), expected.GetNumPts());
            for (int i = 0; i < expected.GetNumPts(); ++i) {
                const ecomplex e = expected.ValueAtIndex(i, true);
                const ecomplex d = actual.ValueAtIndex(i, true) - e;
                // The limit is absolute for small values and relative for large ones, so quotients
                // and products are held to the same standard.
                ASSERT_LE(d.Magnitude(), 1e-9 * (1.0 + e.Magnitude())) << "point " << i;
            }
        }
    }
}

namespace {

XferFxn Rippled(const SweepDef& sweep, double seed, double delay, bool wide = false)
{
    return XferFxn(Ripple(seed), sweep, delay, wide);
}

// Compares without tolerance. A failed ASSERT leaves only this function, so the calling test goes
// on with its next case.
void ExpectIdentical(const XferFxn& actual, const XferFxn& expected)
{
    EXPECT_EQ(actual.t0, expected.t0);
    ASSERT_EQ(actual.Sweep(), expected.Sweep());
    ASSERT_EQ(actual.m_xValue.size(), expected.m_xValue.size());
    for (std::size_t i = 0; i < expected.m_xValue.size(); ++i)
        ASSERT_EQ(actual.m_xValue[i], expected.m_xValue[i]) << "point " << i;
}

}

// The fused form must be a shortcut only: the same bits as the two operators.
TEST(XferFxnInPlace, MultiplyAccumulateIsTheProductAddedInPlace)
{
    const SweepDef log(20, 20000, 24.0);
    const SweepDef linear(100, 30000, 24.0, SweepDef::Linear, 10.0);
    XferFxn list(SweepDef(0, 0, 0, SweepDef::List));
    for (double f : { 30.0, 95.0, 400.0, 2500.0, 11000.0 })
        list.InsertPoint(ResponsePoint(f, ecomplex(f / 1000.0, 1.0)));
    struct Case {
        XferFxn acc;
        XferFxn a;
        XferFxn b;
    };
    // In order: an accumulator without data of its own, equal grids with different delays, linear
    // sweeps, a factor on a coarser and narrower grid, a constant factor with a delay, and list
    // sweeps.
    const std::vector<Case> cases = {
        { XferFxn(log), Rippled(log, 1.0, 0.0), Rippled(log, 0.6, 0.0) },
        { Rippled(log, 0.3, 0.004), Rippled(log, 1.0, 0.001), Rippled(log, 0.6, 0.002) },
        { Rippled(linear, 0.3, 0.05), Rippled(linear, 1.0, 0.0), Rippled(linear, 0.6, 0.0125) },
        { Rippled(log, 0.3, 0.001), Rippled(SweepDef(40, 10000, 12.0), 1.0, 0.002), Rippled(log, 0.6, 0.0) },
        { Rippled(log, 0.3, 0.001), Rippled(log, 1.0, 0.002), XferFxn(ecomplex(0.5, -2.0), 0.003) },
        { list, list, list },
    };
    const ecomplex scalar(0.25, -1.5);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        const Case& c = cases[k];
        XferFxn expected = c.acc;
        // The product is formed first as a temporary and then added, which is the sequence that
        // MultiplyAccumulate has to reproduce.
        expected += c.a * c.b;
        XferFxn actual = c.acc;
        actual.MultiplyAccumulate(c.a, c.b);
        ExpectIdentical(actual, expected);

        XferFxn wideA = c.a;
        // The scalar form is also tried with the wide sweep flag set on the factor, so that a
        // shortcut which ignores the flag would show.
        wideA.SetWideSweep(true);
        for (const XferFxn* a : std::vector<const XferFxn*> { &c.a, &wideA }) {
            expected = c.acc;
            // A scalar has to act like a constant response with no delay.
            expected += *a * XferFxn(scalar, 0.0);
            actual = c.acc;
            actual.MultiplyAccumulate(*a, scalar);
            ExpectIdentical(actual, expected);
        }
    }
}
