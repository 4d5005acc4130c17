/*
 * Keeps the levels of a view's microphones current. Added and moved microphones enter a list of
 * places awaiting a value, and a calculation pass copies that list, samples it without holding the
 * mutex and stores the levels in a record by place. Its closing signal leads to the slot that
 * hands the levels to the items and strikes the served places off the list. When the item is to
 * show a thread's own record instead, that record is adopted if it fits the items, otherwise
 * everything is listed again. The mutex guards the items, the list and the record between both
 * threads.
 */
#include "designview/DesignViewSpotMeasureCalc.h"

#include "designview/DesignViewSpotMeasure.h"

#include "acoustics/calc/SplCalcThread.h"
#include "core/WorkspaceSettings.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/SpotMeasure.h"

#include <QMutexLocker>

#include <limits>
#include <vector>

namespace zok {

// getSplRange and the settings callback look at valid alone, so it must fall together with the
// results.
void DVSpotMeasureCalcData::reset()
{
    valid = false;
    results.clear();
}

void DVSpotMeasureCalcData::invalidate(int flags)
{
    if (flags == DesignViewSpotMeasureCalc::invalidateValues)
        reset();
}

DesignViewSpotMeasureCalc::DesignViewSpotMeasureCalc(QObject* view, SonoplexisStatusBar* statusBar)
    : QObject(view), SplCalcItem(orderSpotMeasure), data_(std::make_shared<DVSpotMeasureCalcData>()),
      // Recursive: a value handed to an item sends a notice that reaches this item
      // again while it holds the mutex.
      mutex_(new QMutex(QMutex::Recursive)), view_(view), statusBar_(statusBar)
{
    // Queued when emitted on the calculation thread: the items take their values on
    // the GUI thread, which owns this object.
    connect(this, &DesignViewSpotMeasureCalc::splCalcFinished, this, &DesignViewSpotMeasureCalc::finished);
    // Reads the setting before any notice can arrive. showSpl_ starts false, so a shown SPL counts
    // as a change here and requests a pass, while a hidden one returns at once and leaves the
    // suppressing to the next line.
    changeListenerCallback(nullptr);
    suppressed = !showSpl_;
    WorkspaceSettings::instance()->addChangeListener(this);
}

DesignViewSpotMeasureCalc::~DesignViewSpotMeasureCalc()
{
    // Out of the thread first: a running pass ends before the item goes.
    unregister();
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    // nodeChanged drops a removed microphone from listened_, so this loop meets just the nodes
    // still listened to.
    for (node::BaseNode* node : listened_)
        node->removeListener(this);
    delete mutex_;
}

// The copy is made before the lock is released, so the caller can walk it while items come and go.
QList<DesignViewSpotMeasure*> DesignViewSpotMeasureCalc::items() const
{
    const QMutexLocker lock(mutex_);
    return items_;
}

QMap<DesignViewSpotMeasure*, Point3D> DesignViewSpotMeasureCalc::positions() const
{
    const QMutexLocker lock(mutex_);
    return positions_;
}

// The shared pointer keeps the record alive when applyResults puts another in its place, but its
// contents may still change once the lock is released.
std::shared_ptr<DVSpotMeasureCalcData> DesignViewSpotMeasureCalc::data() const
{
    const QMutexLocker lock(mutex_);
    return data_;
}

bool DesignViewSpotMeasureCalc::isEnabled()
{
    const QMutexLocker lock(mutex_);
    return !items_.isEmpty();
}

void DesignViewSpotMeasureCalc::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const bool shown = microphoneSplShown();
    // Any settings change arrives here; without this test each one would drop or request values.
    if (shown == showSpl_)
        return;
    showSpl_ = shown;
    if (!shown) {
        suppressed = true;
        invalidate();
        return;
    }
    bool valid = false;
    {
        const QMutexLocker lock(mutex_);
        valid = data_->valid;
    }
    if (!valid) {
        suppressed = false;
        requestCalculation();
    }
}

// A null item, one without a microphone and one already listed are ignored. Only the new place is
// added to the waiting list: with three items already served, the next pass samples one point.
void DesignViewSpotMeasureCalc::addItem(DesignViewSpotMeasure* item)
{
    SpotMeasure* microphone = item ? item->spotMeasure() : nullptr;
    if (!microphone)
        return;
    {
        const QMutexLocker lock(mutex_);
        if (items_.contains(item))
            return;
        items_.append(item);
        positions_[item] = microphone->position();
        listened_[item] = microphone;
        microphone->addListener(this);
    }
    if (showSpl_)
        requestCalculation();
}

// Searches by value because the map is keyed by item. It takes no lock itself; the caller holds
// the mutex.
DesignViewSpotMeasure* DesignViewSpotMeasureCalc::itemOf(const node::BaseNode* node) const
{
    for (auto it = listened_.cbegin(); it != listened_.cend(); ++it)
        if (it.value() == node)
            return it.key();
    return nullptr;
}

void DesignViewSpotMeasureCalc::nodeChanged(const node::BaseNode::Notice& notice)
{
    using Notice = node::BaseNode::Notice;
    // This holds for removals as well: a notice is acted on only when it carries the structural
    // flag.
    if (!(notice.flags & Notice::Structural))
        return;
    bool removed = false;
    {
        const QMutexLocker lock(mutex_);
        DesignViewSpotMeasure* item = itemOf(notice.source);
        if (!item)
            return;
        if (notice.kind == Notice::Removed) {
            items_.removeAll(item);
            positions_.remove(item);
            listened_.remove(item);
            notice.source->removeListener(this);
            removed = true;
        } else {
            // The cast relies on addItem, which puts nothing but SpotMeasure pointers into
            // listened_.
            const auto* microphone = static_cast<const SpotMeasure*>(notice.source);
            // An item already served is not listed and keeps showing its old level until a pass
            // replaces it; one still waiting is cleared.
            const bool listed = positions_.contains(item);
            positions_[item] = microphone->position();
            if (listed)
                item->clearSpl();
        }
    }
    invalidateResults(invalidateValues);
    if (!removed && showSpl_)
        requestCalculation();
}

void DesignViewSpotMeasureCalc::requeueAll()
{
    positions_.clear();
    for (DesignViewSpotMeasure* item : items_) {
        item->clearSpl();
        // An item that no longer names a microphone is cleared but not listed, so positions_ can
        // be shorter than items_.
        if (const SpotMeasure* microphone = item->spotMeasure())
            positions_[item] = microphone->position();
    }
}

void DesignViewSpotMeasureCalc::invalidate()
{
    invalidateResults(invalidateValues);
    const QMutexLocker lock(mutex_);
    data_->valid = false;
    requeueAll();
}

bool DesignViewSpotMeasureCalc::calculate()
{
    std::vector<Point3D> points;
    std::shared_ptr<DVSpotMeasureCalcData> record;
    {
        const QMutexLocker lock(mutex_);
        // Held for the whole pass, because applyResults may exchange data_ meanwhile and the
        // values belong in the record emptied here.
        record = data_;
        record->results.clear();
        points.reserve(size_t(positions_.size()));
        for (const Point3D& point : positions_)
            points.push_back(point);
    }
    const int n = int(points.size());
    const QString pattern = tr("Calculating SPL values for microphones (%1/%2)");
    // Counting starts at 1, so the test for success further down holds only once sampling has
    // advanced it.
    SamplingCounter counter{1};
    const unsigned task = statusBar_ ? statusBar_->beginTask(pattern.arg(1).arg(n)) : 0;
    // Filled without the mutex, so the GUI thread is not held up while sampling, then moved into
    // the record under it.
    std::map<Point3D, float, PointOrder> computed;
    MicrophoneSampling loop;
    loop.item = this;
    loop.statusBar = statusBar_;
    loop.taskId = task;
    loop.text = pattern;
    loop.counter = &counter;
    loop.results = &computed;
    loop.positions = &points;
    loop.total = n;
    sampleMicrophones(loop);
    {
        const QMutexLocker lock(mutex_);
        record->results = std::move(computed);
    }
    if (statusBar_)
        statusBar_->endTask(task);
    // A pass that ends with needsRecalculation true counts as failed even if it computed values:
    // finished then hands out none and the places stay listed.
    const bool succeeded = counter > 1 && !needsRecalculation();
    emit splCalcFinished(succeeded);
    return succeeded;
}

// The level is looked up by exact place, so two items at one place share an entry. A stored level
// of -3 is not given to the item, yet the result is true: the place was computed and need not be
// sampled again.
bool DesignViewSpotMeasureCalc::takeValue(DesignViewSpotMeasure* item, const Point3D& position)
{
    const auto found = data_->results.find(position);
    const float value = found == data_->results.end() ? -1.0f : found->second;
    // Below 0 dB is no level worth showing.
    if (value >= 0.0f && value != item->spl())
        item->setSpl(value);
    return found != data_->results.end();
}

void DesignViewSpotMeasureCalc::finished(bool succeeded)
{
    const QMutexLocker lock(mutex_);
    if (succeeded) {
        // A microphone moved since the pass began keeps its new place for the next:
        // the pass computed only the places it found.
        for (DesignViewSpotMeasure* item : items_) {
            const auto position = positions_.find(item);
            // The loop walks items_, so erasing from positions_ does not disturb it.
            if (position != positions_.end() && takeValue(item, *position))
                positions_.erase(position);
        }
    }
    data_->valid = succeeded;
}

void DesignViewSpotMeasureCalc::applyResults()
{
    SplCalcThread* thread = owner();
    if (!thread)
        return;
    const std::shared_ptr<DVSpotMeasureCalcData> record = thread->itemRecord<DVSpotMeasureCalcData>(this);
    bool requeued = false;
    {
        const QMutexLocker lock(mutex_);
        data_ = record;
        positions_.clear();
        // The record is used only if valid and with as many levels as there are items. With three
        // items and two levels, all three are cleared and listed again.
        if (record->valid && record->results.size() == size_t(items_.size())) {
            for (DesignViewSpotMeasure* item : items_) {
                // Cleared first, so an item whose place the record lacks does not keep a level
                // from the previous record.
                item->clearSpl();
                if (const SpotMeasure* microphone = item->spotMeasure())
                    takeValue(item, microphone->position());
            }
        } else {
            requeueAll();
            requeued = true;
        }
    }
    if (requeued && showSpl_)
        requestCalculation();
}

// Leaves both arguments untouched when it returns false. Levels of 88, 94 and 91 give 88 and 94.
bool DesignViewSpotMeasureCalc::getSplRange(float& minimum, float& maximum)
{
    const QMutexLocker lock(mutex_);
    if (items_.isEmpty() || !data_->valid)
        return false;
    float low = std::numeric_limits<float>::max();
    // lowest is the most negative float; min would be the smallest positive one and would hide
    // levels below zero.
    float high = std::numeric_limits<float>::lowest();
    for (const DesignViewSpotMeasure* item : items_) {
        low = std::min(low, item->spl());
        high = std::max(high, item->spl());
    }
    minimum = low;
    maximum = high;
    return true;
}

} // namespace zok
