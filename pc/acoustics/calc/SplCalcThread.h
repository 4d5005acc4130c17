#pragma once

#include "acoustics/bridge/SweepSettings.h"
#include "core/Mutex.h"
#include "engine/ProgressTracker.h"
#include "model/AbstractLineArray.h"
#include "model/SurfaceHit.h"

#include <juce_events/juce_events.h>

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <complex>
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
class Equalizer;
class LineArray;
class LineArrayGroup;
class LineArrayItem;
class Surface;
class Venue;
struct ArrayPreparation;
struct ItemPreparation;
struct SpeakerPreparation;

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
    // The item's record of the class, made and stored when the thread holds none.
    template <class Record>
    std::shared_ptr<Record> itemRecord(SplCalcItem* item)
    {
        auto record = std::dynamic_pointer_cast<Record>(itemData(item));
        if (!record) {
            record = std::make_shared<Record>();
            setItemData(item, record);
        }
        return record;
    }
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
    virtual double splAt(double x, double y, double z, double frequency, int type, bool smooth);
    // The lowest minimum and highest maximum of the enabled quad surfaces' ranges.
    // Nothing while a calculation holds the item lock (it is never waited for), and
    // nothing when no maximum lies above 0 dB.
    bool quadSurfaceSplRange(float& minimum, float& maximum);
    // The same over the enabled straight strips.
    bool generalSurfaceSplRange(float& minimum, float& maximum);
    // The same over every enabled item.
    bool enabledItemsSplRange(float& minimum, float& maximum);
    // The arrays and groups of this SPL model, each group followed by its columns.
    void lineArraysAndGroups(std::vector<AbstractLineArray*>& out) const;
    // The plane the design view shows, which the items' cross sections follow; the
    // top plane until the view sets one. Any thread.
    ViewProjection viewPlane() const;
    void setViewPlane(const ViewProjection& plane);

    // Loads an engine model built elsewhere (an archived one) into this SPL model's
    // engine, which then computes as a build of this SPL model leaves it: the
    // document's air, the sweep and smoothing records as the build applies them.
    // False, with the engine as it was, for a file that holds no model. The worker
    // must not run meanwhile.
    bool adoptEngineModel(const std::string& path, const Model* document);

    // Array preparation for the engine (worker thread). True when at least one
    // preparation was made and the pass was neither interrupted nor refused; silent
    // tells whether no audible module was found.
    bool prepareArrays(const Model& snapshot, std::vector<ArrayPreparation>& preparations, bool& silent);

    // Leaves out the preparations of arrays that the engine cannot build: a
    // steerable module whose product model carries no steering data takes its whole
    // group out. A warning names each array and the model; silent is told anew.
    // True when a preparation is left.
    bool keepBuildableArrays(std::vector<ArrayPreparation>& preparations, bool& silent);

    // The 124 frequencies every composed response is sampled on: 40 per decade from
    // 1000 * 10^(-68/40) Hz.
    static const std::vector<double>& preparationFrequencies();
    static constexpr int preparationPoints = 124;
    // A module on its way into a preparation: its record, its response on the grid
    // (empty, or one value per frequency) and its option curve's level (dB; empty
    // without one).
    struct ModuleProcessing
    {
        std::vector<std::complex<double>> response;
        std::vector<double> curveLevels;
    };
    // Composes the module's processing from its modifier options and its equalizer;
    // arrayBoost is raised by the speaker equalizer's highest boost unless silent.
    static void composeModuleResponse(const LineArrayItem& item, bool maxSplMode, bool silent,
                                      ModuleProcessing& module, double& arrayBoost);
    // Brings the array's speaker-equalizer boost out of the modules of one list and
    // applies the array equalizer, raising the model-wide boost.
    static void applyArrayEqualizer(std::vector<ModuleProcessing>& modules, const Equalizer* equalizer,
                                    double arrayBoost, bool maxSplMode, double& modelBoost);
    // The item of one list of modules: key, processing text, placement and air loss.
    static ItemPreparation makeItemPreparation(const LineArray& array, const LineArrayGroup* group,
                                               const std::vector<SpeakerPreparation>& speakers,
                                               const Equalizer* equalizer, const std::string& key,
                                               bool arrayMuted, bool maxSplMode);
    // Where the surface detection of a conventionally aimed array looks from: in the
    // array's frame, millimetres.
    static Point3D arrayReferencePoint(const LineArray& array, const LineArrayGroup* group,
                                       const ItemPreparation& item);

    // How hits hidden behind nearer surfaces are removed.
    enum ShadowingMode { shadowingNone = 0, shadowingDefault = 1, shadowingOld = 2, shadowingExperimental = 3 };
    static int shadowingModeFromText(const QString& text);
    using SegmentList = std::vector<std::pair<Point3D, Point3D>>;
    // The surfaces the array covers seen from reference in its vertical plane, in the
    // array's frame (mm), sorted by surface index; empty when it covers nothing.
    static void detectAimSurfaces(const Venue& venue, const LineArrayGroup* group, const LineArray& array,
                                  const Point3D& reference, int flag, SurfaceHitList& out);
    // Iterative ray clipping in the x-z plane; the input when the clipping keeps
    // splitting past ten times the input count.
    static SegmentList shadowSegmentsOld(float x, float z, const SegmentList& segments);
    // Replaces the hits by their parts visible from (x, z); fewer than two stay.
    static void shadowSegmentsSweep(float x, float z, SurfaceHitList& hits, bool experimental);
    // Removes from sweep-frame hits what (x, z) does not see, in the mode's way; the
    // sweeping modes also drop the surfaces the array excludes.
    static void shadowHits(int mode, float x, float z, const Venue& venue, const LineArray& array,
                           SurfaceHitList& hits);
    // Drops the hits on surfaces equal to an excluded one.
    static void removeExcludedHits(const std::vector<Surface*>& surfaces, const std::vector<Surface*>& excluded,
                                   SurfaceHitList& hits);
    // Folds a tilt into [-pi/2, pi/2]; true when the aim must turn by pi.
    static bool foldAimTilt(float& tilt);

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
    // The export runs this thread's build on its own worker.
    friend class EASEExportTask;

    void run() override;

    // What a build gives the engine besides its model: the venue's air, the sweep
    // records and the smoothing, which the engine leaves to the point query. The
    // width of the build's smoothing.
    double applyEngineSettings(const Model* document);
    // The model phases of the worker; each true when it left a usable engine model
    // and was not interrupted.
    bool buildAcousticModel(bool& silent);
    bool updateAcousticModel(bool& silent);
    // True when every enabled item was calculated and the results were published.
    bool calculateItems();

private:
    // Sets the stop flags, wakes the worker and waits until it has ended.
    void stopWorker();
    // The worker's last write, read once the wait is over: the end of the worker
    // then plainly comes before what follows the stop, also for tools that do not
    // see the thread library's own join.
    std::atomic<bool> workerEnded_{false};
    void startWorker();
    void wakeWorker();
    // The newest queued snapshot, the older ones deleted and both requests cleared in
    // one step; null when none is queued.
    std::unique_ptr<Model> takeSnapshot();
    // The arrays and groups of this SPL model as they stand in a snapshot.
    std::vector<AbstractLineArray*> modelArraysIn(const Model& snapshot) const;
    void readSettings(bool& show, bool& enabled, bool& maxMode, bool& noAir) const;
    void takeDisplay();
    // The combined range of the enabled items of one kind (null: of any kind), as the
    // surface ranges ask for it.
    bool surfaceSplRange(bool (SplCalcItem::*kind)() const, float& minimum, float& maximum);
    void takeSplPosition(bool announce);
    // Grading of one notice that passed the filter; false when it asks for nothing.
    bool gradeNotice(const Notice& notice);
    void schedule();
    // One module's record, its product's model loaded into the engine on the way.
    SpeakerPreparation prepareSpeaker(const LineArrayItem& item, bool horizontalShape, bool maxSplMode,
                                      ModuleProcessing& module, double& arrayBoost);
    void loadProductModel(SpeakerPreparation& speaker, const LineArrayItem& item);
    // The aiming segments of one array (metres); false, with the warning sent, when
    // a Velmaric array has nothing to aim at.
    bool aimArray(const Model& snapshot, const LineArray& array, const LineArrayGroup* group, bool inVelmaricGroup,
                  const ItemPreparation& item, std::vector<std::pair<Point3D, Point3D>>& targets);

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
    // The GUI sets the plane while the items' loops read it.
    mutable std::mutex viewPlaneLock_;
    ViewProjection viewPlane_;
    std::map<SplCalcItem*, std::shared_ptr<SplCalcItemData>> itemRecords_;
    int timerId_ = 0;
    Mutex listenerLock_;
    std::set<ProgressListener*> listeners_;
    QMutex wakeMutex_;
    QWaitCondition wakeCondition_;
};

} // namespace zok
