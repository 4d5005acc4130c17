/*
 * Holds, interpolates, averages and compares complex responses whose pure delay is kept beside the
 * values. The constructors size the store from the sweep, and evaluation and comparison read it
 * through bounds checks, so a store shorter than its sweep reads as zeros at the end.
 * Interpolation runs on the bare values and multiplies in the delay afterwards; band averaging
 * takes its samples from that interpolation. Value i belongs to frequency i of m_Sweep, so code
 * that changes one must keep the other in step.
 */
#include "engine/XferFxn.h"

#include "engine/PointLoop.h"
#include "engine/SmoothDef.h"
#include "engine/XferFxnOperations.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double filterSampleRate = 48000.0;

SweepDef SingleValueSweep()
{
    return SweepDef(0.0, 0.0, 0.0, SweepDef::Single);
}

}

XferFxn::XferFxn()
    : XferFxn(SweepDef::GetDefault())
{
}

// m_xValue is declared ahead of m_Sweep and is therefore built first, which is why its size comes
// from the parameter. A negative count gives an empty store.
XferFxn::XferFxn(const SweepDef& sweep)
    : m_xValue(static_cast<std::size_t>(std::max(sweep.NumPts, 0)))
    , m_Sweep(sweep)
{
}

XferFxn::XferFxn(double value, double delay)
    : XferFxn(ecomplex(value, 0.0), delay)
{
}

XferFxn::XferFxn(const ecomplex& value, double delay)
    : m_xValue(1, value)
    , m_Sweep(SingleValueSweep())
    , t0(delay)
{
}

// The delegated constructor sizes the store before the loop fills it. The delay is recorded but
// not multiplied in, so the functor has to return the response without it.
XferFxn::XferFxn(const ResponseFunctor& functor, const SweepDef& sweep, double delay, bool wideSweep)
    : XferFxn(sweep)
{
    t0 = delay;
    m_bWideSweep = wideSweep;
    ForEachPoint(static_cast<int>(m_xValue.size()), [&](int i) {
        const double f = m_Sweep.FrequencyAt(i);
        m_xValue[static_cast<std::size_t>(i)] = functor(f);
    });
}

ecomplex XferFxn::StoredValue(int i) const
{
    return i >= 0 && static_cast<std::size_t>(i) < m_xValue.size() ? m_xValue[static_cast<std::size_t>(i)] : ecomplex();
}

// Leaves m_Sweep as it is, so the store and NumPts can differ until the caller sets both.
void XferFxn::Resize(int n)
{
    m_xValue.resize(static_cast<std::size_t>(std::max(n, 0)));
}

ecomplex XferFxn::ValueAtIndex(int i, bool applyDelay) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_xValue.size())
        return ecomplex();
    const ecomplex v = m_xValue[static_cast<std::size_t>(i)];
    return applyDelay ? v * DelayFactor(t0, m_Sweep.FrequencyAt(i)) : v;
}

ecomplex XferFxn::ValueAt(double x, bool applyDelay) const
{
    // The delay is applied at x itself, after interpolation. A delay of 10 ms turns the phase once
    // every 100 Hz, and interpolating that between sparse points would lose whole turns.
    const auto withDelay = [&](const ecomplex& v) { return applyDelay ? v * DelayFactor(t0, x) : v; };
    if (m_Sweep.m_SweepType == SweepDef::Single)
        return withDelay(StoredValue(0));

    if (m_Sweep.NumPts <= 0)
        return ecomplex();
    const int last = m_Sweep.NumPts - 1;
    if (last == 0)
        return withDelay(StoredValue(0));

    int i0 = 0;
    int i1 = 1;
    int exact = -1;
    if (m_Sweep.m_SweepType == SweepDef::List) {
        const double first = m_Sweep.FrequencyAt(0);
        const double end = m_Sweep.FrequencyAt(last);
        if (x >= first && x <= end) {
            if (x == first) {
                exact = 0;
            } else if (x == end) {
                exact = last;
            } else {
                // Bisection keeps the frequency at i0 below x and the one at i1 above it, which
                // needs the list in ascending order.
                i1 = last;
                while (i1 - i0 > 1) {
                    const int mid = (i0 + i1) / 2;
                    const double fm = m_Sweep.FrequencyAt(mid);
                    if (x < fm) {
                        i1 = mid;
                    } else if (x > fm) {
                        i0 = mid;
                    } else {
                        exact = mid;
                        break;
                    }
                }
            }
        } else if (x > end) {
            i0 = last - 1;
            i1 = last;
        }
    } else {
        const double b = m_Sweep.IndexOf(x);
        if (b >= last) {
            i0 = last - 1;
            i1 = last;
        } else if (b >= 0) {
            // An index within about 1e-6 of a whole number counts as that point: 2.9999995 and
            // 3.0000005 both give k = 3 and return the stored value without interpolation.
            const double c = b + 1e-6;
            const int k = static_cast<int>(c);
            if (c - k < 2e-6) {
                exact = k;
            } else {
                i0 = static_cast<int>(b);
                i1 = i0 + 1;
            }
        }
    }
    if (exact >= 0)
        return withDelay(StoredValue(exact));
    // At zero frequency only a point stored exactly there counts; nothing is extrapolated down to
    // it.
    if (x == 0.0)
        return ecomplex();

    const ecomplex lo = StoredValue(i0);
    const ecomplex hi = StoredValue(i1);
    const double fLo = m_Sweep.FrequencyAt(i0);
    const double fHi = m_Sweep.FrequencyAt(i1);
    // Two points at one frequency (a list of twins, or one stored without its
    // frequencies) give no slope: beyond them the value is the nearer one's.
    if (fHi == fLo)
        return withDelay(x < fLo ? lo : hi);
    // Outside the sweep g falls below 0 or rises above 1, so the line through the two end points
    // is extended.
    const double g = (x - fLo) / (fHi - fLo);
    ecomplex v;
    // The geometric form divides by the lower magnitude, so a zero there takes the linear form
    // below.
    if (lo.Magnitude() > 0.0 && fHi != 0.0) {
        const double pLo = lo.Phase();
        double pHi = hi.Phase();
        // Takes the shorter way round the circle: from 3.0 to -3.0 rad the upper phase becomes
        // 3.28, and halfway lies 3.14 rather than 0.
        if (pHi - pLo > M_PI)
            pHi -= 2 * M_PI;
        if (pHi - pLo < -M_PI)
            pHi += 2 * M_PI;
        // Geometric in magnitude, that is linear in dB.
        const double magnitude = lo.Magnitude() * std::pow(hi.Magnitude() / lo.Magnitude(), g);
        const double phase = (1 - g) * pLo + g * pHi;
        v = ecomplex(magnitude * std::cos(phase), magnitude * std::sin(phase));
    } else {
        v = lo + (hi - lo) * ecomplex(g, 0.0);
    }
    return withDelay(v);
}

void XferFxn::InsertPoint(const ResponsePoint& point)
{
    const int k = m_Sweep.InsertFrequency(point.f);
    // Where the store is shorter than the sweep, k can lie past its end; the value is then
    // appended.
    const std::size_t at = std::min(static_cast<std::size_t>(k), m_xValue.size());
    m_xValue.insert(m_xValue.begin() + static_cast<std::ptrdiff_t>(at), point.V);
}

ecomplex XferFxn::BandValue(double f, const CSmoothDef& d, bool applyDelay) const
{
    double lo;
    double hi;
    if (d.LinLogSmoothing == 1) {
        if (d.FrequencyWidth == 0.0)
            return ecomplex(ValueAt(f, applyDelay).Magnitude(), 0.0);
        lo = f - d.FrequencyWidth / 2;
        hi = f + d.FrequencyWidth / 2;
    } else {
        if (d.LinLogSmoothing == 0 && d.OctaveFraction == 0.0)
            return ecomplex(ValueAt(f, applyDelay).Magnitude(), 0.0);
        // 0.15 decade is about half an octave, so a fraction of 1 at 1000 Hz spans about 708 to
        // 1413 Hz.
        lo = f * std::pow(10.0, -0.15 * d.OctaveFraction);
        hi = f * std::pow(10.0, 0.15 * d.OctaveFraction);
    }
    hi = std::min(hi, m_Sweep.m_StopF);

    int inside = 0;
    for (int i = 0; i < static_cast<int>(m_xValue.size()); ++i) {
        const double fi = m_Sweep.FrequencyAt(i);
        if (fi > lo && fi < hi)
            ++inside;
    }
    std::vector<ecomplex> samples;
    bool edges;
    // With too few points inside the band, its two edges are sampled instead. On a list that means
    // at most one point inside, otherwise both edges rounding to the same index.
    if (m_Sweep.m_SweepType == SweepDef::List)
        edges = inside <= 1;
    else
        edges = std::round(m_Sweep.IndexOf(lo)) == std::round(m_Sweep.IndexOf(hi));
    if (edges) {
        samples = {ValueAt(lo, applyDelay), ValueAt(hi, applyDelay)};
    } else {
        const int n = std::max(inside, 1);
        // Samples the centres of n equal parts: 100 to 200 Hz with n = 4 gives 112.5, 137.5, 162.5
        // and 187.5 Hz.
        for (int k = 1; k <= n; ++k)
            samples.push_back(ValueAt(lo + (k - 0.5) * (hi - lo) / n, applyDelay));
    }

    ecomplex sum;
    double power = 0.0;
    for (const ecomplex& v : samples) {
        sum = sum + v;
        power += v.MagnitudeSquared();
    }
    const double n = static_cast<double>(samples.size());
    // For samples 1 and j, type 0 gives the RMS magnitude 1 at 45 degrees, while type 1 gives the
    // complex mean 0.5 + 0.5j, of magnitude 0.707.
    switch (d.SmoothType) {
    case 0: {
        const double magnitude = std::sqrt(power / n);
        const double phase = std::atan2(sum.X, sum.R);
        return ecomplex(magnitude * std::cos(phase), magnitude * std::sin(phase));
    }
    case 1:
        return sum / n;
    default:
        return ecomplex();
    }
}

void XferFxn::SetFromFilterCoefficients(const double* b, int nb, double* a, int na, const SweepDef& sweep)
{
    m_Sweep = sweep;
    t0 = 0.0;
    Resize(sweep.NumPts);
    if (sweep.m_SweepType == SweepDef::Single) {
        std::fill(m_xValue.begin(), m_xValue.end(), ecomplex());
        return;
    }
    a[0] = 1.0;
    ForEachPoint(static_cast<int>(m_xValue.size()), [&](int i) {
        const double f = m_Sweep.FrequencyAt(i);
        ecomplex numerator(b[0], 0.0);
        // nb and na are the highest indices, not counts, so b holds nb + 1 entries and a holds na
        // + 1. At 12000 Hz one sample of delay is a turn of -pi/2.
        for (int j = 1; j <= nb; ++j) {
            const double theta = -2 * M_PI * f * j / filterSampleRate;
            numerator = numerator + ecomplex(b[j] * std::cos(theta), b[j] * std::sin(theta));
        }
        ecomplex denominator(1.0, 0.0);
        for (int j = 1; j <= na; ++j) {
            const double theta = -2 * M_PI * f * j / filterSampleRate;
            denominator = denominator + ecomplex(a[j] * std::cos(theta), a[j] * std::sin(theta));
        }
        m_xValue[static_cast<std::size_t>(i)] = numerator / denominator;
    });
}

bool XferFxn::operator==(const XferFxn& other) const
{
    if (t0 != other.t0)
        return false;
    const bool constant = m_Sweep.m_SweepType == SweepDef::Single;
    const bool otherConstant = other.m_Sweep.m_SweepType == SweepDef::Single;
    if (constant && otherConstant)
        return StoredValue(0) == other.StoredValue(0);
    // A constant equals a curve whose values all equal it, whatever the curve's sweep; a curve
    // without points passes too.
    if (constant || otherConstant) {
        const XferFxn& curve = constant ? other : *this;
        const ecomplex value = constant ? StoredValue(0) : other.StoredValue(0);
        for (int i = 0; i < curve.m_Sweep.NumPts; ++i) {
            if (curve.StoredValue(i) != value)
                return false;
        }
        return true;
    }
    if (m_Sweep.m_SweepType != other.m_Sweep.m_SweepType || m_Sweep != other.m_Sweep)
        return false;
    for (int i = 0; i < m_Sweep.NumPts; ++i) {
        if (StoredValue(i) != other.StoredValue(i))
            return false;
    }
    return true;
}
