#pragma once

#include "acoustics/bridge/SweepSettings.h"
#include "core/Mutex.h"
#include "engine/ProgressTracker.h"
#include "model/AbstractLineArray.h"

#include <juce_events/juce_events.h>

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class GLModelInterface;
class QTimerEvent;
class WorkspaceSettings;

namespace zok {

class Model;
class SplCalcItem;
class SplCalcItemData;
class SplCalcThreadManager;
class SplPosition;
struct ArrayPreparation;

// One SPL model: a named selection of the document's arrays whose combined
// coverage is predicted (an empty selection stands for all arrays), with the worker
// thread that computes it. Document notices are graded on the GUI thread, a 750 ms
// timer coalesces them into one document snapshot, and the worker builds or updates
// its engine model from the newest snapshot and then calculates the registered
// items. Newer work makes the running phase give up.
class SplCalcThread : public QThread,
                      public ModelNode,
                      public node::BaseNode::Listener,
                      public juce::ChangeListener
{
public:
    // Hears a thread's progress on the thread that reports, mostly the worker. Texts
    // that begin with "!" are markers, not messages.
    class ProgressListener
    {
    public:
        virtual ~ProgressListener() = default;
        virtual void progress(float fraction, const std::string& text) = 0;
        virtual void calculationStarted() = 0;
        virtual void calculationFinished(bool ok) = 0;
        virtual void calculationError(const QString& text) = 0;
    };

    // What the engine build reports to and asks whether to give up; lives on the
    // stack of one build.
    class Tracker : public ProgressTracker
    {
    public:
        explicit Tracker(SplCalcThread* owner);
        bool isCancelled() override;
        void progress(float fraction, const std::string& text) override;

    private:
        SplCalcThread* owner; // not owned
    };

    // A passive thread never starts its worker or its timer. The manager, when given,
    // is the node's parent.
    SplCalcThread(Model* model, bool passive, SplCalcThreadManager* manager);
    // Stops the worker first and never frees what a worker still uses.
    ~SplCalcThread() override;

    std::string typeName() const override;

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    const std::vector<AbstractLineArray*>& arrays() const { return arrays_; }
    bool holdsArray(const AbstractLineArray* array) const;
    // Appends the array unless it is listed, with an undoable notice.
    void addArray(AbstractLineArray* array);
    // Every occurrence; true when one was listed.
    bool removeArray(const AbstractLineArray* array);

    Model* model() const { return model_; }
    // Attaches the thread to a document or, with null, detaches it.
    void setModel(Model* model);
    // Starts or stops the worker; nothing when the value is the present one.
    void setRunning(bool running);

    void nodeChanged(const Notice& notice) override;
    // The coalescing timer fired; without an event a snapshot is posted at once.
    void timerEvent(QTimerEvent* event) override;
    // Unless passive, a fresh single 750 ms coarse timer in place of the running one.
    void restartTimer();
    void changeListenerCallback(juce::ChangeBroadcaster* source) override { settingsChanged(source); }
    void settingsChanged(juce::ChangeBroadcaster* source);

    // Services of the items, the progress listeners and the archive code.
    void addItem(SplCalcItem* item);
    void removeItem(SplCalcItem* item);
    std::vector<SplCalcItem*> items() const;
    std::shared_ptr<SplCalcItemData> itemData(SplCalcItem* item) const;
    // A null record removes the item's entry.
    void setItemData(SplCalcItem* item, std::shared_ptr<SplCalcItemData> data);
    // Releases every result record.
    void clearItemData() { itemRecords_.clear(); }
    size_t itemDataCount() const { return itemRecords_.size(); }
    void invalidateAll();
    bool isInterrupted() const { return stopRequested || restartRequested; }
    void clearSnapshotQueue();
    // The queue owns the snapshot.
    void enqueueSnapshot(Model* snapshot);
    int queuedSnapshots() const;
    void addProgressListener(ProgressListener* listener);
    void removeProgressListener(ProgressListener* listener);
    void notifyProgress(float fraction, const std::string& text);
    void notifyCalculationStarted();
    void notifyCalculationFinished(bool ok);
    // Nothing once the warnings of the present build were reported.
    void notifyError(const QString& text);
    void setCalculationSettings(const SweepSettings& settings);
    // Taken by the next calculation; no rebuild.
    void setSmoothingSettings(const SmoothingSettings& settings);
    bool timerActive() const { return timerId_ != 0; }
    // Moves every item of the other thread here, in its order; the other is left
    // with an empty registry.
    void takeItemsFrom(SplCalcThread& other);
    // Fits the venue's SPL range to the enabled items' ranges; nothing while a
    // calculation holds the item lock.
    void autoAdjustSplRange();
    // The SPL in dB at the point (metres) and frequency; any thread.
    double splAt(double x, double y, double z, double frequency, int type, bool smooth);
    // The arrays and groups of this SPL model, each group followed by its columns.
    void lineArraysAndGroups(std::vector<AbstractLineArray*>& out) const;

    GLModelInterface* modelInterface() const { return modelInterface_; }
    SplPosition& splPosition() const { return *splPosition_; }

    // How long a stop waits for the worker before it says so and waits on.
    static void setStopWait(unsigned long milliseconds);

    // Written by one thread and read by the other.
    std::atomic<bool> modelBuilt{false};
    std::atomic<bool> warningsReported{false};
    std::atomic<bool> lastCalculationOk{false};
    std::atomic<bool> rebuildRequested{false};
    std::atomic<bool> updateRequested{false};
    std::atomic<bool> sourcesSilent{false};
    std::atomic<bool> restartRequested{false};
    std::atomic<float> displayFrequency{1000.0f};
    std::atomic<int> displayBandType{0};
    std::atomic<bool> stopRequested{false};
    const bool passive;
    std::atomic<bool> showSpl{true};
    std::atomic<bool> calculationsEnabled{true};
    std::atomic<bool> running{true};
    std::atomic<bool> modeMaxSpl{true};
    std::atomic<bool> modeWithoutAirAbsorption{false};
    bool ownsModelInterface = true;
    std::atomic<bool> calculatingItems{false};
    std::atomic<bool> buildingModel{false};
    std::atomic<bool> updatingModel{false};
    SweepSettings sweepSettings;
    SmoothingSettings smoothingSettings;
    std::atomic<bool> restoringArchive{false};

protected:
    void run() override;

    // The model phases of the worker; each true when it left a usable engine model
    // and was not interrupted.
    bool buildAcousticModel(bool& silent);
    bool updateAcousticModel(bool& silent);
    // True when every enabled item was calculated and the results were published.
    bool calculateItems();
    bool prepareArrays(const Model& snapshot, std::vector<ArrayPreparation>& preparations, bool& silent);

private:
    // Sets the stop flags, wakes the worker and waits until it has ended.
    void stopWorker();
    void startWorker();
    void wakeWorker();
    // The newest queued snapshot, the older ones deleted and both requests cleared in
    // one step; null when none is queued.
    std::unique_ptr<Model> takeSnapshot();
    // The arrays and groups of this SPL model as they stand in a snapshot.
    std::vector<AbstractLineArray*> modelArraysIn(const Model& snapshot) const;
    void readSettings(bool& show, bool& enabled, bool& maxMode, bool& noAir) const;
    void takeDisplay();
    void takeSplPosition(bool announce);
    // Grading of one notice that passed the filter; false when it asks for nothing.
    bool gradeNotice(const Notice& notice);
    void schedule();

    QString name_;
    // The settings object listened to; it may go first at shut-down.
    QPointer<WorkspaceSettings> settings_;
    Model* model_ = nullptr;
    SplPosition* splPosition_;
    GLModelInterface* modelInterface_ = nullptr;
    std::vector<SplCalcItem*> items_;
    mutable Mutex itemLock_;
    std::vector<Model*> snapshots_;
    mutable Mutex snapshotLock_;
    // The worker reads the list while it prepares a snapshot.
    mutable std::mutex arraysLock_;
    // The GUI writes the two settings records while the worker reads them.
    mutable std::mutex recordsLock_;
    std::vector<AbstractLineArray*> arrays_;
    std::map<SplCalcItem*, std::shared_ptr<SplCalcItemData>> itemRecords_;
    int timerId_ = 0;
    Mutex listenerLock_;
    std::set<ProgressListener*> listeners_;
    QMutex wakeMutex_;
    QWaitCondition wakeCondition_;
};

} // namespace zok
