#include "designview/DesignViewQuadSurface.h"

#include "designview/AbstractDesignView.h"
#include "acoustics/calc/SplOverlayImages.h"
#include "acoustics/calc/SplProfile.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SplSampling.h"
#include "acoustics/calc/SurfaceResults.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/QuadSurface.h"

#include <QImage>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

Q_LOGGING_CATEGORY(quadSurfaceSplLog, "sonoplexis.designview.spl", QtInfoMsg)

bool isSectionMode(int mode)
{
    return mode == ViewMode::Front || mode == ViewMode::Slice || mode == ViewMode::Side;
}

// The grid index of a distance from the grid's start: before the start the first,
// beyond the end the last.
int gridIndex(float distance, float spacing, int count)
{
    const float index = distance / spacing;
    if (!(index > 0.0f))
        return 0;
    return index >= float(count - 1) ? count - 1 : int(index);
}

} // namespace

bool DesignViewQuadSurface::isEnabled()
{
    return showSpl_ && !hidden_ && !detached_;
}

bool DesignViewQuadSurface::needsRecalculation()
{
    if (suppressed || (owner() && owner()->restartRequested) || !isEnabled())
        return true;
    // The slice and side views share one profile, each along its own plane.
    const int mode = viewMode_;
    const int last = lastMode_;
    return (mode == ViewMode::Slice && last == ViewMode::Side) || (mode == ViewMode::Side && last == ViewMode::Slice);
}

bool DesignViewQuadSurface::calculate()
{
    lastMode_ = 0;
    const CalculationInputs in = inputs();
    if (!in.surface || !in.polygon.isValidQuad())
        return false;
    if (isSectionMode(in.viewMode))
        return calculateSection();
    if (!isEnabled())
        return false;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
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
    const QString name = in.surface->name();
    const unsigned task = statusBar_ ? statusBar_->beginTask(tr("Calculating SPL values for '%1'").arg(name)) : 0;
    qCDebug(quadSurfaceSplLog).noquote() << QStringLiteral("Calculating SPL values for '%1' (%3)").arg(name).arg(count);

    const std::set<GridCell> needed = neededSamplePoints(layout);
    SamplingCounter done{0};
    SurfaceGridSampling loop;
    loop.item = this;
    loop.surface = in.surface.get();
    loop.statusBar = statusBar_;
    loop.taskId = task;
    loop.counter = &done;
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
    if (!needsRecalculation()) {
        result.fine.resize(layout.fineRows, layout.fineColumns);
        if (interpolateFineGrid(result, layout, textureCoordinateQuad(in.polygon),
                                [this] { return needsRecalculation(); })) {
            const std::lock_guard<Mutex> lock(dataLock_);
            data_->calculated = std::move(result);
            data_->gridValid = true;
            // The drawn copy follows the new grid.
            data_->displayTaken = false;
            stored = true;
        }
    }
    if (stored)
        repaintView();
    if (statusBar_)
        statusBar_->endTask(task);
    return stored && !needsRecalculation();
}

bool DesignViewQuadSurface::calculateSection()
{
    const CalculationInputs in = inputs();
    const int mode = in.viewMode;
    lastMode_ = mode;
    const bool front = mode == ViewMode::Front;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        if (front ? data_->frontProfileValid : data_->sideProfileValid)
            return false;
    }
    if (!in.surface || !in.sectionCut)
        return false;
    const float step = splGridStep(quadLongLength(in.polygon), quadDepth(in.polygon));
    const std::vector<float> positions =
        splProfilePositions(in.section.direction().length(), step, in.quality.profileSpacing);
    const QString name = in.surface->name();
    const unsigned task =
        statusBar_ ? statusBar_->beginTask(tr("Calculating SPL values for side of '%1'").arg(name)) : 0;
    std::vector<std::pair<float, float>> values(positions.size());
    SamplingCounter done{0};
    SurfaceSectionSampling loop;
    loop.item = this;
    loop.surface = in.surface.get();
    loop.statusBar = statusBar_;
    loop.taskId = task;
    loop.counter = &done;
    loop.parameters = &positions;
    loop.p0 = in.section.start;
    loop.p1 = in.section.end;
    loop.values = &values;
    sampleSurfaceSection(loop);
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

bool DesignViewQuadSurface::getSplRange(float& minimum, float& maximum)
{
    if (!isEnabled())
        return false;
    const std::lock_guard<Mutex> lock(dataLock_);
    const DVQuadSurfaceData& record = *data_;
    if (!record.gridValid && !record.sideProfileValid && !record.frontProfileValid)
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
    if (record.gridValid) {
        low = std::min(low, record.calculated.minSpl);
        high = std::max(high, record.calculated.maxSpl);
    }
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

void DesignViewQuadSurface::applyResults()
{
    releaseTextures();
    if (!owner())
        return;
    const std::shared_ptr<DVQuadSurfaceData> record = threadData();
    bool imagesReady = false;
    bool gridValid = false;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        data_ = record;
        imagesReady = record->colourImageValid && record->colourImage;
        gridValid = record->gridValid;
    }
    // Textures of ready images are made by the next paint, which has the context.
    if (!imagesReady) {
        updateGeometry();
        if (gridValid)
            recalculateNow(dataLock_);
        else
            requestCalculation();
    }
    update();
}

void DesignViewQuadSurface::recalculateNow(Mutex& lock)
{
    if (!isEnabled())
        return;
    const std::lock_guard<Mutex> held(lock);
    if (calculate())
        publishResults();
}

const SplResult& DesignViewQuadSurface::displayResult()
{
    const std::lock_guard<Mutex> lock(dataLock_);
    if (data_->gridValid && !data_->displayTaken) {
        data_->display = data_->calculated;
        data_->displayTaken = true;
    }
    return data_->display;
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
    const std::lock_guard<Mutex> lock(dataLock_);
    if (!record->gridValid)
        return;
    if (record->colourImageValid && record->colourImage) {
        if (!colourTexture_)
            colourTexture_ = view()->textureForImage(record->colourImage.get());
        return;
    }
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
    const auto due = [&] {
        if (record->contourImageValid && record->contourImage) {
            if (!contourTexture_)
                contourTexture_ = view()->textureForImage(record->contourImage.get());
            return false;
        }
        return record->colourImageValid && record->colourImage && record->published;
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
    if (!due())
        return;
    record->contourImage = std::make_unique<QImage>(record->colourImage->copy());
    const std::vector<float> levels =
        splContourLevels(topViewContour_, contourStepSize_, contourStepCount_, minimum, maximum);
    traceContours(displayResult().fine, levels.data(), int(levels.size()), record->contourImage.get());
    releaseTexture(contourTexture_);
    contourTexture_ = view()->textureForImage(record->contourImage.get());
    record->contourImageValid = true;
}

float DesignViewQuadSurface::splAtPoint(const Point3D& point)
{
    const std::lock_guard<Mutex> lock(dataLock_);
    if (!data_->gridValid)
        return 0.0f;
    const SplGrid& fine = displayResult().fine;
    if (!fine.isComplete())
        return 0.0f;
    const Plane3D quad = polygon_.toRectangle();
    const Point3D along = quad.corner(1) - quad.corner(0);
    const Point3D across = quad.corner(3) - quad.corner(0);
    const Point3D offset = point - quad.corner(0);
    const float a = offset.dot(along) / along.length();
    const float d = offset.dot(across) / across.length();
    const float rowSpacing = quad.midSegment01to23().direction().length() / float(fine.rows);
    const float columnSpacing = quad.midSegment03to12().direction().length() / float(fine.columns);
    return fine.at(gridIndex(d, rowSpacing, fine.rows), gridIndex(a, columnSpacing, fine.columns));
}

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
    const float position = span > 0.0f ? std::hypot(float(x) - s.x, float(y) - s.y) / span : 0.0f;
    return splProfileValue(splProfileTaper(profile), position, nearest_);
}

} // namespace zok
