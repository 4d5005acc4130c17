// What lies under the pointer of a coverage item: its handles, its section lines and
// the floor area of its pattern; and how a press grabs a handle.

#include "designview/DesignViewCoveragePrivate.h"

#include "designview/AbstractDesignView.h"

#include "core/Circle3D.h"
#include "core/SelectionManager.h"
#include "core/Sphere3D.h"
#include "model/Surface.h"
#include "model/Venue.h"

#include <QMouseEvent>

#include <cmath>

namespace zok {

namespace {

// Decides what the pointer's ray touches and keeps the answer in d for painting and dragging. Plan
// views test the handles first and then the floor area of the pattern; vertical views test narrow
// bands around the two section lines. Hovering records the handle or pattern to highlight, while a
// press records the grabbed handle together with the plane, width and azimuth that the following
// moves work from. The release clears the grabbed handle, which ends the drag.
constexpr float pickHalfTurn = 3.1415927f;
constexpr float markerPixels = 5.0f;
constexpr float sectionPickPixels = 5.0f;
constexpr float alignedTolerance = 0.0001f;
constexpr float oppositeTolerance = 0.001f;
const Point3D pickUp(0.0f, 0.0f, 1.0f);

Point3D pickDirection(float azimuth)
{
    return {std::cos(azimuth), std::sin(azimuth), 0.0f};
}

bool isPickPlanView(int mode)
{
    return mode == ViewMode::Free || mode == ViewMode::Top;
}

// Accepts an angle difference near zero or near half a turn, so a coverage aimed straight away
// from the view's direction counts as lying in its plane too.
bool aligned(float d)
{
    return std::fabs(d) < alignedTolerance || std::fabs(d - pickHalfTurn) < oppositeTolerance;
}

// Where the line meets the plane; false when it runs parallel to it.
bool linePlanePoint(const Line3D& line, const Point3D& planePoint, const Point3D& normal, Point3D& point)
{
    const Point3D d = line.direction();
    const float along = normal.dot(d);
    if (along == 0.0f)
        return false;
    // The line counts as endless, so the point may also lie behind its start. The length of the
    // direction does not matter, as it cancels out between the factor and the division by along.
    point = line.start + d * ((planePoint - line.start).dot(normal) / along);
    return true;
}

struct SurfaceOrFloorHit
{
    bool surface = false;
    Point3D surfacePoint;
    bool floor = false;
    Point3D floorPoint;
};

// The nearest point of a venue surface on the ray's line, and its floor point when
// that is nearer or no surface is met.
SurfaceOrFloorHit nearestSurfaceOrFloorHit(const Venue* venue, const Line3D& ray)
{
    SurfaceOrFloorHit result;
    float nearest = 0.0f;
    if (venue)
        for (const Surface* surface : venue->allSurfaces()) {
            const Plane3D polygon = surface->polygon();
            Point3D point;
            if (!linePlanePoint(ray, polygon.corner(0), polygon.unitNormal(), point) || !polygon.containsInPlane(point))
                continue;
            const float distance = (point - ray.start).length();
            // Strictly nearer is required, so of two surfaces at the same distance the first one
            // stays.
            if (!result.surface || distance < nearest) {
                result.surface = true;
                result.surfacePoint = point;
                nearest = distance;
            }
        }
    Point3D floorPoint;
    if (linePlanePoint(ray, Point3D(), pickUp, floorPoint)) {
        const float distance = (floorPoint - ray.start).length();
        // The floor is reported beside the surface only when it is nearer, so both flags can be
        // set at once.
        if (!result.surface || distance < nearest) {
            result.floor = true;
            result.floorPoint = floorPoint;
        }
    }
    return result;
}

} // namespace

Point3D DesignViewCoverage::handlePosition(int kind) const
{
    const CoverageInputs& in = d->in;
    if (d->quadCopy) {
        // Maps a handle kind to its quad corner. It has to agree with the corners the drags move:
        // 1 for the start, 2 for the end, 0 and 3 for the positive and negative side. Its order
        // therefore depends on the numeric values of the handle kinds.
        static constexpr int cornerOfKind[] = {1, 0, 3, 2};
        if (kind < 0 || kind > 3)
            return {};
        // Corners are offsets in the array's own frame: they are turned to its azimuth and then
        // moved to the middle between the start and end points.
        Point3D corner = d->quadCopy->corners[size_t(cornerOfKind[kind])];
        corner.rotate(0.0f, 0.0f, in.azimuth);
        return {corner.x + (in.startPoint.x + in.endPoint.x) / 2.0f, corner.y + (in.startPoint.y + in.endPoint.y) / 2.0f,
                corner.z};
    }
    const Point3D floor(in.position.x, in.position.y, 0.0f);
    switch (kind) {
    case StartHandle:
        return d->footprint.nearLine.line.end;
    case EndHandle:
        return d->footprint.farLine.line.end;
    case PositiveSideHandle:
        // Side handles sit on the floor at the end distance, half the width to either side of the
        // aim.
        return floor + pickDirection(in.azimuth + in.horizontalWidth / 2.0f) * in.endDistance;
    case NegativeSideHandle:
        return floor + pickDirection(in.azimuth - in.horizontalWidth / 2.0f) * in.endDistance;
    default:
        return in.position + pickDirection(in.azimuth) * in.endDistance;
    }
}

float DesignViewCoverage::markerSize(const Point3D& point) const
{
    // Steps 5 pixels sideways in the window at the same depth and measures that step in the model.
    // The marker so keeps its size on screen at different zooms, and painting uses the same value,
    // so the sphere picked matches the one drawn.
    const Point3D window = projectPoint(point);
    const Point3D aside = unprojectPoint({window.x + markerPixels, window.y, window.z});
    const float size = (aside - point).length();
    // A projection that yields no number gives size 0 rather than passing it on to the sphere.
    return std::isfinite(size) ? size : 0.0f;
}

bool DesignViewCoverage::isAlignedWithView() const
{
    const float azimuth = d->in.azimuth;
    switch (view()->viewMode()) {
    case ViewMode::Slice:
        return aligned(std::fabs(azimuth - crossSectionAngle()));
    case ViewMode::Front:
        // The front view looks for an aim along y: azimuths of pi/2 and -pi/2 both give 0 here,
        // and 3 pi/2 gives pi, which also passes.
        return aligned(std::fabs(azimuth) - pickHalfTurn / 2.0f);
    case ViewMode::Side:
        return aligned(std::fabs(azimuth));
    default:
        return false;
    }
}

bool DesignViewCoverage::pickSectionLine(const Line3D& line, const Line3D& ray, Point3D* hit, float* distance) const
{
    if (!isAlignedWithView())
        return false;
    const Point3D start = projectPoint(line.start);
    const Point3D end = projectPoint(line.end);
    // At right angles to the line as seen on screen: a line from (0, 0) to (100, 0) gives (0,
    // 100), shortened to (0, 5). The band thus reaches 5 pixels to each side, whatever the zoom.
    const Point3D across = Point3D(start.y - end.y, end.x - start.x, 0.0f).normalized() * sectionPickPixels;
    // A line seen as a single point has no direction to build a band from.
    if (across.lengthSquared() == 0.0f)
        return false;
    const Plane3D band(unprojectPoint(end - across), unprojectPoint(end + across), unprojectPoint(start + across),
                       unprojectPoint(start - across));
    return band.intersectLine(ray, *hit, *distance, true, false);
}

bool DesignViewCoverage::hitHandle(int kind, const Line3D& ray, Point3D* point, Point3D* centre,
                                   const Surface** surface) const
{
    const Point3D handle = handlePosition(kind);
    Point3D farPoint;
    *surface = nullptr;
    *centre = handle;
    // The handle's own position is tried before its copies on the surfaces. A null surface with a
    // true result therefore means that the handle itself was met.
    if (Sphere3D(markerSize(handle), handle).intersectLine(ray, *point, farPoint) > 0)
        return true;
    if (!d->venue)
        return false;
    for (const Surface* raisedOn : d->venue->allSurfaces()) {
        const Plane3D polygon = raisedOn->polygon();
        const Point3D normal = polygon.unitNormal();
        // A vertical plane cannot be reached by moving the handle along z.
        if (normal.z == 0.0f)
            continue;
        const Point3D raised = handle.rayPlaneIntersection(pickUp, polygon.corner(0), normal);
        // The first surface in the venue's order whose raised handle is met wins, not the nearest
        // one.
        if (Sphere3D(markerSize(raised), raised).intersectLine(ray, *point, farPoint) > 0) {
            *centre = raised;
            *surface = raisedOn;
            return true;
        }
    }
    return false;
}

bool DesignViewCoverage::hoversFloorPoint(const Line3D& ray, const Point3D& point) const
{
    const CoverageInputs& in = d->in;
    const Point3D centre(in.position.x, in.position.y, 0.0f);
    const float half = in.horizontalWidth / 2.0f;
    const Point3D negative = pickDirection(in.azimuth - half);
    const Point3D positive = pickDirection(in.azimuth + half);
    const Line3D limit1(centre + negative * in.startDistance, centre + negative * in.endDistance);
    const Line3D limit2(centre + positive * in.startDistance, centre + positive * in.endDistance);
    const Point3D farHandle = handlePosition(EndHandle);
    const bool inside1 = limit1.sameSide(point, farHandle);
    const bool inside2 = limit2.sameSide(point, farHandle);
    // Each limit line splits the floor into halves. Up to half a turn the wedge is where both
    // halves overlap; beyond that it is their union. With a width of 270 degrees, a point 120
    // degrees to the positive side of the aim is inside the positive limit only, yet belongs to
    // the wedge.
    const bool inWedge = in.horizontalWidth <= pickHalfTurn ? inside1 && inside2 : inside1 || inside2;
    if (!inWedge)
        return false;
    // The callers pass a point at z 0, so this line crosses the plane of both circles exactly
    // there.
    const Line3D through(ray.start, point);
    Point3D hit;
    float distance = 0.0f;
    const bool withinEnd = Circle3D(in.endDistance, centre, pickUp).intersectLine(through, hit, distance);
    const bool withinStart = Circle3D(in.startDistance, centre, pickUp).intersectLine(through, hit, distance);
    // Leaves the ring between the two distances: with start 2 and end 10, a point at 5 hovers and
    // one at 1 does not.
    return withinEnd && !withinStart;
}

bool DesignViewCoverage::hoverPattern(const Line3D& ray)
{
    const SurfaceOrFloorHit hit = nearestSurfaceOrFloorHit(d->venue, ray);
    bool hovers = false;
    if (hit.surface) {
        // The pattern is tested on the floor, so a point on a raised surface is dropped straight
        // down first. The floor point under the pointer is the second try.
        const Point3D below(hit.surfacePoint.x, hit.surfacePoint.y, 0.0f);
        hovers = hoversFloorPoint(Line3D(ray.start, ray.start + (below - ray.start) * 2.0f), below);
    }
    if (!hovers && hit.floor)
        hovers = hoversFloorPoint(ray, hit.floorPoint);
    return hovers;
}

bool DesignViewCoverage::hitTest(Line3D ray, Point3D* point, float* distance)
{
    if (!d->in.active || !d->selected || d->in.followsFloors)
        return false;
    const int mode = view()->viewMode();
    if (!isPickPlanView(mode)) {
        Point3D hit;
        float along = 0.0f;
        const bool hovered = pickSectionLine(d->sectionStartLine, ray, &hit, &along)
                             || pickSectionLine(d->sectionEndLine, ray, &hit, &along);
        if (hovered) {
            *point = hit;
            *distance = along;
        }
        // Repaints only when the state changes, as the test can run for each pointer movement.
        if (hovered != d->patternHovered) {
            d->patternHovered = hovered;
            update();
        }
        return hovered;
    }
    // Cleared before the loop so that a handle the pointer has left does not keep its highlight.
    d->hoveredHandle = NoHandle;
    for (int kind : d->handles) {
        // A hovered handle leaves the distance as the view passed it, so that it wins
        // over the items picked before it.
        Point3D centre;
        const Surface* surface = nullptr;
        if (hitHandle(kind, ray, point, &centre, &surface)) {
            d->hoveredHandle = kind;
            // Handles are painted only while the pattern is hovered or a handle is grabbed.
            // Without this, one at the edge of the pattern could vanish under the pointer.
            d->patternHovered = true;
            update();
            return true;
        }
    }
    const bool hovered = hoverPattern(ray);
    if (hovered != d->patternHovered) {
        d->patternHovered = hovered;
        update();
    }
    // Hovering the pattern area only changes its look; in plan views a handle alone counts as a
    // hit.
    return false;
}

// Stores the drag state only after a hit, so a miss leaves the earlier state as it was. The plane
// kept here is the one mouseMoveEvent and dragDistance use until the next grab.
bool DesignViewCoverage::grabHandle(int kind, const Line3D& ray)
{
    Point3D meeting, centre;
    const Surface* surface = nullptr;
    if (!hitHandle(kind, ray, &meeting, &centre, &surface))
        return false;
    const Point3D floorOrigin(d->in.position.x, d->in.position.y, 0.0f);
    d->grabbedHandle = kind;
    d->grabPoint = centre;
    if (!surface) {
        d->grabOrigin = floorOrigin;
        d->dragPlanePoint = Point3D();
        d->dragPlaneNormal = pickUp;
        return true;
    }
    const Plane3D polygon = surface->polygon();
    d->dragPlanePoint = polygon.corner(0);
    d->dragPlaneNormal = polygon.unitNormal();
    // The array's floor point is raised onto the same plane as the handle. The division behind
    // this holds because hitHandle returns no surface with a normal of z 0.
    d->grabOrigin = floorOrigin.rayPlaneIntersection(pickUp, d->dragPlanePoint, d->dragPlaneNormal);
    return true;
}

void DesignViewCoverage::mousePressEvent(QMouseEvent* event, Line3D hit)
{
    if (ModelNode* node = modelNode())
        SelectionManager::instance()->select(node, false);
    event->accept();
    // In the vertical views this point places the drag plane; for a side handle it gives the angle
    // the sweep starts from.
    d->pressPoint = hit.end;
    d->pressWidth = d->in.horizontalWidth;
    d->pressAzimuth = d->in.azimuth;
    d->grabbedHandle = NoHandle;
    const int mode = view()->viewMode();
    // In a plan view a hidden pattern cannot be grabbed. The loop ends at the first handle met, so
    // their order decides where markers overlap.
    if (d->showPattern || !isPickPlanView(mode))
        for (int kind : d->handles)
            if (grabHandle(kind, hit))
                break;
    if (isPickPlanView(mode))
        return;
    if (d->in.angleMode)
        view()->setCursor(Qt::ClosedHandCursor);
    Point3D point;
    float distance = 0.0f;
    // Runs after the handles, so a section line under the pointer replaces a handle grabbed above.
    if (pickSectionLine(d->sectionStartLine, hit, &point, &distance))
        d->grabbedHandle = StartHandle;
    else if (pickSectionLine(d->sectionEndLine, hit, &point, &distance))
        d->grabbedHandle = EndHandle;
}

void DesignViewCoverage::mouseReleaseEvent(QMouseEvent* event, Line3D)
{
    event->accept();
    d->grabbedHandle = NoHandle;
}

void DesignViewCoverage::hoverEnterEvent(QMouseEvent*, Line3D)
{
    if (!isLocked() && !isPickPlanView(view()->viewMode()))
        view()->setCursor(d->in.angleMode ? Qt::OpenHandCursor : Qt::SizeHorCursor);
    update();
}

void DesignViewCoverage::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    // The lock is not asked for here, so a cursor set before the item was locked is still taken
    // back.
    if (!isPickPlanView(view()->viewMode()))
        view()->unsetCursor();
    update();
}

} // namespace zok
