#include "session/DesignViewSpotMeasureCalc.h"

#include "acoustics/calc/SplCalcThread.h"
#include "core/ProgressTasks.h"
#include "core/WorkspaceSettings.h"
#include "model/SpotMeasure.h"

#include <QMutexLocker>

#include <limits>
#include <vector>

namespace zok {

bool microphoneSplShown()
{
    const WorkspaceSettings* settings = WorkspaceSettings::instance();
    return settings->value(QStringLiteral("showSPLmiconly")).toBool()
           || settings->value(QStringLiteral("showSPL")).toBool();
}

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

DesignViewSpotMeasureCalc::DesignViewSpotMeasureCalc(QObject* parent, ProgressTasks* tasks)
    : QObject(parent), SplCalcItem(orderSpotMeasure), data_(std::make_shared<DVSpotMeasureCalcData>()),
      // Recursive: a value handed to a microphone sends a notice that reaches this
      // item again while it holds the mutex.
      mutex_(new QMutex(QMutex::Recursive)), tasks_(tasks)
{
    // Queued when emitted on the calculation thread: the microphones take their
    // values on the GUI thread, which owns this object.
    connect(this, &DesignViewSpotMeasureCalc::splCalcFinished, this, &DesignViewSpotMeasureCalc::finished);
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
    for (SpotMeasure* microphone : microphones_)
        microphone->removeListener(this);
    delete mutex_;
}

QList<SpotMeasure*> DesignViewSpotMeasureCalc::microphones() const
{
    const QMutexLocker lock(mutex_);
    return microphones_;
}

QMap<SpotMeasure*, Point3D> DesignViewSpotMeasureCalc::positions() const
{
    const QMutexLocker lock(mutex_);
    return positions_;
}

std::shared_ptr<DVSpotMeasureCalcData> DesignViewSpotMeasureCalc::data() const
{
    const QMutexLocker lock(mutex_);
    return data_;
}

bool DesignViewSpotMeasureCalc::isEnabled()
{
    const QMutexLocker lock(mutex_);
    return !microphones_.isEmpty();
}

void DesignViewSpotMeasureCalc::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const bool shown = microphoneSplShown();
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

void DesignViewSpotMeasureCalc::addSpotMeasure(SpotMeasure* microphone)
{
    if (!microphone)
        return;
    {
        const QMutexLocker lock(mutex_);
        if (microphones_.contains(microphone))
            return;
        microphones_.append(microphone);
        positions_[microphone] = microphone->position();
        microphone->addListener(this);
    }
    if (showSpl_)
        requestCalculation();
}

void DesignViewSpotMeasureCalc::nodeChanged(const node::BaseNode::Notice& notice)
{
    using Notice = node::BaseNode::Notice;
    if (!(notice.flags & Notice::Structural))
        return;
    bool removed = false;
    {
        const QMutexLocker lock(mutex_);
        auto* microphone = static_cast<SpotMeasure*>(notice.source);
        if (!microphones_.contains(microphone))
            return;
        if (notice.kind == Notice::Removed) {
            microphones_.removeAll(microphone);
            positions_.remove(microphone);
            microphone->removeListener(this);
            removed = true;
        } else {
            const bool listed = positions_.contains(microphone);
            positions_[microphone] = microphone->position();
            // The value belongs to the old place; the next pass brings the new one.
            if (listed)
                microphone->setSplValue(0.0f);
        }
    }
    invalidateResults(invalidateValues);
    if (!removed && showSpl_)
        requestCalculation();
}

void DesignViewSpotMeasureCalc::requeueAll()
{
    positions_.clear();
    for (SpotMeasure* microphone : microphones_) {
        microphone->setSplValue(0.0f);
        positions_[microphone] = microphone->position();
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
        record = data_;
        record->results.clear();
        points.reserve(size_t(positions_.size()));
        for (const Point3D& point : positions_)
            points.push_back(point);
    }
    const int n = int(points.size());
    const QString pattern = tr("Calculating SPL values for microphones (%1/%2)");
    SamplingCounter counter{1};
    const unsigned task = tasks_ ? tasks_->beginTask(pattern.arg(1).arg(n)) : 0;
    std::map<Point3D, float, PointOrder> computed;
    MicrophoneSampling loop;
    loop.item = this;
    loop.statusBar = tasks_;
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
    if (tasks_)
        tasks_->endTask(task);
    const bool succeeded = counter > 1 && !needsRecalculation();
    emit splCalcFinished(succeeded);
    return succeeded;
}

bool DesignViewSpotMeasureCalc::takeValue(SpotMeasure* microphone, const Point3D& position)
{
    const auto found = data_->results.find(position);
    const float value = found == data_->results.end() ? -1.0f : found->second;
    // Below 0 dB is no level worth showing. Quietly: the level is for display,
    // neither an undo step nor a reason to recompute.
    if (value >= 0.0f)
        microphone->setSplValue(value);
    return found != data_->results.end();
}

void DesignViewSpotMeasureCalc::finished(bool succeeded)
{
    const QMutexLocker lock(mutex_);
    if (succeeded) {
        // A microphone moved since the pass began keeps its new place for the next:
        // the pass computed only the places it found.
        for (SpotMeasure* microphone : microphones_) {
            const auto position = positions_.find(microphone);
            if (position != positions_.end() && takeValue(microphone, *position))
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
        if (record->valid && record->results.size() == size_t(microphones_.size())) {
            for (SpotMeasure* microphone : microphones_) {
                microphone->setSplValue(0.0f);
                takeValue(microphone, microphone->position());
            }
        } else {
            requeueAll();
            requeued = true;
        }
    }
    if (requeued && showSpl_)
        requestCalculation();
}

bool DesignViewSpotMeasureCalc::getSplRange(float& minimum, float& maximum)
{
    const QMutexLocker lock(mutex_);
    if (microphones_.isEmpty() || !data_->valid)
        return false;
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (const SpotMeasure* microphone : microphones_) {
        low = std::min(low, microphone->splValue());
        high = std::max(high, microphone->splValue());
    }
    minimum = low;
    maximum = high;
    return true;
}

} // namespace zok
