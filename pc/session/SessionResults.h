#pragma once

#include "acoustics/DesignViewLink.h"
#include "acoustics/archive/DesignViewAccess.h"
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/BuildProgress.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/BaseNode.h"
#include "model/CellInfo.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ProgressTasks;

namespace zok {

class DesignViewSpotMeasureCalc;
class LineArray;
class LineArrayItem;
class Model;
class QuadSurface;
class SimpleSurface;
class SplCalcThreadManager;
class StripSplCalc;
class SurfaceSplCalc;

// The prediction's results of the open design, whatever views show it: what each
// build of the current SPL model computed for its Velmaric arrays (the modules'
// aims, seams and cell records, the bindings' filter settings and the zones'
// validity), written into the document once per build and kept by array node for
// the archive and the views, and the SPL grid of every four-cornered surface of
// the venue, sampled whether it is shown or not. It follows the progress of the current SPL model's
// calculation thread like a view; the build's end is collected on the reporting
// thread and handed on to the GUI thread, where everything else runs.
class SessionResults : public QObject,
                       public SplCalcThread::ProgressListener,
                       public DesignViewLink,
                       public ArchiveResults,
                       public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // What the last build or archive gave one array.
    struct ArrayResults
    {
        std::vector<double> moduleAims;
        std::vector<double> moduleSeams;
        std::vector<CellInfo> cellInfo;
        // By loudspeaker number, then parameter name.
        std::map<int, std::map<std::string, std::pair<unsigned int, float>>> filterSettings;
        // The array's zones were recomputed from the cell records.
        bool zonesValid = false;
    };

    explicit SessionResults(QObject* parent = nullptr);
    ~SessionResults() override;

    // The document the results are written into and whose surfaces are sampled; null
    // writes and samples nothing.
    void setModel(Model* model);
    // Where the surfaces' sampling reports its tasks; not owned.
    void setProgressTasks(ProgressTasks* tasks) { tasks_ = tasks; }
    Model* model() const { return model_; }
    // The current SPL model of the manager from now on; null follows none.
    void followManager(SplCalcThreadManager* manager);
    // Follows the thread's progress alone, as a view without a manager does.
    void setCalcThread(SplCalcThread* thread);

    // The arrays the current SPL model computes: its own list with groups expanded,
    // or every array of the document when it lists none. The outer key of the
    // build's maps is the index in this list.
    std::vector<LineArray*> calculatedArrays() const;
    std::vector<LineArrayItem*> calculatedArrayItems() const;
    // Null for an array the last build or archive gave nothing.
    const ArrayResults* arrayResults(const LineArray* array) const;

    // The SPL grid of the surface; null for one that is not the document's.
    SurfaceSplCalc* surfaceSpl(const QuadSurface* surface) const;
    // Every surface's, in the venue's order.
    std::vector<SurfaceSplCalc*> surfaceSpls() const;
    // The grid of a straight strip's segment; null for one that is not the document's.
    StripSplCalc* stripSpl(const SimpleSurface* segment) const;
    // The levels of the document's microphones, which it keeps on their nodes; null
    // without a document.
    DesignViewSpotMeasureCalc* microphoneCalc() const { return microphones_.get(); }

    DesignViewState viewState() const override { return state_; }
    // The surfaces' grids, in the venue's order.
    std::vector<ArchiveViewItem*> archiveItems() const override;
    void applyViewState(const DesignViewState& state) override;

    // A build's results, written into the calculated arrays' modules and their
    // bindings with quiet notices. Nothing without a document, except that the filter
    // settings still tell whether they are ready.
    void handleAimsCalculated(MapArrayToDoubles moduleAims);
    void handleCellInfoCalculated(MapArrayToCellInfo moduleCellAims);
    void handleSeamsCalculated(MapArrayToDoubles moduleSeams);
    void handleFilterSettingsCalculated(GLModelInterface::MapArrayToSpeakerParams filterSettings);

    SplCalcThread::ProgressListener* splProgressListener() override { return this; }
    SplCalcThread* splCalcThread() const override { return thread_; }
    // The manager moves the registered items itself.
    void recordSplCalcThread(SplCalcThread* thread) override { thread_ = thread; }

    // Keeps a grid for every surface and strip segment the document gains and drops
    // those it loses, and computes the level of every microphone it gains.
    void nodeChanged(const node::BaseNode::Notice& notice) override;

    void progress(float fraction, const std::string& message) override;
    void calculationStarted() override {}
    void calculationFinished(bool) override {}
    void calculationError(const QString&) override {}

signals:
    // Each pass's results on the GUI thread, in this order, after they were written.
    void aimsCalculated(MapArrayToDoubles moduleAims);
    void cellInfoCalculated(MapArrayToCellInfo cellInfo);
    void seamsCalculated(MapArrayToDoubles moduleSeams);
    void filterSettingsCalculated(GLModelInterface::MapArrayToSpeakerParams filterSettings);
    // Once for each calculated array after a build's or an archive's results were
    // written.
    void arrayResultsChanged(zok::LineArray* array);
    // Whether the last filter settings were written without a problem.
    void filterSettingsReady(bool ready);
    void buildEnded(bool success);

private:
    // The build's results as collected on the reporting thread.
    void takeBuild(const DesignViewState& built, bool success);
    // The per-array records of the state, and the notices.
    void recordArrays();
    void addSurface(QuadSurface* surface);
    // A grid for every segment of the venue's strips that has none.
    void addStrips();
    void dropSurfaces();
    // Into the current SPL model's thread, with a pass asked for.
    void enterThread(SplCalcItem* item);

    ProgressTasks* tasks_ = nullptr;
    // In the venue's order of their surfaces.
    std::vector<std::unique_ptr<SurfaceSplCalc>> surfaces_;
    std::vector<std::unique_ptr<StripSplCalc>> strips_;
    std::unique_ptr<DesignViewSpotMeasureCalc> microphones_;
    Model* model_ = nullptr;
    SplCalcThreadManager* manager_ = nullptr;
    // Read by the reporting thread.
    std::atomic<SplCalcThread*> thread_{nullptr};
    BuildProgress build_;
    // The last build's maps as they reached the GUI thread, or those an archive
    // brought; only the GUI thread touches them.
    DesignViewState state_;
    // By the array's node id.
    std::map<std::int64_t, ArrayResults> arrays_;
};

} // namespace zok
