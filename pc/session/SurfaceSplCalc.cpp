/*
 * Computes and serves the SPL grid of one four-cornered surface. Changes to the node or to the two
 * quality settings renew a locked snapshot of the inputs, and where they affect the grid, the old
 * result is forgotten and a calculation requested. calculate samples the needed coarse points,
 * interpolates the fine grid and moves both into the record in one step, so readers never meet a
 * half-finished result. Lookups go through a separate display copy, which is renewed lazily on the
 * first read after a new grid was stored.
 */
#include "session/SurfaceSplCalc.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SplSampling.h"
#include "acoustics/calc/SurfaceResults.h"
#include "core/ProgressTasks.h"
#include "core/WorkspaceSettings.h"
#include "model/QuadSurface.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <limits>

namespace zok {

namespace {

// The category starts at info level, so the debug line in calculate stays silent until logging
// rules enable it.
Q_LOGGING_CATEGORY(surfaceSplLog, "sonoplexis.session.spl", QtInfoMsg)

// The grid index of a distance from the grid's start: before the start the first,
// beyond the end the last.
int gridIndex(float distance, float spacing, int count)
{
    const float index = distance / spacing;
    // Written as a negated comparison so that NaN, for instance from 0 / 0, also ends at index 0
    // instead of reaching the integer cast.
    if (!(index > 0.0f))
        return 0;
    return index >= float(count - 1) ? count - 1 : int(index);
}

} // namespace

SurfaceSplCalc::SurfaceSplCalc(QuadSurface* surface, ProgressTasks* tasks)
    : SurfaceGridCalc(tasks), surface_(surface)
{
    surface_->addListener(this);
    // Called directly to load both settings; unlike a plain comparison it refreshes the inputs
    // even when nothing differs, so they are filled before the first calculation.
    changeListenerCallback(nullptr);
    WorkspaceSettings::instance()->addChangeListener(this);
}

SurfaceSplCalc::~SurfaceSplCalc()
{
    // Out of the thread first: a running pass ends before the item goes, and no
    // later item at this address finds the records.
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        invalidateResults(invalidateEverything);
    }
    unregister();
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    if (!detached_)
        surface_->removeListener(this);
}

node::BaseNode* SurfaceSplCalc::documentNode() const
{
    return surface();
}

void SurfaceSplCalc::refreshInputs()
{
    if (detached_)
        return;
    CalculationInputs fresh;
    fresh.surface = sampledSurface(*surface_);
    fresh.polygon = surface_->polygon();
    // Both settings are folded into the quality here, so a pass keeps one quality from start to
    // end even if the user changes a setting meanwhile.
    fresh.quality = splQuality(interpolation_, nearest_);
    const std::lock_guard<Mutex> lock(dataLock_);
    inputs_ = std::move(fresh);
}

SurfaceSplCalc::CalculationInputs SurfaceSplCalc::inputs() const
{
    const std::lock_guard<Mutex> lock(dataLock_);
    return inputs_;
}

void SurfaceSplCalc::nodeChanged(const node::BaseNode::Notice& notice)
{
    using Notice = node::BaseNode::Notice;
    if (detached_ || notice.source != surface_)
        return;
    if (notice.kind == Notice::Removed) {
        detach(surface_);
        return;
    }
    if (notice.kind != Notice::Changed)
        return;
    refreshInputs();
    // A new name or ear height reaches the next calculation; a new shape wants one.
    if (notice.flags & (Notice::Structural | Notice::DisplayOnly)) {
        invalidate();
        requestCalculation();
    }
}

void SurfaceSplCalc::changeListenerCallback(juce::ChangeBroadcaster*)
{
    WorkspaceSettings* settings = WorkspaceSettings::instance();
    const int interpolation = settings->value(QStringLiteral("interpolation")).toInt();
    const bool nearest = settings->value(QStringLiteral("nearestn")).toBool();
    // The broadcast does not say which setting changed, so comparing with the stored values keeps
    // unrelated changes from throwing the grid away.
    const bool changed = interpolation != interpolation_ || nearest != nearest_;
    interpolation_ = interpolation;
    nearest_ = nearest;
    refreshInputs();
    if (changed && owner()) {
        invalidate();
        requestCalculation();
    }
}

bool SurfaceSplCalc::calculate()
{
    const CalculationInputs in = inputs();
    // A polygon that is no valid quad ends the pass here, before its lengths are used for the
    // layout.
    if (!isEnabled() || !in.polygon.isValidQuad())
        return false;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        // An existing grid is not sampled again. The answer is true only while it is unpublished,
        // as when an earlier pass stored it but answered false because a restart arrived at the
        // end.
        if (data_->gridValid)
            return !data_->published;
    }
    const SplGridLayout layout = splGridLayout(quadLongLength(in.polygon), quadDepth(in.polygon), in.quality);
    if (!layout.valid)
        return false;

    SplResult result;
    result.coarse.resize(layout.coarseRows, layout.coarseColumns);
    const size_t count = result.coarse.values.size();
    result.xs.resize(count);
    result.ys.resize(count);
    result.zs.resize(count);
    const QString& name = in.surface.name;
    const unsigned task =
        tasks_ ? tasks_->beginTask(QCoreApplication::translate("DesignViewQuadSurface",
                                                               "Calculating SPL values for '%1'")
                                       .arg(name))
               : 0;
    qCDebug(surfaceSplLog).noquote() << QStringLiteral("Calculating SPL values for '%1' (%3)").arg(name).arg(count);

    // Only the coarse points the layout asks for are sampled, so some entries of the coarse grid
    // may keep their initial values.
    const std::set<GridCell> needed = neededSamplePoints(layout);
    SamplingCounter done{0};
    SurfaceGridSampling loop;
    loop.item = this;
    loop.sampled = &in.surface;
    loop.statusBar = tasks_;
    loop.taskId = task;
    loop.counter = &done;
    // Sampling runs over the polygon's rectangle; the real quad comes in again through the texture
    // coordinates given to the interpolation.
    loop.corners = in.polygon.toRectangle();
    loop.cells = &needed;
    loop.columns = layout.coarseColumns;
    loop.rows = layout.coarseRows;
    loop.border = layout.quality.leadingBorder();
    loop.step = layout.cellSize;
    loop.columnExtent = layout.longLength;
    loop.rowExtent = layout.depth;
    loop.x = &result.xs;
    loop.y = &result.ys;
    loop.z = &result.zs;
    loop.values = &result.coarse.values;
    loop.stride = layout.coarseColumns;
    sampleSurfaceGrid(loop);

    bool stored = false;
    // Results of an interrupted sampling are incomplete and are dropped with the local result; the
    // record stays as it was.
    if (!needsRecalculation()) {
        result.fine.resize(layout.fineRows, layout.fineColumns);
        if (interpolateFineGrid(result, layout, quadTextureCoordinates(in.polygon),
                                [this] { return needsRecalculation(); })) {
            const std::lock_guard<Mutex> lock(dataLock_);
            data_->calculated = std::move(result);
            data_->gridValid = true;
            // The drawn copy follows the new grid.
            data_->displayTaken = false;
            stored = true;
        }
    }
    // Ended for interrupted passes as well, or the task would stay open in the progress display.
    if (tasks_)
        tasks_->endTask(task);
    if (stored)
        emit gridChanged();
    return stored && !needsRecalculation();
}

bool SurfaceSplCalc::getSplRange(float& minimum, float& maximum)
{
    if (!isEnabled())
        return false;
    const std::lock_guard<Mutex> lock(dataLock_);
    // Without a valid grid the two outputs are left untouched, so a caller may use them only after
    // true.
    if (!data_->gridValid)
        return false;
    minimum = data_->calculated.minSpl;
    maximum = data_->calculated.maxSpl;
    return true;
}

void SurfaceSplCalc::invalidate()
{
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        invalidateResults(invalidateEverything);
    }
    emit gridChanged();
}

const SplResult& SurfaceSplCalc::displayResult()
{
    const std::lock_guard<Mutex> lock(dataLock_);
    // The copy is made once per stored grid; later reads reuse it until calculate clears the flag.
    if (data_->gridValid && !data_->displayTaken) {
        data_->display = data_->calculated;
        data_->displayTaken = true;
    }
    return data_->display;
}

float SurfaceSplCalc::splAtPoint(const Point3D& point)
{
    const std::lock_guard<Mutex> lock(dataLock_);
    if (!data_->gridValid)
        return 0.0f;
    const SplGrid& fine = displayResult().fine;
    if (!fine.isComplete())
        return 0.0f;
    const Plane3D quad = inputs_.polygon.toRectangle();
    const Point3D along = quad.corner(1) - quad.corner(0);
    const Point3D across = quad.corner(3) - quad.corner(0);
    const Point3D offset = point - quad.corner(0);
    // Dividing the dot product by the edge's length projects the offset onto that edge, giving a
    // distance from corner 0 that is negative for points before it.
    const float a = offset.dot(along) / along.length();
    const float d = offset.dot(across) / across.length();
    const float rowSpacing = quad.midSegment01to23().direction().length() / float(fine.rows);
    const float columnSpacing = quad.midSegment03to12().direction().length() / float(fine.columns);
    // Distance across selects the row, distance along the column. With 20 columns spaced 0.5
    // apart, a distance of 3.2 gives 6.4 and so column 6, -1 gives column 0, and 12 gives 24,
    // which is held at 19.
    return fine.at(gridIndex(d, rowSpacing, fine.rows), gridIndex(a, columnSpacing, fine.columns));
}

} // namespace zok
