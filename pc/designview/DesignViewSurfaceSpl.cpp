/*
 * Computes the SPL profile of a strip along the cross-section shown in the side view and manages
 * the record that holds it. A calculation works from one set of inputs, samples the positions
 * along the strip and stores the profile only if no recalculation has become necessary meanwhile.
 * Applying results adopts the owner thread's record and requests a calculation when the side view
 * lacks a valid profile. Record contents are read and written here under the data lock, which is
 * not held during sampling.
 */
#include "designview/DesignViewSurface.h"

#include "designview/AbstractDesignView.h"
#include "acoustics/calc/SplProfile.h"
#include "acoustics/calc/SurfaceStripGrid.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SplSampling.h"
#include "acoustics/calc/SurfaceResults.h"
#include "core/WorkspaceSettings.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/SimpleSurface.h"

#include <algorithm>
#include <cmath>

namespace zok {

bool DesignViewSurface::isEnabled()
{
    return showSpl_ && !hidden_ && !detached_;
}

// True only if a new profile was stored and is still current. A disabled strip, missing surface,
// view other than Side or already valid profile gives false.
bool DesignViewSurface::calculate()
{
    if (!isEnabled())
        return false;
    const CalculationInputs in = inputs();
    if (!in.named || in.viewMode != ViewMode::Side)
        return false;
    return calculateSide(in);
}

bool DesignViewSurface::calculateSide(const CalculationInputs& in)
{
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        if (data_->sideValid)
            return false;
    }
    const float step = surfaceStripGridStep(in.width, in.length);
    if (step <= 0.0f)
        return false;
    // Both ends are moved into the cross-section's y, so the length counts x and z only:
    // differences of 3000 and 4000 give 5000.
    const Point3D p0(in.start.x, in.crossSectionY, in.start.z);
    const Point3D p1(in.end.x, in.crossSectionY, in.end.z);
    const float profileLength = std::hypot(in.end.x - in.start.x, in.end.z - in.start.z);
    const std::vector<float> positions =
        splProfilePositions(profileLength, step, surfaceStripSideFactor(in.interpolation));
    const unsigned task =
        statusBar_ ? statusBar_->beginTask(tr("Calculating SPL values for Side of '%1'").arg(in.name)) : 0;
    // One slot per sampling position. The loop structure points at this and other locals, so they
    // have to stay alive until sampling is over.
    std::vector<std::pair<float, float>> values(positions.size());
    SamplingCounter done{0};
    SurfaceSectionSampling loop;
    loop.item = this;
    loop.surface = in.named.get();
    loop.statusBar = statusBar_;
    loop.taskId = task;
    loop.counter = &done;
    loop.parameters = &positions;
    loop.p0 = p0;
    loop.p1 = p1;
    loop.values = &values;
    loop.countInText = false;
    sampleSurfaceSection(loop);
    if (statusBar_)
        statusBar_->endTask(task);
    // Samples taken from outdated inputs are dropped. The status bar task has already been ended,
    // so it does not linger on this path.
    if (needsRecalculation())
        return false;
    std::vector<SplProfilePoint> profile;
    profile.reserve(values.size());
    for (const auto& [position, spl] : values)
        profile.push_back({position, spl});
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        data_->sideProfile = std::move(profile);
        data_->sideValid = true;
    }
    repaintView();
    // Asked again, because a change may have arrived since the profile was stored.
    return !needsRecalculation();
}

void DesignViewSurface::publishResults()
{
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        data_->published = true;
    }
    // Asked without the data lock: the range takes the other strips' locks.
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (owner() && owner()->generalSurfaceSplRange(minimum, maximum)) {
        const std::lock_guard<Mutex> lock(dataLock_);
        // The contour image is given up only when the common range really changed; publishing the
        // same range again keeps it.
        if (minimum != publishedMin_ || maximum != publishedMax_) {
            publishedMin_ = minimum;
            publishedMax_ = maximum;
            data_->contourImageValid = false;
        }
    }
    if (showContours_)
        repaintView();
}

// Reports the lowest and highest level of the stored profile. On false both arguments are left
// untouched, so a caller must check the result before using them.
bool DesignViewSurface::getSplRange(float& minimum, float& maximum)
{
    if (!isEnabled())
        return false;
    const std::lock_guard<Mutex> lock(dataLock_);
    const DVSurfaceData& record = *data_;
    if (!record.sideValid || record.sideProfile.empty())
        return false;
    const PiecewiseLinearTaper taper = splProfileTaper(record.sideProfile);
    minimum = taper.minValue();
    maximum = taper.maxValue();
    return true;
}

void DesignViewSurface::invalidate()
{
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        data_->reset();
    }
    // Called after the lock's scope has closed, as the repaint needs no access to the record.
    update();
}

// Null when the strip has no owner thread.
std::shared_ptr<DVSurfaceData> DesignViewSurface::threadData()
{
    SplCalcThread* thread = owner();
    return thread ? thread->itemRecord<DVSurfaceData>(this) : nullptr;
}

void DesignViewSurface::applyResults()
{
    if (!owner())
        return;
    const std::shared_ptr<DVSurfaceData> record = threadData();
    bool profileValid = false;
    {
        // The record is swapped and its validity read under one lock; the flag is kept in a local
        // so that the calls below run without it.
        const std::lock_guard<Mutex> lock(dataLock_);
        data_ = record;
        profileValid = record->sideValid;
    }
    if (!detached_) {
        // Painting and hit testing use this stored outline, so it is refreshed from the surface
        // along with the inputs.
        outline_ = surface_->polygon();
        refreshInputs();
        // The owner's worker computes what is missing: sampled here, the GUI would
        // wait for the whole profile and ask the engine beside the worker.
        if (!profileValid && inputs().viewMode == ViewMode::Side)
            requestCalculation();
    }
    update();
}

} // namespace zok
