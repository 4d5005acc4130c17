/*
 * Turns, mirrors and re-planes a drawing around its reference point. applyTransform translates a
 * command into setRotation or setFlip; setPlane calls both to clear the orientation before it lays
 * out a new quad. The three setters return false when the requested state is already set, and they
 * take positionPoint() before touching the relative points or the corners, so that the drawing can
 * be placed by that point afterwards. Rotation and flip are both held as values from 0 to 3.
 */
#include "core/Units.h"
#include "model/Drawing.h"

#include <QCoreApplication>

namespace zok {

namespace {

constexpr int quarterTurnsPerTurn = 4;

// A C++ remainder keeps the sign of the dividend, so % alone would leave -1 as -1. Adding 4 and
// reducing again gives 0 to 3: -1 becomes 3 and 5 becomes 1.
int wrappedQuarterTurns(int value)
{
    return ((value % quarterTurnsPerTurn) + quarterTurnsPerTurn) % quarterTurnsPerTurn;
}

// A relative point seen after the image turned by quarter turns counter-clockwise.
RelativePoint turnedPoint(const RelativePoint& p, int quarterTurns)
{
    // Cases 1 and 3 undo each other, and case 1 applied twice equals case 2: (0.25, 0.1) goes to
    // (0.1, 0.75) and then to (0.75, 0.9).
    switch (quarterTurns) {
    case 1:
        return {p.v, 1.0f - p.u};
    case 2:
        return {1.0f - p.u, 1.0f - p.v};
    case 3:
        return {1.0f - p.v, p.u};
    default:
        return p;
    }
}

// A quad of the given side lengths centred on the origin in one of the view planes;
// any other plane gives a quad with every corner at the origin.
Plane3D centredQuad(const ViewProjection& plane, float half1, float half3)
{
    // Corner 0 to corner 1 spans twice half1 and corner 0 to corner 3 twice half3, matching the
    // sides setPlane measures them from.
    if (plane == drawingPlaneXY)
        return {{-half3, -half1, 0.0f}, {-half3, half1, 0.0f}, {half3, half1, 0.0f}, {half3, -half1, 0.0f}};
    if (plane == drawingPlaneXZ)
        return {{-half3, 0.0f, -half1}, {-half3, 0.0f, half1}, {half3, 0.0f, half1}, {half3, 0.0f, -half1}};
    if (plane == drawingPlaneYZ)
        return {{0.0f, -half3, -half1}, {0.0f, -half3, half1}, {0.0f, half3, half1}, {0.0f, half3, -half1}};
    return {};
}

// The reference point carried into the new plane by a quarter turn of two of its
// coordinates, (a, b) becoming (b, -a).
Point3D carriedInto(const ViewProjection& to, const ViewProjection& from, Point3D p)
{
    auto turn = [](float& a, float& b) {
        const float first = a;
        a = b;
        b = -first;
    };
    // The inner else stands for the one remaining plane, so the two planes must differ; setPlane
    // returns early when they are equal. Each pair of turns is reversible: (x, y, 0) goes from XY
    // to XZ as (x, 0, -y) and comes back as (x, y, 0).
    if (to == drawingPlaneXY) {
        if (from == drawingPlaneYZ)
            turn(p.x, p.z);
        else
            turn(p.z, p.y);
    } else if (to == drawingPlaneXZ) {
        if (from == drawingPlaneXY)
            turn(p.y, p.z);
        else
            turn(p.y, p.x);
    } else if (to == drawingPlaneYZ) {
        if (from == drawingPlaneXY)
            turn(p.z, p.x);
        else
            turn(p.x, p.y);
    }
    return p;
}

} // namespace

void Drawing::turnRelativePoints(int quarterTurns)
{
    position_ = turnedPoint(position_, quarterTurns);
    rulerStart_ = turnedPoint(rulerStart_, quarterTurns);
    rulerEnd_ = turnedPoint(rulerEnd_, quarterTurns);
}

// The horizontal flip changes v and the vertical one u. Mirroring twice restores a point, so
// setFlip passes only the axes that differ.
void Drawing::mirrorRelativePoints(bool horizontal, bool vertical)
{
    for (RelativePoint* p : {&position_, &rulerStart_, &rulerEnd_}) {
        if (horizontal)
            p->v = 1.0f - p->v;
        if (vertical)
            p->u = 1.0f - p->u;
    }
}

bool Drawing::setRotation(int quarterTurns)
{
    const int target = wrappedQuarterTurns(quarterTurns);
    if (target == rotation_)
        return false;
    const Point3D anchor = positionPoint();
    // The points are turned by the difference, not by the target: going from 3 to 0 gives -3,
    // which wraps to one quarter turn.
    const int step = wrappedQuarterTurns(target - rotation_);
    rotation_ = target;
    turnRelativePoints(step);
    if (step % 2 == 1) {
        // The image's sides swap lengths; their directions stay.
        const Point3D c0 = corners_.corner(0);
        const Point3D side1 = corners_.corner(1) - c0;
        const Point3D side3 = corners_.corner(3) - c0;
        // With side 1 of length 2 and side 3 of length 4, side 1 becomes 4 long and side 3 becomes
        // 2, both still starting at corner 0.
        const Point3D along1 = side1.normalized() * side3.length();
        const Point3D along3 = side3.normalized() * side1.length();
        corners_ = Plane3D(c0, c0 + along1, c0 + along1 + along3, c0 + along3);
        clearViewCache();
        movePositionTo(anchor);
        notifyChanged(false, true);
        notifyChanged(false, true);
    } else {
        setPosition(anchor);
        notifyChanged(false, true);
    }
    return true;
}

bool Drawing::setFlip(int mode)
{
    const int target = wrappedQuarterTurns(mode);
    if (target == flip_)
        return false;
    const Point3D anchor = positionPoint();
    // The exclusive or leaves just the bits that change, so an axis that is already mirrored and
    // stays so is not mirrored again.
    const int changed = target ^ flip_;
    mirrorRelativePoints((changed & FlipHorizontal) != 0, (changed & FlipVertical) != 0);
    flip_ = target;
    setPosition(anchor);
    return true;
}

bool Drawing::setPlane(const ViewProjection& plane)
{
    if (plane == plane_)
        return false;
    const Point3D anchor = positionPoint();
    const float half1 = (corners_.corner(1) - corners_.corner(0)).length() * 0.5f;
    const float half3 = (corners_.corner(3) - corners_.corner(0)).length() * 0.5f;
    setRotation(0);
    setFlip(FlipNone);
    const Plane3D quad = centredQuad(plane, half1, half3);
    // Needs the old plane_, so it has to run before the assignment below.
    const Point3D carried = carriedInto(plane, plane_, anchor);
    plane_ = plane;
    if (!setCorners(quad))
        return false;
    setPosition(carried);
    return true;
}

void Drawing::applyTransform(int command)
{
    bool changed = false;
    switch (command) {
    // Quarter turns count counter-clockwise, so clockwise subtracts. Results outside 0 to 3 are
    // fine here because setRotation wraps them.
    case RotateClockwise:
        changed = setRotation(rotation_ - 1);
        break;
    case RotateCounterClockwise:
        changed = setRotation(rotation_ + 1);
        break;
    case Rotate180:
        changed = setRotation(rotation_ - 2);
        break;
    case FlipHorizontally:
        changed = setFlip(flip_ ^ FlipHorizontal);
        break;
    case FlipVertically:
        changed = setFlip(flip_ ^ FlipVertical);
        break;
    case RotationNone:
    case Rotation90:
    case Rotation180:
    case Rotation270:
        // Relies on the four rotation commands being consecutive, in the order of their quarter
        // turns.
        changed = setRotation(command - RotationNone);
        break;
    default:
        return;
    }
    if (changed)
        notifyChanged(false, true);
}

// The position of an entry in the list equals its number of quarter turns.
QStringList Drawing::rotationChoices()
{
    const QString suffix = angleUnitSuffix();
    return {QCoreApplication::translate("Drawing", "0") + suffix, QCoreApplication::translate("Drawing", "90") + suffix,
            QCoreApplication::translate("Drawing", "180") + suffix,
            QCoreApplication::translate("Drawing", "270") + suffix};
}

} // namespace zok
