// The calculation side of the SPL map: calculate and publishResults run on the
// calculation thread, the rest on the GUI thread.
#include "designview/DesignViewSPLMap.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SplSampling.h"
#include "acoustics/calc/SurfaceResults.h"
#include "gui/SonoplexisStatusBar.h"

#include <QMutexLocker>

#include <cmath>

namespace zok {

// Reads only atomics, so either thread may ask, with or without dataMutex_ held.
bool DesignViewSPLMap::isEnabled()
{
    return isVerticalView() && isShown();
}

// Works on a copy of the inputs and samples without the mutex, so the GUI can go on changing them
// meanwhile. The result is true when there is something to publish.
bool DesignViewSPLMap::calculate()
{
    if (!isEnabled())
        return false;
    {
        const QMutexLocker lock(&dataMutex_);
        // The grid stands; only the floors' range is published again.
        if (data_->resultValid)
            return !data_->published;
    }
    const Inputs in = inputs();
    // Written as a negated comparison so that NaN is turned down as well.
    if (!(in.rect.w > 0.0) || !(in.rect.h > 0.0))
        return false;
    // A minimised view has no pixels to size the grids by.
    if (!std::isfinite(in.pixelSize) || !(in.pixelSize > 0.0))
        return false;
    const SplMapLayout layout = splMapLayout(in.rect, in.pixelSize, interpolation_, nearest_);
    if (!layout.valid)
        return false;

    const QString title = QStringLiteral("SPL Map");
    // There must be no return between here and endTask, or the task would stay open in the status
    // bar.
    const unsigned task = statusBar_ ? statusBar_->beginTask(tr("Calculating SPL values for '%1'").arg(title)) : 0;
    const int distanceCount = int(layout.distances.size());
    const int heightCount = int(layout.heights.size());
    SplResult result;
    result.coarse.resize(distanceCount, heightCount);
    const bool rotated = splMapRotated(in.viewMode, in.angle);
    SamplingCounter done{0};
    SplMapSampling loop;
    loop.item = this;
    loop.statusBar = statusBar_;
    loop.taskId = task;
    loop.counter = &done;
    loop.rotated = rotated;
    // An unturned section gets sine 0 and cosine 1, whatever angle was copied.
    loop.sinAngle = rotated ? std::sin(in.angle) : 0.0f;
    loop.cosAngle = rotated ? std::cos(in.angle) : 1.0f;
    loop.fixedY = in.crossSection.y;
    loop.originX = in.crossSection.x;
    loop.originY = in.crossSection.y;
    loop.distanceCount = distanceCount;
    loop.heightCount = heightCount;
    loop.distances = &layout.distances;
    loop.heights = &layout.heights;
    // The loop holds bare pointers to layout, result and done, which must stay in place until
    // sampleSplMap returns.
    loop.values = &result.coarse.values;
    loop.stride = heightCount;
    sampleSplMap(loop);

    bool stored = false;
    // A change that came in while sampling makes the grid useless, so the interpolation is
    // skipped, or given up through the callback.
    if (!needsRecalculation() && interpolateSplMap(result, layout, [this] { return needsRecalculation(); })) {
        result.xs = layout.distances;
        result.ys = layout.heights;
        {
            const QMutexLocker lock(&dataMutex_);
            data_->spl = std::move(result);
            data_->resultValid = true;
            // The mode the grid was sampled for, not the present one; viewModeChanged compares the
            // two.
            data_->viewMode = in.viewMode;
            // Cleared under the same lock that stores the grid, so the next paint does not take
            // the old images for those of the new values.
            data_->imageValid = false;
            data_->contourImageValid = false;
        }
        stored = true;
        repaintView();
    }
    if (statusBar_)
        statusBar_->endTask(task);
    // A stored grid may be shown even if a new request has come in since, but it is then not
    // reported for publishing.
    return stored && !needsRecalculation();
}

void DesignViewSPLMap::publishResults()
{
    {
        const QMutexLocker lock(&dataMutex_);
        // buildContourImage waits for this flag before it picks its levels.
        data_->published = true;
    }
    // Asked without the data mutex: the range takes the floors' locks.
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (owner() && owner()->quadSurfaceSplRange(minimum, maximum)
        && (minimum != publishedMin_ || maximum != publishedMax_)) {
        publishedMin_ = minimum;
        publishedMax_ = maximum;
        const QMutexLocker lock(&dataMutex_);
        data_->contourImageValid = false;
    }
    // Only the contours depend on the floors' range, so without them there is nothing to redraw.
    if (showContours_)
        repaintView();
}

bool DesignViewSPLMap::getSplRange(float& minimum, float& maximum)
{
    if (!isEnabled())
        return false;
    const QMutexLocker lock(&dataMutex_);
    if (!data_->resultValid)
        return false;
    minimum = data_->spl.minSpl;
    maximum = data_->spl.maxSpl;
    return true;
}

// Must be called without dataMutex_, which invalidateRecord takes.
void DesignViewSPLMap::invalidate()
{
    releaseTextures();
    invalidateRecord(invalidateEverything);
    update();
}

std::shared_ptr<DVSPLMapData> DesignViewSPLMap::threadData()
{
    SplCalcThread* thread = owner();
    if (!thread)
        return nullptr;
    // The cast gives null both for no record and for one of another type; either way a new one is
    // stored.
    auto record = std::dynamic_pointer_cast<DVSPLMapData>(thread->itemData(this));
    if (!record) {
        record = std::make_shared<DVSPLMapData>();
        thread->setItemData(this, record);
    }
    return record;
}

void DesignViewSPLMap::applyResults()
{
    // The textures were made from the images of the record about to be replaced.
    releaseTextures();
    if (!owner())
        return;
    const std::shared_ptr<DVSPLMapData> record = threadData();
    bool gridValid = false;
    {
        const QMutexLocker lock(&dataMutex_);
        // From here the item and the thread share one record, so a calculation's results reach the
        // paint without copying.
        data_ = record;
        gridValid = record->resultValid;
    }
    // The textures of ready images are made by the next paint, which has the context.
    if (!gridValid) {
        // Run after the lock is released, since both calls take it. updatePlane then finds no
        // valid grid and requests one if the view shows a vertical section.
        invalidate();
        updatePlane();
    }
    update();
}

} // namespace zok
