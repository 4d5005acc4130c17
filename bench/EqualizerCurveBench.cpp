// One drag step of a parametric band in the curve editor, against a plain
// recompute of every band of the equalizer on the same grid.
#include "KernelTiming.h"

#include "assistant/BandResponseKernel.h"
#include "assistant/BandResponses.h"
#include "assistant/services/BandValues.h"
#include "assistant/services/EQData.h"
#include "engine/services/Effect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int points = 1000;
constexpr int repeats = 2000;
constexpr float peqRate = 48000.0f;
constexpr float filterRate = 96000.0f;
constexpr int draggedBand = 4;

// Ten parametric bands, both pass filters and the overall gain, as the editor holds them.
struct Equalizer {
    Equalizer()
    {
        for (int i = 0; i < 10; ++i) {
            data.setPEQGain(i, (i % 2 ? -1.0f : 1.0f) * float(2 + i % 5));
            data.setPEQQ(i, 1.0f + 0.5f * float(i % 4));
        }
        data.setFilterSubtype(10, 3u);
        data.setFilterFreq(10, 45.0f);
        data.setFilterSubtype(11, 15u);
        data.setFilterFreq(11, 12000.0f);
        data.setGain(2.0f);
        for (int b = 0; b < bandCount(); ++b)
            responses.update(b, *data.bandAt(b), rateOf(b), true);
    }
    int bandCount() const { return data.peqBandCount() + data.filterBandCount() + 1; }
    float rateOf(int band) const { return data.isFilterIndex(band) ? filterRate : peqRate; }

    zok::EQData data{10, true};
    zok::BandResponses responses{points, 13};
};

// The whole equalizer again: every band's response from its designed sections on
// the grid, into arrays made beforehand, then their sum.
struct FullRecompute {
    explicit FullRecompute(const Equalizer& eq)
        : freqs(eq.responses.frequencies())
        , levels(size_t(eq.bandCount()), std::vector<float>(points))
        , sum(points)
    {
        for (float rate : {peqRate, filterRate}) {
            std::vector<float>& table = rate == peqRate ? sines48 : sines96;
            for (float f : freqs) {
                const double half = std::sin(M_PI * double(f) / double(rate));
                table.push_back(float(half * half));
            }
        }
        for (int b = 0; b < eq.bandCount(); ++b)
            effects.push_back(eq.data.bandAt(b)->createEffect(eq.rateOf(b)));
    }

    double run()
    {
        for (size_t b = 0; b < effects.size(); ++b) {
            const zok::CEffect& effect = *effects[b];
            const int sections = effect.GetCoefficientCount() / zok::CEffect::SectionSize;
            if (sections == 0)
                effect.ResponseAt(freqs.data(), points, levels[b].data());
            else
                zok::cascadeLevels(effect.GetCoefficients(), sections,
                                   effect.GetSampleRate() == peqRate ? sines48.data() : sines96.data(), points,
                                   levels[b].data());
        }
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const std::vector<float>& band : levels)
            zok::accumulateLevels(sum.data(), band.data(), 1.0f, points);
        return sum[points / 2];
    }

    const std::vector<float>& freqs;
    std::vector<float> sines48, sines96;
    std::vector<std::unique_ptr<zok::CEffect>> effects;
    std::vector<std::vector<float>> levels;
    std::vector<float> sum;
};

void BM_EqualizerDragStep(benchmark::State& state)
{
    Equalizer eq;
    FullRecompute full(eq);
    zok::BandValues dragged = *eq.data.bandAt(draggedBand);
    for (auto _ : state) {
        double stepCheck = 0.0;
        double fullCheck = 0.0;
        const double step = Seconds(
            [&] {
                for (int r = 0; r < repeats; ++r) {
                    dragged.freq.setFloat(r % 2 ? 500.0f : 520.0f);
                    eq.responses.update(draggedBand, dragged, peqRate, true);
                }
                return double(eq.responses.sum()[points / 2]);
            },
            stepCheck);
        const double recompute = Seconds(
            [&] {
                double check = 0.0;
                for (int r = 0; r < repeats; ++r)
                    check += full.run();
                return check;
            },
            fullCheck);
        benchmark::DoNotOptimize(stepCheck);
        benchmark::DoNotOptimize(fullCheck);
        state.SetIterationTime(step / repeats);
        state.counters["step_us"] = 1e6 * step / repeats;
        state.counters["full_us"] = 1e6 * recompute / repeats;
        state.counters["x_full"] = step / recompute;
        state.counters["bands"] = eq.bandCount();
        state.counters["points"] = points;
    }
}
BENCHMARK(BM_EqualizerDragStep)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
