// Dragging a coverage handle: the start and end distances or vertical angles, the
// horizontal width and centre, or a corner of the horizontal coverage quad.

#include "designview/DesignViewCoveragePrivate.h"

#include "designview/AbstractDesignView.h"
#include "designview/ViewModePlane.h"

#include "model/EqualizerZone.h"
#include "model/LineArray.h"

#include <QMouseEvent>

#include <cmath>

namespace zok {

namespace {

// Turns pointer movement into new coverage values on the model. The pointer's ray is cut with a
// plane that depends on the view, and the point found goes to one of three drags: for an angle, a
// distance or a side. The mouse press leaves the held handle, the drag plane and the starting
// width and azimuth in d, so a press has to come before a move can do anything. Angles, distances
// and widths that are not finite are dropped before they reach the model.
constexpr float dragTwoPi = 6.2831855f;
constexpr float planExtent = 500000.0f;
constexpr float probeLength = 1000.0f;
const Point3D dragUp(0.0f, 0.0f, 1.0f);

float turned(float angle)
{
    float a = std::fmod(angle, dragTwoPi);
    if (a < 0.0f)
        a += dragTwoPi;
    return a;
}

Point3D rotatedAboutZ(Point3D p, float angle)
{
    p.rotate(0.0f, 0.0f, angle);
    return p;
}

bool isDragPlanView(int mode)
{
    return mode == ViewMode::Free || mode == ViewMode::Top;
}

} // namespace

void DesignViewCoverage::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    if (isLocked() || !(event->buttons() & Qt::LeftButton) || d->grabbedHandle == NoHandle) {
        event->setAccepted(false);
        return;
    }
    event->accept();
    const int mode = view()->viewMode();
    Plane3D plane;
    // In a plan view the handle slides on the plane that grabHandle stored, the floor or a
    // surface. A large level square is shifted corner by corner along z onto it; that has a
    // solution because hitHandle passes over surfaces whose normal has z 0.
    if (isDragPlanView(mode)) {
        const Point3D corners[4] = {{-planExtent, planExtent, 0.0f},
                                    {-planExtent, -planExtent, 0.0f},
                                    {planExtent, -planExtent, 0.0f},
                                    {planExtent, planExtent, 0.0f}};
        for (unsigned i = 0; i < 4; ++i)
            plane.setCorner(i, corners[i].rayPlaneIntersection(dragUp, d->dragPlanePoint, d->dragPlaneNormal));
    } else {
        plane = viewModePlane(view()->slicePoint(), mode, view()->sliceAngle()).translate(d->pressPoint);
    }
    Point3D h;
    float along = 0.0f;
    if (!plane.intersectLine(hit, h, along, true, false))
        return;
    float azimuth = d->in.azimuth;
    // In the slice view the aim counts relative to the section: azimuth 1.2 in a section at 0.9
    // leaves 0.3.
    if (mode == ViewMode::Slice)
        azimuth -= crossSectionAngle();
    // Side handles are sorted out first because they change the width whether the coverage is set
    // by distance or by angle.
    if (d->grabbedHandle == PositiveSideHandle || d->grabbedHandle == NegativeSideHandle)
        dragSide(h);
    else if (d->in.angleMode)
        dragAngle(h, azimuth);
    else
        dragDistance(h, azimuth);
}

void DesignViewCoverage::dragAngle(const Point3D& h, float azimuth)
{
    const int mode = view()->viewMode();
    // Neither plan view has a vertical plane to take an angle in.
    if (isDragPlanView(mode))
        return;
    // A zone takes the angle itself, so the cast may fail when there is one. Without a zone the
    // array must be valid here, as the last branches use it unchecked.
    auto* array = dynamic_cast<LineArray*>(d->arrayNode);
    if (!array && !d->zone)
        return;
    const CoverageInputs& in = d->in;
    const bool start = d->grabbedHandle == StartHandle;
    const Point3D& b = start ? in.startPoint : in.endPoint;
    // The present angle is the fallback: it is written back unchanged when the pointer is behind
    // the array.
    float angle = start ? in.startAngle : in.endAngle;
    // The array's vertical, tilted with it, separates front from back, and the point ahead marks
    // the front side.
    Point3D down(0.0f, 0.0f, -probeLength);
    down.rotate(0.0f, in.tilt, azimuth);
    Point3D ahead(probeLength, 0.0f, 0.0f);
    ahead.rotate(0.0f, in.tilt, azimuth);
    if (Line3D(in.position + down, in.position - down).sameSide(h, in.position + ahead)) {
        if (mode == ViewMode::Slice) {
            const Point3D centre = view()->slicePoint();
            const Point3D from = rotatedAboutZ({b.x - centre.x, b.y - centre.y, b.z}, -in.azimuth);
            angle = std::atan2(h.z - from.z, h.x - from.x) - in.tilt;
        } else if (mode == ViewMode::Front) {
            // Along the aim, which the front view sees as +y or -y.
            const float across = std::sin(in.azimuth) < 0.0f ? b.y - h.y : h.y - b.y;
            // Angles are kept relative to the tilted array, hence the subtraction. With the aim at
            // +y, a pointer 2 ahead of b and 2 below it gives atan2(-2, 2) = -0.785, and a tilt of
            // -0.1 leaves -0.685.
            angle = std::atan2(h.z - b.z, across) - in.tilt;
        } else {
            const Point3D offset = rotatedAboutZ(h - b, -in.azimuth);
            angle = std::atan2(offset.z, offset.x) - in.tilt;
        }
    }
    if (!std::isfinite(angle))
        return;
    // The setters take a whole range, so the end that is not dragged is read from the model and
    // passed along.
    if (d->zone) {
        if (start)
            d->zone->setRangeWithinArray(angle, d->zone->endAngle());
        else
            d->zone->setRangeWithinArray(d->zone->startAngle(), angle);
    } else if (start) {
        array->setCoverageAngleRange(angle, array->verticalCoverageEndAngle());
    } else {
        array->setCoverageAngleRange(array->verticalCoverageStartAngle(), angle);
    }
}

void DesignViewCoverage::dragDistance(const Point3D& hit, float azimuth)
{
    const int mode = view()->viewMode();
    const bool plan = isDragPlanView(mode);
    const bool start = d->grabbedHandle == StartHandle;
    const CoverageInputs& in = d->in;
    Point3D h = hit;
    // Vertical views measure along the floor only, so the pointer's height must not count.
    if (!plan)
        h.z = 0.0f;
    // The start is measured from the foot point and the end from the floor below the array.
    const Point3D r = start ? d->footPoint : Point3D(in.position.x, in.position.y, 0.0f);
    const Point3D planePoint = plan ? d->dragPlanePoint : Point3D();
    const Point3D planeNormal = plan ? d->dragPlaneNormal : dragUp;
    const auto ontoPlane = [&](const Point3D& p) { return p.rayPlaneIntersection(dragUp, planePoint, planeNormal); };
    const Point3D rOnPlane = ontoPlane(r);
    const Point3D forward = rotatedAboutZ({probeLength, 0.0f, 0.0f}, azimuth);
    const Point3D sideways = rotatedAboutZ(forward, float(0.5 * M_PI));
    // Forward and sideways are laid on the drag plane and then reduced to offsets. On a level
    // plane at height 3 both land at z 3, and taking off 3 leaves level offsets.
    Point3D dOnPlane = ontoPlane(forward);
    dOnPlane.z -= rOnPlane.z;
    Point3D eOnPlane = ontoPlane(sideways);
    eOnPlane.z -= rOnPlane.z;
    float distance = 0.0f;
    // The line through the reference point across the aim is the limit: behind it the distance
    // stays 0 instead of growing again.
    if (Line3D(rOnPlane - eOnPlane, rOnPlane + eOnPlane).sameSide(h, rOnPlane + dOnPlane)) {
        if (plan)
            distance = std::hypot(r.x - h.x, r.y - h.y);
        else if (mode == ViewMode::Front)
            distance = std::fabs(r.y - h.y);
        else if (mode == ViewMode::Side)
            distance = std::fabs(r.x - h.x);
        else
            distance = std::fabs(r.x - rotatedAboutZ(h, -crossSectionAngle()).x);
    }
    if (!std::isfinite(distance))
        return;
    // A quad follows the pointer's plan position; the distance is not used for it.
    if (d->quadCopy) {
        if (auto* array = dynamic_cast<LineArray*>(d->arrayNode))
            array->moveHorizontalCoverageCorner(start ? 1 : 2, {h.x, h.y, 0.0f}, true);
    } else if (d->zone) {
        if (start)
            d->zone->setStart(distance, false);
        else
            d->zone->setEnd(distance, false);
    } else if (d->arrayNode) {
        if (start)
            d->arrayNode->setCoverageStart(distance, false);
        else
            d->arrayNode->setCoverageEnd(distance, false);
    }
}

void DesignViewCoverage::dragSide(const Point3D& h)
{
    const bool positive = d->grabbedHandle == PositiveSideHandle;
    if (d->quadCopy) {
        if (auto* array = dynamic_cast<LineArray*>(d->arrayNode))
            array->moveHorizontalCoverageCorner(positive ? 0 : 3, {h.x, h.y, 0.0f}, true);
        return;
    }
    if (!d->group || !d->arrayNode)
        return;
    const Point3D r(d->in.position.x, d->in.position.y, 0.0f);
    // Both angles are taken about the array's floor point, and their difference is the sweep since
    // the press.
    const float a0 = turned(std::atan2(d->pressPoint.y - r.y, d->pressPoint.x - r.x));
    const float a1 = turned(std::atan2(h.y - r.y, h.x - r.x));
    float delta = turned(a1 - a0);
    const float wrapped = delta - dragTwoPi;
    // Width and azimuth are those of the press, like a0. With current values each move event would
    // add the whole sweep again.
    const float width = d->pressWidth;
    float newWidth = 0.0f;
    float newCentre = 0.0f;
    if (positive) {
        // The positive edge moves and the negative one stays, so the centre shifts by half the
        // change. With width 1, a sweep of 0.2 gives width 1.2 and centre +0.1; a sweep of 6.083
        // passes 2 pi - 1 and counts as -0.2, giving width 0.8.
        if (-width > delta || delta > dragTwoPi - width)
            delta = wrapped;
        newWidth = width + delta;
        newCentre = d->pressAzimuth + delta / 2.0f;
    } else {
        // Mirrored for the negative edge: a sweep up to the width narrows the coverage, a larger
        // one counts backwards and widens it. With width 1, 6.083 becomes -0.2, so the width is
        // 1.2 and the centre moves by -0.1.
        if (delta > width)
            delta = wrapped;
        const float x = delta < width - dragTwoPi ? wrapped : delta;
        newWidth = width - x;
        newCentre = d->pressAzimuth + x / 2.0f;
    }
    if (!std::isfinite(newWidth) || !std::isfinite(newCentre))
        return;
    d->arrayNode->setHorizontalCoverageWidth(newWidth);
    d->arrayNode->setHorizontalCoverageCentre(newCentre);
}

} // namespace zok
