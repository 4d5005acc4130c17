#include "engine/Model.h"

#include "engine/AcouSource.h"
#include "engine/AirTerms.h"
#include "engine/PointLoop.h"
#include "engine/XferFxnOperations.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace air_terms;

constexpr double lossDecibelsPerDecade = 20.0;
constexpr double halfTurnRadians = 3.141592653589793;
constexpr double azimuthStepDegrees = 15.0;
constexpr double elevationStepDegrees = 45.0;
constexpr double fullTurnDegrees = 360.0;
constexpr double halfTurnDegrees = 180.0;
// The delay that no real source sum keeps.
constexpr double noSourceDelay = 1e10;
constexpr double valuePointsPerOctave = 48.0;
// The relative rounding error of a grid frequency computed twice.
constexpr double airGridTolerance = 1e-9;

// The frequency-independent terms of the ISO 9613-1 pure-tone absorption at the
// reference pressure.
struct AirTerms {
    double relaxationScale;
    double frO;
    double frN;
    double classical;
    double oxygen;
    double nitrogen;
};

AirTerms Terms(double temperature, double humidity)
{
    const double t = temperature + KelvinOffset;
    const double tr = t / ReferenceKelvin;
    const double h = WaterVapour(t, humidity);
    AirTerms a;
    a.relaxationScale = std::pow(tr, -2.5);
    a.frO = OxygenRelaxation(h);
    a.frN = std::pow(tr, -0.5) * (9.0 + 280.0 * h * std::exp(-4.17 * (std::pow(tr, -1.0 / 3.0) - 1.0)));
    a.classical = 1.84e-11 * std::sqrt(tr);
    a.oxygen = 0.01275 * std::exp(-2239.1 / t);
    a.nitrogen = 0.1068 * std::exp(-3352.0 / t);
    return a;
}

// dB per metre.
double Alpha(const AirTerms& a, double f)
{
    const double f2 = f * f;
    return (868.6 * f2) / 100.0
        * (a.classical
            + a.relaxationScale * (a.oxygen / (a.frO + f2 / a.frO) + a.nitrogen / (a.frN + f2 / a.frN)));
}

// Whether a coherent sum can start from its first part: adding a part on a grid
// to the start value of no sum (a zero with a delay no sum keeps) gives that part
// exactly, so the start value's enormous phases need not be formed.
bool StartsFromFirst(const std::vector<XferFxn>& parts)
{
    if (parts.empty())
        return false;
    const int type = parts.front().Sweep().m_SweepType;
    return type == SweepDef::Logarithmic || type == SweepDef::Linear;
}

}

XferFxn XF_Model::AirAbsorption(double distance, const SweepDef& sweep) const
{
    if (!m_bAirLoss) {
        const bool sampled = sweep.m_SweepType == SweepDef::Logarithmic || sweep.m_SweepType == SweepDef::Linear;
        return sampled ? XferFxn(XferFxn(1.0, 0.0), sweep) : XferFxn(1.0, 0.0);
    }
    const AirTerms terms = Terms(m_temperature, m_humidity);
    XferFxn r(sweep);
    ForEachPoint(static_cast<int>(r.m_xValue.size()), [&](int i) {
        r.At(i) = ecomplex(std::pow(10.0, -(Alpha(terms, r.FrequencyAt(i)) * distance) / lossDecibelsPerDecade), 0.0);
    });
    return r;
}

std::vector<double> XF_Model::AirAttenuation(const SweepDef& sweep) const
{
    const AirTerms terms = Terms(m_temperature, m_humidity);
    std::vector<double> alpha(static_cast<std::size_t>(std::max(sweep.NumPts, 0)));
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = Alpha(terms, sweep.FrequencyAt(static_cast<int>(i)));
    return alpha;
}

ecomplex& XF_Model::AirAbsorptionAt(ecomplex& out, double frequency, double distance) const
{
    if (!m_bAirLoss) {
        out = ecomplex(1.0, 0.0);
        return out;
    }
    const SweepDef standard = SweepDef::GetDefault();
    double at = standard.SnapFrequency(frequency);
    if (frequency > at * (1.0 + airGridTolerance))
        at = standard.StepUp(at, SweepDef::OneStep);
    const AirTerms terms = Terms(m_temperature, m_humidity);
    out = ecomplex(std::pow(10.0, -(Alpha(terms, at) * distance) / lossDecibelsPerDecade), 0.0);
    return out;
}

XferFxn& XF_Model::ResponseAt(XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep) const
{
    const XferFxn zero(0.0, 0.0);
    std::vector<const XF_AcouSource*> sources;
    for (const auto& entry : m_Curves) {
        const auto* source = dynamic_cast<const XF_AcouSource*>(entry.second);
        if (source && source->m_XferFxn != zero)
            sources.push_back(source);
    }
    const int n = static_cast<int>(sources.size());
    std::vector<XferFxn> parts(sources.size());
    const auto part = [&](int i) {
        sources[static_cast<std::size_t>(i)]->ResponseAt(parts[static_cast<std::size_t>(i)], point, bypassCache, sweep,
            true);
    };
    // Each worker writes only its own element; the sum is formed afterwards in
    // key order, so the result does not depend on the number of workers. Inside
    // another parallel region (the points of a map) the sources stay on the
    // calling worker: a region there would only cost its start.
    if (n > 1 && !omp_in_parallel()) {
        const ScopedDefaultSweep* scope = ScopedDefaultSweep::Current();
#pragma omp parallel
        {
            const ScopedDefaultSweep::Adoption adopted(scope);
#pragma omp for schedule(static)
            for (int i = 0; i < n; ++i)
                part(i);
        }
    } else {
        for (int i = 0; i < n; ++i)
            part(i);
    }
    const bool fromFirst = m_dInterferenceWidth == 0.0 && StartsFromFirst(parts);
    XferFxn sum = fromFirst ? std::move(parts.front()) : XferFxn(0.0, noSourceDelay);
    for (std::size_t i = fromFirst ? 1 : 0; i < parts.size(); ++i) {
        if (m_dInterferenceWidth != 0.0)
            sum = PartiallyCoherentSum(sum, parts[i], m_dInterferenceWidth);
        else
            sum.AddInPlace(parts[i]);
    }
    out.m_xValue = std::move(sum.m_xValue);
    out.m_Sweep = sum.m_Sweep;
    out.t0 = sum.t0;
    out.SetWideSweep(false);
    return out;
}

ecomplex& XF_Model::ValueAt(ecomplex& out, double frequency, const XFGL::vector& point) const
{
    const SweepDef single(frequency, frequency, valuePointsPerOctave, SweepDef::Linear, frequency);
    XferFxn response;
    ResponseAt(response, point, false, single);
    out = response.ValueAt(frequency, true);
    return out;
}

XferFxn XF_Model::DirectivityRatio(const SweepDef& sweep, const XFGL::vector& offset, double step) const
{
    const double elevationStep = halfTurnRadians / std::round(halfTurnDegrees / (elevationStepDegrees * step));
    const double azimuthStep = 2.0 * halfTurnRadians / std::round(fullTurnDegrees / (azimuthStepDegrees * step));
    // A step too fine to count would never end the loops.
    if (!(elevationStep > 0.0) || !(azimuthStep > 0.0))
        return XferFxn(sweep);
    XferFxn power(XferFxn(0.0, 0.0), sweep);
    double weights = 0.0;
    for (double b = 0.0; b < halfTurnRadians; b += elevationStep) {
        for (double a = azimuthStep / 2.0; a < 2.0 * halfTurnRadians; a += azimuthStep) {
            XferFxn rotated;
            const XferFxn response(ResponseAt(rotated, offset.RotatedXY(a).RotatedYZ(b), false, sweep), sweep);
            const double w = std::fabs(std::sin(a));
            for (int i = 0; i < static_cast<int>(power.m_xValue.size()); ++i)
                power.At(i).R += w * response.ValueAtIndex(i, true).MagnitudeSquared();
            weights += w;
        }
    }
    XferFxn rms(sweep);
    for (int i = 0; i < static_cast<int>(rms.m_xValue.size()); ++i)
        rms.At(i) = ecomplex(std::sqrt(power.At(i).R / weights), 0.0);
    XferFxn direct;
    return XferFxn(AbsXferFxn(XferFxn(ResponseAt(direct, offset, false, sweep), sweep)) / rms, sweep);
}
