/*
 * Keeps one row of decibel levels per equalizer band in a single array, plus a running total of
 * the rows whose flag is set. A change goes through update, which subtracts the old row, evaluates
 * the band's filter into the same row and adds it again. evaluate turns the band values into a
 * filter, checks its coefficients and hands them to the cascade kernel with a sine table cached
 * per sample rate. The flags in inSum_ must match what the sum holds, or the next subtraction
 * takes out something that was never added.
 */
#include "assistant/BandResponses.h"

#include "assistant/BandResponseKernel.h"
#include "assistant/services/BandValues.h"
#include "engine/services/Effect.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zok {

namespace {

constexpr double gridLowestDecade = 1.23044;
constexpr double gridDecades = 3.13127;
constexpr uint32_t plainGainType = 4;

// Keeps values that are not finite away from filter creation. A plain gain passes even at
// frequency 0; the other types need a positive one.
bool isDrawable(const BandValues& values)
{
    const float freq = values.freq.toFloat();
    if (!std::isfinite(freq) || !std::isfinite(values.gain.toFloat()) || !std::isfinite(values.q.toFloat()))
        return false;
    return values.type.toInt() == int(plainGainType) || freq > 0.0f;
}

} // namespace

struct BandResponses::SineTable
{
    float sampleRate;
    std::vector<float> halfAngleSines;
};

BandResponses::BandResponses(int points, int bands)
    : points_(std::max(points, 0))
    , freqs_(size_t(points_))
    , responses_(size_t(points_) * size_t(std::max(bands, 0)), 0.0f)
    , sum_(size_t(points_), 0.0f)
    , inSum_(size_t(std::max(bands, 0)), false)
{
    // Dividing by points_ keeps the last point below the top of the grid: of 100 points, point 50
    // lies at 10^2.796, about 625 Hz, and point 99 at about 21.4 kHz.
    for (int i = 0; i < points_; ++i)
        freqs_[size_t(i)] = float(std::pow(10.0, gridLowestDecade + gridDecades * i / points_));
}

// Defaulted here because SineTable, held in a vector, is a complete type only in this source.
BandResponses::~BandResponses() = default;

const float* BandResponses::response(int band) const
{
    return band >= 0 && band < bandCount() ? responses_.data() + size_t(band) * size_t(points_) : nullptr;
}

float* BandResponses::slot(int band)
{
    return const_cast<float*>(response(band));
}

bool BandResponses::inSum(int band) const
{
    return band >= 0 && band < bandCount() && inSum_[size_t(band)];
}

// Rates are matched exactly, and a new one adds a table that stays. At a quarter of the sample
// rate the entry is sin^2(pi/4) = 0.5.
const float* BandResponses::halfAngleSinesAt(float sampleRate)
{
    auto table = std::find_if(sineTables_.begin(), sineTables_.end(),
                              [sampleRate](const SineTable& t) { return t.sampleRate == sampleRate; });
    if (table == sineTables_.end()) {
        SineTable made{sampleRate, {}};
        for (float f : freqs_) {
            const double half = std::sin(M_PI * double(f) / double(sampleRate));
            made.halfAngleSines.push_back(float(half * half));
        }
        sineTables_.push_back(std::move(made));
        table = sineTables_.end() - 1;
    }
    return table->halfAngleSines.data();
}

void BandResponses::evaluate(int band, const BandValues& values, float sampleRate)
{
    float* levels = slot(band);
    if (!levels)
        return;
    const std::unique_ptr<CEffect> effect = isDrawable(values) ? values.createEffect(sampleRate) : nullptr;
    const float* coefficients = effect ? effect->GetCoefficients() : nullptr;
    const int sections = effect ? effect->GetCoefficientCount() / CEffect::SectionSize : 0;
    // The kernel needs real numbers, so the rate and the coefficients are checked before it runs;
    // a band without a filter ends up flat here too.
    bool finite = effect && std::isfinite(effect->GetSampleRate()) && effect->GetSampleRate() > 0.0f;
    for (int c = 0; finite && c < sections * CEffect::SectionSize; ++c)
        finite = std::isfinite(coefficients[c]);
    if (!finite) {
        std::fill(levels, levels + points_, 0.0f);
        return;
    }
    // A plain gain has no sections; its level is its own.
    if (dynamic_cast<const CGain*>(effect.get()))
        effect->ResponseAt(freqs_.data(), points_, levels);
    else
        cascadeLevels(coefficients, sections, halfAngleSinesAt(effect->GetSampleRate()), points_, levels);
    if (!std::all_of(levels, levels + points_, [](float level) { return std::isfinite(level); }))
        std::fill(levels, levels + points_, 0.0f);
}

void BandResponses::addInto(int band, float sign)
{
    accumulateLevels(sum_.data(), response(band), sign, points_);
}

// The old row must leave the sum before evaluate overwrites it. Where the sum is 5 dB and the band
// goes from 3 dB to 1 dB, the result is 5 - 3 + 1 = 3 dB.
void BandResponses::update(int band, const BandValues& values, float sampleRate, bool included)
{
    // addInto does not check for a null row, so a band outside the list has to stop here.
    if (!response(band))
        return;
    if (inSum_[size_t(band)])
        addInto(band, -1.0f);
    evaluate(band, values, sampleRate);
    inSum_[size_t(band)] = included;
    if (included)
        addInto(band, 1.0f);
}

// Repeated adding and subtracting leaves rounding remains in the sum; starting from zero clears
// them. The rows are used as they stand, and bands past the end of the flags count as left out.
void BandResponses::recomputeSum(const std::vector<bool>& included)
{
    std::fill(sum_.begin(), sum_.end(), 0.0f);
    for (int band = 0; band < bandCount(); ++band) {
        inSum_[size_t(band)] = band < int(included.size()) && included[size_t(band)];
        if (inSum_[size_t(band)])
            addInto(band, 1.0f);
    }
}

} // namespace zok
