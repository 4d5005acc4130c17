/*
 * Runs a blocking operation on its own thread while the calling thread keeps serving events, and
 * turns a missed bound into a cancel.
 */
#include "roadharness/RoadWorker.h"

#include "service/services/DanteThreadItem.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>

namespace zok::road {

namespace {

// How long a cancelled operation may take to notice it.
const int cancelledEndMs = 20000;

} // namespace

int runOnWorker(const std::function<int(DanteThreadItem*)>& operation, int boundMs, qint64* elapsedMs)
{
    DanteThreadItem worker;
    std::atomic<bool> done{false};
    int result = operationTimedOut;
    QElapsedTimer clock;
    clock.start();
    std::thread thread([&] {
        // The plain int is written before done is set and read after the join.
        result = operation(&worker);
        done = true;
    });
    const bool inTime = testing::runEventLoopUntil([&] { return done.load(); }, boundMs);
    if (elapsedMs)
        *elapsedMs = clock.elapsed();
    // An operation that ends after the bound still counts as timed out; its own result is dropped.
    if (!inTime) {
        worker.cancel();
        testing::runEventLoopUntil([&] { return done.load(); }, cancelledEndMs);
    }
    thread.join();
    return inTime ? result : operationTimedOut;
}

} // namespace zok::road
