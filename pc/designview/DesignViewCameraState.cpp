/*
 * Keeps the camera state of the view modes and works out what part of the venue is shown.
 * sceneRect() fits venue and arrays into the widget's proportions, and viewRect() scales that
 * rectangle by the zoom and shifts it by the pan. A pan is an offset from the scene's low corner,
 * so setCameraPosition() can limit it only with the current zoom, and zoomStep() changes the zoom
 * before it moves the pan. Free mode uses no rectangle: its eye circles a centre at a distance set
 * by the zoom.
 */
#include "designview/DesignView.h"

#include "designview/DesignViewItem.h"
#include "designview/DesignViewPrivate.h"

#include "acoustics/ModelQueries.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "model/SplPosition.h"
#include "model/Venue.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// The free camera stands this far from its centre at zoom 1.
constexpr float freeDistance = 150000.0f;
constexpr float zoomRatio = 1.1f;
constexpr float smallestZoom = 0.01f;
constexpr float largestFreeZoom = 500.0f;
// Zoom is the share of the scene that is shown, so smaller is closer and 1 is the whole scene
// rectangle.
constexpr float largestPlaneZoom = 1.0f;
// Where the top view's camera looks.
constexpr float topTargetHeight = 40000.0f;
// Share of the extent added on each side, and of a fitted growth put below or left.
constexpr double margin = 0.1;
constexpr double lowSideGrowth = 0.1;
constexpr float equalLimitsWidening = 0.017453292f;
constexpr int fanSteps = 20;

QRectF spanned(double x0, double y0, double x1, double y1)
{
    // The corners come in either order, for example when a coverage direction points towards
    // negative x; normalizing keeps width and height from going negative before the union.
    return QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized();
}

bool isSidePlane(const ViewProjection& plane)
{
    // A slice uses the side view's pan and zoom, so moving in one mode also moves the other.
    return plane.type == AbstractDesignView::sidePlane.type || plane.type == AbstractDesignView::slicePlaneType;
}

// A pan that keeps the window inside the extent; a pan that is no number is none.
float clampPan(float pan, double room)
{
    // std::clamp would let a NaN through, and its upper bound must not be below the lower one,
    // hence the maximum with 0. With room for 3000, a pan of 4500 becomes 3000 and -20 becomes 0.
    if (!std::isfinite(pan))
        return 0.0f;
    return std::clamp(pan, 0.0f, float(std::max(0.0, room)));
}

// The arrays that make up the extent: a group of subwoofers counts as one object,
// every other array by itself.
std::vector<const AbstractLineArray*> extentObjects(const Model* model)
{
    std::vector<const AbstractLineArray*> objects;
    for (const LineArray* array : findLineArrays(model)) {
        const LineArrayGroup* group = findParentLineArrayGroup(array);
        if (!group || !group->allItemsSubwoofers())
            objects.push_back(array);
    }
    for (const LineArrayGroup* group : findLineArrayGroups(model))
        if (group->allItemsSubwoofers())
            objects.push_back(group);
    return objects;
}

// The array itself and its horizontal coverage swept over a fan of directions.
QRectF objectExtent(const AbstractLineArray& array, const ViewProjection& plane)
{
    QRectF extent = array.viewBounds(plane, true);
    const bool top = plane.type == AbstractDesignView::topPlane.type;
    const bool front = plane.type == AbstractDesignView::frontPlane.type;
    const float turn = top || front ? 0.0f : plane.angle;
    float negative = array.horizontalCoverageNegative();
    const float positive = array.horizontalCoveragePositive();
    // Equal limits would make the step zero and sweep a single direction; widening one side leaves
    // a narrow fan.
    if (negative == positive)
        negative -= equalLimitsWidening;
    const float aim = array.aimAngle() - turn;
    // Sorted, because the loop runs upwards and would not run at all from a higher to a lower
    // limit.
    const float lo = std::min(aim + negative, aim + positive);
    const float hi = std::max(aim + negative, aim + positive);
    const Point3D p = array.hangPoint(true);
    float x = p.x;
    // The hang point's coordinate along the turned plane; the aim above has the same angle taken
    // off, so both are in the plane's own frame.
    if (turn != 0.0f)
        x = p.x * std::cos(turn) - p.y * std::sin(turn);
    const float d0 = array.coverageStart();
    const float d1 = array.coverageEnd();
    // Twenty steps give up to 21 directions, both limits counted: from -45 to 45 degrees one every
    // 4.5 degrees.
    const float step = (hi - lo) / fanSteps;
    // Counted as well, so that a step lost to rounding cannot stall the sweep.
    int count = 0;
    for (float t = lo; t <= hi && count <= fanSteps; t += step, ++count) {
        // Each direction adds the box around the stretch from coverage start to coverage end. In
        // the upright planes that stretch is flat and may shrink to a point, and QRectF's union
        // ignores a rectangle with neither width nor height, so one unit of height makes it count.
        if (top)
            extent |= spanned(p.x + d0 * std::cos(t), p.y + d0 * std::sin(t), p.x + d1 * std::cos(t),
                              p.y + d1 * std::sin(t));
        else if (front)
            extent |= spanned(p.y + d0 * std::sin(t), p.z, p.y + d1 * std::sin(t), p.z + 1.0);
        else
            extent |= spanned(x + d0 * std::cos(t), p.z, x + d1 * std::cos(t), p.z + 1.0);
    }
    // The hang's vertical range is added as a strip one unit wide at the hang point; from above it
    // would not show.
    if (!top && array.isFlown()) {
        const float across = front ? p.y : x;
        extent |= spanned(across, array.hangMin(), across + 1.0, array.hangMax());
    }
    return extent;
}

} // namespace

void DesignView::PrivateImpl::resetCamera()
{
    // Resets every mode, not just the current one. The free camera ends up at 15 degrees of
    // elevation and -75 degrees of azimuth, 0.5 * 150000 = 75000 from the origin; the plane modes
    // show their whole scene with no pan.
    freeCentre = Point3D();
    freeRoll = 0.0f;
    freeElevation = float(M_PI / 12.0);
    freeAzimuth = float(-5.0 * M_PI / 12.0);
    freeZoom = 0.5f;
    topZoom = sideZoom = frontZoom = 1.0f;
    lastMouseX = lastMouseY = 0.0f;
    topPosition = sidePosition = frontPosition = Point3D();
}

float& DesignView::PrivateImpl::planeZoom(int planeKind)
{
    // Returned by reference, as in modeZoom(), so that a caller can change the stored zoom.
    if (planeKind == sidePlane.type || planeKind == slicePlaneType)
        return sideZoom;
    if (planeKind == frontPlane.type)
        return frontZoom;
    return topZoom;
}

float& DesignView::PrivateImpl::modeZoom(int mode)
{
    switch (mode) {
    case Free:
        return freeZoom;
    case Front:
        return frontZoom;
    case Side:
    case Slice:
        return sideZoom;
    default:
        return topZoom;
    }
}

QRectF DesignView::PrivateImpl::sceneRect(const ViewProjection& plane)
{
    const auto cached = sceneRects.find(plane);
    // Nothing rescales while something is dragged.
    if (leftButtonHeld && cached != sceneRects.end() && cached->second.width() > 0.0
        && cached->second.height() > 0.0)
        return cached->second;
    const int pixelsWide = view->width();
    const int pixelsHigh = view->height();
    // Without a model or with an empty widget there is nothing to fit and the proportions below
    // could not be formed. Past this point the venue is used unchecked, so it has to be set
    // whenever the model is.
    if (!model || pixelsWide <= 0 || pixelsHigh <= 0)
        return QRectF();

    QRectF extent = venue->boundingRect(true, plane);
    for (const AbstractLineArray* object : extentObjects(model))
        extent |= objectExtent(*object, plane);
    // Only an extent with neither width nor height stops here; a flat one goes on and gets its
    // missing side from the widget's proportions.
    if (extent.isNull())
        return QRectF();

    // The arguments are worked out before the call, so each side grows by a tenth of the original
    // size: 1000 wide becomes 1200.
    extent.adjust(-margin * extent.width(), -margin * extent.height(), margin * extent.width(),
                  margin * extent.height());
    const double aspect = double(pixelsWide) / double(pixelsHigh);
    double width = extent.width();
    double height = extent.height();
    // Only the side that is too short grows, so nothing is cut off. An extent of 1200 by 300 in a
    // widget of 800 by 400 has a target ratio of 2 and becomes 1200 by 600.
    if (width > height * aspect)
        height = width / aspect;
    else
        width = height * aspect;
    const double grownWidth = width - extent.width();
    const double grownHeight = height - extent.height();
    // Growth is split evenly across the front view's width and the top view's height; elsewhere a
    // tenth goes to the low side. Of 300 added to a side view's height, 30 lie below the extent
    // and 270 above.
    const double left = extent.x() - (plane.type == frontPlane.type ? grownWidth / 2.0 : lowSideGrowth * grownWidth);
    const double bottom = extent.y() - (plane.type == topPlane.type ? grownHeight / 2.0 : lowSideGrowth * grownHeight);
    extent = QRectF(left, bottom, width, height);

    // The new rectangle is stored before the items are told, so an item that asks for it again
    // from viewRectChanged() compares against an equal one and starts no second round.
    if (cached == sceneRects.end() || cached->second != extent) {
        sceneRects[plane] = extent;
        for (DesignViewItem* item : view->items())
            item->viewRectChanged();
    }
    return extent;
}

QRectF DesignView::PrivateImpl::viewRect(const ViewProjection& plane)
{
    const QRectF scene = sceneRect(plane);
    const float zoom = planeZoom(plane.type);
    // A scene at (-1000, 0) of 12000 by 6000, with zoom 0.5 and a pan of (3000, 1000), gives a
    // window at (2000, 1000) of 6000 by 3000.
    QRectF window(scene.x(), scene.y(), scene.width() * zoom, scene.height() * zoom);
    if (isSidePlane(plane))
        window.translate(sidePosition.x, sidePosition.z);
    else if (plane.type == frontPlane.type)
        window.translate(frontPosition.y, frontPosition.z);
    else
        window.translate(topPosition.x, topPosition.y);
    return window;
}

void DesignView::PrivateImpl::zoomStep(bool in)
{
    const int mode = view->viewMode();
    // A reference: the assignment below changes the stored zoom, and the second viewRect() call
    // sees it.
    float& zoom = modeZoom(mode);
    const float largest = mode == Free ? largestFreeZoom : largestPlaneZoom;
    if (mode == Free) {
        // In free mode zooming changes only the eye's distance from the centre, so the pointer
        // plays no part.
        zoom = std::clamp(in ? zoom / zoomRatio : zoom * zoomRatio, smallestZoom, largest);
        view->update();
        return;
    }
    const ViewProjection plane = view->viewPlane();
    const QRectF before = viewRect(plane);
    // The pointer as a share of the window. Widget rows count downwards and the venue's
    // coordinates upwards, so the vertical share is turned round.
    const double fx = view->width() > 0 ? lastMouseX / view->width() : 0.0;
    const double fy = view->height() > 0 ? 1.0 - lastMouseY / view->height() : 0.0;
    zoom = std::clamp(in ? zoom / zoomRatio : zoom * zoomRatio, smallestZoom, largest);
    // At a zoom limit both windows are equal and the pan stays. Otherwise, with the pointer at a
    // quarter of a window 1000 wide and the zoom going from 1 to 0.909, the width drops to about
    // 909 and the pan grows by 250 - 227.3 = 22.7.
    const QRectF after = viewRect(plane);
    // The venue point under the pointer stays under it.
    const float dx = float((before.left() + fx * before.width()) - (after.left() + fx * after.width()));
    const float dy = float((before.top() + fy * before.height()) - (after.top() + fy * after.height()));
    Point3D position = view->cameraPosition();
    if (mode == Top) {
        position.x += dx;
        position.y += dy;
    } else if (mode == Front) {
        position.y += dx;
        position.z += dy;
    } else {
        position.x += dx;
        position.z += dy;
    }
    // Must follow the zoom change, because the limits of the pan come from the new window. Near
    // the scene's border the limit wins and the point under the pointer may shift; at zoom 1 there
    // is no room and the pan returns to 0.
    view->setCameraPosition(position);
    view->update();
}

QRectF DesignView::viewRect(const ViewProjection& plane) const
{
    return impl_->viewRect(plane);
}

QRectF DesignView::sceneRect(const ViewProjection& plane) const
{
    // Although const for the caller, this may refresh the stored rectangle and notify the items.
    return impl_->sceneRect(plane);
}

float DesignView::zoomFactor() const
{
    return impl_->modeZoom(viewMode());
}

Point3D DesignView::cameraTarget() const
{
    // Without a venue the origin stands in for the marker. The camera matrices read eye and target
    // in free mode only; the plane modes build theirs from the distance and the slice.
    const Point3D marker = impl_->venue ? impl_->venue->splPosition()->position() : Point3D();
    switch (viewMode()) {
    case Top:
        return {0.0f, 0.0f, topTargetHeight};
    case Front:
        return {marker.x, 0.0f, 0.0f};
    case Side:
        return {0.0f, impl_->venue ? impl_->venue->splPosition()->planePoint(Side).y : 0.0f, 0.0f};
    case Slice:
        return {slicePoint_.x, slicePoint_.y, 0.0f};
    default:
        return impl_->freeCentre;
    }
}

Point3D DesignView::cameraEye() const
{
    const float d = float(orthoCameraDistance);
    const Point3D marker = impl_->venue ? impl_->venue->splPosition()->position() : Point3D();
    switch (viewMode()) {
    case Top:
        return {0.0f, 0.0f, d};
    case Front:
        return {marker.x + d, 0.0f, 0.0f};
    case Side:
        return {0.0f, (impl_->venue ? impl_->venue->splPosition()->planePoint(Side).y : 0.0f) - d, 0.0f};
    case Slice:
        return {slicePoint_.x - d * std::sin(sliceAngle_), slicePoint_.y - d * std::cos(sliceAngle_), slicePoint_.z};
    default: {
        // Distance, elevation and azimuth become a point around the centre. At zoom 0.5 and 15
        // degrees r is 75000, the height about 19400 and the horizontal distance about 72400. The
        // root is never negative, so an elevation past 90 degrees does not carry the eye over to
        // the other side.
        const float r = zoomFactor() * freeDistance;
        const float v = r * std::sin(impl_->freeElevation);
        const float h = std::sqrt(r * r - v * v);
        return clampedPoint(impl_->freeCentre
                            + Point3D(h * std::cos(impl_->freeAzimuth), h * std::sin(impl_->freeAzimuth), v));
    }
    }
}

float DesignView::cameraRoll() const
{
    return impl_->freeRoll;
}

float DesignView::cameraElevation() const
{
    return impl_->freeElevation;
}

float DesignView::cameraAzimuth() const
{
    return impl_->freeAzimuth;
}

Point3D DesignView::cameraPosition() const
{
    switch (viewMode()) {
    case Top:
        return impl_->topPosition;
    case Front:
        return impl_->frontPosition;
    case Side:
    case Slice:
        return impl_->sidePosition;
    default:
        // In free mode the position is the centre the eye circles, not the eye itself.
        return impl_->freeCentre;
    }
}

void DesignView::setCameraPosition(const Point3D& position)
{
    const int mode = viewMode();
    if (mode == Free) {
        impl_->freeCentre = clampedPoint(position);
        return;
    }
    // The window's size depends on zoom and scene but not on the old pan, so the room is right for
    // the new one. A scene 12000 wide at zoom 0.5 allows 0 to 6000 across. The component along the
    // line of sight is stored unlimited, and repainting is left to the caller.
    const ViewProjection plane = viewPlane();
    const QRectF scene = sceneRect(plane);
    const QRectF window = viewRect(plane);
    const double roomAcross = scene.width() - window.width();
    const double roomUp = scene.height() - window.height();
    if (mode == Top)
        impl_->topPosition = {clampPan(position.x, roomAcross), clampPan(position.y, roomUp), position.z};
    else if (mode == Front)
        impl_->frontPosition = {position.x, clampPan(position.y, roomAcross), clampPan(position.z, roomUp)};
    else
        impl_->sidePosition = {clampPan(position.x, roomAcross), position.y, clampPan(position.z, roomUp)};
}

void DesignView::resetView()
{
    impl_->resetCamera();
    update();
}

void DesignView::zoomAboutCentre(bool in)
{
    const QPoint centre = rect().center();
    // zoomStep() holds the last pointer position in place, so the centre is written there first.
    // The old position is not put back.
    impl_->lastMouseX = float(centre.x());
    impl_->lastMouseY = float(centre.y());
    impl_->zoomStep(in);
}

void DesignView::zoomIn()
{
    zoomAboutCentre(true);
}

void DesignView::zoomOut()
{
    zoomAboutCentre(false);
}

} // namespace zok
