/*
 * Models a four-cornered surface whose width, length, tilt and end points can be edited while its
 * shape stays a usable quad. Corners 0 and 1 form the front edge, 2 and 3 the rear, and the
 * measurements are derived from them rather than stored. Most edits build new corners, often from
 * a straightened rectangle, and hand them to setCorners, which shifts them into the allowed box,
 * refuses bad shapes and notifies. Tilting instead writes the corners directly. The projected
 * extents are cached per view type and have to be emptied when an edit changes the corners.
 */
#include "model/QuadSurface.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float halfPi = float(M_PI / 2.0);
constexpr float minimumEdge = 250.0f;
// Turns an upright surface a hair further, so that its facing stays defined.
constexpr float uprightNudge = 7e-4f;

float inclinationOf(const Plane3D& q)
{
    const Point3D m03 = midpoint(q.corner(0), q.corner(3));
    const Point3D m12 = midpoint(q.corner(1), q.corner(2));
    const Point3D start = midpoint(q.corner(0), q.corner(1));
    const Point3D end = midpoint(q.corner(2), q.corner(3));
    const Point3D axis = std::fabs(m03.z - m12.z) <= std::fabs(start.z - end.z) ? end - start : m12 - m03;
    const float length = axis.length();
    if (length == 0.0f)
        return 0.0f;
    // Rounding can push the ratio just past 1, where asin would give NaN.
    return std::asin(std::clamp(axis.z / length, -1.0f, 1.0f));
}

} // namespace

// Angles close to a multiple of a quarter turn become exactly that value, so that callers can
// compare with ==. 1.5703 lies 0.0005 from a quarter turn and becomes halfPi; 4.712, near three
// quarters, becomes -halfPi. Both half turns become positive pi.
float snapAngle(float a)
{
    const float magnitude = std::fabs(a);
    if (magnitude < 1e-4f)
        return 0.0f;
    if (std::fabs(magnitude - halfPi) <= 0.00087f)
        return a >= 0.0f ? halfPi : -halfPi;
    if (std::fabs(magnitude - float(M_PI)) <= 0.00087f)
        return float(M_PI);
    if (std::fabs(magnitude - 3.0f * halfPi) <= 0.00087f)
        return a >= 0.0f ? -halfPi : halfPi;
    return a;
}

namespace {

bool facesDown(const Plane3D& q)
{
    return q.normal().z < 0.0f;
}

// Corner 0 stays put in either case. The hinge is the front edge, moving corners 2 and 3, unless
// that edge slopes more than the front-to-rear line; then it is the side 0-3, and corners 1 and 2
// move.
void rotateQuadAboutHinge(Plane3D& q, float angle)
{
    const Point3D start = midpoint(q.corner(0), q.corner(1));
    const Point3D end = midpoint(q.corner(2), q.corner(3));
    const bool sideHinge = std::fabs(start.z - end.z) < std::fabs(q.corner(0).z - q.corner(1).z);
    const Line3D hinge(q.corner(0), sideHinge ? q.corner(3) : q.corner(1));
    // The sign depends on hinge and facing together: it flips for a side hinge facing up and for a
    // front hinge facing down. Both are read before any corner moves.
    if (sideHinge != facesDown(q))
        angle = -angle;
    const unsigned first = sideHinge ? 1 : 3;
    q.setCorner(first, q.corner(int(first)).rotatedAboutAxis(angle, hinge));
    q.setCorner(2, q.corner(2).rotatedAboutAxis(angle, hinge));
}

float nudgedDifference(float current, float target)
{
    // The difference is current minus target. From 0 to halfPi it is -1.5708 + 0.0007 = -1.5701.
    // The nudge is smaller than the 0.00087 band of snapAngle, so the surface still reads as a
    // quarter turn.
    float d = current - target;
    if (target == halfPi)
        d += uprightNudge;
    else if (target == -halfPi)
        d -= uprightNudge;
    return d;
}

bool withinTolerance(float a, float b)
{
    // The tolerance is relative to the smaller value: 10000 matches 10000.5 but not 10002. When
    // either value is 0, only an exact match passes.
    return std::fabs(a - b) <= 1e-4f * std::min(std::fabs(a), std::fabs(b));
}

bool isSteep(const Point3D& direction)
{
    const float length = direction.length();
    // Steep means within about 8 degrees of vertical. A direction without length counts as not
    // steep, which also avoids dividing by zero.
    return length > 0.0f && std::fabs(direction.z) / length > 0.99f;
}

float clampedEdge(float value)
{
    return std::clamp(value, minimumEdge, venueCoordinateLimit);
}

} // namespace

QuadSurface::QuadSurface(node::BaseNode* parent)
    : Surface(parent)
    , corners_({0, -4000, 0}, {0, 4000, 0}, {10000, 4000, 0}, {10000, -4000, 0})
{
}

// The bounds cache is not taken over, so a copy works out its own extents.
QuadSurface::QuadSurface(const QuadSurface& other)
    : Surface(other)
    , corners_(other.corners_)
    , earHeight_(other.earHeight_)
    , audience_(other.audience_)
    , audiencePriority_(other.audiencePriority_)
{
}

Surface* QuadSurface::clone() const
{
    return new QuadSurface(*this);
}

Plane3D QuadSurface::listeningPlane() const
{
    if (!audience_)
        return corners_;
    // The ear height is added straight up, even on a tilted surface, not along its normal.
    return corners_.translated({0.0f, 0.0f, float(earHeight_)});
}

void QuadSurface::emptyBoundsCache()
{
    // The entries stay, but an empty rectangle makes viewBounds treat them as not filled.
    for (auto& entry : boundsCache_)
        entry.second.rect = QRectF();
}

QRectF QuadSurface::viewBounds(const ProjectionKey& key) const
{
    const auto found = boundsCache_.find(key.type);
    if (found != boundsCache_.end()) {
        const BoundsEntry& entry = found->second;
        // One zero side still counts as filled, since a flat surface seen edge-on has no height.
        const bool filled = entry.rect.width() != 0.0 || entry.rect.height() != 0.0;
        // For types 0 to 2 the type alone identifies the view. Other types also depend on centre
        // and angle, and a changed key replaces the single entry for that type.
        const bool turned = key.type < 0 || key.type > 2;
        const bool sameKey = !turned
                             || (withinTolerance(entry.key.centreX, key.centreX)
                                 && withinTolerance(entry.key.centreY, key.centreY)
                                 && withinTolerance(entry.key.angle, key.angle));
        if (filled && sameKey)
            return entry.rect;
    }
    const QRectF rect = projectedExtent(corners_, key);
    boundsCache_[key.type] = BoundsEntry{rect, key};
    return rect;
}

bool QuadSurface::acceptsCorners(const Plane3D& corners)
{
    // The test applies to the shifted corners, so a quad lying outside the box passes if moving it
    // is enough to make it fit.
    const Plane3D moved = shiftedInsideBox(corners);
    return fitsTheBox(moved) && moved.isValidQuad();
}

void QuadSurface::setCorners(const Plane3D& corners)
{
    if (!acceptsCorners(corners))
        return;
    const Plane3D moved = shiftedInsideBox(corners);
    if (moved == corners_)
        return;
    corners_ = moved;
    // Emptied before the notification, so that a listener asking for the bounds gets the new
    // extent.
    emptyBoundsCache();
    notifyChanged(false, true);
}

Point3D QuadSurface::edgeMidpoint01() const
{
    return midpoint(corners_.corner(0), corners_.corner(1));
}

Point3D QuadSurface::edgeMidpoint23() const
{
    return midpoint(corners_.corner(2), corners_.corner(3));
}

float QuadSurface::frontWidth() const
{
    return (corners_.corner(1) - corners_.corner(0)).length();
}

float QuadSurface::rearWidth() const
{
    return (corners_.corner(2) - corners_.corner(3)).length();
}

float QuadSurface::length() const
{
    return (edgeMidpoint23() - edgeMidpoint01()).length();
}

void QuadSurface::setWidth(float width)
{
    const float w = clampedEdge(width);
    if (w == frontWidth())
        return;
    const Plane3D q = corners_.toRectangle();
    const Point3D u = (midpoint(q.corner(1), q.corner(2)) - midpoint(q.corner(0), q.corner(3))).normalized();
    const Point3D front = midpoint(q.corner(0), q.corner(1));
    const Point3D rear = midpoint(q.corner(2), q.corner(3));
    // The rear edge changes by as much as the front, which keeps the taper. With 8000 in front and
    // 6000 behind, a width of 5000 gives 3000 behind; a width of 1000 would give -1000 and is held
    // at 250.
    const float r = std::max(w + (rearWidth() - frontWidth()), minimumEdge);
    setCorners({front - u * (w / 2), front + u * (w / 2), rear + u * (r / 2), rear - u * (r / 2)});
}

void QuadSurface::setRearWidth(float width)
{
    const float r = clampedEdge(width);
    if (r == rearWidth())
        return;
    const Plane3D q = corners_.toRectangle();
    const Point3D u = (midpoint(q.corner(1), q.corner(2)) - midpoint(q.corner(0), q.corner(3))).normalized();
    const Point3D rear = midpoint(q.corner(2), q.corner(3));
    // Only the rear corners are placed anew, half the width to each side of the rear midpoint.
    setCorners({q.corner(0), q.corner(1), rear + u * (r / 2), rear - u * (r / 2)});
}

void QuadSurface::setLength(float length)
{
    const float l = clampedEdge(length);
    if (l == this->length())
        return;
    const Plane3D q = corners_.toRectangle();
    const Point3D a = (midpoint(q.corner(2), q.corner(3)) - midpoint(q.corner(0), q.corner(1))).normalized();
    const Point3D c2 = q.corner(1) + a * l;
    const Point3D c3 = q.corner(0) + a * l;
    const Point3D rear = midpoint(c2, c3);
    // This runs from corner 2 to corner 3, opposite to the direction used in setWidth, hence the
    // minus for corner 2. The old rear width is put back around the new midpoint, since the
    // rectangle has lost the taper.
    const Point3D v = (c3 - c2).normalized();
    const float b = rearWidth();
    setCorners({q.corner(0), q.corner(1), rear - v * (b / 2), rear + v * (b / 2)});
}

float QuadSurface::inclination() const
{
    return inclinationOf(corners_);
}

float QuadSurface::snappedAngle() const
{
    return snapAngle(inclination());
}

void QuadSurface::setInclination(float angle)
{
    if (angle == snappedAngle())
        return;
    Plane3D q = corners_.toRectangle();
    const bool facingDown = facesDown(corners_);
    // The angle is measured on the rectangle, as that is what gets turned. The facing was noted
    // beforehand from the real corners, so that restoreFacing can compare.
    rotateQuadAboutHinge(q, nudgedDifference(inclinationOf(q), angle));
    // Rotation leaves small height errors; a level surface gets the height of corner 0 at all
    // corners.
    if (angle == 0.0f)
        for (unsigned i = 1; i < 4; ++i)
            q.setCorner(i, {q.corner(int(i)).x, q.corner(int(i)).y, q.corner(0).z});
    if (!corners_.isRightAngled())
        q = Plane3D::taperedLike(corners_, q);
    restoreFacing(q, facingDown);
    corners_ = q;
    // The corners change without passing setCorners; the views' extents must follow.
    emptyBoundsCache();
    notifyChanged(false, true);
}

void QuadSurface::restoreFacing(Plane3D& corners, bool facedDown)
{
    if (facesDown(corners) == facedDown)
        return;
    const float a = inclinationOf(corners);
    const float shown = snapAngle(a);
    // Only an upright surface is corrected, where a tiny turn is enough to tip the normal to the
    // other side. Other tilts keep the facing they have.
    if (std::fabs(shown) == halfPi)
        rotateQuadAboutHinge(corners, nudgedDifference(a, shown));
}

float QuadSurface::rotationAngle() const
{
    Point3D d = edgeMidpoint23() - edgeMidpoint01();
    float turn = 0.0f;
    // A nearly vertical line has no usable heading in plan, so the side-to-side line is used and
    // the quarter turn between them subtracted. For a wall facing up whose side line runs along
    // +y, halfPi - halfPi gives 0. The subtraction can take the result beyond plus or minus pi.
    if (isSteep(d)) {
        d = midpoint(corners_.corner(1), corners_.corner(2)) - midpoint(corners_.corner(0), corners_.corner(3));
        turn = facesDown(corners_) ? -halfPi : halfPi;
    }
    return std::atan2(d.y, d.x) - turn;
}

void QuadSurface::moveStartTo(const Point3D& point)
{
    const Point3D start = edgeMidpoint01();
    if (point == start)
        return;
    // The whole surface moves, whereas setStartPoint holds the rear edge in place.
    setCorners(corners_.translated(point - start));
}

void QuadSurface::setStartPoint(const Point3D& point)
{
    moveEdge(point, true);
}

void QuadSurface::setEndPoint(const Point3D& point)
{
    moveEdge(point, false);
}

// The moved edge (front or rear) goes to the point, turned horizontally about the
// kept edge; a level surface whose moved end is raised or lowered tilts rather than
// keeping the heights of its corner offsets.
void QuadSurface::moveEdge(const Point3D& point, bool front)
{
    const Point3D moved = front ? edgeMidpoint01() : edgeMidpoint23();
    if (point == moved)
        return;
    Point3D kept = front ? edgeMidpoint23() : edgeMidpoint01();
    // With one end nearly above the other, the heading between them is undefined. Stepping the
    // pivot off along the normal gives it one; the offsets below are taken from the same pivot, so
    // without a turn the kept corners come back unchanged.
    if (isSteep(point - kept) || isSteep(moved - kept))
        kept = kept + corners_.normal();
    const unsigned movedCorners[2] = {front ? 0u : 2u, front ? 1u : 3u};
    const unsigned keptCorners[2] = {front ? 2u : 0u, front ? 3u : 1u};
    Point3D offsets[4];
    for (unsigned i : movedCorners)
        offsets[i] = corners_.corner(int(i)) - moved;
    for (unsigned i : keptCorners)
        offsets[i] = corners_.corner(int(i)) - kept;
    // For a pivot at the origin, moving an end from (10000, 0) to (10000, 10000) turns by pi/4. A
    // jump across pi adds a full turn, which changes nothing in the rotation.
    const float turn = std::atan2(point.y - kept.y, point.x - kept.x) - std::atan2(moved.y - kept.y, moved.x - kept.x);
    const bool flatten = std::fabs(point.z - moved.z) > 0.01f && std::fabs(kept.z - moved.z) < 0.01f;
    // The kept edge's offsets turn as well, so the surface swings as a whole instead of shearing.
    for (Point3D& offset : offsets) {
        if (turn != 0.0f)
            offset.rotate(0.0f, 0.0f, turn);
        if (flatten)
            offset.z = 0.0f;
    }
    Plane3D corners;
    for (unsigned i : movedCorners)
        corners.setCorner(i, point + offsets[i]);
    for (unsigned i : keptCorners)
        corners.setCorner(i, kept + offsets[i]);
    setCorners(corners);
}

std::unique_ptr<juce::XmlElement> QuadSurface::toXml() const
{
    auto element = elementWithNode("surface_quad");
    element->setAttribute("name", toJuceString(name()));
    element->setAttribute("foh", isFoh() ? "1" : "0");
    element->setAttribute("hidden", isHidden() ? "1" : "0");
    element->setAttribute("earHeight", numberText(earHeight_));
    element->setAttribute("audience", audience_ ? "1" : "0");
    element->setAttribute("audiencePriority", numberText(audiencePriority_));
    if (!comment().isEmpty())
        element->createNewChildElement("comment")->addTextElement(toJuceString(comment()));
    // Points carry no index; their order is the corner order, and fromXml relies on it.
    for (const Point3D& p : corners_.corners()) {
        auto* point = element->createNewChildElement("point");
        point->setAttribute("x", numberText(p.x));
        point->setAttribute("y", numberText(p.y));
        point->setAttribute("z", numberText(p.z));
    }
    return element;
}

bool QuadSurface::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    storeName(fromJuceString(element->getStringAttribute("name")));
    setFoh(readFlagAttribute(*element, "foh"));
    setHidden(readFlagAttribute(*element, "hidden"));
    earHeight_ = readStrictNumber(*element, "earHeight", 0.0);
    // A missing attribute means that the surface is an audience area, unlike the flags above.
    audience_ = !element->hasAttribute("audience") || readFlagAttribute(*element, "audience");
    audiencePriority_ = readStrictNumber(*element, "audiencePriority", 1.0);
    const auto* comment = element->getChildByName("comment");
    setComment(comment ? fromJuceString(comment->getAllSubText()) : QString());
    // Starting from the present corners means that a file with fewer than four points leaves the
    // others as they were; points after the fourth are ignored.
    Plane3D read = corners_;
    unsigned index = 0;
    for (const auto* point = element->getChildByName("point"); point && index < 4;
         point = point->getNextElementWithTagName("point"), ++index)
        read.setCorner(index, {readStrictFloatOrNaN(*point, "x", 0.0f), readStrictFloatOrNaN(*point, "y", 0.0f),
                               readStrictFloatOrNaN(*point, "z", 0.0f)});
    // Stored corners are held to the same box as edited ones; what cannot fit it is
    // refused like any other shape that is no quad.
    corners_ = shiftedInsideBox(read);
    notifyChanged(false, true);
    return acceptsCorners(corners_);
}

} // namespace zok
