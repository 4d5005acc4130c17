// Dragging a coverage line turns the array so that the grabbed edge follows the
// mouse: a horizontal line re-aims it, the upper or lower line re-tilts it, by its
// hang angle, its pullback or the rigging position that hangs it nearest.

#include "designview/DesignViewLineArrayPrivate.h"

#include "designview/AbstractDesignView.h"

#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/ArrayAim.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <QMouseEvent>

#include <cmath>
#include <limits>

namespace zok {

using line_array_item::isFullRange;

namespace {

// Four degrees: a steeper roll, or a horizontal drag this far off the level, turns
// nothing.
constexpr float dragAngleLimit = 0.06981317f;
// Reach of the helper planes and of the aim direction, chosen far larger than a venue so that the
// mouse ray meets a plane well inside its corners.
constexpr float big = 1000000.0f;

// A missing item counts as not movable, so callers may pass the result of a lookup directly and
// use the item once this has returned true.
bool isMovable(const LineArrayItem* item)
{
    return item && !item->isMovementLocked() && !item->isMovementLockedInTree();
}

// A level vector along the aim; an aim of 0 gives (1000000, 0, 0).
Point3D aimDirection(float aim)
{
    Point3D along(big, 0.0f, 0.0f);
    along.rotate(0.0f, 0.0f, aim);
    return along;
}

// The vertical plane through the point that holds the direction.
Plane3D verticalPlane(const Point3D& through, const Point3D& along)
{
    const Point3D up(0.0f, 0.0f, big);
    return {through + along + up, through + along - up, through - along - up, through - along + up};
}

// Only x and y of the centre are used; the height of the plane is z, whatever the centre's own
// height is.
Plane3D horizontalPlane(const Point3D& centre, float z)
{
    return {{centre.x + big, centre.y + big, z},
            {centre.x + big, centre.y - big, z},
            {centre.x - big, centre.y - big, z},
            {centre.x - big, centre.y + big, z}};
}

bool meet(const Plane3D& plane, const Line3D& ray, Point3D& point)
{
    float distance = 0.0f;
    return plane.intersectLine(ray, point, distance, true, false);
}

// Writes the angle only when it returns true. A missing cabinet, product or set of acoustic data
// gives false, and the caller then has to leave the array as it is.
bool verticalCoverage(const LineArrayItem* cabinet, bool upper, float& angle)
{
    const ZokDefinitionFile* product = cabinet ? cabinet->definition() : nullptr;
    if (!product || !product->acousticData)
        return false;
    angle = float(upper ? product->acousticData->positive_vertical : product->acousticData->negative_vertical);
    return true;
}

} // namespace

// The button test is an exact match, so a drag with a second button held does nothing. The event
// is accepted before the remaining tests, which means that a drag the array cannot follow is still
// consumed here.
void DesignViewLineArray::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    if (isLocked() || event->buttons() != Qt::LeftButton)
        return;
    event->accept();
    const LineArray& array = *d->array;
    // A roll of 0.1 already stops the drag, while 0.05 does not. A side-hung array is exempt from
    // the test.
    if (!array.sideHangTransform().present && std::fabs(array.rollAngle()) > dragAngleLimit)
        return;
    const int mode = view()->viewMode();
    switch (d->grabbed) {
    case PositiveHorizontalHandle:
    case NegativeHorizontalHandle:
        if (mode == ViewMode::Free || mode == ViewMode::Top || mode == ViewMode::Slice)
            dragHorizontal(hit, d->grabbed == PositiveHorizontalHandle ? d->positiveLimit : d->negativeLimit);
        break;
    case UpperHandle:
    case LowerHandle:
        if (mode != ViewMode::Top)
            dragVertical(hit, d->grabbed == UpperHandle);
        break;
    default:
        break;
    }
}

// Finds where the mouse ray meets a plane, takes the direction from the hang point to that spot,
// and subtracts the angle of the grabbed edge from it, or adds it for a side hang.
void DesignViewLineArray::dragHorizontal(const Line3D& ray, float limit)
{
    LineArray& array = *d->array;
    const std::vector<LineArrayItem*> items = array.getItems(false);
    if (items.empty() || !isMovable(items.front()))
        return;
    const Point3D hang = array.hangPoint(true);
    const bool side = array.sideHangTransform().present;
    // On a side hang the horizontal coverage opens up and down, so the drag runs in the vertical
    // plane of the aim. Otherwise it runs level at the height of the press, which keeps the
    // grabbed spot under the mouse.
    const Plane3D plane =
        side ? verticalPlane(hang, aimDirection(array.aimAngle())) : horizontalPlane(Point3D(), d->pressPoint.z);
    Point3D point;
    if (!meet(plane, ray, point))
        return;
    Point3D v = point - hang;
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return;
    if (side) {
        if (HangStyle* style = items.front()->hangStyle()) {
            // Turning the vector about the vertical axis leaves its level distance in x, so the
            // next line reads a pure elevation. A vector (3, 4, 5) becomes (5, 0, 5) and gives
            // 0.785; with a limit of 0.5 the style receives 1.285.
            v.rotate(0.0f, 0.0f, -std::atan2(v.y, v.x));
            style->wrapAngle(std::atan2(v.z, v.x) + limit);
        }
        return;
    }
    const float elevation = std::atan2(v.z, v.x);
    if (std::fabs(elevation) > dragAngleLimit)
        return;
    v.rotate(0.0f, -elevation, 0.0f);
    // The edge, not the array's axis, has to point at the mouse: a bearing of 0.5 and a limit of
    // 0.7 give an aim of -0.2.
    array.setAimAngle(std::atan2(v.y, v.x) - limit);
}

// Works out the angle that puts the grabbed edge under the mouse, then hands it to whichever
// property of the array can take it.
void DesignViewLineArray::dragVertical(const Line3D& ray, bool upper)
{
    LineArray& array = *d->array;
    LineArrayItem* first = array.firstItem();
    if (!isMovable(first))
        return;
    const Point3D hang = array.hangPoint(true);
    const bool side = array.sideHangTransform().present;
    const Point3D along = aimDirection(array.aimAngle());
    const Plane3D plane = side ? horizontalPlane(hang, 0.0f) : verticalPlane(hang, along);
    Point3D point;
    if (!meet(plane, ray, point))
        return;

    // The correction belongs to the end away from the array's reference point: the
    // top cabinet of a stack, the bottom one of a flown array. The edge cabinets are
    // those the coverage lines start from, whose product tells the angles.
    const std::vector<LineArrayItem*> items = array.getItems(false);
    const LineArrayItem* top = array.firstFullRangeItem();
    const LineArrayItem* bottom = nullptr;
    for (auto item = items.rbegin(); item != items.rend() && !bottom; ++item)
        if (isFullRange(*item))
            bottom = *item;
    // Without the product's angle the edge cannot be placed, so the array is left alone.
    float edgeAngle = 0.0f;
    if (!verticalCoverage(upper ? top : bottom, upper, edgeAngle))
        return;
    // An aim folds an upside-down tilt back into [-pi/2, pi/2].
    const float tilt = ArrayAim(0.0f, array.tiltAngle(), 0.0f, 0.0f, 0.0f).tilt;
    const bool stacked = array.isGroundStacked() && !side;
    // The offset is what lies between the array's tilt and the grabbed edge. Take a flown array
    // tilted -0.05 whose bottom cabinet is at -0.30 with a lower edge of -0.10: the offset is
    // -0.35. A mouse direction of -0.50 then asks for a tilt of -0.15, which brings the cabinet to
    // -0.40 and its edge to -0.50.
    float offset = edgeAngle;
    if (upper && stacked)
        offset = array.itemTilt(top, true) + edgeAngle - tilt;
    else if (!upper && !stacked)
        offset = array.itemTilt(bottom, true) + edgeAngle - tilt;
    const Line3D& reference = d->lines[size_t(upper ? UpperLine : LowerLine)];

    float wanted = 0.0f;
    if (side) {
        wanted = std::atan2(point.y - hang.y, point.x - hang.x) + offset;
    } else {
        const float dz = point.z - reference.start.z;
        // The distance gets a sign: negative once the point lies behind the line through the hang
        // point square to the aim. With dz = -1, one unit in front gives -0.785 and one behind
        // -2.356, so the angle runs on past the vertical instead of folding back.
        float r = std::hypot(point.x - reference.start.x, point.y - reference.start.y);
        const Point3D across(-along.y, along.x, 0.0f);
        if (!Line3D(hang, hang + across).sameSide(point, hang + along))
            r = -r;
        wanted = std::atan2(dz, r) - offset;
    }
    if (!std::isfinite(wanted))
        return;

    // A hang mode with a tilt range takes the angle as it is, through the aim on a side hang and
    // the hang style otherwise. Failing that an active pullback takes it, and last the nearest of
    // the fixed rigging positions.
    if (array.hangModeHasTiltRange()) {
        if (side)
            array.setAimAngle(wanted);
        else if (HangStyle* style = first->hangStyle())
            style->wrapAngle(wanted);
    } else if (array.pullupActive()) {
        array.setPullupAngle(wanted);
    } else {
        chooseRiggingPosition(wanted);
    }
}

// Needs an array with a first item, which dragVertical() has already checked. For each position it
// predicts the tilt the array would settle at and keeps the closest to the wanted one.
void DesignViewLineArray::chooseRiggingPosition(float wanted)
{
    LineArray& array = *d->array;
    LineArrayItem* first = array.firstItem();
    HangStyle* style = first->hangStyle();
    if (!style)
        return;
    const Point3D cg = array.centreOfGravity(false);
    const Point3D origin = array.itemPosition(first, false);
    const float tilt = array.tiltAngle();
    QString chosen;
    float nearest = std::numeric_limits<float>::infinity();
    for (const HangPosition& position : style->positions()) {
        // Of several holes in one position the smallest turn counts, with its sign. The hole is
        // placed relative to the first cabinet and y is fixed at 0, so only the x-z plane matters.
        float turn = std::numeric_limits<float>::max();
        for (const HangMode::Hole& hole : position.holes)
            turn = std::min(turn, hangTurn(cg, {origin.x + hole.location.x, 0.0f, origin.z + hole.location.z}));
        // With a tilt of 0.02 and -0.10 wanted, a turn of -0.05 misses by 0.07 and one of -0.15 by
        // 0.03, so the second wins. On a tie the earlier position stays.
        const float distance = std::fabs(tilt + turn - wanted);
        if (distance < nearest) {
            nearest = distance;
            chosen = position.name;
        }
    }
    style->setPosition(chosen);
}

} // namespace zok
