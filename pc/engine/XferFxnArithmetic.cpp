/*
 * Combines responses point by point and resamples them onto a shared sweep when theirs differ. The
 * operators choose the result's delay and pass a function pointer to the combining constructor or
 * to Combine; these settle the sweep, resample where needed and hand the values to CombinePoints.
 * There the delays are reduced to as few phase factors as possible, computed in blocks into arrays
 * that each thread keeps between calls. MultiplyAccumulate skips the intermediate product when all
 * operands already share one grid.
 */
#include "engine/XferFxn.h"

#include "engine/DelayFactors.h"
#include "engine/PointLoop.h"
#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"
#include "engine/XferFxnOperations.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// CombinePoints recognises this function and the next three by address. Any other function, even
// one doing the same arithmetic, takes the general path there.
ecomplex Multiply(const ecomplex& a, const ecomplex& b)
{
    return a * b;
}

ecomplex Divide(const ecomplex& a, const ecomplex& b)
{
    return a / b;
}

ecomplex Add(const ecomplex& a, const ecomplex& b)
{
    return a + b;
}

ecomplex Subtract(const ecomplex& a, const ecomplex& b)
{
    return a - b;
}

bool IsConstant(const SweepDef& s)
{
    return s.m_SweepType == SweepDef::Single;
}

// A combined sweep cannot keep a list's own frequencies, so it takes the default sweep's type and
// density instead.
void ReplaceListByDefault(SweepDef& s)
{
    if (s.m_SweepType != SweepDef::List)
        return;
    const SweepDef standard = SweepDef::GetDefault();
    s.m_SweepType = standard.m_SweepType;
    s.SetPointsPerOctave(standard.m_PointsPerOctave);
}

// The limits are snapped before CalcNumPts runs, so the count is worked out from the final start
// and stop.
void Finish(SweepDef& s, double start, double stop)
{
    s.m_dFreq.clear();
    s.m_StartF = s.SnapFrequency(start);
    s.m_StopF = s.SnapFrequency(stop);
    s.CalcNumPts();
}

// Two constants with different delays are no longer constant once summed.
bool NeedsGrid(const XferFxn& a, const XferFxn& b)
{
    return IsConstant(a.Sweep()) && IsConstant(b.Sweep()) && a.t0 != b.t0;
}

// v e^{-j 2 pi f t}, with v untouched where t is 0.
ecomplex Delayed(const ecomplex& v, double t, double f)
{
    if (t == 0.0)
        return v;
    const double phase = -2 * M_PI * f * t;
    return v * ecomplex(std::cos(phase), std::sin(phase));
}

bool HoldsAllPoints(const XferFxn& x, int n)
{
    return static_cast<int>(x.m_xValue.size()) >= n;
}

// Compares exactly, since cached phase steps must fit the sweep to the last bit, whereas
// SweepDef's own comparison allows a tolerance. The frequencies of a list are not looked at, so
// lists must be kept out by the caller.
bool SameGrid(const SweepDef& a, const SweepDef& b)
{
    return a.m_SweepType == b.m_SweepType && a.m_StartF == b.m_StartF && a.m_StopF == b.m_StopF
        && a.m_PointsPerOctave == b.m_PointsPerOctave && a.m_LinSpc == b.m_LinSpc && a.NumPts == b.NumPts;
}

// Each thread's working arrays, kept from call to call: the -2 pi f of the sweep
// last used and the delay factors of the two operands and of the result.
struct Scratch {
    SweepDef sweep;
    // True only while w belongs to the sweep stored above; a list clears it, so that its w is not
    // taken for another list's.
    bool held = false;
    std::vector<double> w;
    // cx and sx hold the cosines and sines for the first operand, or for the single remaining
    // delay of a product or quotient; cy and sy serve the second operand, ct and st the result.
    std::vector<double> cx;
    std::vector<double> sx;
    std::vector<double> cy;
    std::vector<double> sy;
    std::vector<double> ct;
    std::vector<double> st;
};

// The reference stays valid on this thread, but the next call there for another sweep overwrites
// the contents. The factor arrays are resized together with w, so a matching w means they fit as
// well.
Scratch& ScratchFor(const SweepDef& s, int n)
{
    thread_local Scratch scratch;
    const auto size = static_cast<std::size_t>(n);
    const bool reuse = scratch.held && s.m_SweepType != SweepDef::List && scratch.w.size() == size
        && SameGrid(scratch.sweep, s);
    if (!reuse) {
        scratch.w.resize(size);
        for (int i = 0; i < n; ++i)
            scratch.w[static_cast<std::size_t>(i)] = -2 * M_PI * s.FrequencyAt(i);
        scratch.held = s.m_SweepType != SweepDef::List;
        if (scratch.held)
            scratch.sweep = s;
        for (auto* v : { &scratch.cx, &scratch.sx, &scratch.cy, &scratch.sy, &scratch.ct, &scratch.st })
            v->resize(size);
    }
    return scratch;
}

// o[i] = x[i] e^{-jw rx} +/- y(i) e^{-jw ry}, o possibly x itself.
template <class Y>
void AddPoints(ecomplex* o, const SweepDef& s, const ecomplex* xv, double rx, Y y, double ry, bool add, int n)
{
    Scratch& scratch = ScratchFor(s, n);
    // The blocks work through the caller's scratch, captured by reference, and each writes only
    // its own range. Calling ScratchFor inside the block could yield another thread's arrays.
    ForEachBlock(n, [&](int begin, int end) {
        const double* w = scratch.w.data() + begin;
        if (rx != 0.0)
            DelayFactors(w, rx, end - begin, scratch.cx.data() + begin, scratch.sx.data() + begin);
        if (ry != 0.0)
            DelayFactors(w, ry, end - begin, scratch.cy.data() + begin, scratch.sy.data() + begin);
        for (int i = begin; i < end; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            // Both operands are read before o[i] is written, which lets o be the array behind x or
            // one that y reads at the same index.
            const ecomplex u = rx != 0.0 ? xv[i] * ecomplex(scratch.cx[k], scratch.sx[k]) : xv[i];
            const ecomplex yi = y(i);
            const ecomplex v = ry != 0.0 ? yi * ecomplex(scratch.cy[k], scratch.sy[k]) : yi;
            o[i] = add ? u + v : u - v;
        }
    });
}

// Full stores are required as well as equal sweeps, because the fast loops index raw pointers
// without a bounds check.
bool OnOneGrid(const XferFxn& a, const XferFxn& b)
{
    const int n = a.GetNumPts();
    return a.Sweep() == b.Sweep() && b.GetNumPts() == n && static_cast<int>(a.m_xValue.size()) == n
        && static_cast<int>(b.m_xValue.size()) == n;
}

// out[i] = operation(x[i] e^{-jw tx}, y[i] e^{-jw ty}) / e^{-jw t} on the sweep. For
// the four arithmetic operations the delays are gathered first, so that a point
// needs a delay factor only where the delays do not cancel: a sum one for each
// operand whose delay differs from the result's, a product or quotient one only
// when the result's delay is not the sum or difference of the operands'. out may
// be x's own values.
void CombinePoints(std::vector<ecomplex>& out, const SweepDef& s, XferFxn::ComplexOperation operation,
    const XferFxn& x, const XferFxn& y, double t)
{
    // The number of points comes from out, so the caller must size it first.
    const int n = static_cast<int>(out.size());
    const ecomplex* xv = x.m_xValue.data();
    const ecomplex* yv = y.m_xValue.data();
    ecomplex* o = out.data();
    const double tx = x.t0;
    const double ty = y.t0;
    // With a short operand the raw pointers would run past its end, so each point goes through
    // ValueAtIndex, which gives 0 for a missing value.
    if (!HoldsAllPoints(x, n) || !HoldsAllPoints(y, n)) {
        ForEachPoint(n, [&](int i) {
            const double f = s.FrequencyAt(i);
            o[i] = operation(Delayed(x.ValueAtIndex(i, false), tx, f), Delayed(y.ValueAtIndex(i, false), ty, f))
                / DelayFactor(t, f);
        });
    } else if (operation == Add || operation == Subtract) {
        // Dividing by the result's factor amounts to subtracting t from each operand's delay. With
        // tx = 3 ms, ty = 5 ms and t = 3 ms, x needs no factor and y gets one for 2 ms.
        AddPoints(o, s, xv, tx - t, [yv](int i) { return yv[i]; }, ty - t, operation == Add, n);
    } else if (operation == Multiply || operation == Divide) {
        const bool multiply = operation == Multiply;
        // The operators pass exactly this sum or difference as t, so for finite delays r is 0 and
        // no sine or cosine is computed.
        const double r = (multiply ? tx + ty : tx - ty) - t;
        Scratch& scratch = ScratchFor(s, n);
        ForEachBlock(n, [&](int begin, int end) {
            if (r != 0.0)
                DelayFactors(scratch.w.data() + begin, r, end - begin, scratch.cx.data() + begin,
                    scratch.sx.data() + begin);
            for (int i = begin; i < end; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                const ecomplex p = multiply ? xv[i] * yv[i] : xv[i] / yv[i];
                o[i] = r != 0.0 ? p * ecomplex(scratch.cx[k], scratch.sx[k]) : p;
            }
        });
    } else {
        Scratch& scratch = ScratchFor(s, n);
        ForEachBlock(n, [&](int begin, int end) {
            const double* w = scratch.w.data() + begin;
            if (tx != 0.0)
                DelayFactors(w, tx, end - begin, scratch.cx.data() + begin, scratch.sx.data() + begin);
            if (ty != 0.0)
                DelayFactors(w, ty, end - begin, scratch.cy.data() + begin, scratch.sy.data() + begin);
            if (t != 0.0)
                DelayFactors(w, t, end - begin, scratch.ct.data() + begin, scratch.st.data() + begin);
            // An operation of unknown kind is applied to the operands as the
            // formula states, factors of exactly 1 + 0j included, so that
            // infinite parts meet the same arithmetic whatever the delays.
            const ecomplex one(1.0, 0.0);
            for (int i = begin; i < end; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                const ecomplex fx = tx != 0.0 ? ecomplex(scratch.cx[k], scratch.sx[k]) : one;
                const ecomplex fy = ty != 0.0 ? ecomplex(scratch.cy[k], scratch.sy[k]) : one;
                const ecomplex ft = t != 0.0 ? ecomplex(scratch.ct[k], scratch.st[k]) : one;
                o[i] = operation(xv[i] * fx, yv[i] * fy) / ft;
            }
        });
    }
}

}

// Ranges of 20 to 20000 Hz and 100 to 10000 Hz give the first when wide and the second otherwise,
// before snapping. The type is kept only if both agree, and points per octave come from the
// default sweep, not from the operands.
SweepDef CommonSweep(const SweepDef& a, const SweepDef& b, bool wide)
{
    if (a == b)
        return a;
    if (wide) {
        // With a list involved, a wide combination does not simply adopt the other sweep when one
        // side is constant; it goes on to the union below.
        if (a.m_SweepType != SweepDef::List && b.m_SweepType != SweepDef::List) {
            if (IsConstant(a))
                return b;
            if (IsConstant(b))
                return a;
        }
    } else {
        if (IsConstant(a))
            return b;
        if (IsConstant(b))
            return a;
    }
    SweepDef s = SweepDef::GetDefault();
    if (a.m_SweepType == b.m_SweepType)
        s.m_SweepType = a.m_SweepType;
    double start;
    double stop;
    if (wide) {
        const double lo = std::min(a.m_StartF, b.m_StartF);
        stop = std::max(a.m_StopF, b.m_StopF);
        // A logarithmic sweep cannot start at 0, so the larger of the two starts is used when the
        // smaller is 0.
        start = s.m_SweepType == SweepDef::Logarithmic && lo == 0.0 ? std::max(a.m_StartF, b.m_StartF) : lo;
        ReplaceListByDefault(s);
        s.m_LinSpc = std::min(a.m_LinSpc, b.m_LinSpc);
    } else {
        start = std::max(a.m_StartF, b.m_StartF);
        stop = std::min(a.m_StopF, b.m_StopF);
        // A stop of 0 means that one side has no range of its own, so the other side's stop is
        // taken.
        if (stop == 0.0)
            stop = std::max(a.m_StopF, b.m_StopF);
        ReplaceListByDefault(s);
        // Two linear sweeps meet on the finer spacing; if that is 0, the other spacing is used.
        if (a.m_SweepType == SweepDef::Linear && b.m_SweepType == SweepDef::Linear) {
            s.m_LinSpc = std::min(a.m_LinSpc, b.m_LinSpc);
            if (s.m_LinSpc == 0.0)
                s.m_LinSpc = std::max(a.m_LinSpc, b.m_LinSpc);
        }
    }
    Finish(s, start, stop);
    return s;
}

XferFxn::XferFxn(const XferFxn& source, const SweepDef& sweep)
    : m_Sweep(sweep)
    , t0(source.t0)
    , m_bWideSweep(source.m_bWideSweep)
{
    // Sweeps can be equal within a tolerance yet differ slightly, so the source's own sweep is
    // copied along with the values that were sampled on it. Resize then pads a short store.
    if (source.m_Sweep == sweep) {
        m_Sweep = source.m_Sweep;
        m_xValue = source.m_xValue;
        Resize(m_Sweep.NumPts);
        return;
    }
    Resize(sweep.NumPts);
    const int n = static_cast<int>(m_xValue.size());
    switch (source.m_Sweep.m_SweepType) {
    case SweepDef::Single:
        std::fill(m_xValue.begin(), m_xValue.end(), source.StoredValue(0));
        break;
    case SweepDef::List:
        ForEachPoint(n, [&](int i) {
            // Interpolates without the delay, which was already copied into t0; applying it here
            // would count it twice.
            m_xValue[static_cast<std::size_t>(i)] = source.ValueAt(m_Sweep.FrequencyAt(i), false);
        });
        break;
    default: {
        // Smooth over two steps of the target grid, pick the nearest source points,
        // then smooth over two steps of the source grid.
        const SweepDef& from = source.m_Sweep;
        // A target with 24 points per octave makes the first argument 2/24, a twelfth of an
        // octave. Smoothing first keeps narrow detail from being hit or missed by chance when
        // single points are picked.
        const XferFxn r = SmoothXferFxn(source,
            CSmoothDef(2.0 / sweep.m_PointsPerOctave, 2, 6, sweep.m_SweepType, 2 * sweep.m_LinSpc, true));
        const int last = std::min(from.NumPts, static_cast<int>(r.m_xValue.size())) - 1;
        ForEachPoint(n, [&](int i) {
            const double k = std::round(from.IndexOf(m_Sweep.FrequencyAt(i)));
            // An empty source gives -1, which StoredValue turns into 0. Otherwise the index is
            // held to 0..last: with last = 99, 120 becomes 99. Writing !(k > 0) also sends a NaN
            // to 0, which could not be cast to int.
            const int index = last < 0 ? -1 : !(k > 0) ? 0 : static_cast<int>(std::min<double>(k, last));
            m_xValue[static_cast<std::size_t>(i)] = r.StoredValue(index);
        });
        // This pass reads the object under construction, so its sweep, delay and picked values
        // must already be in place.
        m_xValue = SmoothXferFxn(*this,
            CSmoothDef(2.0 / from.m_PointsPerOctave, 2, 6, from.m_SweepType, 2 * from.m_LinSpc, true))
                       .m_xValue;
        Resize(sweep.NumPts);
        break;
    }
    }
}

XferFxn::XferFxn(const XferFxn& a, ComplexOperation operation, const XferFxn& b, double delay)
    : t0(delay)
    , m_bWideSweep(a.m_bWideSweep || b.m_bWideSweep)
{
    // One operand lies on one sweep, also where that sweep, not being a number,
    // equals no sweep: resampling it onto a common one would come back here.
    const bool same = &a == &b || a.m_Sweep == b.m_Sweep;
    m_Sweep = same ? a.m_Sweep : CommonSweep(a.m_Sweep, b.m_Sweep, m_bWideSweep);
    // These hold a resampled copy only for an operand that needs one; pa and pb point either to
    // that copy or to the argument, so both must live until CombinePoints returns.
    std::optional<XferFxn> resampledA;
    std::optional<XferFxn> resampledB;
    const XferFxn* pa = &a;
    const XferFxn* pb = &b;
    if (!same) {
        if (a.m_Sweep != m_Sweep)
            pa = &resampledA.emplace(a, m_Sweep);
        if (b.m_Sweep != m_Sweep)
            pb = &resampledB.emplace(b, m_Sweep);
    }
    Resize(m_Sweep.NumPts);
    CombinePoints(m_xValue, m_Sweep, operation, *pa, *pb, delay);
}

// Only this object's wide flag decides between union and intersection, and it stays unchanged; the
// combining constructor uses the flags of both operands.
void XferFxn::Combine(ComplexOperation operation, const XferFxn& other, double delay)
{
    if (m_Sweep != other.m_Sweep) {
        // Both operands go onto the common sweep itself: this sweep may equal it
        // only to within the comparison's tolerance, and resampling onto a start a
        // rounding away flips nearest-point picks that lie on exact ties.
        const SweepDef common = CommonSweep(m_Sweep, other.m_Sweep, m_bWideSweep);
        if (m_Sweep != common)
            *this = XferFxn(*this, common);
        else {
            m_Sweep = common;
            Resize(m_Sweep.NumPts);
        }
        if (other.m_Sweep != common) {
            // The resampled copy carries the common sweep itself, as this object now does, so
            // where the limits are numbers the nested call goes straight to the points.
            Combine(operation, XferFxn(other, common), delay);
            return;
        }
    }
    CombinePoints(m_xValue, m_Sweep, operation, *this, other, delay);
    // Set last, because CombinePoints reads the old t0 as the delay of the first operand.
    t0 = delay;
}

XferFxn& XferFxn::operator*=(const XferFxn& other)
{
    Combine(Multiply, other, t0 + other.t0);
    return *this;
}

XferFxn& XferFxn::operator/=(const XferFxn& other)
{
    Combine(Divide, other, t0 - other.t0);
    return *this;
}

// Stores the sum of the two delays, where operator+ stores the smaller or that of the nonzero
// operand. The represented response is the same but the stored values differ, so swapping one for
// the other changes them.
XferFxn& XferFxn::operator+=(const XferFxn& other)
{
    Combine(Add, other, t0 + other.t0);
    return *this;
}

void XferFxn::MultiplyAccumulate(const XferFxn& a, const XferFxn& b)
{
    const double tp = a.t0 + b.t0;
    // tp - tp is 0 for a finite delay and NaN for an infinite or NaN one, so such delays also take
    // the general path.
    if (!OnOneGrid(*this, a) || !OnOneGrid(a, b) || tp - tp != 0.0) {
        *this += a * b;
        return;
    }
    const double delay = t0 + tp;
    const ecomplex* av = a.m_xValue.data();
    const ecomplex* bv = b.m_xValue.data();
    // The product is formed at each point with its delay tp left out, as operator* would store it.
    // Both delay differences are written as CombinePoints writes them, so that they round alike.
    AddPoints(m_xValue.data(), m_Sweep, m_xValue.data(), t0 - delay, [av, bv](int i) { return av[i] * bv[i]; },
        tp - delay, true, static_cast<int>(m_xValue.size()));
    t0 = delay;
}

void XferFxn::MultiplyAccumulate(const XferFxn& a, const ecomplex& scalar)
{
    // Adding 0.0 repeats the sum that operator* forms with a constant of zero delay, including the
    // change of -0.0 to 0.0.
    const double tp = a.t0 + 0.0;
    // A wide list meets a constant on a union sweep, not on its own.
    const bool ownSweep = !IsConstant(a.m_Sweep) && !(a.m_bWideSweep && a.m_Sweep.m_SweepType == SweepDef::List);
    if (!OnOneGrid(*this, a) || !ownSweep || tp - tp != 0.0) {
        *this += a * XferFxn(scalar, 0.0);
        return;
    }
    const double delay = t0 + tp;
    const ecomplex* av = a.m_xValue.data();
    AddPoints(m_xValue.data(), m_Sweep, m_xValue.data(), t0 - delay, [av, scalar](int i) { return av[i] * scalar; },
        tp - delay, true, static_cast<int>(m_xValue.size()));
    t0 = delay;
}

XferFxn operator*(const XferFxn& a, const XferFxn& b)
{
    return XferFxn(a, Multiply, b, a.t0 + b.t0);
}

XferFxn operator/(const XferFxn& a, const XferFxn& b)
{
    return XferFxn(a, Divide, b, a.t0 - b.t0);
}

XferFxn operator+(const XferFxn& a, const XferFxn& b)
{
    // Constants of 1 with delays of 0 and 1 ms add up to 2 at 0 Hz but 0 at 500 Hz, so the first
    // is spread over the default sweep before adding.
    if (NeedsGrid(a, b))
        return XferFxn(XferFxn(a, SweepDef::GetDefault()), Add, b, std::min(a.t0, b.t0));
    // A zero operand has no say in the delay. Adding zero at 0 ms to a response at 5 ms keeps 5 ms
    // and leaves its values unturned, where the minimum would move the delay into them.
    const bool aZero = IsZero(a);
    const bool bZero = IsZero(b);
    double delay;
    if (!aZero && !bZero)
        delay = std::min(a.t0, b.t0);
    else if (!aZero)
        delay = a.t0;
    else
        delay = bZero ? 0.0 : b.t0;
    return XferFxn(a, Add, b, delay);
}

void XferFxn::AddInPlace(const XferFxn& other)
{
    // When this operand is zero the result takes the other's delay, and constants with unequal
    // delays need a new grid; operator+ handles both cases.
    if (NeedsGrid(*this, other) || IsZero(*this)) {
        *this = *this + other;
        return;
    }
    // With this operand nonzero, this is the same choice of delay that operator+ makes.
    Combine(Add, other, IsZero(other) ? t0 : std::min(t0, other.t0));
}

// Unlike operator+, zero operands get no special treatment: zero minus a response at 5 ms is
// stored with delay 0 and the 5 ms turned into its values.
XferFxn operator-(const XferFxn& a, const XferFxn& b)
{
    if (NeedsGrid(a, b))
        return XferFxn(XferFxn(a, SweepDef::GetDefault()), Subtract, b, std::min(a.t0, b.t0));
    return XferFxn(a, Subtract, b, std::min(a.t0, b.t0));
}
