#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcItemData.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/WorkspaceSettings.h"
#include "model/Model.h"

#include <algorithm>

namespace zok {

void SplCalcThread::addItem(SplCalcItem* item)
{
    if ((calculationsEnabled || item->isEnabled()) && !buildingModel && !itemData(item)) {
        restartRequested = true;
        restartTimer();
    }
    if (item->owner_ != this) {
        item->owner_ = this;
        item->applyResults();
    }
    const std::lock_guard<Mutex> lock(itemLock_);
    const auto place = std::upper_bound(items_.begin(), items_.end(), item->orderKey(),
                                        [](int key, const SplCalcItem* listed) { return key < listed->orderKey(); });
    items_.insert(place, item);
}

void SplCalcThread::removeItem(SplCalcItem* item)
{
    if (calculatingItems) {
        // The pass gives up at its next item and hands the lock back.
        restartRequested = true;
        restartTimer();
    }
    {
        const std::lock_guard<Mutex> lock(itemLock_);
        items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    }
    if (item->owner_ == this)
        item->owner_ = nullptr;
}

std::vector<SplCalcItem*> SplCalcThread::items() const
{
    const std::lock_guard<Mutex> lock(itemLock_);
    return items_;
}

std::shared_ptr<SplCalcItemData> SplCalcThread::itemData(SplCalcItem* item) const
{
    const auto found = itemRecords_.find(item);
    return found == itemRecords_.end() ? nullptr : found->second;
}

void SplCalcThread::setItemData(SplCalcItem* item, std::shared_ptr<SplCalcItemData> data)
{
    if (!data) {
        itemRecords_.erase(item);
        return;
    }
    data->bound = true;
    itemRecords_[item] = std::move(data);
}

void SplCalcThread::invalidateAll()
{
    const std::lock_guard<Mutex> lock(itemLock_);
    if (items_.empty()) {
        for (const auto& entry : itemRecords_) {
            const std::shared_ptr<SplCalcItemData> held = entry.second;
            if (held)
                held->reset();
        }
        return;
    }
    for (SplCalcItem* item : items_)
        item->invalidate();
}

void SplCalcThread::clearSnapshotQueue()
{
    const std::lock_guard<Mutex> lock(snapshotLock_);
    for (Model* snapshot : snapshots_)
        delete snapshot;
    snapshots_.clear();
}

void SplCalcThread::enqueueSnapshot(Model* snapshot)
{
    const std::lock_guard<Mutex> lock(snapshotLock_);
    snapshots_.push_back(snapshot);
}

int SplCalcThread::queuedSnapshots() const
{
    const std::lock_guard<Mutex> lock(snapshotLock_);
    return int(snapshots_.size());
}

void SplCalcThread::addProgressListener(ProgressListener* listener)
{
    const std::lock_guard<Mutex> lock(listenerLock_);
    listeners_.insert(listener);
}

void SplCalcThread::removeProgressListener(ProgressListener* listener)
{
    const std::lock_guard<Mutex> lock(listenerLock_);
    listeners_.erase(listener);
}

void SplCalcThread::notifyProgress(float fraction, const std::string& text)
{
    const std::lock_guard<Mutex> lock(listenerLock_);
    for (ProgressListener* listener : listeners_)
        listener->progress(fraction, text);
}

void SplCalcThread::notifyCalculationStarted()
{
    const std::lock_guard<Mutex> lock(listenerLock_);
    for (ProgressListener* listener : listeners_)
        listener->calculationStarted();
}

void SplCalcThread::notifyCalculationFinished(bool ok)
{
    const std::lock_guard<Mutex> lock(listenerLock_);
    for (ProgressListener* listener : listeners_)
        listener->calculationFinished(ok);
}

void SplCalcThread::notifyError(const QString& text)
{
    if (warningsReported)
        return;
    const std::lock_guard<Mutex> lock(listenerLock_);
    for (ProgressListener* listener : listeners_)
        listener->calculationError(text);
}

void SplCalcThread::setCalculationSettings(const SweepSettings& settings)
{
    sweepSettings = settings;
    modelBuilt = false;
    warningsReported = false;
    rebuildRequested = true;
    restartRequested = true;
    invalidateAll();
    restartTimer();
}

void SplCalcThread::readSettings(bool& show, bool& enabled, bool& maxMode, bool& noAir) const
{
    const WorkspaceSettings* settings = settings_ ? settings_.data() : WorkspaceSettings::instance();
    show = settings->value(QStringLiteral("showSPL")).toBool();
    if (!show)
        show = settings->value(QStringLiteral("showSPLmiconly")).toBool();
    enabled = settings->value(QStringLiteral("enableCalculations")).toBool();
    maxMode = settings->value(QStringLiteral("modeMaxSPL")).toBool();
    noAir = settings->value(QStringLiteral("modeWithoutAirAbsorption")).toBool();
}

void SplCalcThread::settingsChanged(juce::ChangeBroadcaster* source)
{
    if (!settings_ || source != settings_.data())
        return;
    bool show = true;
    bool enabled = true;
    bool maxMode = true;
    bool noAir = false;
    readSettings(show, enabled, maxMode, noAir);
    if (maxMode != modeMaxSpl && !restoringArchive)
        updateRequested = true;
    if (show != showSpl) {
        showSpl = show;
        timerEvent(nullptr);
    }
    if (enabled != calculationsEnabled) {
        calculationsEnabled = enabled;
        if (enabled) {
            timerEvent(nullptr);
        } else {
            rebuildRequested = true;
            modelBuilt = false;
            warningsReported = false;
            restartRequested = true;
        }
    }
    if (maxMode != modeMaxSpl || noAir != modeWithoutAirAbsorption) {
        modeMaxSpl = maxMode;
        modeWithoutAirAbsorption = noAir;
        if (!buildingModel) {
            restartRequested = true;
            invalidateAll();
            timerEvent(nullptr);
        }
    }
}

} // namespace zok
