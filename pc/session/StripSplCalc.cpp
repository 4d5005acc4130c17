/*
 * Keeps one strip segment's SPL grid in step with what it depends on. Notices from the node tree
 * and changes of the interpolation setting replace a snapshot of the inputs, and those that alter
 * the grid also drop the old one and request a calculation. calculate works from that snapshot: it
 * samples coarsely, fills the grid and stores the result only if nothing has called for a restart
 * meanwhile. The data lock guards snapshot and record but is not held during sampling, so the
 * inputs can be replaced while a pass runs. Refresh comes before invalidate and request, or a new
 * pass could still read the old shape.
 */
#include "session/StripSplCalc.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SplSampling.h"
#include "acoustics/calc/SurfaceResults.h"
#include "acoustics/calc/SurfaceStripGrid.h"
#include "core/ProgressTasks.h"
#include "core/WorkspaceSettings.h"
#include "model/SimpleSurface.h"

#include <QCoreApplication>

namespace zok {

StripSplCalc::StripSplCalc(SimpleSurface* surface, ProgressTasks* tasks)
    : SurfaceGridCalc(tasks), surface_(surface)
{
    // A changed segment's notice reaches the segments behind it too, which start
    // where it ends.
    surface_->addListener(this);
    // The callback returns early when the setting equals the initial 2, so it cannot be relied on
    // to fill the inputs; the explicit refresh below does that in either case.
    changeListenerCallback(nullptr);
    WorkspaceSettings::instance()->addChangeListener(this);
    refreshInputs();
}

StripSplCalc::~StripSplCalc()
{
    // Out of the thread first: a running pass ends before the item goes, and no
    // later item at this address finds the records.
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        data_->reset();
    }
    unregister();
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    // After detach the listener is already off and surface_ is left alone.
    if (!detached_)
        surface_->removeListener(this);
}

// Builds the snapshot from the node without the lock and holds it only for the swap, so a
// calculation copying the inputs sees either the old set or the new one, never a mixture.
void StripSplCalc::refreshInputs()
{
    if (detached_)
        return;
    CalculationInputs fresh;
    auto named = std::make_shared<SimpleSurface>();
    named->setName(surface_->name());
    fresh.name = surface_->name();
    fresh.named = std::move(named);
    fresh.outline = surface_->polygon();
    // The width is read from the chain's first segment, while the length is this segment's own.
    fresh.width = surface_->firstInChain()->width();
    fresh.length = surface_->segmentLength();
    fresh.interpolation = interpolation_;
    hidden_ = surface_->isHidden();
    const std::lock_guard<Mutex> lock(dataLock_);
    inputs_ = std::move(fresh);
}

StripSplCalc::CalculationInputs StripSplCalc::inputs() const
{
    const std::lock_guard<Mutex> lock(dataLock_);
    return inputs_;
}

float StripSplCalc::gridStep() const
{
    const CalculationInputs in = inputs();
    return surfaceStripGridStep(in.width, in.length);
}

void StripSplCalc::nodeChanged(const node::BaseNode::Notice& notice)
{
    using Notice = node::BaseNode::Notice;
    if (detached_)
        return;
    if (notice.kind == Notice::Removed) {
        // Removing an ancestor takes the segment out of the document too, so it detaches just as
        // for its own removal.
        if (notice.source == surface_ || surface_->hasAncestor(notice.source))
            detach(surface_);
        return;
    }
    if (notice.kind != Notice::Changed)
        return;
    refreshInputs();
    // A new name reaches the next calculation; a new place or size wants one.
    if (notice.flags & Notice::Structural) {
        invalidate();
        requestCalculation();
    }
}

void StripSplCalc::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const int interpolation = WorkspaceSettings::instance()->value(QStringLiteral("interpolation")).toInt();
    if (interpolation == interpolation_)
        return;
    interpolation_ = interpolation;
    refreshInputs();
    // Without an owning thread there is no pass to ask for; the refreshed inputs simply wait for
    // the first one.
    if (owner()) {
        invalidate();
        requestCalculation();
    }
}

bool StripSplCalc::calculate()
{
    if (!isEnabled())
        return false;
    const CalculationInputs in = inputs();
    if (!in.named)
        return false;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        if (data_->gridValid)
            return false;
    }
    const SurfaceStripLayout layout = surfaceStripLayout(in.width, in.length, in.interpolation);
    if (!layout.valid)
        return false;
    SplResult result;
    result.coarse.resize(layout.coarseRows, layout.coarseColumns);
    const size_t count = result.coarse.values.size();
    std::vector<float> xs(count), ys(count), zs(count);
    const unsigned task =
        tasks_ ? tasks_->beginTask(
                     QCoreApplication::translate("DesignViewSurface", "Calculating SPL values for '%1'").arg(in.name))
               : 0;
    SamplingCounter done{0};
    SurfaceGridSampling loop;
    loop.item = this;
    loop.surface = in.named.get();
    loop.statusBar = tasks_;
    loop.taskId = task;
    loop.counter = &done;
    // Rows along the strip from its start, columns across it from -w/2, one
    // sample outside on every side.
    loop.corners = in.outline;
    loop.columns = layout.coarseColumns;
    loop.rows = layout.coarseRows;
    loop.border = 1;
    loop.step = layout.spacing;
    loop.columnExtent = layout.width;
    loop.rowExtent = layout.length;
    loop.x = &xs;
    loop.y = &ys;
    loop.z = &zs;
    loop.values = &result.coarse.values;
    loop.stride = layout.coarseColumns;
    sampleSurfaceGrid(loop);

    bool stored = false;
    // An interrupted sampling may leave gaps in the coarse values, so the restart check comes
    // before the fill, which polls the same condition while it runs.
    if (!needsRecalculation() && fillSurfaceStripGrid(result, layout, [this] { return needsRecalculation(); })) {
        // One entry per sample along or across.
        for (int row = 0; row < layout.coarseRows; ++row) {
            // The first sample of each row gives xs and zs, the first row gives ys: with 4 rows of
            // 3 columns, rows read indices 0, 3, 6 and 9, columns 0, 1 and 2.
            result.xs.push_back(xs[size_t(row) * size_t(layout.coarseColumns)]);
            result.zs.push_back(zs[size_t(row) * size_t(layout.coarseColumns)]);
        }
        result.ys.assign(ys.begin(), ys.begin() + layout.coarseColumns);
        const std::lock_guard<Mutex> lock(dataLock_);
        data_->result = std::move(result);
        data_->gridValid = true;
        stored = true;
    }
    if (tasks_)
        tasks_->endTask(task);
    if (stored)
        emit gridChanged();
    // A restart that arrives after storing still makes the pass answer false, although the grid
    // stays in the record.
    return stored && !needsRecalculation();
}

bool StripSplCalc::getSplRange(float& minimum, float& maximum)
{
    if (!isEnabled() || hidden_)
        return false;
    const std::lock_guard<Mutex> lock(dataLock_);
    if (!data_->gridValid)
        return false;
    minimum = data_->result.minSpl;
    maximum = data_->result.maxSpl;
    return true;
}

void StripSplCalc::invalidate()
{
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        data_->result = SplResult();
        data_->gridValid = false;
        data_->published = false;
    }
    emit gridChanged();
}

} // namespace zok
