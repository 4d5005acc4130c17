// The general functions of the formula language: complex parts, logarithms,
// minimum phase, delays, statistics, extreme points, mirroring and random phase.

#include "engine/FormulaEvaluator.h"

#include "engine/FormulaValues.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <random>

using namespace formula_values;

namespace {

// Used when Mirror gets no second argument; doubled there, it reflects about a rate of 48000, so
// the point at 1000 Hz reads 47000 Hz.
constexpr double defaultMirrorFrequency = 24000.0;
// A 32-bit draw shifted right by 17 lies in 0 to 32767, so the steps cover 0 to a full turn with
// both ends included.
constexpr int randomRange = 32767;
// The generator's 32 bits, cut to the 15 of the phase steps.
constexpr int randomShift = 17;

XferFxn OnePointList(const ResponsePoint& point)
{
    XferFxn r(EmptyList());
    r.InsertPoint(point);
    return r;
}

// The seed of a nonzero value: its real part truncated, kept to 32 bits.
std::uint32_t SeedOf(double real)
{
    // Casting a NaN, an infinity or a value beyond 64 bits to an integer is undefined, so these
    // all take seed 0.
    if (!std::isfinite(real) || std::fabs(real) >= 9.2e18)
        return 0;
    // Going through the signed 64-bit type keeps negative values defined: 2.9 gives 2, and -1
    // wraps to 4294967295.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(real));
}

}

void FormulaEvaluator::Abs(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = AbsXferFxn(a[0]);
}

void FormulaEvaluator::Arg(const std::vector<XferFxn>& a, XferFxn& r)
{
    // The phase comes back as a factor of magnitude 1, not as an angle: 3+4i divided by 5 gives
    // 0.6+0.8i.
    r = a[0] / AbsXferFxn(a[0]);
}

void FormulaEvaluator::Conj(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = ConjXferFxn(a[0]);
}

void FormulaEvaluator::Real(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = RealPartXferFxn(a[0]);
}

void FormulaEvaluator::Imag(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = ImagPartXferFxn(a[0]);
}

void FormulaEvaluator::Log(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = LogXferFxn(a[0]);
}

void FormulaEvaluator::Log10(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = Log10XferFxn(a[0]);
}

void FormulaEvaluator::Exp(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = ExpXferFxn(a[0]);
}

void FormulaEvaluator::Sqrt(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = PowXferFxn(a[0], 0.5);
}

void FormulaEvaluator::MinimumPhase(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = MinimumPhaseXferFxn(a[0], minimumPhaseOfMagnitude);
}

void FormulaEvaluator::MinimumPhaseOfPhase(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = MinimumPhaseXferFxn(a[0], minimumPhaseOfPhase);
}

void FormulaEvaluator::Unwrap(const std::vector<XferFxn>& a, XferFxn& r)
{
    // ExtractDelay changes the object it is called on, and the arguments are const, so it works on
    // a copy.
    XferFxn x = a[0];
    x.ExtractDelay();
    r = x;
}

void FormulaEvaluator::RemoveDelay(const std::vector<XferFxn>& a, XferFxn& r)
{
    XferFxn x = a[0];
    x.ExtractDelay();
    // Must follow ExtractDelay, so that the delay it leaves in t0 is dropped too; Unwrap makes the
    // same call but keeps t0.
    x.t0 = 0.0;
    r = x;
}

void FormulaEvaluator::Unwrap2(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = RemovePureDelay(a[0]);
}

void FormulaEvaluator::Wrap(const std::vector<XferFxn>& a, XferFxn& r)
{
    // Saved before t0 is cleared, since the delay is to move from t0 into the phase of the points
    // and must not count twice.
    const double delay = a[0].t0;
    XferFxn x = a[0];
    x.t0 = 0.0;
    // A single point has no frequency axis to carry a phase, so it is spread over the model's
    // sweep first, even for a zero delay. Without a model r is left as it came.
    if (x.GetNumPts() == 1) {
        if (!NeedModel())
            return;
        x = XferFxn(x, ModelSweep());
    }
    if (delay != 0.0) {
        for (int i = 0; i < static_cast<int>(x.m_xValue.size()); ++i) {
            // A delay of 0.001 s at 250 Hz turns the value by minus a quarter turn, which
            // multiplies it by -i.
            const double phase = -TwoPi * x.FrequencyAt(i) * delay;
            x.At(i) = x.At(i) * ecomplex(std::cos(phase), std::sin(phase));
        }
    }
    r = x;
}

void FormulaEvaluator::PowerAvg(const std::vector<XferFxn>& a, XferFxn& r)
{
    if (NeedModel())
        r = PowerAverageOverModel(a[0]);
}

void FormulaEvaluator::Norm(const std::vector<XferFxn>& a, XferFxn& r)
{
    if (NeedModel())
        r = a[0] / PowerAverageOverModel(a[0]);
}

void FormulaEvaluator::Rand(const std::vector<XferFxn>& a, XferFxn& r)
{
    XferFxn x(SweepDef::GetDefault());
    const ecomplex first = FirstValue(a[0]);
    // Only an exact complex zero takes the clock, and Preprocess turns an empty "()" into that
    // zero. Other values repeat their phases on each call; 0.5 and a purely imaginary value both
    // truncate to the fixed seed 0.
    const std::uint32_t seed = first == ecomplex() ? static_cast<std::uint32_t>(std::time(nullptr)) : SeedOf(first.R);
    std::mt19937 generator(seed);
    for (ecomplex& v : x.m_xValue) {
        const double phase = static_cast<double>(generator() >> randomShift) * TwoPi / randomRange;
        v = ecomplex(std::cos(phase), std::sin(phase));
    }
    r = x;
}

void FormulaEvaluator::MaxPt(const std::vector<XferFxn>& a, XferFxn& r)
{
    r = OnePointList(MaxPoint(a[0]));
}

void FormulaEvaluator::MinPt(const std::vector<XferFxn>& a, XferFxn& r)
{
    // The second argument is optional, and null stands for its absence.
    r = MinPoint(a[0], a.size() > 1 ? &a[1] : nullptr);
}

void FormulaEvaluator::Max(const std::vector<XferFxn>& a, XferFxn& r)
{
    XferFxn x = a[0];
    for (std::size_t k = 1; k < a.size(); ++k)
        x = MaxXferFxn(x, a[k]);
    r = x;
}

void FormulaEvaluator::Min(const std::vector<XferFxn>& a, XferFxn& r)
{
    const XferFxn one(1.0, 0.0);
    XferFxn x = a[0];
    // The smaller value has the larger reciprocal: for 2 and 4 the larger of 0.5 and 0.25 is 0.5,
    // which inverts to 2. A single argument skips the loop and passes through unchanged.
    for (std::size_t k = 1; k < a.size(); ++k)
        x = one / MaxXferFxn(one / x, one / a[k]);
    r = x;
}

void FormulaEvaluator::Avg(const std::vector<XferFxn>& a, XferFxn& r)
{
    XferFxn x = a[0];
    for (std::size_t k = 1; k < a.size(); ++k)
        x += a[k];
    // The divisor is the number of arguments: 1, 2 and 6 sum to 9 and give 3.
    x /= XferFxn(static_cast<double>(a.size()), 0.0);
    r = x;
}

void FormulaEvaluator::CAvg(const std::vector<XferFxn>& a, XferFxn& r)
{
    XferFxn x = a[0];
    for (std::size_t k = 1; k < a.size(); ++k) {
        // Here n counts the arguments taken in so far, this one included. The running result keeps
        // (n - 1) / n of the weight, so a third argument enters with 1/3 against 2/3 and all three
        // end up equal.
        const double n = static_cast<double>(k + 1);
        x = InterpolateXferFxn(a[k], x, (n - 1.0) / n);
    }
    r = x;
}

void FormulaEvaluator::Mirror(const std::vector<XferFxn>& a, XferFxn& r)
{
    const double half = a.size() > 1 ? 0.5 * FirstValue(a[1]).Magnitude() : defaultMirrorFrequency;
    const double rate = 2.0 * half;
    XferFxn x(a[0].Sweep());
    // The points stay on the argument's own sweep and only the frequency read changes. The
    // absolute value folds points above the rate back: with a rate of 48000, 50000 Hz reads 2000
    // Hz.
    for (int i = 0; i < static_cast<int>(x.m_xValue.size()); ++i)
        x.At(i) = a[0].ValueAt(std::fabs(rate - x.FrequencyAt(i)), false);
    r = x;
}
