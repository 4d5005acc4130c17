/*
 * Computes an equalizer's complex response at a list of frequencies as a running product. It
 * starts at one, takes in polarity and overall gain, and then multiplies by the response of each
 * enabled band, which bandResponse samples from the band's own effect.
 */
#include "model/Equalizer.h"

#include "assistant/services/BandValues.h"
#include "engine/services/Effect.h"
#include "engine/XferFxn.h"

#include <cmath>
#include <memory>

namespace zok {

namespace {

constexpr float responseSampleRate = 48000.0f;

// The band's filter at the frequencies, as a response on a list of those points.
XferFxn bandResponse(const BandValues& band, const std::vector<float>& frequencies)
{
    const int count = int(frequencies.size());
    std::vector<float> levels(frequencies.size()), phases(frequencies.size());
    // Without an effect both vectors keep their zeros, and 0 dB at zero phase is a factor of one,
    // so the band changes nothing.
    if (const std::unique_ptr<CEffect> effect = band.createEffect(responseSampleRate)) {
        effect->ResponseAt(frequencies.data(), count, levels.data());
        effect->PhaseAt(frequencies.data(), count, phases.data());
    }
    SweepDef sweep;
    sweep.m_SweepType = SweepDef::List;
    sweep.NumPts = 0;
    XferFxn response(sweep);
    for (int i = 0; i < count; ++i) {
        // Levels are in decibels, so -20 becomes 0.1; the phase is used as radians.
        const double magnitude = std::pow(10.0, double(levels[size_t(i)]) / 20.0);
        const double phase = double(phases[size_t(i)]);
        response.InsertPoint(
            ResponsePoint(double(frequencies[size_t(i)]), magnitude * std::cos(phase), magnitude * std::sin(phase)));
    }
    return response;
}

} // namespace

// The caller owns the returned object. A disabled equalizer gives plain unity, without its
// inversion or gain.
XferFxn* Equalizer::response(const std::vector<double>& frequencies) const
{
    auto* result = new XferFxn(1.0, 0.0);
    if (!isEnabled())
        return result;
    if (isInverted())
        *result *= XferFxn(-1.0, 0.0);
    const float overall = gain();
    if (overall != 0.0f)
        *result *= XferFxn(std::pow(10.0, double(overall) / 20.0), 0.0);
    const std::vector<float> points(frequencies.begin(), frequencies.end());
    // This switch covers the parametric bands only; the filter bands below are applied either way.
    if (isPEQAllEnabled()) {
        for (int i = 0; i < peqBandCount(); ++i) {
            const BandValues* band = bandAt(i);
            if (band && band->enabled.toBool())
                *result *= bandResponse(*band, points);
        }
    }
    for (int i = 0; i < filterBandCount(); ++i) {
        eq_data::FilterT key;
        const BandValues* band = filterKeyAtFilterIndex(i, &key) ? bandForFilter(key) : nullptr;
        if (band && band->enabled.toBool())
            *result *= bandResponse(*band, points);
    }
    return result;
}

} // namespace zok
