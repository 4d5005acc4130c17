/*
 * Keeps what surrounds a calculation pass: the ordered item list, the result records, the snapshot
 * queue, the progress listeners and the settings. A change does not calculate by itself; it sets
 * flags such as restartRequested and rebuildRequested, and the timer then leads to a new pass.
 * Items, snapshots, listeners, the view plane and the arrays each have their own lock. The range
 * queries give up when the item lock is taken, whereas adding and removing items wait for it.
 */
#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcItemData.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/ModelQueries.h"
#include "acoustics/bridge/GLModelInterface.h"
#include "core/WorkspaceSettings.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

void SplCalcThread::addItem(SplCalcItem* item)
{
    // An item that already has a result record needs no new pass, nor does one added while the
    // model is being built. A disabled item asks for one only if calculations are enabled.
    if ((calculationsEnabled || item->isEnabled()) && !buildingModel && !itemData(item)) {
        restartRequested = true;
        restartTimer();
    }
    if (item->owner_ != this) {
        item->owner_ = this;
        item->applyResults();
    }
    const std::lock_guard<Mutex> lock(itemLock_);
    // The list stays sorted by orderKey, and the search relies on that, so a listed item's key
    // must not change. Equal keys keep their order of arrival: a new 20 in 10, 20, 20, 30 goes in
    // just before the 30.
    const auto place = std::upper_bound(items_.begin(), items_.end(), item->orderKey(),
                                        [](int key, const SplCalcItem* listed) { return key < listed->orderKey(); });
    items_.insert(place, item);
}

void SplCalcThread::removeItem(SplCalcItem* item)
{
    // A suspended thread has no timer to start a pass again, so its pass is left to
    // finish rather than abandoned.
    if (calculatingItems && !passive) {
        // The pass gives up at its next item and hands the lock back.
        restartRequested = true;
        restartTimer();
    }
    {
        const std::lock_guard<Mutex> lock(itemLock_);
        items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    }
    // The item may already belong to another thread object, whose ownership must not be cleared
    // here.
    if (item->owner_ == this)
        item->owner_ = nullptr;
}

ViewProjection SplCalcThread::viewPlane() const
{
    // The plane is copied under the lock, so a reader gets one complete projection even while
    // another is being set.
    const std::lock_guard<std::mutex> lock(viewPlaneLock_);
    return viewPlane_;
}

void SplCalcThread::setViewPlane(const ViewProjection& plane)
{
    const std::lock_guard<std::mutex> lock(viewPlaneLock_);
    viewPlane_ = plane;
}

// Moves all items over, one per turn of the loop. The other thread's lock is released between
// turns and is no longer held when addItem takes this thread's lock, so the two are not held
// together. Result records are not carried along.
void SplCalcThread::takeItemsFrom(SplCalcThread& other)
{
    std::vector<SplCalcItem*> taken;
    for (;;) {
        const std::lock_guard<Mutex> lock(other.itemLock_);
        if (other.items_.empty())
            break;
        SplCalcItem* item = other.items_.back();
        if (other.calculatingItems) {
            other.restartRequested = true;
            other.restartTimer();
        }
        other.items_.pop_back();
        item->owner_ = nullptr;
        taken.push_back(item);
    }
    // Items were taken from the back, so walking backwards restores their order. That matters for
    // equal keys, which addItem places in order of arrival.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        addItem(*it);
}

void SplCalcThread::autoAdjustSplRange()
{
    // Gives up at once if another thread holds the list, leaving the venue's range as it is.
    if (!itemLock_.tryLock())
        return;
    // Takes over the lock just obtained, so that each return below releases it.
    const std::lock_guard<Mutex> held(itemLock_, std::adopt_lock);
    // Starting hi at the lowest float, not at the smallest positive one, lets ranges
    // wholly below 0 count; bounds that are not finite say nothing.
    const float loStart = std::numeric_limits<float>::max();
    const float hiStart = std::numeric_limits<float>::lowest();
    float lo = loStart;
    float hi = hiStart;
    for (size_t index = 0;; ++index) {
        SplCalcItem* item = nullptr;
        {
            // The lock is already held by this function, so Mutex has to be recursive for this to
            // pass.
            const std::lock_guard<Mutex> element(itemLock_);
            if (index >= items_.size())
                break;
            item = items_[index];
        }
        float minimum = 0.0f;
        float maximum = 0.0f;
        if (!item->isEnabled() || !item->getSplRange(minimum, maximum))
            continue;
        if (std::isfinite(minimum))
            lo = std::min(lo, minimum);
        if (std::isfinite(maximum))
            hi = std::max(hi, maximum);
    }
    Venue* venue = model_ ? model_->venue() : nullptr;
    // If either bound was never moved there is no usable range, and the venue keeps its own.
    if (!venue || lo == loStart || hi == hiStart)
        return;
    // Rounds outwards to whole dB within fixed limits: levels from 61.3 to 98.2 give 61 to 99. If
    // both end up equal, as with a uniform 60, the upper bound moves to 61 so that the range is
    // never empty.
    const float low = std::clamp(std::floor(lo), 0.0f, 174.0f);
    float high = std::clamp(std::ceil(hi), 20.0f, 194.0f);
    if (low >= high)
        high = low + 1.0f;
    // Without a change the venue is not notified, which spares its observers a needless update.
    if (low == venue->minSpl() && high == venue->maxSpl())
        return;
    venue->setMinSpl(low);
    venue->setMaxSpl(high);
    venue->notifyChangedFlags(0, std::string());
}

bool SplCalcThread::quadSurfaceSplRange(float& minimum, float& maximum)
{
    return surfaceSplRange(&SplCalcItem::isQuadSurface, minimum, maximum);
}

bool SplCalcThread::generalSurfaceSplRange(float& minimum, float& maximum)
{
    return surfaceSplRange(&SplCalcItem::isGeneralSurface, minimum, maximum);
}

bool SplCalcThread::enabledItemsSplRange(float& minimum, float& maximum)
{
    return surfaceSplRange(nullptr, minimum, maximum);
}

// Joins the ranges of the enabled items that pass the kind test; a null kind accepts them all. On
// false, whether from a busy lock or from no usable level, minimum and maximum are left untouched.
bool SplCalcThread::surfaceSplRange(bool (SplCalcItem::*kind)() const, float& minimum, float& maximum)
{
    if (!itemLock_.tryLock())
        return false;
    const std::lock_guard<Mutex> held(itemLock_, std::adopt_lock);
    // The maximum starts at the smallest positive float: surfaces whose levels all
    // lie at or below 0 dB give no range.
    const float loStart = std::numeric_limits<float>::max();
    const float hiStart = std::numeric_limits<float>::min();
    float lo = loStart;
    float hi = hiStart;
    for (SplCalcItem* item : items_) {
        float itemMinimum = 0.0f;
        float itemMaximum = 0.0f;
        if ((kind && !(item->*kind)()) || !item->isEnabled() || !item->getSplRange(itemMinimum, itemMaximum))
            continue;
        lo = std::min(lo, itemMinimum);
        hi = std::max(hi, itemMaximum);
    }
    if (lo == loStart || hi == hiStart)
        return false;
    minimum = lo;
    maximum = hi;
    return true;
}

double SplCalcThread::splAt(double x, double y, double z, double frequency, int type, bool smooth)
{
    static const double defaultWidth = 1.0 / 3.0;
    // Once a sweep is applied, the stored smoothing settings replace both the caller's smooth
    // argument and the default width of a third of an octave.
    const bool smoothing = sweepSettings.sweepApplied ? smoothingSettings.smoothingEnabled : smooth;
    const double width = sweepSettings.sweepApplied ? smoothingSettings.smoothingOctaves : defaultWidth;
    const ecomplex value = modelInterface_->calcValueAt(type, smoothing, x, y, z, frequency, width);
    const double magnitude = std::sqrt(value.MagnitudeSquared());
    // Silence is returned as minus infinity without taking the logarithm of 0. Otherwise a
    // magnitude of 10 gives 20 dB.
    if (magnitude == 0.0)
        return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(magnitude);
}

void SplCalcThread::lineArraysAndGroups(std::vector<AbstractLineArray*>& out) const
{
    // The list is copied under the lock and expanded after its release, so arraysLock_ is not held
    // during the collecting.
    std::vector<AbstractLineArray*> listed;
    {
        const std::lock_guard<std::mutex> lock(arraysLock_);
        listed = arrays_;
    }
    collectArraysAndGroups(listed, out);
}

std::vector<SplCalcItem*> SplCalcThread::items() const
{
    const std::lock_guard<Mutex> lock(itemLock_);
    return items_;
}

// Returns null for an item without a record. The shared pointer keeps a record alive for the
// caller even if setItemData replaces or erases it meanwhile.
std::shared_ptr<SplCalcItemData> SplCalcThread::itemData(SplCalcItem* item) const
{
    const auto found = itemRecords_.find(item);
    return found == itemRecords_.end() ? nullptr : found->second;
}

void SplCalcThread::setItemData(SplCalcItem* item, std::shared_ptr<SplCalcItemData> data)
{
    // Null data means removing the record, so the map never gets an empty entry from here.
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
    // With no items listed, the stored records are reset directly; otherwise each item does its
    // own invalidation.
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
    // The queue owns its snapshots, so they are deleted before the pointers are dropped.
    for (Model* snapshot : snapshots_)
        delete snapshot;
    snapshots_.clear();
}

void SplCalcThread::enqueueSnapshot(Model* snapshot)
{
    const std::lock_guard<Mutex> lock(snapshotLock_);
    // From here on the queue owns the snapshot, and the caller must not delete it.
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
    // Only the pointer is kept, so a listener has to be removed before it is destroyed.
    listeners_.insert(listener);
}

void SplCalcThread::removeProgressListener(ProgressListener* listener)
{
    const std::lock_guard<Mutex> lock(listenerLock_);
    listeners_.erase(listener);
}

void SplCalcThread::notifyProgress(float fraction, const std::string& text)
{
    // Listeners are called with the lock held, so a removal from another thread waits until the
    // round is over. A listener must not add or remove listeners from inside its call, as that
    // would change the set during the loop.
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
    // Once warnings have been reported further errors stay quiet, until setCalculationSettings or
    // switching calculations off clears the flag.
    if (warningsReported)
        return;
    const std::lock_guard<Mutex> lock(listenerLock_);
    for (ProgressListener* listener : listeners_)
        listener->calculationError(text);
}

void SplCalcThread::setCalculationSettings(const SweepSettings& settings)
{
    {
        // The lock covers only the copy and is released before invalidateAll takes the item lock.
        const std::lock_guard<std::mutex> lock(recordsLock_);
        sweepSettings = settings;
    }
    // All flags are set before the timer starts, so the pass it leads to sees the model as unbuilt
    // and rebuilds it.
    modelBuilt = false;
    warningsReported = false;
    rebuildRequested = true;
    restartRequested = true;
    invalidateAll();
    restartTimer();
}

void SplCalcThread::setSmoothingSettings(const SmoothingSettings& settings)
{
    // No new pass is requested; splAt reads these settings at its next call.
    const std::lock_guard<std::mutex> lock(recordsLock_);
    smoothingSettings = settings;
}

void SplCalcThread::readSettings(bool& show, bool& enabled, bool& maxMode, bool& noAir) const
{
    const WorkspaceSettings* settings = settings_ ? settings_.data() : WorkspaceSettings::instance();
    show = settings->value(QStringLiteral("showSPL")).toBool();
    // Either of the two display settings is enough to count as showing SPL.
    if (!show)
        show = settings->value(QStringLiteral("showSPLmiconly")).toBool();
    enabled = settings->value(QStringLiteral("enableCalculations")).toBool();
    maxMode = settings->value(QStringLiteral("modeMaxSPL")).toBool();
    noAir = settings->value(QStringLiteral("modeWithoutAirAbsorption")).toBool();
}

void SplCalcThread::settingsChanged(juce::ChangeBroadcaster* source)
{
    // Only the thread's own settings object is followed; without one, changes are ignored,
    // although readSettings falls back to the shared instance.
    if (!settings_ || source != settings_.data())
        return;
    bool show = true;
    bool enabled = true;
    bool maxMode = true;
    bool noAir = false;
    readSettings(show, enabled, maxMode, noAir);
    // Must come before modeMaxSpl is updated further down, or the change could no longer be seen.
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
            // Switching off only marks the model as outdated and runs no timer event, so the
            // rebuild waits until calculations are enabled again.
            rebuildRequested = true;
            modelBuilt = false;
            warningsReported = false;
            restartRequested = true;
        }
    }
    if (maxMode != modeMaxSpl || noAir != modeWithoutAirAbsorption) {
        modeMaxSpl = maxMode;
        modeWithoutAirAbsorption = noAir;
        // The new modes are stored even while a model is being built, but the restart is requested
        // only outside a build.
        if (!buildingModel) {
            restartRequested = true;
            invalidateAll();
            timerEvent(nullptr);
        }
    }
}

} // namespace zok
