/*
 * Runs the arithmetic operators on random responses and recomputes each result point with
 * std::complex. For every pairing of sweeps, delays and operators, the operands are brought onto
 * the result's sweep, their delay factors are multiplied in, the formula is applied and the
 * result's own delay factor is divided out again. The stored values therefore have to fit the
 * delay the operator chose, which is checked first. A second test does the same for an operation
 * supplied by the caller.
 */
#include "engine/XferFxn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

// The arithmetic checked against the formulas written out here with
// std::complex: each value is op(a_i e^{-jw ta}, b_i e^{-jw tb}) / e^{-jw t}, with
// the result's delay t chosen by the operator's own rule.
namespace {

using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;
constexpr double relativeTolerance = 1e-12;

Complex Factor(double t, double f)
{
    if (t == 0.0)
        return 1.0;
    const double phase = -2.0 * pi * f * t;
    return Complex(std::cos(phase), std::sin(phase));
}

// A zero divisor gives zero, the rule the quotient of two responses follows, so that neither
// infinities nor NaNs enter the comparison.
Complex Quotient(Complex a, Complex b)
{
    return std::norm(b) == 0.0 ? Complex() : a / b;
}

// The generator is passed by reference so that successive calls go on drawing from it; a copy
// would give both operands the same values.
XferFxn Random(const SweepDef& sweep, double delay, std::mt19937& random)
{
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    XferFxn x(sweep);
    for (ecomplex& v : x.m_xValue)
        v = ecomplex(value(random), value(random));
    x.t0 = delay;
    return x;
}

// Builds irregularly spaced frequencies by inserting points in random order. The values are
// placeholders, as only the sweep is returned.
SweepDef RandomList(std::mt19937& random)
{
    std::uniform_real_distribution<double> frequency(20.0, 20000.0);
    XferFxn x(SweepDef(0, 0, 0, SweepDef::List));
    for (int i = 0; i < 150; ++i)
        x.InsertPoint(ResponsePoint(frequency(random), ecomplex()));
    return x.Sweep();
}

// The operand's values on the result's sweep; an operand on another grid is taken
// through the resampling, which has tests of its own.
std::vector<Complex> Operand(const XferFxn& x, const SweepDef& on)
{
    // A single-point response holds at all frequencies, so its one value is repeated for each
    // point of the result. An operand already on the result's sweep is read directly, without
    // resampling.
    const bool constant = x.Sweep().m_SweepType == SweepDef::Single;
    const XferFxn source = constant || x.Sweep() == on ? x : XferFxn(x, on);
    std::vector<Complex> values;
    for (int i = 0; i < on.NumPts; ++i) {
        const ecomplex& v = source.At(constant ? 0 : i);
        values.emplace_back(v.R, v.X);
    }
    return values;
}

enum class Op { Add, Subtract, Multiply, Divide, AddInPlace, MultiplyInPlace, DivideInPlace };

Complex Apply(Op op, Complex a, Complex b)
{
    switch (op) {
    case Op::Add:
    case Op::AddInPlace:
        return a + b;
    case Op::Subtract:
        return a - b;
    case Op::Multiply:
    case Op::MultiplyInPlace:
        return a * b;
    default:
        return Quotient(a, b);
    }
}

// The two additions differ: a + b takes the smaller delay, while a += b falls to the default and
// adds them. For 0.001 and 0.0035 that is 0.001 against 0.0045; the product also has 0.0045, and
// the quotient -0.0025.
double ResultDelay(Op op, double ta, double tb)
{
    switch (op) {
    case Op::Add:
    case Op::Subtract:
        return std::min(ta, tb);
    case Op::Divide:
    case Op::DivideInPlace:
        return ta - tb;
    default:
        return ta + tb;
    }
}

XferFxn Product(Op op, const XferFxn& a, const XferFxn& b)
{
    // The in-place operators work on this copy, so the operand stays intact for the comparison and
    // for the operators that follow.
    XferFxn r = a;
    switch (op) {
    case Op::Add:
        return a + b;
    case Op::Subtract:
        return a - b;
    case Op::Multiply:
        return a * b;
    case Op::Divide:
        return a / b;
    case Op::AddInPlace:
        return r += b;
    case Op::MultiplyInPlace:
        return r *= b;
    case Op::DivideInPlace:
        return r /= b;
    }
    return r;
}

void ExpectMatchesReference(Op op, const XferFxn& a, const XferFxn& b)
{
    const XferFxn r = Product(op, a, b);
    EXPECT_EQ(r.t0, ResultDelay(op, a.t0, b.t0));
    // The points are taken from the result's sweep, since the operator decides which one it is
    // when the operands differ.
    const SweepDef& s = r.Sweep();
    ASSERT_EQ(static_cast<int>(r.m_xValue.size()), s.NumPts);
    const std::vector<Complex> va = Operand(a, s);
    const std::vector<Complex> vb = Operand(b, s);
    for (int i = 0; i < s.NumPts; ++i) {
        const double f = s.FrequencyAt(i);
        const Complex x = va[static_cast<std::size_t>(i)] * Factor(a.t0, f);
        const Complex y = vb[static_cast<std::size_t>(i)] * Factor(b.t0, f);
        const Complex expected = Apply(op, x, y) / Factor(r.t0, f);
        const Complex actual(r.At(i).R, r.At(i).X);
        // The error is measured against the operands as well as the result. When x and y nearly
        // cancel, the sum is tiny but its rounding error still has the size of |x| + |y|, so a
        // bound relative to the sum alone would fail.
        const double scale = std::max({ std::abs(expected), std::abs(x) * std::abs(y), std::abs(x) + std::abs(y) });
        // The fatal check stops at the first bad point, which keeps one wrong operator from
        // printing thousands of failures.
        ASSERT_LE(std::abs(actual - expected), relativeTolerance * scale) << "point " << i << " at " << f << " Hz";
    }
}

}

TEST(XferFxnReference, ArithmeticMatchesTheFormulas)
{
    std::mt19937 random(20261217);
    const SweepDef log(20, 20000, 24.0);
    const SweepDef linear(100, 20000, 24.0, SweepDef::Linear, 100.0);
    const SweepDef list = RandomList(random);
    const SweepDef single(0, 0, 0, SweepDef::Single);
    // Has other limits and half the density of the logarithmic sweep, so pairing the two makes the
    // operator resample.
    const SweepDef coarse(31.5, 16000, 12.0);
    // Long enough for the point loops to run on several threads.
    const SweepDef fine(20, 20000, 24.0, SweepDef::Linear, 2.5);
    const std::vector<std::pair<SweepDef, SweepDef>> sweeps = {
        { log, log },
        { linear, linear },
        { list, list },
        { log, single },
        { single, linear },
        { list, single },
        { log, coarse },
        { coarse, log },
        { fine, fine },
    };
    // Equal delays, unequal ones and a delay on either side alone. At 20 kHz, 0.05 s is a thousand
    // turns, so small errors in computing the phase would show.
    const std::vector<std::pair<double, double>> delays = {
        { 0.0, 0.0 },
        { 0.002, 0.002 },
        { 0.001, 0.0035 },
        { 0.05, 0.0 },
        { 0.0, 0.05 },
    };
    const Op ops[] = { Op::Add, Op::Subtract, Op::Multiply, Op::Divide, Op::AddInPlace, Op::MultiplyInPlace,
        Op::DivideInPlace };
    // Guards the length that the comment above relies on: 19980 Hz in steps of 2.5 Hz gives about
    // 7990 points.
    ASSERT_GT(fine.NumPts, 4096);
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        for (const auto& [ta, tb] : delays) {
            const XferFxn a = Random(sweeps[k].first, ta, random);
            const XferFxn b = Random(sweeps[k].second, tb, random);
            for (Op op : ops) {
                // Failures happen inside the helper, so the trace names the sweep pair, the delays
                // and the operator by number.
                SCOPED_TRACE("sweeps " + std::to_string(k) + ", delays " + std::to_string(ta) + "/"
                    + std::to_string(tb) + ", operation " + std::to_string(static_cast<int>(op)));
                ExpectMatchesReference(op, a, b);
            }
        }
    }
}

// An operation of any other kind meets the delayed operands and leaves the
// chosen delay's factor divided out.
TEST(XferFxnReference, AnyOperationMatchesTheFormula)
{
    std::mt19937 random(7);
    const SweepDef sweep(20, 20000, 24.0);
    // Computes x times the conjugate of y. Conjugation reverses the second delay, so neither the
    // sum nor the minimum of the delays follows from the operation, and the caller has to state
    // the result's delay.
    const XferFxn::ComplexOperation conjugateProduct = [](const ecomplex& x, const ecomplex& y) {
        return ecomplex(x.R * y.R + x.X * y.X, x.X * y.R - x.R * y.X);
    };
    for (const double delay : { 0.0, 0.0007, 0.05 }) {
        const XferFxn a = Random(sweep, 0.001, random);
        const XferFxn b = Random(sweep, 0.0, random);
        // The requested delay is stored as it stands, and the values must absorb the rest: with a
        // delay of 0.05 they carry the phase that makes up the difference from the operands.
        const XferFxn r(a, conjugateProduct, b, delay);
        EXPECT_EQ(r.t0, delay);
        for (int i = 0; i < sweep.NumPts; ++i) {
            const double f = sweep.FrequencyAt(i);
            const Complex x = Complex(a.At(i).R, a.At(i).X) * Factor(a.t0, f);
            const Complex y = Complex(b.At(i).R, b.At(i).X) * Factor(b.t0, f);
            const Complex expected = x * std::conj(y) / Factor(delay, f);
            const Complex actual(r.At(i).R, r.At(i).X);
            // The magnitude of this result is |x| |y|, so no allowance for cancellation is needed.
            ASSERT_LE(std::abs(actual - expected), relativeTolerance * std::abs(x) * std::abs(y)) << "point " << i;
        }
    }
}
