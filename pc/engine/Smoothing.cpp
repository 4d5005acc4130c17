/*
 * Smooths a frequency response with recursive low-pass passes that run up and then down the
 * frequency axis. SmoothXferFxn first brings single-value and list sweeps onto a regular grid,
 * then converts the values to the form to be smoothed, runs one pass routine in place and converts
 * back. Regridding a list itself calls SmoothXferFxn with the list's own widest step, so such a
 * list is smoothed once for its grid and once as requested. The conversions before and after the
 * passes are paired by SmoothType and must be changed together.
 */
#include "engine/Smoothing.h"

#include "engine/PointLoop.h"
#include "engine/SmoothDef.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnOperations.h"

#include <algorithm>
#include <cmath>

namespace {

// A list's own grid has as many points as its closest steps demand; close points
// in a list from a model file must not ask for an unbounded allocation.
constexpr int largestGrid = 1 << 22;

// Brings a phase difference to within half a turn. One correction is enough for differences up to
// 3 pi either way: from 3.0 to -3.0 the raw -6.0 becomes about 0.283.
double Wrapped(double d)
{
    if (d > M_PI)
        d -= 2 * M_PI;
    if (d < -M_PI)
        d += 2 * M_PI;
    return d;
}

// A negative width would make the recursion grow without bound, and one that is
// not finite says nothing about how far to smooth.
bool UsableWidth(double width)
{
    return std::isfinite(width) && width >= 0.0;
}

// The weight the previous output keeps in each step. A width of 8 points gives exp(-0.785), about
// 0.46; a width of 0 gives 0, so the values pass through unchanged.
double Coefficient(double widthInPoints)
{
    return std::exp(-2 * M_PI / widthInPoints);
}

// Two first-order sections in cascade, forward and then backward along the
// frequency axis, each step's time constant set from the local grid spacing.
void SmoothLogarithmic(XferFxn& u, double octaves)
{
    const int n = static_cast<int>(u.m_xValue.size());
    const auto F = [&](int i) { return u.FrequencyAt(i); };
    // A first point at 0 Hz has no logarithmic distance to its neighbour. It is left out of both
    // passes and keeps its value.
    const int start = F(0) != 0.0 ? 1 : 2;
    if (n <= start)
        return;
    std::vector<ecomplex>& x = u.m_xValue;
    std::vector<ecomplex> w = x;
    ecomplex y = x[static_cast<std::size_t>(start - 1)];
    for (int i = start; i < n; ++i) {
        // The quotient is the width counted in local point spacings: a third of an octave over
        // points 1/24 octave apart is 8. Two points at the same frequency give an infinite
        // quotient and a weight of 1, so the earlier output is carried on.
        const double e = Coefficient(octaves * std::log(2.0) / std::fabs(std::log(F(i) / F(i - 1))));
        y = ecomplex(1 - e, 0) * x[i] + ecomplex(e, 0) * y;
        w[i] = ecomplex(1 - e, 0) * y + ecomplex(e, 0) * w[i - 1];
    }
    std::vector<ecomplex> t = w;
    // The downward pass works on the output of the upward one, which cancels the shift towards
    // higher frequencies that a single direction would leave.
    y = w[static_cast<std::size_t>(n - 1)];
    for (int i = n - 2; i >= start - 1; --i) {
        const double e = Coefficient(octaves * std::log(2.0) / std::fabs(std::log(F(i) / F(i + 1))));
        y = ecomplex(1 - e, 0) * w[i] + ecomplex(e, 0) * y;
        t[i] = ecomplex(1 - e, 0) * y + ecomplex(e, 0) * t[i + 1];
    }
    x = std::move(t);
}

// The same cascade as SmoothLogarithmic with the width in hertz. Differences replace ratios, so a
// point at 0 Hz needs no exception.
void SmoothLinear(XferFxn& u, double width)
{
    const int n = static_cast<int>(u.m_xValue.size());
    if (n < 2)
        return;
    const auto F = [&](int i) { return u.FrequencyAt(i); };
    // The width shrinks towards the stop frequency.
    const double top = F(n) + 1;
    std::vector<ecomplex>& x = u.m_xValue;
    std::vector<ecomplex> w = x;
    ecomplex y = x[0];
    for (int i = 1; i < n; ++i) {
        // Near the top the width is limited to twice the distance left: 20 Hz below the top, a
        // width of 100 becomes 40. The extra 1 Hz in top keeps the limit above zero at the last
        // point.
        const double e = Coefficient(std::min(width, 2 * (top - F(i))) / (F(i) - F(i - 1)));
        y = ecomplex(1 - e, 0) * x[i] + ecomplex(e, 0) * y;
        w[i] = ecomplex(1 - e, 0) * y + ecomplex(e, 0) * w[i - 1];
    }
    std::vector<ecomplex> t = w;
    y = w[static_cast<std::size_t>(n - 1)];
    for (int i = n - 2; i >= 0; --i) {
        const double e = Coefficient(std::min(width, 2 * (top - F(i))) / (F(i + 1) - F(i)));
        y = ecomplex(1 - e, 0) * w[i] + ecomplex(e, 0) * y;
        t[i] = ecomplex(1 - e, 0) * y + ecomplex(e, 0) * t[i + 1];
    }
    x = std::move(t);
}

// A list is brought onto a regular grid of its own widest step before smoothing.
XferFxn Regridded(const XferFxn& source)
{
    const SweepDef& list = source.Sweep();
    const int n = std::min(list.NumPts, static_cast<int>(source.m_xValue.size()));
    const auto F = [&](int i) { return list.FrequencyAt(i); };
    double gap = 0.0;
    double gapEnd = 0.0;
    double ratio = 1.0;
    for (int i = 1; i < n; ++i) {
        const double d = F(i) - F(i - 1);
        // The tolerance keeps rounding in equal steps from moving gapEnd. For 100, 200, 300, 400,
        // 500 it stays at 200, the end of the first step.
        if (d > gap * 1.0001) {
            gap = d;
            gapEnd = F(i);
        }
        if (F(i - 1) > 0.0) {
            const double r = F(i) / F(i - 1);
            if (r > ratio / 1.0001)
                ratio = r;
        }
    }
    // A widest step that ends in the upper half of the range marks steps growing with frequency.
    // For 100, 200, 400, 800 it ends at 800, above 400, so the grid is logarithmic; for 100 to 500
    // in steps of 100 it ends at 200, below 250, so it is linear.
    const bool logarithmic = n > 0 && gapEnd > F(n - 1) / 2;
    const int type = logarithmic ? SweepDef::Logarithmic : SweepDef::Linear;
    const double step = logarithmic ? std::log2(ratio) : ratio;
    // A list without a usable step (fewer than two distinct frequencies, or a
    // single step up from 0 Hz) has no grid of its own and stays as it is.
    if (!(gap > 0.0) || !(step > 0.0) || !std::isfinite(1.0 / step))
        return source;
    const SweepDef standard = SweepDef::GetDefault();
    const SweepDef grid(standard.m_StartF, standard.m_StopF, 1.0 / step, type, gapEnd);
    if (grid.NumPts > largestGrid)
        return source;

    XferFxn t(grid);
    t.t0 = source.t0;
    const bool byRatio = standard.m_SweepType == SweepDef::Logarithmic;
    const auto begin = list.m_dFreq.begin();
    const auto end = begin + std::min<std::ptrdiff_t>(n, static_cast<std::ptrdiff_t>(list.m_dFreq.size()));
    if (begin != end) {
        ForEachPoint(static_cast<int>(t.m_xValue.size()), [&](int i) {
            const double f = grid.FrequencyAt(i);
            // Takes the nearest listed point; the binary search relies on ascending frequencies.
            // Above the last entry the index is held at that entry. A tie goes to the lower point:
            // 150 between 100 and 200 picks 100 by difference, but 200 by ratio, since 1.5 exceeds
            // 1.33.
            int k = static_cast<int>(std::lower_bound(begin, end, f) - begin);
            k = std::min(k, static_cast<int>(end - begin) - 1);
            int chosen = k;
            if (k > 0) {
                const double below = F(k - 1);
                const double above = F(k);
                const bool lower = byRatio && below > 0.0 ? f / below <= above / f : f - below <= above - f;
                if (lower)
                    chosen = k - 1;
            }
            t.At(i) = source.At(chosen);
        });
    }
    // The grid is logarithmic or linear, never a list, so this nested call does not come back
    // here.
    return SmoothXferFxn(t, CSmoothDef(step, smoothLogForm, octaveWindowShape, type, gap, false));
}

}

XferFxn SmoothXferFxn(const XferFxn& source, const CSmoothDef& d)
{
    const SweepDef& s = source.Sweep();
    if (s.m_SweepType == SweepDef::Single && source.t0 == 0.0)
        return source;
    if (s.m_SweepType != SweepDef::Single && std::min(s.NumPts, static_cast<int>(source.m_xValue.size())) <= 0)
        return source;
    XferFxn u = s.m_SweepType == SweepDef::Single ? XferFxn(source, SweepDef::GetDefault())
        : s.m_SweepType == SweepDef::List         ? Regridded(source)
                                                  : source;
    // Cuts the copy to the points that have both a place in the sweep and a stored value, so the
    // passes can index the values directly.
    u.Resize(std::min(u.GetNumPts(), static_cast<int>(u.m_xValue.size())));
    if (u.m_xValue.empty())
        return u;
    // The passes and the phase unwrapping start from the first values; one that is not finite
    // would be carried into the points after it.
    if (!std::isfinite(u.m_xValue[0].Magnitude()))
        u.m_xValue[0] = ecomplex();

    const int n = static_cast<int>(u.m_xValue.size());
    switch (d.SmoothType) {
    case smoothPowerAndPhase: {
        double previousArg = u.m_xValue[0].Phase();
        double phase = previousArg;
        for (int i = 0; i < n; ++i) {
            ecomplex& v = u.At(i);
            const double arg = v.Phase();
            // Summing wrapped differences gives a continuous phase. Smoothing the raw angles would
            // average 3.0 and -3.0 to 0, the opposite direction.
            if (i > 0)
                phase += Wrapped(arg - previousArg);
            previousArg = arg;
            v = ecomplex(v.MagnitudeSquared(), phase);
        }
        break;
    }
    case smoothComplexValues:
        // Without TrackT0 the delay is multiplied into the values and smoothed with them, and the
        // result has a t0 of 0. With it, the values are smoothed as stored and t0 stays.
        if (!d.TrackT0) {
            const double delay = u.t0;
            ForEachPoint(n, [&](int i) { u.At(i) = u.At(i) * DelayFactor(delay, u.FrequencyAt(i)); });
            u.t0 = 0.0;
        }
        break;
    case smoothLogForm:
    case smoothLogFormAlike:
        u.t0 = 0.0;
        u = LogXferFxn(u, 0.0);
        break;
    default:
        break;
    }

    // An unusable width only skips the passes; the conversion back below still runs.
    if (d.LinLogSmoothing == smoothOverOctaves && UsableWidth(d.OctaveFraction))
        SmoothLogarithmic(u, d.OctaveFraction);
    else if (d.LinLogSmoothing == smoothOverHertz && UsableWidth(d.FrequencyWidth))
        SmoothLinear(u, d.FrequencyWidth);

    switch (d.SmoothType) {
    case smoothPowerAndPhase:
        ForEachPoint(n, [&](int i) {
            const ecomplex p = u.At(i);
            // The weights lie between 0 and 1, so smoothed powers cannot turn negative and the
            // root exists.
            const double m = std::sqrt(p.R);
            u.At(i) = ecomplex(m * std::cos(p.X), m * std::sin(p.X));
        });
        u.t0 = source.t0;
        break;
    case smoothComplexValues:
        u.t0 = d.TrackT0 ? source.t0 : 0.0;
        break;
    case smoothLogForm:
    case smoothLogFormAlike: {
        XferFxn e = ExpXferFxn(u);
        // The exponential form can come back with a t0 of its own. Its factor goes into the values
        // before the source's t0 replaces it, or that delay would be lost.
        const double fitted = e.t0;
        ForEachPoint(static_cast<int>(e.m_xValue.size()),
            [&](int i) { e.At(i) = e.At(i) * DelayFactor(fitted, e.FrequencyAt(i)); });
        e.t0 = source.t0;
        return e;
    }
    default:
        break;
    }
    return u;
}
