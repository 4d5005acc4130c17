#include "governor-builds/BuildVariants.h"
#include "governor/DebugLog.h"
#include "governor/MainLoop.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "platform/PlatClock.h"
#include "platform/tests/TempRoot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Passes timed between two notes that every link has answered: well inside the
// 15 s after which a silent link is pinged, and the 10 s after which a silent DSP
// gets its start pulse.
const int passesPerBatch = 10000;
const long long passUs = 1000;

// The daemon's console goes nowhere while it runs: it is the loop that is timed.
class QuietConsole {
public:
    QuietConsole()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        int nowhere = open("/dev/null", O_WRONLY);
        for (int i = 0; i < 2; ++i) {
            kept_[i] = dup(streams_[i]);
            dup2(nowhere, streams_[i]);
        }
        close(nowhere);
    }
    ~QuietConsole()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int i = 0; i < 2; ++i) {
            dup2(kept_[i], streams_[i]);
            close(kept_[i]);
        }
    }

private:
    const int streams_[2] = {STDOUT_FILENO, STDERR_FILENO};
    int kept_[2];
};

void noteLinks()
{
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC, i);
}

// Seconds per idle pass under the build's record: nothing arrives, nothing is
// queued, and each pass sees one millisecond, so every millisecond step runs.
double idlePassSeconds(const GovernorVariant* variant, int batches)
{
    TempRoot root;
    root.makeFolder("/DebugLogs");
    QuietConsole quiet;
    governor_variant = variant;
    PLAT_ClockSetManual(1);
    DEBUGLOG_Init();
    MAIN_LoopInit();
    std::chrono::duration<double> spent{0};
    for (int batch = 0; batch < batches; ++batch) {
        noteLinks();
        const auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < passesPerBatch; ++pass) {
            PLAT_ClockAdvanceUs(passUs);
            MAIN_LoopPass();
        }
        spent += std::chrono::steady_clock::now() - start;
    }
    PLAT_ClockSetManual(0);
    governor_variant = &GOVERNOR_VARIANT_LOSK;
    return spent.count() / (double(batches) * passesPerBatch);
}

// The platform build runs its pass every 100 µs where the reference build runs
// it every 1000 µs; its pass serves one DSP port more.
void BM_GovernorIdleLoopPass(benchmark::State& state)
{
    const int batches = int(state.range(0));
    for (auto _ : state) {
        const double losk = idlePassSeconds(&GOVERNOR_VARIANT_LOSK, batches);
        const double yub = idlePassSeconds(&GOVERNOR_VARIANT_YUB, batches);
        state.SetIterationTime(yub * batches * passesPerBatch);
        state.counters["yub_pass_us"] = yub * 1e6;
        state.counters["losk_pass_us"] = losk * 1e6;
        state.counters["x_losk"] = yub / losk;
    }
}
BENCHMARK(BM_GovernorIdleLoopPass)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
