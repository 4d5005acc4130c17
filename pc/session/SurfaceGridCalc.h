#pragma once

#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/BaseNode.h"
#include "core/Mutex.h"

#include <juce_events/juce_events.h>

#include <QObject>

#include <atomic>
#include <memory>

class ProgressTasks;

namespace zok {

// The notice of a surface grid of the design's results; a class of its own, since
// a template carries no signals.
class SurfaceGridNotifier : public QObject
{
    Q_OBJECT

signals:
    // The grid was computed anew or forgotten; from any thread.
    void gridChanged();
};

// What the SPL grids of the design's surfaces share: the record they work on, its
// own until a thread's is taken up, and its lock; the surface's departure; and how
// a thread's record is taken up and a finished pass published. A derived
// destructor unregisters the item first, so that no pass calls it half gone.
template <class Record>
class SurfaceGridCalc : public SurfaceGridNotifier,
                        public SplCalcItem,
                        public node::BaseNode::Listener,
                        public juce::ChangeListener
{
public:
    bool isEnabled() override { return !detached_; }
    bool needsRecalculation() override
    {
        return suppressed || (owner() && owner()->restartRequested) || !isEnabled();
    }

    void applyResults() override
    {
        SplCalcThread* thread = owner();
        if (!thread)
            return;
        const std::shared_ptr<Record> record = thread->template itemRecord<Record>(this);
        bool gridValid = false;
        {
            const std::lock_guard<Mutex> lock(dataLock_);
            data_ = record;
            gridValid = record->gridValid;
        }
        // The owner's worker computes what is missing: sampled here, the GUI would
        // wait for the whole grid and ask the engine beside the worker.
        if (!gridValid)
            requestCalculation();
        emit gridChanged();
    }

    void publishResults() override
    {
        {
            const std::lock_guard<Mutex> lock(dataLock_);
            data_->published = true;
        }
        emit gridChanged();
    }

    // The record the item works on: its own until a thread's is taken up.
    std::shared_ptr<Record> data() const
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        return data_;
    }
    Mutex& dataLock() const { return dataLock_; }
    bool hasGrid() const
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        return data_->gridValid;
    }

protected:
    SurfaceGridCalc(ProgressTasks* tasks) : SplCalcItem(orderSurface), tasks_(tasks), data_(std::make_shared<Record>())
    {
    }

    // The surface announced its removal: the item computes nothing from now on.
    void detach(node::BaseNode* surface)
    {
        surface->removeListener(this);
        detached_ = true;
        suppressed = true;
        invalidate();
    }

    ProgressTasks* tasks_;
    mutable Mutex dataLock_;
    std::shared_ptr<Record> data_;
    std::atomic<bool> detached_{false};
};

} // namespace zok
