#include "KernelTiming.h"
#include "WidgetApplication.h"
#include "model/Model.h"
#include "results/SPLDistributionDialog.h"
#include "results/SPLSamplerThread.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QProgressBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// The SPL distribution over a 100 m x 100 m audience floor at 0.1 m spacing
// (1,002,001 points) into the fine histogram: one cached-surface pass of the sampler
// alone, its progress signals going out with nobody listening, and the dialog's
// whole pass, its sampler on a thread of its own reporting to the dialog's progress
// bar on this one, each against, in the same run, a plain loop doing the same
// inside test, cell look-up and binning. Named apart from the other benchmarks,
// which share its build unit.
namespace spl_sampler_bench {

constexpr float lengthMm = 100000.0f;
constexpr float widthMm = 100000.0f;
constexpr float spacingMm = 100.0f;
constexpr float cellMm = 250.0f;

// A displayed grid of 250 mm cells with a level falling away from one corner.
struct Floor : zok::SplSampleSurface
{
    Floor()
        : plane(zok::Point3D(0, 0, 0), zok::Point3D(lengthMm, 0, 0), zok::Point3D(lengthMm, widthMm, 0),
                zok::Point3D(0, widthMm, 0)),
          columns(int(lengthMm / cellMm)), rows(int(widthMm / cellMm)), cells(size_t(columns * rows))
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const float x = float(c) * cellMm / 1000.0f;
                const float y = float(r) * cellMm / 1000.0f;
                cells[size_t(r * columns + c)] = 110.0f - 10.0f * std::log10(1.0f + x * x + y * y);
            }
    }
    bool isAudience() const override { return true; }
    bool hasCachedSpl() const override { return true; }
    zok::Plane3D listeningPlane() const override { return plane; }
    float cachedSplAt(const zok::Point3D& p) override { return cell(p); }
    float cell(const zok::Point3D& p) const
    {
        const int c = std::clamp(int(p.x / cellMm), 0, columns - 1);
        const int r = std::clamp(int(p.y / cellMm), 0, rows - 1);
        return cells[size_t(r * columns + c)];
    }

    zok::Plane3D plane;
    int columns;
    int rows;
    std::vector<float> cells;
};

struct Owner : zok::SplSamplerOwner
{
    zok::SplSampleSurfaces sampleSurfaces() override { return {floor}; }
    zok::SplCalcThread* currentSplModel() override { return nullptr; }
    std::shared_ptr<Floor> floor = std::make_shared<Floor>();
};

double samplerPass(Owner& owner)
{
    zok::SPLSamplerThread sampler(&owner, spacingMm, zok::SPLSamplerThread::CachedSurfaceSpl, nullptr);
    sampler.run();
    return sampler.histogram().total();
}

double referencePass(const Floor& floor)
{
    std::vector<int> bins(2201, 0);
    for (float x = 0.0f; x <= lengthMm; x += spacingMm)
        for (float y = 0.0f; y <= widthMm; y += spacingMm) {
            float u = 0.0f;
            float v = 0.0f;
            if (!zok::SPLSamplerThread::pointInQuad(floor.plane, x, y, u, v))
                continue;
            const int k = int(std::roundf(10.0f * floor.cell(zok::SPLSamplerThread::quadPoint(floor.plane, u, v))));
            if (k >= 0 && k <= 2200)
                ++bins[size_t(k)];
        }
    double total = 0.0;
    for (int count : bins)
        total += count;
    return total;
}

void BM_SplSamplerPass(benchmark::State& state)
{
    Owner owner;
    double samplerTotal = 0.0;
    double referenceTotal = 0.0;
    double samples = 0.0;
    for (auto _ : state) {
        double sampled = 0.0;
        double counted = 0.0;
        const double item = Seconds([&] { return samplerPass(owner); }, sampled);
        const double plain = Seconds([&] { return referencePass(*owner.floor); }, counted);
        benchmark::DoNotOptimize(counted);
        state.SetIterationTime(item);
        samplerTotal += item;
        referenceTotal += plain;
        samples = sampled;
        if (sampled != counted)
            state.SkipWithError("the sampler and the reference counted differently");
    }
    state.counters["samples"] = samples;
    state.counters["x_reference"] = samplerTotal / referenceTotal;
}
BENCHMARK(BM_SplSamplerPass)->UseManualTime()->Unit(benchmark::kMillisecond);

// From the start of the dialog's pass until its finished pass has been taken in.
double dialogPass(zok::SPLDistributionDialog& dialog)
{
    dialog.startWorker();
    while (dialog.worker())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return dialog.fineHistogram().total();
}

void BM_SplDistributionDialog(benchmark::State& state)
{
    static WidgetApplication application;
    Owner owner;
    zok::Model document;
    zok::SPLDistributionDialog dialog(&owner, &document, nullptr);
    dialog.initControls();
    // The least spacing the box takes is 0.1 m in either unit.
    QDoubleSpinBox* spacing = dialog.form().doubleSpinBoxSampleSpacing;
    spacing->setValue(spacing->minimum());
    dialog.form().comboBoxSampleMethod->setCurrentIndex(zok::SPLSamplerThread::CachedSurfaceSpl);
    int barSteps = 0;
    QObject::connect(dialog.form().progressBarSurface, &QProgressBar::valueChanged, [&barSteps] { ++barSteps; });

    double dialogTotal = 0.0;
    double referenceTotal = 0.0;
    double samples = 0.0;
    for (auto _ : state) {
        double sampled = 0.0;
        double counted = 0.0;
        const double item = Seconds([&] { return dialogPass(dialog); }, sampled);
        const double plain = Seconds([&] { return referencePass(*owner.floor); }, counted);
        benchmark::DoNotOptimize(counted);
        state.SetIterationTime(item);
        dialogTotal += item;
        referenceTotal += plain;
        samples = sampled;
        if (sampled != counted)
            state.SkipWithError("the dialog and the reference counted differently");
    }
    state.counters["samples"] = samples;
    state.counters["bar_steps"] = double(barSteps) / double(state.iterations());
    state.counters["x_reference"] = dialogTotal / referenceTotal;
}
BENCHMARK(BM_SplDistributionDialog)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace spl_sampler_bench
