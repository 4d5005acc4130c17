/*
 * Keeps the SPL map in step with the view, the document and the settings, and paints it as one
 * textured quad. Changes arrive through the view callbacks, nodeChanged and
 * changeListenerCallback; they mark parts of the shared record stale, and updatePlane asks for a
 * calculation when no valid grid is left. The next paint turns the grid into a colour image, then
 * copies that image and traces the contours on the copy, so the two builders must run in this
 * order. The record, the plane and the copied inputs are shared with the calculation thread under
 * dataMutex_.
 */
#include "designview/DesignViewSPLMap.h"

#include "designview/AbstractDesignView.h"
#include "acoustics/calc/SplOverlayImages.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SurfaceResults.h"
#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/SplPosition.h"
#include "model/Surface.h"
#include "model/Venue.h"

#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QThread>

#include <cmath>

namespace zok {

namespace {

// Angles this close to 0 leave the plane unturned, as they leave the sampling.
constexpr float unturnedAngle = 0.001f;
constexpr int everythingStale =
    invalidateContourImage | invalidatePublished | invalidateColourImage | invalidateGrid;
// For a new display range: the colours change, but the grid and the floors' published range still
// stand.
constexpr int imagesStale = invalidateContourImage | invalidateColourImage;
// For a changed surface: the floors' range picks the contour levels and must be published again,
// while the grid and its colours stay.
constexpr int contoursStale = invalidateContourImage | invalidatePublished;

QVariant setting(const char* key)
{
    return WorkspaceSettings::instance()->value(QLatin1String(key));
}

} // namespace

DesignViewSPLMap::DesignViewSPLMap(AbstractDesignView* view, Venue* venue, SonoplexisStatusBar* statusBar)
    : DesignViewItem(view), SplCalcItem(orderSplMap), venue_(venue), statusBar_(statusBar),
      data_(std::make_shared<DVSPLMapData>())
{
    viewMode_ = view->viewMode();
    if (venue_) {
        displayMin_ = venue_->minSpl();
        displayMax_ = venue_->maxSpl();
        listened_ = venue_->parent() ? venue_->parent() : venue_;
        listened_->addListener(this);
    }
    refreshInputs();
    // Called by hand to read the settings as they are now; as a listener the map hears only of
    // later changes.
    changeListenerCallback(nullptr);
    WorkspaceSettings::instance()->addChangeListener(this);
    updatePlane();
}

DesignViewSPLMap::~DesignViewSPLMap()
{
    // Out of the thread first: a running pass ends before the item goes.
    unregister();
    releaseTextures();
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    if (listened_ && !detached_)
        listened_->removeListener(this);
}

ModelNode* DesignViewSPLMap::modelNode() const
{
    return detached_ ? nullptr : venue_;
}

node::BaseNode* DesignViewSPLMap::documentNode() const
{
    return modelNode();
}

void DesignViewSPLMap::repaint()
{
    update();
}

void DesignViewSPLMap::accept(DVVisitor* visitor)
{
    visitor->visitSplMap(this);
}

std::shared_ptr<DVSPLMapData> DesignViewSPLMap::data() const
{
    const QMutexLocker lock(&dataMutex_);
    return data_;
}

Plane3D DesignViewSPLMap::plane() const
{
    const QMutexLocker lock(&dataMutex_);
    return plane_;
}

SplMapRect DesignViewSPLMap::rect() const
{
    const QMutexLocker lock(&dataMutex_);
    return inputs_.rect;
}

DesignViewSPLMap::Inputs DesignViewSPLMap::inputs() const
{
    const QMutexLocker lock(&dataMutex_);
    return inputs_;
}

// Everything is gathered before the lock is taken: pixelSize locks dataMutex_ itself, and the
// mutex is not recursive, so calling it under the lock would block for good.
void DesignViewSPLMap::refreshInputs()
{
    viewMode_ = view()->viewMode();
    const Point3D point = crossSectionPoint();
    const float angle = crossSectionAngle();
    const double size = pixelSize();
    const QMutexLocker lock(&dataMutex_);
    inputs_.crossSection = point;
    inputs_.angle = angle;
    inputs_.viewMode = viewMode_;
    inputs_.pixelSize = size;
}

// Takes dataMutex_, so the caller must not hold it.
void DesignViewSPLMap::invalidateRecord(int flags)
{
    const QMutexLocker lock(&dataMutex_);
    invalidateResults(flags);
    // The item's own record, before a thread holds one.
    data_->invalidate(flags);
}

void DesignViewSPLMap::repaintView()
{
    if (QThread::currentThread() == thread())
        update();
    else
        QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
}

// A texture of 0 means "to be made again". The images stay in the record, so the next paint can
// upload valid ones without rebuilding them.
void DesignViewSPLMap::releaseTextures()
{
    releaseTexture(splTexture_);
    releaseTexture(contourTexture_);
    splTexture_ = 0;
    contourTexture_ = 0;
}

bool DesignViewSPLMap::isShown() const
{
    return showSpl_ && showSplMap_ && !detached_;
}

bool DesignViewSPLMap::isVerticalView() const
{
    // Read once, because the calculation thread asks too and the GUI thread may change the value
    // between the two comparisons.
    const int mode = viewMode_;
    return mode == ViewMode::Slice || mode == ViewMode::Side;
}

double DesignViewSPLMap::pixelSize() const
{
    SplMapRect shown;
    {
        const QMutexLocker lock(&dataMutex_);
        shown = inputs_.rect;
    }
    // An area of 20000 by 10000 mm in a view of 1000 by 400 pixels gives 25 for the height and 20
    // for the width, so 25. For an area that is not empty, a view without pixels gives infinity,
    // which calculate turns down.
    return std::max(shown.h / double(view()->height()), shown.w / double(view()->width()));
}

Plane3D DesignViewSPLMap::planeOf(const SplMapRect& rect, float angle)
{
    float lx = float(rect.x);
    float ly = planeDepth;
    float rx = float(rect.x + rect.w);
    float ry = planeDepth;
    if (angle != 0.0f) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const auto turn = [c, s](float& u, float& v) {
            // v still needs the old u, hence the temporary. A quarter turn takes (-1000, 499999)
            // to (-499999, -1000).
            const float turnedU = u * c - v * s;
            v = u * s + v * c;
            u = turnedU;
        };
        turn(lx, ly);
        turn(rx, ry);
    }
    const float bottom = float(rect.y);
    const float top = float(rect.y + rect.h);
    // The corners run bottom left, bottom right, top right, top left; paintGL lists its texture
    // corners in the same order.
    return Plane3D({lx, ly, bottom}, {rx, ry, bottom}, {rx, ry, top}, {lx, ly, top});
}

void DesignViewSPLMap::updatePlane()
{
    // Other views show no map; asking them for the side view's extent would only
    // tell every item of a change they do not show.
    if (detached_ || !isVerticalView())
        return;
    const SplMapRect before = rect();
    const ViewProjection projection =
        view()->viewMode() == ViewMode::Slice ? view()->viewPlane() : AbstractDesignView::sidePlane;
    const QRectF visible = view()->viewRect(projection);
    const SplMapRect now{visible.x(), visible.y(), visible.width(), visible.height()};
    // Read before refreshInputs overwrites it, for the comparison below.
    const double pixelsBefore = inputs().pixelSize;
    if (now != before) {
        {
            const QMutexLocker lock(&dataMutex_);
            inputs_.rect = now;
            plane_ = planeOf(now, crossSectionAngle());
        }
        // Outside the block above, because invalidate takes the mutex again.
        invalidate();
    }
    refreshInputs();
    // A view resized over the same area needs a fine grid of its new size.
    if (now == before && inputs().pixelSize != pixelsBefore)
        invalidate();
    bool gridValid = false;
    bool imagesValid = false;
    {
        const QMutexLocker lock(&dataMutex_);
        gridValid = data_->resultValid;
        imagesValid = data_->imageValid && data_->contourImageValid;
    }
    // Asked even when the area is unchanged: nodeChanged only marks the record stale and relies on
    // this check to start the new calculation.
    if (!gridValid)
        requestCalculation();
    if (!imagesValid)
        update();
}

void DesignViewSPLMap::rebuildPlane()
{
    const float angle = crossSectionAngle();
    const QMutexLocker lock(&dataMutex_);
    plane_ = planeOf(inputs_.rect, angle);
}

void DesignViewSPLMap::viewRectChanged()
{
    updatePlane();
}

void DesignViewSPLMap::viewResized()
{
    updatePlane();
}

void DesignViewSPLMap::handleAsyncUpdate()
{
    updatePlane();
}

void DesignViewSPLMap::nodeChanged(const node::BaseNode::Notice& notice)
{
    using Notice = node::BaseNode::Notice;
    if (detached_)
        return;
    if (notice.kind == Notice::Removed && (notice.source == venue_ || notice.source == listened_)) {
        // The scene is built anew without it; until then it shows and computes nothing.
        listened_->removeListener(this);
        // Set ahead of invalidate, so the repaint it asks for already finds the map hidden; it
        // also keeps the destructor from removing the listener twice.
        detached_ = true;
        suppressed = true;
        invalidate();
        return;
    }
    if (notice.source == venue_ && !(notice.flags & Notice::Structural)) {
        if (venue_->minSpl() != displayMin_ || venue_->maxSpl() != displayMax_) {
            displayMin_ = venue_->minSpl();
            displayMax_ = venue_->maxSpl();
            invalidateRecord(imagesStale);
        }
    } else if (dynamic_cast<Surface*>(notice.source)) {
        invalidateRecord(contoursStale);
    } else if (venue_ && notice.source == venue_->splPosition()) {
        // The section itself has moved, so the plane and the copied inputs are renewed along with
        // the record, before the next calculation reads them.
        invalidateRecord(everythingStale);
        rebuildPlane();
        refreshInputs();
    }
    // Leads to updatePlane by way of handleAsyncUpdate. A notice that made nothing stale ends
    // there without a calculation, as long as the grid is valid and the view's area and size are
    // unchanged.
    triggerAsyncUpdate(0, 0);
}

void DesignViewSPLMap::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const int sideViewContour = setting("sideviewcontour").toInt();
    // Handled apart from the rest, since the early return below does not look at this setting.
    // Only the contour image depends on it, so the grid is kept.
    if (sideViewContour != sideViewContour_) {
        sideViewContour_ = sideViewContour;
        invalidateRecord(invalidateContourImage);
        update();
    }
    const int interpolation = setting("interpolation").toInt();
    const bool nearest = setting("nearestn").toBool();
    const bool showSpl = setting("showSPL").toBool();
    const bool showSplMap = setting("showSPLmap").toBool();
    const bool showContours = setting("showContours").toBool();
    if (interpolation != interpolation_)
        invalidateRecord(everythingStale);
    if (nearest != nearest_)
        invalidate();
    // The callback does not say which setting changed, so the new values are compared with the
    // kept ones and a change of some other setting costs nothing more.
    if (showSpl == showSpl_ && showSplMap == showSplMap_ && showContours == showContours_
        && interpolation == interpolation_ && nearest == nearest_)
        return;
    showSpl_ = showSpl;
    showSplMap_ = showSplMap;
    showContours_ = showContours;
    interpolation_ = interpolation;
    nearest_ = nearest;
    if (showSpl && showSplMap) {
        suppressed = false;
        // Switching only the contours leaves a valid grid alone; the next paint traces the lines
        // from it.
        if (!data()->resultValid)
            requestCalculation();
        update();
    } else {
        suppressed = true;
        invalidate();
    }
}

void DesignViewSPLMap::viewModeChanged()
{
    // Only the slice view turns the plane.
    rebuildPlane();
    // Must come before the test below, which reads the view mode stored here.
    refreshInputs();
    if (!isShown() || !isVerticalView())
        return;
    updatePlane();
    bool gridValid = false;
    bool otherMode = false;
    {
        const QMutexLocker lock(&dataMutex_);
        gridValid = data_->resultValid;
        // The record keeps the mode its grid was calculated for. The visible area may be the same
        // in the side and slice views, and then updatePlane alone would keep the grid of the other
        // section.
        otherMode = data_->viewMode != viewMode_;
    }
    if (otherMode) {
        invalidateRecord(everythingStale);
        // The flag was read before the record was made stale, so it is corrected by hand;
        // otherwise no calculation would be requested.
        gridValid = false;
        update();
    }
    if (!gridValid)
        requestCalculation();
}

void DesignViewSPLMap::paintOverlay(QPainter*) {}

void DesignViewSPLMap::paintGL()
{
    if (!isShown() || !isVerticalView())
        return;
    // The map leaves no depth behind, so it cannot hide items drawn after it. Writing is turned on
    // again at the end for those items.
    glDepthMask(GL_FALSE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const Plane3D corners = plane();
    const Point3D normal = corners.unitNormal();
    glNormal3f(normal.x, normal.y, normal.z);
    buildColourImage();
    buildContourImage();
    bool colourValid = false;
    bool contoursValid = false;
    {
        const QMutexLocker lock(&dataMutex_);
        colourValid = data_->imageValid;
        contoursValid = data_->contourImageValid;
    }
    if (colourValid) {
        // The contour image is a copy of the colour image with the lines on it, so one quad shows
        // both. Until it is ready the plain colours are drawn.
        const GLuint texture = showContours_ && contoursValid && contourTexture_ ? contourTexture_ : splTexture_;
        const Plane3D unit({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        if (texture)
            drawTexturedQuad(corners, unit, texture, 1.0f, QColor(0, 0, 0, 0));
    }
    glDepthMask(GL_TRUE);
}

void DesignViewSPLMap::buildColourImage()
{
    const std::shared_ptr<DVSPLMapData> record = data();
    SplResult result;
    SplMapRect shown;
    {
        const QMutexLocker lock(&dataMutex_);
        if (!record->resultValid)
            return;
        if (record->imageValid && record->image) {
            // The image is still good and only its texture was released, so it is uploaded again
            // without being rebuilt.
            if (!splTexture_)
                splTexture_ = view()->textureForImage(record->image.get());
            return;
        }
        result = record->spl;
        shown = inputs_.rect;
    }
    std::unique_ptr<QImage> image = std::move(record->image);
    if (!buildSplMapImage(result, shown, pixelSize(), displayMin_, displayMax_, image))
        return;
    releaseTexture(splTexture_);
    const QMutexLocker lock(&dataMutex_);
    record->image = std::move(image);
    splTexture_ = view()->textureForImage(record->image.get());
    record->imageValid = true;
}

void DesignViewSPLMap::buildContourImage()
{
    if (!showContours_)
        return;
    const std::shared_ptr<DVSPLMapData> record = data();
    SplGrid fine;
    std::unique_ptr<QImage> image;
    {
        const QMutexLocker lock(&dataMutex_);
        if (record->contourImageValid && record->contourImage) {
            if (!contourTexture_)
                contourTexture_ = view()->textureForImage(record->contourImage.get());
            return;
        }
        // The lines are drawn over the colours, and their levels come from the published range, so
        // both must be there first. Until then the method leaves quietly and a later paint tries
        // again.
        if (!record->imageValid || !record->image || !record->published)
            return;
        fine = record->spl.fine;
        // Drawn on a copy, so the plain colour image is still there when the contours are switched
        // off.
        image = std::make_unique<QImage>(record->image->copy());
    }
    const std::vector<float> levels = splMapContourLevels(sideViewContour_, publishedMax_);
    traceContours(fine, levels.data(), int(levels.size()), image.get());
    releaseTexture(contourTexture_);
    const QMutexLocker lock(&dataMutex_);
    record->contourImage = std::move(image);
    contourTexture_ = view()->textureForImage(record->contourImage.get());
    record->contourImageValid = true;
}

void DesignViewSPLMap::traceContours(const SplGrid& grid, const float* levels, int levelCount, QImage* image)
{
    constexpr int mapContourAlpha = 48;
    // The zok:: is needed: inside the class the bare name finds this member, which hides the free
    // function.
    zok::traceContours(grid, levels, levelCount, image, ContourPen{mapContourAlpha, true});
}

bool DesignViewSPLMap::hitTest(Line3D ray, Point3D* point, float* distance)
{
    if (!isEnabled())
        return false;
    Point3D hit;
    float along = 0.0f;
    // The outputs are written only on a hit, and either pointer may be null.
    if (!plane().intersectLine(ray, hit, along, false, false))
        return false;
    if (point)
        *point = hit;
    if (distance)
        *distance = along;
    return true;
}

QString DesignViewSPLMap::statusText(const Line3D& hit)
{
    const Inputs in = inputs();
    // The hit lies on the map's plane: its distance along the view is the map's own
    // horizontal coordinate, which stands for the section's point that far from the
    // cross-section.
    const bool turned = in.viewMode == ViewMode::Slice;
    const float angle = turned ? in.angle : 0.0f;
    // Undoes the turn made in planeOf; the plane's depth cancels out. With a quarter turn a hit at
    // (-499999, 2000) gives u = 2000, and the section's point lies 2000 along y from the
    // cross-section.
    const float u = turned ? hit.end.x * std::cos(angle) + hit.end.y * std::sin(angle) : hit.end.x;
    const Point3D point = turned ? Point3D(in.crossSection.x + u * std::cos(angle),
                                           in.crossSection.y + u * std::sin(angle), hit.end.z)
                                 : Point3D(hit.end.x, in.crossSection.y, hit.end.z);
    const QString position = formatPoint3D(point.x, point.y, point.z);
    {
        const QMutexLocker lock(&dataMutex_);
        const SplGrid& fine = data_->spl.fine;
        if (data_->resultValid && fine.isComplete() && in.rect.w > 0.0 && in.rect.h > 0.0) {
            const auto index = [](double offset, double spacing, int count) {
                const double i = offset / spacing;
                // Keeps the index inside the grid: offsets at or below 0 take the first cell and
                // those past the end the last. With an area starting at -10000, 20000 wide and 400
                // rows, the spacing is 50, and u = 1234 gives 11234 / 50 = 224.68, so row 224.
                return i > 0.0 ? int(std::min(i, double(count - 1))) : 0;
            };
            // Rows of the fine grid run along the horizontal and columns up the height.
            const int row = index(double(u) - in.rect.x, in.rect.w / fine.rows, fine.rows);
            const int column = index(double(hit.end.z) - in.rect.y, in.rect.h / fine.columns, fine.columns);
            return QLocale::system().toString(double(fine.at(row, column)), 'f', 1) + QStringLiteral(" dB @ ")
                + position;
        }
    }
    // Without a usable grid the text gives the horizontal distance from the origin in place of a
    // level.
    return position + QStringLiteral(" XY %1").arg(formatLength(std::hypot(point.x, point.y), 1));
}

void DesignViewSPLMap::showStatus(const Line3D& hit)
{
    if (statusBar_)
        statusBar_->showMessage(statusText(hit));
}

void DesignViewSPLMap::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    if (event)
        event->ignore();
    showStatus(hit);
}

void DesignViewSPLMap::hoverEnterEvent(QMouseEvent* event, Line3D hit)
{
    if (event)
        event->ignore();
    showStatus(hit);
}

void DesignViewSPLMap::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    if (statusBar_)
        statusBar_->clearMessage();
}

} // namespace zok
