#include "TightKernel.h"

#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/SplSampling.h"
#include "acoustics/calc/tests/PreparationFixtures.h"
#include "engine/Model.h"
#include "engine/PointKernels.h"
#include "model/Equalizer.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"

#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The SPL map a user waits for: one flown array of 24 boxes over a flat audience
// of 400 x 250 = 100,000 listening points, through the calculation thread's engine
// model, the bridge and its cold point cache, and the surface grid loop, as the
// top view's surface item forks it; broadband (the power average over the
// calculation sweep) and raw display. Next to it, in the same process, the same
// arithmetic on the benchmarks' tight kernel, which shares nothing with the
// program's path: per point and source one vectorised sine, cosine and
// exponential over the sweep on split real and imaginary arrays, relative to the
// point's earliest arrival, then the level. Both run on 1 and 8 OpenMP threads.
// The processor time of each, summed over its workers, is printed too: a busy
// machine does not inflate it as it does the wall time, and its growth from 1 to
// 8 threads is what the work itself loses by being shared out (waiting, locks,
// memory), which gives the speed-up the threads reach with a core each. The last
// two runs hold both sides to AVX2 with FMA: what a machine without AVX-512 does.
//
// Printed: seconds of each, nanoseconds per source-point-frequency term, their
// ratio, the ratio to the same reference in single precision (the tight float
// kernel), the speed-up from 1 to 8 threads, and the process's peak resident memory
// during the map (the cache of raw responses, 240 complex values per point, is
// most of it). The timed maps follow a first one, timed on its own, in which the
// cache's storage is touched for the first time: each later map empties the cache
// and fills it again in the same storage, as a program does that computes the
// map anew after every change. Named apart from the other benchmarks, which share
// its build unit.
namespace spl_map_job {

constexpr int boxCount = 24;
constexpr int columns = 400;
constexpr int rows = 250;
constexpr int pointCount = columns * rows;
constexpr float gridStep = 100.0f;
constexpr float earHeight = 1200.0f;
constexpr float arrayGain = -4.0f;
constexpr double displayFrequency = 1000.0;

// ---------------------------------------------------------------------------
// The reference, on the tight kernel.

struct ReferenceSource {
    double x, y, z;
    std::vector<double> re;
    std::vector<double> im;
};

// What the reference needs of the built model: where the sources stand and their
// responses, the sweep's -2 pi f and the air's loss exponent per metre.
struct Reference {
    std::vector<ReferenceSource> sources;
    std::vector<double> w;
    std::vector<double> air;
    double c = 0.0;
    // The broadband average's divisor, and the sweep point of the raw display.
    double pointsPerBand = 0.0;
    int rawIndex = 0;
};

struct ReferenceScratch {
    explicit ReferenceScratch(std::size_t n) : re(n), im(n), distance(boxCount) {}
    std::vector<double> re;
    std::vector<double> im;
    std::vector<double> distance;
};

double ReferenceLevel(const Reference& reference, const TightKernelSet& kernels, double x, double y, double z,
    bool broadband, ReferenceScratch& scratch)
{
    const int n = static_cast<int>(reference.w.size());
    std::fill(scratch.re.begin(), scratch.re.end(), 0.0);
    std::fill(scratch.im.begin(), scratch.im.end(), 0.0);
    double nearest = HUGE_VAL;
    for (std::size_t s = 0; s < reference.sources.size(); ++s) {
        const ReferenceSource& source = reference.sources[s];
        const double dx = x - source.x;
        const double dy = y - source.y;
        const double dz = z - source.z;
        scratch.distance[s] = std::sqrt(dx * dx + dy * dy + dz * dz);
        nearest = std::min(nearest, scratch.distance[s]);
    }
    for (std::size_t s = 0; s < reference.sources.size(); ++s) {
        const double r = scratch.distance[s];
        const ReferenceSource& source = reference.sources[s];
        kernels.term(reference.w.data(), source.re.data(), source.im.data(), reference.air.data(), n,
            (r - nearest) / reference.c, r, 1.0 / r, scratch.re.data(), scratch.im.data());
    }
    if (broadband)
        return 10.0 * std::log10(kernels.power(scratch.re.data(), scratch.im.data(), n) / reference.pointsPerBand);
    const std::size_t k = static_cast<std::size_t>(reference.rawIndex);
    return 10.0 * std::log10(scratch.re[k] * scratch.re[k] + scratch.im[k] * scratch.im[k]);
}

// The same arithmetic in single precision: how fast it can go at all.
struct FloatReference {
    explicit FloatReference(const Reference& reference)
        : w(reference.w.begin(), reference.w.end())
        , air(reference.air.begin(), reference.air.end())
    {
        for (const ReferenceSource& source : reference.sources) {
            sources.push_back({float(source.x), float(source.y), float(source.z),
                std::vector<float>(source.re.begin(), source.re.end()),
                std::vector<float>(source.im.begin(), source.im.end())});
        }
    }

    struct Source {
        float x, y, z;
        std::vector<float> re;
        std::vector<float> im;
    };
    std::vector<Source> sources;
    std::vector<float> w;
    std::vector<float> air;
};

float FloatReferenceLevel(const Reference& reference, const FloatReference& single, const TightKernelSet& kernels,
    float x, float y, float z, bool broadband, std::vector<float>& re, std::vector<float>& im,
    std::vector<float>& distance)
{
    const int n = static_cast<int>(single.w.size());
    std::fill(re.begin(), re.end(), 0.0f);
    std::fill(im.begin(), im.end(), 0.0f);
    float nearest = HUGE_VALF;
    for (std::size_t s = 0; s < single.sources.size(); ++s) {
        const FloatReference::Source& source = single.sources[s];
        const float dx = x - source.x;
        const float dy = y - source.y;
        const float dz = z - source.z;
        distance[s] = std::sqrt(dx * dx + dy * dy + dz * dz);
        nearest = std::min(nearest, distance[s]);
    }
    const float c = float(reference.c);
    for (std::size_t s = 0; s < single.sources.size(); ++s) {
        const float r = distance[s];
        const FloatReference::Source& source = single.sources[s];
        kernels.termFloat(single.w.data(), source.re.data(), source.im.data(), single.air.data(), n,
            (r - nearest) / c, r, 1.0f / r, re.data(), im.data());
    }
    if (broadband)
        return 10.0f * std::log10(kernels.powerFloat(re.data(), im.data(), n) / float(reference.pointsPerBand));
    const std::size_t k = static_cast<std::size_t>(reference.rawIndex);
    return 10.0f * std::log10(re[k] * re[k] + im[k] * im[k]);
}

// ---------------------------------------------------------------------------
// The program's job.

struct Job {
    Job()
    {
        // The calculation thread reads the workspace settings: never the user's.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.filePath("user"));
        zok::testing::SyntheticProducts::instance();
        model = std::make_unique<zok::Model>();
        model->venue()->setTemperature(20.0f);
        model->venue()->setHumidity(50.0f);
        zok::LineArray* array = zok::testing::addArray(*model, "Main", "SYNTH", boxCount);
        array->setHangPoint(zok::Point3D(0.0f, 0.0f, 12000.0f));
        array->equalizer()->setEnabled(true);
        array->equalizer()->setGain(arrayGain);
        thread = std::make_unique<zok::testing::DocumentThread>(model.get());
        const auto start = std::chrono::steady_clock::now();
        built = thread->build();
        buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        thread->addItem(&item);
        thread->restartRequested = false;
        thread->displayFrequency = float(displayFrequency);
        const float length = gridStep * columns;
        const float width = gridStep * rows;
        floor.setName(QStringLiteral("Floor"));
        floor.setCorners(zok::Plane3D({3000.0f, -width / 2, 0.0f}, {3000.0f + length, -width / 2, 0.0f},
            {3000.0f + length, width / 2, 0.0f}, {3000.0f, width / 2, 0.0f}));
        floor.setEarHeight(earHeight);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                cells.insert({row, column});
        xs.resize(pointCount);
        ys.resize(pointCount);
        zs.resize(pointCount);
        values.resize(pointCount);
        MakeReference();
    }
    ~Job() { item.unregister(); }

    void MakeReference()
    {
        const CGLObject& engine = thread->modelInterface()->acousticModel();
        const SweepDef& sweep = engine.m_CalcSweep;
        const XF_Model& root = *engine.m_pRoot->m_pThisModel;
        const int n = sweep.GetNumPts();
        const double gain = std::pow(10.0, arrayGain / 20.0);
        XF_Model::CurveStack stack;
        int key = 0;
        while (XferFxnDisplay* curve = engine.m_pRoot->m_pThisModel->NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
            const auto* source = dynamic_cast<const XF_AcouSource*>(curve);
            if (!source || dynamic_cast<const XF_Group*>(curve))
                continue;
            const XFGL::vector at = source->GetWorldPosition(nullptr);
            reference.sources.push_back({at.x, at.y, at.z, std::vector<double>(std::size_t(n), gain),
                std::vector<double>(std::size_t(n), 0.0)});
        }
        const std::vector<double> decibels = root.AirAttenuation(sweep);
        for (int i = 0; i < n; ++i) {
            const double f = sweep.FrequencyAt(i);
            reference.w.push_back(-2.0 * M_PI * f);
            reference.air.push_back(-decibels[std::size_t(i)] * std::log(10.0) / 20.0);
            if (std::fabs(f - displayFrequency) < 1e-6)
                reference.rawIndex = i;
        }
        reference.c = root.SpeedOfSound();
        reference.pointsPerBand = sweep.m_PointsPerOctave * std::log2(sweep.m_StopF / sweep.m_StartF);
    }

    void FloatReferenceMap(const TightKernelSet& kernels, bool broadband, std::vector<float>& levels) const
    {
        const FloatReference single(reference);
#pragma omp parallel
        {
            std::vector<float> re(single.w.size());
            std::vector<float> im(single.w.size());
            std::vector<float> distance(single.sources.size());
#pragma omp for schedule(static)
            for (int i = 0; i < pointCount; ++i) {
                const std::size_t k = std::size_t(i);
                levels[k] = FloatReferenceLevel(reference, single, kernels, xs[k] / 1000.0f, ys[k] / 1000.0f,
                    (zs[k] + earHeight) / 1000.0f, broadband, re, im, distance);
            }
        }
    }

    // The points of the grid at ear height, in metres, as the loop put them.
    void ReferenceMap(const TightKernelSet& kernels, bool broadband, std::vector<float>& levels) const
    {
#pragma omp parallel
        {
            ReferenceScratch scratch(reference.w.size());
#pragma omp for schedule(static)
            for (int i = 0; i < pointCount; ++i) {
                const std::size_t k = std::size_t(i);
                levels[k] = float(ReferenceLevel(reference, kernels, xs[k] / 1000.0, ys[k] / 1000.0,
                    (zs[k] + earHeight) / 1000.0, broadband, scratch));
            }
        }
    }

    void Map(int bandType)
    {
        thread->displayBandType = bandType;
        thread->modelInterface()->clearPointCache();
        zok::SamplingCounter counter{0};
        zok::SurfaceGridSampling loop;
        loop.item = &item;
        loop.surface = &floor;
        loop.counter = &counter;
        loop.corners = floor.polygon();
        loop.cells = &cells;
        loop.columns = columns;
        loop.rows = rows;
        loop.step = gridStep;
        loop.columnExtent = gridStep * columns;
        loop.rowExtent = gridStep * rows;
        loop.x = &xs;
        loop.y = &ys;
        loop.z = &zs;
        loop.values = &values;
        loop.stride = columns;
        zok::sampleSurfaceGrid(loop);
    }

    QTemporaryDir settings;
    std::unique_ptr<zok::Model> model;
    std::unique_ptr<zok::testing::DocumentThread> thread;
    zok::testing::PlainItem item{zok::SplCalcItem::orderSurface};
    zok::QuadSurface floor;
    std::set<zok::GridCell> cells;
    std::vector<float> xs, ys, zs, values;
    Reference reference;
    bool built = false;
    double buildSeconds = 0.0;
    // The first map after the start, on all threads, and the memory it took: the
    // cache's storage is touched for the first time then and reused by the maps
    // after it.
    double firstMapSeconds = 0.0;
    double firstMapRiseMegabytes = 0.0;
};

Job& TheJob()
{
    static Job job;
    return job;
}

// ---------------------------------------------------------------------------
// Memory.

// The process's resident set in MB: now, or at its highest since the last reset.
double ResidentMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string name = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, name.size(), name) == 0)
            return std::stod(line.substr(name.size())) / 1024.0;
    }
    return 0.0;
}

// From here on the highest resident set is measured afresh.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double ProcessCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The wall time of the work, and the processor time all threads spent on it.
template <class Work>
double SecondsOf(Work&& work, double* cpuSeconds = nullptr)
{
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpuSeconds)
        *cpuSeconds = ProcessCpuSeconds() - cpuStart;
    return seconds;
}

// The one-thread wall and processor seconds of each display, for the speed-ups.
std::map<int, double> oneThreadJob;
std::map<int, double> oneThreadReference;
std::map<int, double> oneThreadJobCpu;
std::map<int, double> oneThreadReferenceCpu;

void BM_SplMapJob(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const int bandType = static_cast<int>(state.range(1));
    const bool broadband = bandType == GLModelInterface::bandBroadband;
    const bool avx2 = state.range(2) != 0;
    Job& job = TheJob();
    if (!job.built) {
        state.SkipWithError("the engine model was not built");
        return;
    }
    // Both sides on AVX2 with FMA, as a machine without AVX-512 runs them.
    const TightKernelSet* kernels = avx2 ? Avx2TightKernels() : &WidestTightKernels();
    const PointKernelSet* engineKernels = nullptr;
    for (const PointKernelSet* set : RunnablePointKernels()) {
        if (!avx2 || std::string(set->name) == "avx2")
            engineKernels = set;
    }
    if (!kernels || !engineKernels) {
        state.SkipWithError("this machine has no AVX2 with FMA");
        return;
    }
    const int before = omp_get_max_threads();
    if (job.firstMapSeconds == 0.0) {
        const double resting = ResidentMegabytes("VmRSS");
        ResetPeak();
        job.firstMapSeconds = SecondsOf([&] { job.Map(GLModelInterface::bandRaw); });
        job.firstMapRiseMegabytes = ResidentMegabytes("VmHWM") - resting;
    }
    omp_set_num_threads(threads);
    PinPointKernels(engineKernels);
    std::vector<float> referenceLevels(pointCount);
    std::vector<float> floatLevels(pointCount);
    double floatSeconds = 0.0;
    double jobSeconds = 0.0;
    double referenceSeconds = 0.0;
    double jobCpuSeconds = 0.0;
    double referenceCpuSeconds = 0.0;
    double restingMegabytes = 0.0;
    double peakMegabytes = 0.0;
    for (auto _ : state) {
        job.thread->modelInterface()->clearPointCache();
        restingMegabytes = ResidentMegabytes("VmRSS");
        ResetPeak();
        jobSeconds = SecondsOf([&] { job.Map(bandType); }, &jobCpuSeconds);
        peakMegabytes = ResidentMegabytes("VmHWM");
        referenceSeconds = SecondsOf([&] { job.ReferenceMap(*kernels, broadband, referenceLevels); }, &referenceCpuSeconds);
        floatSeconds = SecondsOf([&] { job.FloatReferenceMap(*kernels, broadband, floatLevels); });
        state.SetIterationTime(jobSeconds);
    }
    job.thread->modelInterface()->clearPointCache();
    PinPointKernels(nullptr);
    double largest = 0.0;
    for (int i = 0; i < pointCount; ++i)
        largest = std::max(largest, std::fabs(double(job.values[std::size_t(i)]) - referenceLevels[std::size_t(i)]));
    const double terms = double(pointCount) * double(job.reference.sources.size()) * double(job.reference.w.size());
    if (threads == 1 && !avx2) {
        oneThreadJob[bandType] = jobSeconds;
        oneThreadReference[bandType] = referenceSeconds;
        oneThreadJobCpu[bandType] = jobCpuSeconds;
        oneThreadReferenceCpu[bandType] = referenceCpuSeconds;
    }
    state.counters["job_s"] = jobSeconds;
    state.counters["reference_s"] = referenceSeconds;
    state.counters["job_ns_per_term"] = 1e9 * jobSeconds / terms;
    state.counters["reference_ns_per_term"] = 1e9 * referenceSeconds / terms;
    state.counters["x_reference"] = jobSeconds / referenceSeconds;
    state.counters["job_cpu_s"] = jobCpuSeconds;
    state.counters["reference_cpu_s"] = referenceCpuSeconds;
    state.counters["x_reference_cpu"] = jobCpuSeconds / referenceCpuSeconds;
    state.counters["float_reference_s"] = floatSeconds;
    state.counters["x_float_reference"] = jobSeconds / floatSeconds;
    double floatDifference = 0.0;
    for (int i = 0; i < pointCount; ++i)
        floatDifference = std::max(floatDifference, std::fabs(double(floatLevels[std::size_t(i)]) - referenceLevels[std::size_t(i)]));
    // The single-precision reference is only as close as its precision allows.
    state.counters["float_max_difference_db"] = floatDifference;
    if (oneThreadJob.count(bandType)) {
        state.counters["speedup"] = oneThreadJob[bandType] / jobSeconds;
        state.counters["reference_speedup"] = oneThreadReference[bandType] / referenceSeconds;
        state.counters["cpu_speedup"] = threads * oneThreadJobCpu[bandType] / jobCpuSeconds;
        state.counters["reference_cpu_speedup"] = threads * oneThreadReferenceCpu[bandType] / referenceCpuSeconds;
    }
    state.counters["peak_MB"] = peakMegabytes;
    state.counters["peak_rise_MB"] = peakMegabytes - restingMegabytes;
    // How far the two maps lie apart at worst, in dB: they compute the same.
    state.counters["max_difference_db"] = largest;
    state.counters["build_s"] = job.buildSeconds;
    state.counters["first_map_s"] = job.firstMapSeconds;
    state.counters["first_map_rise_MB"] = job.firstMapRiseMegabytes;
    state.counters["threads"] = threads;
    state.counters["avx2_only"] = avx2;
    state.counters["sources"] = double(job.reference.sources.size());
    state.counters["sweep_points"] = double(job.reference.w.size());
    omp_set_num_threads(before);
}
BENCHMARK(BM_SplMapJob)
    ->ArgNames({"threads", "band", "avx2_only"})
    ->Args({1, GLModelInterface::bandBroadband, 0})
    ->Args({8, GLModelInterface::bandBroadband, 0})
    ->Args({1, GLModelInterface::bandRaw, 0})
    ->Args({8, GLModelInterface::bandRaw, 0})
    ->Args({1, GLModelInterface::bandBroadband, 1})
    ->Args({1, GLModelInterface::bandRaw, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}
