/*
 * Calculates levels along the section cut and keeps the images and textures that show the
 * surface's levels. calculate samples the cut into the front or side profile, while the full map
 * comes from a separate SurfaceSplCalc reached through grid. The paint code calls buildColourImage
 * and then buildContourImage, which turn the grid's result into images and textures. Flags in the
 * shared record tell which parts are still valid; they and the profiles are guarded by dataLock_.
 * Questions about the range over several surfaces are put with that lock released.
 */
#include "designview/DesignViewQuadSurface.h"

#include "designview/AbstractDesignView.h"
#include "acoustics/calc/SplOverlayImages.h"
#include "acoustics/calc/SplProfile.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SplSampling.h"
#include "acoustics/calc/SurfaceResults.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/QuadSurface.h"
#include "session/SurfaceSplCalc.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

bool isSectionMode(int mode)
{
    return mode == ViewMode::Front || mode == ViewMode::Slice || mode == ViewMode::Side;
}

} // namespace

bool DesignViewQuadSurface::isEnabled()
{
    return showSpl_ && !hidden_ && !detached_;
}

// Also asked after sampling, where true means the finished profile is thrown away. If sampling
// began in the side view and the user has since switched to a slice, the values belong to the
// wrong plane. A change to or from the front view needs no such test, as that view has its own
// profile.
bool DesignViewQuadSurface::needsRecalculation()
{
    if (suppressed || (owner() && owner()->restartRequested) || !isEnabled())
        return true;
    // The slice and side views share one profile, each along its own plane.
    const int mode = viewMode_;
    const int last = lastMode_;
    return (mode == ViewMode::Slice && last == ViewMode::Side) || (mode == ViewMode::Side && last == ViewMode::Slice);
}

// Refuses anything but a valid quad in a section view. True means that a new profile was stored.
bool DesignViewQuadSurface::calculate()
{
    lastMode_ = 0;
    const CalculationInputs in = inputs();
    if (!in.surface || !in.polygon.isValidQuad() || !isSectionMode(in.viewMode))
        return false;
    return calculateSection();
}

bool DesignViewQuadSurface::calculateSection()
{
    const CalculationInputs in = inputs();
    const int mode = in.viewMode;
    lastMode_ = mode;
    const bool front = mode == ViewMode::Front;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        // A valid profile is kept, so asking again without an invalidation costs little.
        if (front ? data_->frontProfileValid : data_->sideProfileValid)
            return false;
    }
    // The inputs were fetched anew above, so the surface is tested again and not taken from the
    // caller's check.
    if (!in.surface || !in.sectionCut)
        return false;
    const float step = splGridStep(quadLongLength(in.polygon), quadDepth(in.polygon));
    const std::vector<float> positions =
        splProfilePositions(in.section.direction().length(), step, in.quality.profileSpacing);
    const QString name = in.surface->name();
    const unsigned task =
        statusBar_ ? statusBar_->beginTask(tr("Calculating SPL values for side of '%1'").arg(name)) : 0;
    // Sized in advance with one slot for each position; the sampling fills the slots through the
    // pointer below.
    std::vector<std::pair<float, float>> values(positions.size());
    SamplingCounter done{0};
    SurfaceSectionSampling loop;
    loop.item = this;
    loop.surface = in.surface.get();
    loop.statusBar = statusBar_;
    loop.taskId = task;
    loop.counter = &done;
    // The loop holds pointers to local variables, so the sampling has to be finished when
    // sampleSurfaceSection returns. dataLock_ is not held meanwhile, which leaves painting free to
    // read the old profile.
    loop.parameters = &positions;
    loop.p0 = in.section.start;
    loop.p1 = in.section.end;
    loop.values = &values;
    sampleSurfaceSection(loop);
    // Ended before the result is judged, so a discarded calculation does not leave its task in the
    // status bar.
    if (statusBar_)
        statusBar_->endTask(task);
    if (needsRecalculation())
        return false;

    std::vector<SplProfilePoint> profile;
    profile.reserve(values.size());
    for (const auto& [position, spl] : values)
        profile.push_back({position, spl});
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        if (front) {
            data_->frontProfile = std::move(profile);
            data_->frontProfileValid = true;
        } else {
            data_->sideProfile = std::move(profile);
            data_->sideProfileValid = true;
        }
    }
    repaintView();
    return true;
}

void DesignViewQuadSurface::publishResults()
{
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        data_->published = true;
    }
    // Asked without the data lock: the range takes the other surfaces' locks.
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (owner() && owner()->quadSurfaceSplRange(minimum, maximum)) {
        const std::lock_guard<Mutex> lock(dataLock_);
        // Contours are redrawn if either end of the range has moved; if no range is available, the
        // earlier one stays. invalidateResults is called with dataLock_ held, here as in
        // invalidate.
        if (minimum != publishedMin_ || maximum != publishedMax_) {
            publishedMin_ = minimum;
            publishedMax_ = maximum;
            // The contour levels follow the maximum.
            invalidateResults(invalidateContourImage);
        }
    }
    if (showContours_)
        repaintView();
}

// Merges the levels of whichever profiles are valid: tapers spanning 80 to 95 and 85 to 101 give
// 80 to 101. It returns false, leaving both arguments alone, when the item is disabled or neither
// profile is valid. It takes dataLock_ itself.
bool DesignViewQuadSurface::getSplRange(float& minimum, float& maximum)
{
    if (!isEnabled())
        return false;
    const std::lock_guard<Mutex> lock(dataLock_);
    const DVQuadSurfaceData& record = *data_;
    if (!record.sideProfileValid && !record.frontProfileValid)
        return false;
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    const auto take = [&](bool valid, const std::vector<SplProfilePoint>& profile) {
        if (!valid || profile.empty())
            return;
        const PiecewiseLinearTaper taper = splProfileTaper(profile);
        low = std::min(low, taper.minValue());
        high = std::max(high, taper.maxValue());
    };
    take(record.sideProfileValid, record.sideProfile);
    take(record.frontProfileValid, record.frontProfile);
    minimum = low;
    maximum = high;
    return true;
}

void DesignViewQuadSurface::invalidate()
{
    releaseTextures();
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        invalidateResults(invalidateEverything);
    }
    update();
}

std::shared_ptr<DVQuadSurfaceData> DesignViewQuadSurface::threadData()
{
    SplCalcThread* thread = owner();
    return thread ? thread->itemRecord<DVQuadSurfaceData>(this) : nullptr;
}

// Takes over the record the calculation thread keeps for this item. The old textures go first,
// since they show images of the previous record.
void DesignViewQuadSurface::applyResults()
{
    releaseTextures();
    if (!owner())
        return;
    const std::shared_ptr<DVQuadSurfaceData> record = threadData();
    bool imagesReady = false;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        data_ = record;
        imagesReady = record->colourImageValid && record->colourImage;
    }
    // Textures of ready images are made by the next paint, which has the context.
    if (!imagesReady) {
        updateGeometry();
        if (isSectionView())
            requestCalculation();
    }
    update();
}

SplCalcItem* DesignViewQuadSurface::splCalcItem()
{
    return grid();
}

// Looks the grid up on first use and keeps it. The signal is connected at that moment, hence once;
// a failed lookup is tried again on the next call. A detached surface makes no new lookup.
SurfaceSplCalc* DesignViewQuadSurface::grid()
{
    if (grid_ || detached_)
        return grid_;
    grid_ = view()->surfaceGrid(surface_);
    if (grid_) {
        connect(grid_, &SurfaceSplCalc::gridChanged, this, &DesignViewQuadSurface::gridChanged);
    }
    return grid_;
}

bool DesignViewQuadSurface::hasGrid()
{
    SurfaceSplCalc* calc = grid();
    return calc && calc->hasGrid();
}

void DesignViewQuadSurface::gridChanged()
{
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        // Drops just the images; the section profiles do not come from this grid and stay valid.
        data_->invalidate(invalidateColourImage | invalidateContourImage);
    }
    releaseTextures();
    update();
}

// Without a grid it refers to a static empty result, so the reference does not dangle.
const SplResult& DesignViewQuadSurface::displayResult()
{
    static const SplResult none;
    SurfaceSplCalc* calc = grid();
    return calc ? calc->displayResult() : none;
}

void DesignViewQuadSurface::releaseTextures()
{
    releaseTexture(colourTexture_);
    releaseTexture(contourTexture_);
    colourTexture_ = 0;
    contourTexture_ = 0;
}

void DesignViewQuadSurface::buildColourImage()
{
    const std::shared_ptr<DVQuadSurfaceData> record = data();
    // The drawn copy is read under the data lock throughout: a lookup from another
    // thread may take a new copy of a new grid meanwhile.
    if (!hasGrid())
        return;
    const std::lock_guard<Mutex> lock(dataLock_);
    // The image can outlive its texture, for example after applyResults has released it, so only
    // the texture is made again.
    if (record->colourImageValid && record->colourImage) {
        if (!colourTexture_)
            colourTexture_ = view()->textureForImage(record->colourImage.get());
        return;
    }
    // On failure the valid flag stays unset and the next paint tries again.
    if (!buildSplColourImage(displayResult().fine, displayMin_, displayMax_, excluded_, record->colourImage))
        return;
    releaseTexture(colourTexture_);
    colourTexture_ = view()->textureForImage(record->colourImage.get());
    record->colourImageValid = true;
}

void DesignViewQuadSurface::buildContourImage()
{
    if (!showContours_)
        return;
    const std::shared_ptr<DVQuadSurfaceData> record = data();
    SurfaceSplCalc* calc = grid();
    const std::shared_ptr<DVQuadSurfaceData> gridRecord = calc ? calc->data() : nullptr;
    // Called with this surface's dataLock_ held, so the order is own lock first, then the grid's.
    // Code that takes both must keep to it. The gridRecord test in due comes first and guards
    // against a missing calc.
    const auto published = [&] {
        const std::lock_guard<Mutex> lock(calc->dataLock());
        return gridRecord->published;
    };
    // Tells whether contours must be traced now. As a side effect it restores a missing texture
    // from an image that is still valid.
    const auto due = [&] {
        if (record->contourImageValid && record->contourImage) {
            if (!contourTexture_)
                contourTexture_ = view()->textureForImage(record->contourImage.get());
            return false;
        }
        return record->colourImageValid && record->colourImage && gridRecord && published();
    };
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        if (!due())
            return;
    }
    // While a pass holds the thread's items there is no range: the colour map stays
    // and the contours come with a later paint, so that no lines of a stale maximum
    // stand until the next change. The range takes the other surfaces' locks, so it
    // is asked without this one.
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (!owner() || !owner()->quadSurfaceSplRange(minimum, maximum))
        return;
    const std::lock_guard<Mutex> lock(dataLock_);
    // Asked a second time because the lock was released for the range, and the images may have
    // been invalidated or replaced in between.
    if (!due())
        return;
    // Lines are traced on a copy, which leaves the colour image clear for use when contours are
    // switched off.
    record->contourImage = std::make_unique<QImage>(record->colourImage->copy());
    const std::vector<float> levels =
        splContourLevels(topViewContour_, contourStepSize_, contourStepCount_, minimum, maximum);
    traceContours(displayResult().fine, levels.data(), int(levels.size()), record->contourImage.get());
    releaseTexture(contourTexture_);
    contourTexture_ = view()->textureForImage(record->contourImage.get());
    record->contourImageValid = true;
}

// Gives 0 without a grid; the mouse handler shows only values above 0, so it then prints the
// position alone.
float DesignViewQuadSurface::splAtPoint(const Point3D& point)
{
    SurfaceSplCalc* calc = grid();
    return calc ? calc->splAtPoint(point) : 0.0f;
}

// Reads the profile at a window position, along the same raised segment that paintOverlay draws
// its bar on, so the number matches the colour under the pointer. It returns -1 if there is no
// profile or no cut.
float DesignViewQuadSurface::sectionSplAtWindowPoint(int x, int y)
{
    const bool front = view()->viewMode() == ViewMode::Front;
    std::vector<SplProfilePoint> profile;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        profile = front ? data_->frontProfile : data_->sideProfile;
    }
    Line3D segment;
    if (profile.empty() || !sectionSegment(raisedPolygon(), segment, true))
        return -1.0f;
    const Point3D s = projectPoint(segment.start);
    const Point3D t = projectPoint(segment.end);
    const float span = std::hypot(t.x - s.x, t.y - s.y);
    // The share of the cut's screen length between its start and the pointer: from (100, 200) to
    // (300, 200), a pointer at (150, 200) gives 50/200 = 0.25. A cut seen end on has no length and
    // reads at position 0.
    const float position = span > 0.0f ? std::hypot(float(x) - s.x, float(y) - s.y) / span : 0.0f;
    return splProfileValue(splProfileTaper(profile), position, nearest_);
}

} // namespace zok
