/*
 * Runs the background SPL calculation. run() sleeps until a model snapshot is queued, then builds
 * the engine model or updates its array parameters, and goes on to the items if that succeeded.
 * Build and update share a path: take the newest snapshot, prepare its arrays, leave out those
 * lacking steering data, hand the rest to the engine. takeSnapshot() clears both request flags
 * when it hands out a snapshot, so a flag seen set after that is a later request. An interruption
 * makes the running step return false.
 */
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/ArrayPreparation.h"
#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcThread.h"
#include "engine/GLObject.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <QStringList>

#include <algorithm>

namespace zok {

namespace {

const double defaultSmoothingOctaves = 1.0 / 3.0;
const char* const noSteeringText = "%1 is left out of the calculation: the engine model \"%2\" carries no "
                                   "steering data.";

// Sets a phase flag for the phase's duration and gives it its old value back.
class PhaseMark
{
public:
    // exchange() sets the flag and fetches its old value in one atomic step. With nested marks the
    // inner one saves true and puts true back, so the phase does not seem over too early.
    explicit PhaseMark(std::atomic<bool>& flag)
        : flag(flag)
        , previous(flag.exchange(true))
    {
    }
    ~PhaseMark() { flag = previous; }

    // A copy would write the old value back a second time, perhaps while a later phase has the
    // flag set.
    PhaseMark(const PhaseMark&) = delete;
    PhaseMark& operator=(const PhaseMark&) = delete;

private:
    std::atomic<bool>& flag;
    const bool previous;
};

} // namespace

// Holds a plain pointer, so the thread object must outlive the tracker; buildAcousticModel() keeps
// its tracker on the stack for the length of one build.
SplCalcThread::Tracker::Tracker(SplCalcThread* owner)
    : owner(owner)
{
}

bool SplCalcThread::Tracker::isCancelled()
{
    return owner->isInterrupted();
}

void SplCalcThread::Tracker::progress(float fraction, const std::string& text)
{
    owner->notifyProgress(fraction, text);
}

std::unique_ptr<Model> SplCalcThread::takeSnapshot()
{
    const std::lock_guard<Mutex> lock(snapshotLock_);
    if (snapshots_.empty())
        return nullptr;
    // Ownership passes to the caller. The entry is popped before the loop so that the loop does
    // not delete it: of three queued snapshots the third is returned and the first two are freed.
    std::unique_ptr<Model> newest(snapshots_.back());
    snapshots_.pop_back();
    for (Model* older : snapshots_)
        delete older;
    snapshots_.clear();
    // The snapshot covers every notice received so far.
    rebuildRequested = false;
    updateRequested = false;
    return newest;
}

bool SplCalcThread::keepBuildableArrays(std::vector<ArrayPreparation>& preparations, bool& silent)
{
    QStringList leftOut;
    // True at the first steerable speaker without steering data, which drops the whole array and
    // names that one speaker.
    const auto unbuildable = [&](const ArrayPreparation& preparation) {
        for (const ItemPreparation& item : preparation.items)
            for (const SpeakerPreparation& speaker : item.speakers)
                if (speaker.steerable && !modelInterface_->hasSteeringData(speaker.modelKey, preparation.velmaricGroup)) {
                    // The two-argument arg() fills both places in one pass, so a label that itself
                    // contains "%2" stays as it is.
                    leftOut << QString::fromLatin1(noSteeringText)
                                   .arg(QString::fromStdString(preparation.label),
                                        QString::fromStdString(speaker.modelKey));
                    return true;
                }
        return false;
    };
    // remove_if applies the predicate exactly once per element, so an array left out adds one line
    // to the message.
    preparations.erase(std::remove_if(preparations.begin(), preparations.end(), unbuildable), preparations.end());
    if (!leftOut.isEmpty()) {
        notifyError(leftOut.join(QLatin1Char('\n')));
        // Judged again for the shortened list: the arrays that remain may all be silent although
        // the full list was not.
        silent = allModulesSilent(preparations);
    }
    return !preparations.empty();
}

bool SplCalcThread::buildAcousticModel(bool& silent)
{
    const PhaseMark mark(buildingModel);
    const std::unique_ptr<Model> snapshot = takeSnapshot();
    if (!snapshot)
        return false;
    std::vector<ArrayPreparation> preparations;
    if (!prepareArrays(*snapshot, preparations, silent) || !keepBuildableArrays(preparations, silent))
        return false;
    // Reached only with at least one buildable array; a missing snapshot or an empty list returns
    // before the release.
    modelInterface_->acousticModel().ReleaseModel();
    const double width = applyEngineSettings(snapshot.get());
    notifyProgress(0.0f, std::string());
    Tracker tracker(this);
    const bool built = modelInterface_->buildModel(preparations, width, &tracker);
    // An interrupted build counts as not built, so run() takes the build path again for the next
    // snapshot.
    return built && !isInterrupted();
}

// Returns the smoothing width because buildModel() needs it too. Without a document or venue the
// engine keeps the air conditions it has.
double SplCalcThread::applyEngineSettings(const Model* document)
{
    CGLObject& engine = modelInterface_->acousticModel();
    if (const Venue* venue = document ? document->venue() : nullptr)
        engine.SetAirConditions(venue->temperature(), venue->humidity());
    SweepSettings sweep;
    SmoothingSettings smoothing;
    {
        // Both records are copied under one lock, so they belong together and the engine calls
        // below run without holding it.
        const std::lock_guard<std::mutex> lock(recordsLock_);
        sweep = sweepSettings;
        smoothing = smoothingSettings;
    }
    modelInterface_->setSweepSettings(sweep);
    engine.m_bSmoothing = false;
    engine.m_dSmoothingWidth =
        sweep.sweepApplied && smoothing.smoothingEnabled ? smoothing.smoothingOctaves : defaultSmoothingOctaves;
    return engine.m_dSmoothingWidth;
}

bool SplCalcThread::adoptEngineModel(const std::string& path, const Model* document)
{
    CGLObject& engine = modelInterface_->acousticModel();
    if (!engine.Load(path, true))
        return false;
    applyEngineSettings(document);
    engine.ApplyBuiltSweep();
    return true;
}

bool SplCalcThread::updateAcousticModel(bool& silent)
{
    const PhaseMark mark(updatingModel);
    const std::unique_ptr<Model> snapshot = takeSnapshot();
    if (!snapshot)
        return false;
    std::vector<ArrayPreparation> preparations;
    if (!prepareArrays(*snapshot, preparations, silent) || !keepBuildableArrays(preparations, silent))
        return false;
    CGLObject& engine = modelInterface_->acousticModel();
    // This path does not call applyEngineSettings(): the smoothing values passed are those the
    // engine already holds.
    engine.SetArrayData(GLModelInterface::makeArrayParameters(preparations), engine.m_bSmoothing,
                        engine.m_dSmoothingWidth, 0);
    modelInterface_->clearPointCache();
    const bool applied = engine.ApplyArrayParameters();
    return applied && !isInterrupted();
}

bool SplCalcThread::calculateItems()
{
    const PhaseMark mark(calculatingItems);
    std::vector<SplCalcItem*> calculated;
    {
        // Held over calculation and publishing alike. The inner lock takes the same mutex again on
        // this thread, so Mutex has to be recursive.
        const std::lock_guard<Mutex> lock(itemLock_);
        for (size_t index = 0; !isInterrupted(); ++index) {
            SplCalcItem* item = nullptr;
            {
                const std::lock_guard<Mutex> element(itemLock_);
                if (index >= items_.size())
                    break;
                item = items_[index];
            }
            if (!item->isEnabled())
                continue;
            item->calculating_ = true;
            const bool done = item->calculate();
            item->calculating_ = false;
            // Results are gathered first and published after the full pass, so an interrupted pass
            // publishes nothing. An item whose calculate() fails is passed over.
            if (done)
                calculated.push_back(item);
        }
        // Nothing interrupted the pass while the lock still keeps the items in place:
        // publishing after it was given back could reach an item that is gone.
        if (isInterrupted())
            return false;
        for (SplCalcItem* item : calculated)
            item->publishResults();
    }
    return true;
}

void SplCalcThread::run()
{
    while (!stopRequested) {
        {
            QMutexLocker lock(&wakeMutex_);
            // The condition is tested again after each wake, since a wait can end without cause. A
            // stop request ends the wait even with an empty queue.
            while ((queuedSnapshots() == 0 || !running) && !stopRequested)
                wakeCondition_.wait(&wakeMutex_);
        }
        if (!calculationsEnabled) {
            // The queue must be emptied here, or the wait above would end at once and the loop
            // would spin.
            clearSnapshotQueue();
            notifyProgress(0.0f, std::string());
            notifyProgress(1.0f, std::string());
            continue;
        }
        if (stopRequested)
            break;
        // The mutex was given back after the wait, so the queue or the running flag may have
        // changed since.
        if (queuedSnapshots() == 0 || !running)
            continue;
        restartRequested = false;

        bool update = false;
        if (rebuildRequested || !modelBuilt) {
            notifyCalculationStarted();
            // A build takes in pending updates. Cleared before it starts, the flag read afterwards
            // shows whether another update came in meanwhile.
            updateRequested = false;
            bool silent = false;
            const bool built = buildAcousticModel(silent);
            modelBuilt = built;
            sourcesSilent = silent;
            if (!rebuildRequested)
                warningsReported = true;
            if (updateRequested) {
                update = true;
            } else {
                lastCalculationOk = built && !silent;
                notifyCalculationFinished(lastCalculationOk);
            }
        } else if (updateRequested) {
            update = true;
        } else {
            // The engine model is current: only the items are due.
            clearSnapshotQueue();
        }

        if (update) {
            // An update requested during a build waits for the snapshot its timer
            // posts rather than failing on an empty queue.
            if (!modelBuilt || queuedSnapshots() == 0)
                continue;
            notifyCalculationStarted();
            bool silent = false;
            const bool updated = updateAcousticModel(silent);
            sourcesSilent = silent;
            lastCalculationOk = updated && !silent;
            notifyCalculationFinished(lastCalculationOk);
        }
        if (modelBuilt && lastCalculationOk)
            calculateItems();
    }
    // The release store makes the worker's earlier writes visible to a thread that reads true with
    // acquire ordering.
    workerEnded_.store(true, std::memory_order_release);
}

} // namespace zok
