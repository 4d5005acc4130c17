#include "DemoProductsHome.h"
#include "WidgetApplication.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SurfaceResults.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "model/LineArray.h"
#include "model/LoadErrors.h"
#include "session/DesignSession.h"
#include "session/SessionResults.h"
#include "session/SurfaceSplCalc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <thread>

// The first SPL map of a large project as the user waits for it: the project that
// tools/make-large-project.py writes (flown arrays of 84 cabinets, 6 and 24 of
// them: 504 and 2,016 cabinets) opened through the design session's file open, as
// the program opens a file, with the program's start-up sweep, until the SPL model
// has built its engine model and every surface's map is complete. The calculation
// runs on the threads OpenMP gives it, so the benchmark is run with
// OMP_NUM_THREADS=1 for one thread and refuses otherwise. The smaller project is
// the reference; the larger prints its ratio to it (4 when the cost grows with the
// cabinets, 16 with their square). Named apart from the other benchmarks, which
// share its build unit.
namespace large_project_open {

constexpr int cabinetsPerArray = 84;
// The longest a first map may take before the benchmark gives up on it.
constexpr int patienceMs = 600000;
constexpr int pollMs = 5;

std::map<int, double> firstMapSeconds;

// The thread count a new thread's parallel regions get, which is what the
// calculation's worker threads get.
int defaultThreads()
{
    int threads = 0;
    std::thread([&threads] { threads = omp_get_max_threads(); }).join();
    return threads;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Runs the events until the predicate holds; false when it did not within the time.
bool runUntil(const std::function<bool()>& predicate, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (predicate() || elapsed.hasExpired(timeoutMs))
            loop.quit();
    });
    poll.start(pollMs);
    if (!predicate())
        loop.exec();
    return predicate();
}

bool calculationIdle(const zok::DesignSession& session)
{
    const zok::SplCalcThread* thread = session.splManager().currentCalcThread();
    return thread && !thread->timerActive() && thread->queuedSnapshots() == 0 && !thread->buildingModel
           && !thread->updatingModel && !thread->calculatingItems && thread->modelBuilt && thread->lastCalculationOk
           && !thread->rebuildRequested && !thread->updateRequested;
}

// How many surfaces have a complete map.
int mappedSurfaces(const zok::DesignSession& session)
{
    int mapped = 0;
    for (zok::SurfaceSplCalc* grid : session.results()->surfaceSpls()) {
        const std::lock_guard<Mutex> lock(grid->dataLock());
        mapped += grid->data()->gridValid && !grid->data()->calculated.fine.values.empty() ? 1 : 0;
    }
    return mapped;
}

// The cabinets of the open document's arrays.
int cabinetsOf(const zok::DesignSession& session)
{
    int cabinets = 0;
    for (const zok::LineArray* array : zok::node::findDescendants<zok::LineArray>(session.model()))
        cabinets += int(array->speakerItems(false).size());
    return cabinets;
}

void BM_LargeProjectFirstMap(benchmark::State& state)
{
    const int arrays = static_cast<int>(state.range(0));
    static WidgetApplication application;
    if (defaultThreads() != 1) {
        state.SkipWithError("run with OMP_NUM_THREADS=1: the first map is timed on one thread");
        return;
    }
    bench_support::DemoProductsHome products;
    QTemporaryDir projects;
    if (!products.installed
        || !bench_support::runScript(QStringLiteral(LARGE_PROJECT_SCRIPT),
               {projects.path(), QStringLiteral("--arrays"), QString::number(arrays), QStringLiteral("--cabinets"),
                   QString::number(cabinetsPerArray)})) {
        state.SkipWithError("the demo products or the large project could not be written");
        return;
    }
    double openSeconds = 0.0;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    int surfaces = 0;
    int cabinets = 0;
    bool mapped = false;
    for (auto _ : state) {
        zok::DesignSession session;
        // The program's own choice at its start: the normal interpolation.
        session.splManager().useInterpolationSweep();
        juce::File file(QDir(projects.path()).filePath(QStringLiteral("large.zoksonoplexis")).toStdString());
        zok::LoadErrors errors;
        const double cpuStart = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (session.openFile(file, errors) != zok::DesignSession::OpenResult::Opened) {
            state.SkipWithError("the large project did not open");
            return;
        }
        session.finishOpen();
        openSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        surfaces = int(session.results()->surfaceSpls().size());
        mapped = runUntil([&] { return calculationIdle(session) && mappedSurfaces(session) == surfaces; }, patienceMs);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds = processCpuSeconds() - cpuStart;
        cabinets = cabinetsOf(session);
        state.SetIterationTime(seconds);
    }
    if (!mapped || surfaces == 0) {
        state.SkipWithError("the first map was not complete");
        return;
    }
    firstMapSeconds[arrays] = seconds;
    // As the document has them: the products were all found.
    state.counters["cabinets"] = double(cabinets);
    state.counters["surfaces"] = double(surfaces);
    state.counters["open_s"] = openSeconds;
    state.counters["first_map_s"] = seconds;
    state.counters["cpu_s"] = cpuSeconds;
    const auto reference = firstMapSeconds.begin();
    if (reference->first != arrays) {
        state.counters["x_reference"] = seconds / reference->second;
        state.counters["size_ratio"] = double(arrays) / double(reference->first);
    }
}
BENCHMARK(BM_LargeProjectFirstMap)
    ->ArgName("arrays")
    ->Arg(6)
    ->Arg(24)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}
