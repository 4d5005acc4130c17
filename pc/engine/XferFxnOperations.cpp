#include "engine/XferFxnOperations.h"

#include "engine/XferFxn.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double logOfZero = -1.7976931348623157e298;

void Unwrap(double& phase, double neighbour)
{
    double d = phase - neighbour;
    if (d > M_PI)
        phase -= static_cast<int>(d / (2 * M_PI) + 0.5) * 2 * M_PI;
    d = phase - neighbour;
    if (d < -M_PI)
        phase += static_cast<int>(0.5 - d / (2 * M_PI)) * 2 * M_PI;
}

ecomplex Exponential(const ecomplex& z, const ecomplex&)
{
    const double m = std::exp(z.R);
    return ecomplex(m * std::cos(z.X), m * std::sin(z.X));
}

}

ecomplex DelayFactor(double t, double f)
{
    if (t == 0.0)
        return ecomplex(1.0, 0.0);
    const double phase = -2 * M_PI * f * t;
    return ecomplex(std::cos(phase), std::sin(phase));
}

bool IsZero(const XferFxn& a)
{
    const int n = std::min(a.GetNumPts(), static_cast<int>(a.m_xValue.size()));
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
    if (a.Sweep().m_SweepType == SweepDef::Single && a.t0 == 0.0) {
        const ecomplex v = a.m_xValue.empty() ? ecomplex() : a.m_xValue[0];
        const double m = v.Magnitude();
        return XferFxn(ecomplex(m == 0.0 ? 0.0 : std::log(m), v.Phase()), 0.0);
    }
    XferFxn u = a.Sweep().m_SweepType == SweepDef::Single ? XferFxn(a, SweepDef::GetDefault()) : a;
    const int n = std::min(u.GetNumPts(), static_cast<int>(u.m_xValue.size()));
    u.m_xValue.resize(static_cast<std::size_t>(std::max(n, 0)));
    if (n == 0) {
        u.t0 = 0.0;
        return u;
    }
    // The index of fref may be minus infinity (fref 0 on a logarithmic sweep).
    const double nearest = std::round(u.Sweep().IndexOf(fref));
    const int k = nearest > 0.0 ? static_cast<int>(std::min<double>(nearest, n - 1)) : 0;

    for (ecomplex& v : u.m_xValue) {
        const double power = v.MagnitudeSquared();
        v = ecomplex(power == 0.0 ? logOfZero : std::log(std::sqrt(power)), std::atan2(v.X, v.R));
    }
    for (int i = k + 1; i < n; ++i)
        Unwrap(u.At(i).X, u.At(i - 1).X);
    for (int i = k - 1; i >= 0; --i)
        Unwrap(u.At(i).X, u.At(i + 1).X);
    if (u.t0 != 0.0) {
        for (int i = 0; i < n; ++i)
            u.At(i).X -= u.t0 * 2 * M_PI * u.FrequencyAt(i);
    }
    u.t0 = 0.0;
    return u;
}

XferFxn ExpXferFxn(const XferFxn& l)
{
    if (l.Sweep().m_SweepType == SweepDef::Single) {
        const ecomplex v = l.m_xValue.empty() ? ecomplex() : l.m_xValue[0];
        return XferFxn(Exponential(v, v), 0.0);
    }
    const int n = std::min(l.GetNumPts(), static_cast<int>(l.m_xValue.size()));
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
