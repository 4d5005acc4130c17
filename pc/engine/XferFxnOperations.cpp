/*
 * Provides the point-wise, logarithmic, exponential and power forms of whole responses. A response
 * is its stored values times the factor of its delay t0, so each operation either folds the delay
 * into the values and clears it, or carries it along by its own rule. Real powers pass through the
 * log form: LogXferFxn unwraps the phase, the result is scaled, and ExpXferFxn turns it back and
 * recovers a delay from the phase trend.
 */
#include "engine/XferFxnOperations.h"

#include "engine/OperationHelpers.h"
#include "engine/PhaseUnwrap.h"

#include <algorithm>
#include <cmath>

namespace {

// A finite value in place of minus infinity, so that sums and moderate scaling of a log form stay
// finite; its exponential is exactly 0.
constexpr double logOfZero = -1.7976931348623157e298;
constexpr double log10OfE = 0.4342944819032518;

// The second operand is unused; it is there to match the two-operand form that the combining
// XferFxn constructor takes.
ecomplex Exponential(const ecomplex& z, const ecomplex&)
{
    const double m = std::exp(z.R);
    return ecomplex(m * std::cos(z.X), m * std::sin(z.X));
}

ecomplex ComplexPower(const ecomplex& z, const ecomplex& w)
{
    return Pow(z, w);
}

bool IsConstant(const XferFxn& a)
{
    return a.Sweep().m_SweepType == SweepDef::Single;
}

// A copy holding a value for every point of its sweep, each replaced by op(value, f).
template <class Op>
XferFxn PointWise(const XferFxn& a, Op op)
{
    // The copy brings t0 along, so an operation that alters or absorbs the delay has to set it
    // afterwards.
    XferFxn r = a;
    r.Resize(std::max(a.GetNumPts(), 0));
    ForEachPoint(static_cast<int>(r.m_xValue.size()), [&](int i) { r.At(i) = op(r.At(i), r.FrequencyAt(i)); });
    return r;
}

}

double ToDecibels(double x)
{
    // 0 gives minus infinity and a negative value NaN; PassbandLevel has to cope with the former
    // for points without signal.
    return 20.0 * std::log10(x);
}

double FromDecibels(double x)
{
    return std::pow(10.0, x / 20.0);
}

ecomplex DelayFactor(double t, double f)
{
    // For t = 0.001 s and f = 250 Hz the phase is -pi / 2, a factor of about -j. The early return
    // keeps undelayed values exact, free of rounding.
    if (t == 0.0)
        return ecomplex(1.0, 0.0);
    const double phase = -2 * M_PI * f * t;
    return ecomplex(std::cos(phase), std::sin(phase));
}

XferFxn AbsXferFxn(const XferFxn& a)
{
    XferFxn r = PointWise(a, [](const ecomplex& v, double) { return ecomplex(v.Magnitude(), 0.0); });
    r.t0 = 0.0;
    return r;
}

XferFxn BakeDelay(const XferFxn& a)
{
    const double delay = a.t0;
    XferFxn r = PointWise(a, [delay](const ecomplex& v, double f) { return v * DelayFactor(delay, f); });
    // The values now contain the delay; leaving t0 set would apply it twice.
    r.t0 = 0.0;
    return r;
}

XferFxn RealPartXferFxn(const XferFxn& a)
{
    // The delay turns real into imaginary parts and back, so it must be in the values before
    // either part is dropped.
    return PointWise(BakeDelay(a), [](const ecomplex& v, double) { return ecomplex(v.R, 0.0); });
}

XferFxn ImagPartXferFxn(const XferFxn& a)
{
    return PointWise(BakeDelay(a), [](const ecomplex& v, double) { return ecomplex(0.0, v.X); });
}

XferFxn ConjXferFxn(const XferFxn& a)
{
    XferFxn r = PointWise(a, [](const ecomplex& v, double) { return ecomplex(v.R, -v.X); });
    // Conjugating exp(-j 2 pi f t) flips the sign of its exponent, which is the factor of the
    // delay -t.
    r.t0 = -a.t0;
    return r;
}

bool IsZero(const XferFxn& a)
{
    const int n = StoredPoints(a);
    // A finite delay factor has magnitude 1, so only the stored values decide.
    const bool applyDelay = !std::isfinite(a.t0);
    for (int i = 0; i < n; ++i) {
        if (a.ValueAtIndex(i, applyDelay) != ecomplex())
            return false;
    }
    return true;
}

XferFxn LogXferFxn(const XferFxn& a, double fref)
{
    if (IsConstant(a) && a.t0 == 0.0) {
        const ecomplex v = a.m_xValue.empty() ? ecomplex() : a.m_xValue[0];
        const double m = v.Magnitude();
        return XferFxn(ecomplex(m == 0.0 ? 0.0 : std::log(m), v.Phase()), 0.0);
    }
    // A constant with a delay has a phase that varies with frequency, so it is spread over the
    // default sweep first.
    XferFxn u = IsConstant(a) ? XferFxn(a, SweepDef::GetDefault()) : a;
    const int n = StoredPoints(u);
    u.Resize(n);
    if (n == 0) {
        u.t0 = 0.0;
        return u;
    }
    // The index of fref may be minus infinity (fref 0 on a logarithmic sweep).
    const double nearest = std::round(u.Sweep().IndexOf(fref));
    // Limits the start to the stored points: with 100 points an index of 250 becomes 99, and a
    // negative or NaN index becomes 0.
    const int k = nearest > 0.0 ? static_cast<int>(std::min<double>(nearest, n - 1)) : 0;

    for (ecomplex& v : u.m_xValue) {
        const double power = v.MagnitudeSquared();
        v = ecomplex(power == 0.0 ? logOfZero : std::log(std::sqrt(power)), std::atan2(v.X, v.R));
    }
    // Unwrapping runs away from k in both directions, so the phase at k keeps its principal value
    // and errors from weak, noisy ends do not reach it.
    for (int i = k + 1; i < n; ++i)
        UnwrapPhase(u.At(i).X, u.At(i - 1).X);
    for (int i = k - 1; i >= 0; --i)
        UnwrapPhase(u.At(i).X, u.At(i + 1).X);
    // Added only after unwrapping: the phase of a delay is an exact line, and its steps between
    // points may exceed pi, which unwrapping would fold away.
    if (u.t0 != 0.0) {
        for (int i = 0; i < n; ++i)
            u.At(i).X -= u.t0 * 2 * M_PI * u.FrequencyAt(i);
    }
    u.t0 = 0.0;
    return u;
}

XferFxn LogXferFxn(const XferFxn& a)
{
    return LogXferFxn(a, PowerCentroid(a));
}

XferFxn Log10XferFxn(const XferFxn& a)
{
    // Scales both parts, so the phase is multiplied as well as the magnitude's logarithm.
    return Scaled(LogXferFxn(a), log10OfE);
}

XferFxn ExpXferFxn(const XferFxn& l)
{
    if (IsConstant(l)) {
        const ecomplex v = l.m_xValue.empty() ? ecomplex() : l.m_xValue[0];
        return XferFxn(Exponential(v, v), 0.0);
    }
    const int n = StoredPoints(l);
    double meanF = 0.0;
    double meanPhase = 0.0;
    for (int i = 0; i < n; ++i) {
        meanF += l.FrequencyAt(i);
        meanPhase += l.At(i).X;
    }
    if (n > 0) {
        meanF /= n;
        meanPhase /= n;
    }
    // Least-squares slope of phase over frequency; dividing by -2 pi turns radians per Hz into
    // seconds.
    double cross = 0.0;
    double spread = 0.0;
    for (int i = 0; i < n; ++i) {
        const double df = l.FrequencyAt(i) - meanF;
        cross += df * (l.At(i).X - meanPhase);
        spread += df * df;
    }
    // A response of one frequency has no trend to fit.
    const double delay = spread == 0.0 ? 0.0 : -cross / (2 * M_PI * spread);
    return XferFxn(l, Exponential, l, delay);
}

XferFxn PowXferFxn(const XferFxn& a, double x)
{
    XferFxn undelayed = a;
    undelayed.t0 = 0.0;
    // A response of zeros has no usable logarithm and is returned as zeros without delay, whatever
    // the exponent.
    if (IsZero(undelayed))
        return undelayed;
    XferFxn r = ExpXferFxn(Scaled(LogXferFxn(undelayed), x));
    // The delay was kept out of the log form and is scaled on its own: 2 ms to the power 0.5 adds
    // 1 ms to the delay the exponential found.
    r.t0 += x * a.t0;
    return r;
}

XferFxn PowXferFxn(const XferFxn& a, const XferFxn& b)
{
    // A real exponent without delay takes the log route, which follows the unwrapped phase from
    // point to point; the other cases use the complex power of each value.
    if (IsConstant(b) && b.t0 == 0.0 && !b.m_xValue.empty() && b.m_xValue[0].X == 0.0)
        return PowXferFxn(a, b.m_xValue[0].R);
    // Two constants with different delays do not give a constant result, so the base is spread
    // over the default sweep.
    if (IsConstant(a) && IsConstant(b) && a.t0 != b.t0)
        return XferFxn(XferFxn(a, SweepDef::GetDefault()), ComplexPower, b, std::min(a.t0, b.t0));
    return XferFxn(a, ComplexPower, b, a.t0);
}

XferFxn SectionResponse(const float* c, const SweepDef& sweep)
{
    constexpr int sectionOrder = 2;
    // Reads five floats from c and widens them to double; the leading 1.0 below is the a0 that c
    // does not contain.
    const double b[] = {c[0], c[1], c[2]};
    double a[] = {1.0, c[3], c[4]};
    XferFxn r;
    r.SetFromFilterCoefficients(b, sectionOrder, a, sectionOrder, sweep);
    return r;
}
