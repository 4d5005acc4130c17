/*
 * Computes the complex gain of one equaliser section at one frequency, from the values given at
 * construction. The peaking section works with the angle of f at its digital rate; the others are
 * ratios of polynomials in s, so their f0 must not be 0. The shelves form a boost and return its
 * reciprocal for a cut, so that equal boost and cut cancel.
 */
#include "engine/PEQFunctors.h"

#include <cmath>

namespace {

constexpr double peakingRate = 960000.0;
constexpr double decibelsPerDoubling = 6.0;
constexpr double decibelsPerDoublingOfSecondOrder = 12.0;
const double secondOrderShelfDamping = 0.9 * std::sqrt(2.0);

const ecomplex unity(1.0, 0.0);

ecomplex RealValue(double x)
{
    return ecomplex(x, 0.0);
}

ecomplex ScaledBy(const ecomplex& z, double x)
{
    return ecomplex(z.R * x, z.X * x);
}

// 1 / s, where s is never 0: at 0 Hz the functors answer their limits.
ecomplex Reciprocal(const ecomplex& s)
{
    return unity / s;
}

}

PEQFunctor::PEQFunctor(double f0, double gain, double q)
    : m_dF0(f0)
    , m_dGain(gain)
    , m_dQ(q)
{
}

ecomplex PEQFunctor::operator()(const double& f) const
{
    const double a0 = m_dGain;
    if (a0 == 1.0)
        return unity;
    // k scales the bandwidth term d. The cases meet at their borders, sqrt(2) at a gain of 2 and
    // sqrt(0.5) at 0.5, and each keeps its radicand positive. A gain of 1 / A gives the inverse
    // response of A.
    double k;
    if (a0 > 2.0)
        k = a0 / std::sqrt(a0 * a0 - 2.0);
    else if (a0 >= 0.5)
        k = std::sqrt(a0);
    else
        k = a0 / std::sqrt(1.0 - 2.0 * a0 * a0);
    const double t = std::tan(M_PI * m_dF0 / peakingRate);
    const double w = 2.0 * M_PI * f / peakingRate;
    const double d = std::tan(M_PI * m_dF0 / (peakingRate * m_dQ)) * (1.0 + t * t) / k;
    // a passes through 0 at f = f0, where the magnitude is a0 and the phase 0.
    const double a = (1.0 + t * t) * std::cos(w) - (1.0 - t * t);
    const double ds = d * std::sin(w);
    const double magnitude = std::sqrt((a * a + a0 * ds * a0 * ds) / (a * a + ds * ds));
    const double phase = std::atan2(a0 * ds, a) - std::atan2(ds, a);
    return ecomplex(magnitude * std::cos(phase), magnitude * std::sin(phase));
}

PEQCornerFunctor::PEQCornerFunctor(double f0, double value)
    : m_dF0(f0)
    , m_dValue(value)
{
}

ecomplex PEQCornerFunctor::S(double f) const
{
    return ecomplex(0.0, f / m_dF0);
}

ecomplex LoShelf6dBFunctor::operator()(const double& f) const
{
    const double b = std::pow(2.0, std::fabs(m_dValue) / decibelsPerDoubling);
    // 1 / s has no value at 0 Hz. +6 dB gives the limit 2, -6 dB gives 0.5.
    if (f == 0.0)
        return RealValue(m_dValue > 0.0 ? b : 1.0 / b);
    const ecomplex u = Reciprocal(S(f));
    const ecomplex low = unity + ScaledBy(u, b);
    const ecomplex flat = unity + u;
    return m_dValue > 0.0 ? low / flat : flat / low;
}

ecomplex HiShelf6dBFunctor::operator()(const double& f) const
{
    // For 6 dB d is 0.5, and the boost climbs from 1 at 0 Hz, which needs no special case, towards
    // 2.
    const double d = std::pow(2.0, -std::fabs(m_dValue) / decibelsPerDoubling);
    const ecomplex s = S(f);
    const ecomplex high = unity + s / d;
    const ecomplex flat = unity + s;
    return m_dValue > 0.0 ? high / flat : flat / high;
}

ecomplex LoShelf12dBFunctor::operator()(const double& f) const
{
    const double r = secondOrderShelfDamping;
    const double b = std::pow(2.0, std::fabs(m_dValue) / decibelsPerDoublingOfSecondOrder);
    if (f == 0.0) {
        // The u^2 terms rule near 0 Hz, so the limit is b^2: for 12 dB b is 2 and the limit 4.
        const double squared = std::pow(2.0, 2.0 * std::fabs(m_dValue) / decibelsPerDoublingOfSecondOrder);
        return RealValue(m_dValue > 0.0 ? squared : 1.0 / squared);
    }
    const ecomplex u = Reciprocal(S(f));
    const ecomplex bu = ScaledBy(u, b);
    const ecomplex low = unity + ScaledBy(bu, r) + bu * bu;
    const ecomplex flat = unity + ScaledBy(u, r) + u * u;
    return m_dValue > 0.0 ? low / flat : flat / low;
}

ecomplex HiShelf12dBFunctor::operator()(const double& f) const
{
    const double r = secondOrderShelfDamping;
    const double d = std::pow(2.0, -std::fabs(m_dValue) / decibelsPerDoublingOfSecondOrder);
    const ecomplex s = S(f);
    const ecomplex s2 = s / d;
    const ecomplex high = unity + ScaledBy(s2, r) + s2 * s2;
    const ecomplex flat = unity + ScaledBy(s, r) + s * s;
    return m_dValue > 0.0 ? high / flat : flat / high;
}

ecomplex VarQHiPassFunctor::operator()(const double& f) const
{
    if (f == 0.0)
        return ecomplex();
    const ecomplex u = Reciprocal(S(f));
    // At f0 u is -j, so u * u cancels unity and the magnitude is Q.
    return unity / (u * u + u / m_dValue + unity);
}

ecomplex VarQLoPassFunctor::operator()(const double& f) const
{
    const ecomplex s = S(f);
    return unity / (s * s + s / m_dValue + unity);
}

ecomplex BandPass2ndOrderFunctor::operator()(const double& f) const
{
    const ecomplex s = S(f);
    // Also the denominator's middle term: at f0, where s * s is -1, the response is 1.
    const ecomplex damped = s / m_dValue;
    return damped / (s * s + damped + unity);
}
