/*
 * Keeps the geometry and display state of one drawing. The reference point and the ruler ends are
 * stored as fractions of the quad's sides, so they follow whenever the corners move or scale, and
 * venue coordinates are worked out from them on demand. init places the first quad directly; later
 * moves in this code pass through setCorners, which checks the quad and empties the cached view
 * extents. Setters that return bool leave the change notice to their caller, except
 * setRulerLength, which sends its own.
 */
#include "model/Drawing.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace zok {

const QString defaultDrawingName = QStringLiteral("drawing");

namespace {

const QString emptyDrawingName = QStringLiteral("new drawing");
// A drawing made from an image is this long along its horizontal side.
constexpr float placedLength = 10000.0f;

} // namespace

float unitFraction(float value)
{
    // Infinity becomes 0 as well, not 1. A NaN must not get through: it is unequal to itself, so
    // the setters that compare old and new values would report a change on each call.
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

bool ProjectionKeyOrder::operator()(const ProjectionKey& a, const ProjectionKey& b) const
{
    // Keys that agree in these four values share one cache entry.
    return std::tie(a.type, a.centreX, a.centreY, a.angle) < std::tie(b.type, b.centreX, b.centreY, b.angle);
}

Drawing::Drawing()
    : name_(defaultDrawingName)
{
}

Drawing::Drawing(const QString& fileName, int width, int height)
    : name_(defaultDrawingName)
    , positionVisible_(true)
{
    init(fileName, width, height);
}

// The list is written by hand, so a field added to the class has to be added here too; left out,
// it would silently take its default value in each copy.
Drawing::Drawing(const Drawing& other)
    : ModelNode(other)
    , corners_(other.corners_)
    , hidden_(other.hidden_)
    , name_(other.name_)
    , fileName_(other.fileName_)
    , imageMissing_(other.imageMissing_)
    , width_(other.width_)
    , height_(other.height_)
    , image_(other.image_)
    , positionVisible_(other.positionVisible_)
    , position_(other.position_)
    , rulerVisible_(other.rulerVisible_)
    , rulerStart_(other.rulerStart_)
    , rulerEnd_(other.rulerEnd_)
    , opacity_(other.opacity_)
    , plane_(other.plane_)
    , rotation_(other.rotation_)
    , flip_(other.flip_)
{
    notifyChanged(false, true);
}

Drawing::~Drawing()
{
    beginDestruction();
    notifyRemoved();
}

Drawing* Drawing::clone() const
{
    return new Drawing(*this);
}

// Leaves the reference point, its visibility, the ruler ends and the hidden flag as they are, and
// sends no notice.
void Drawing::init(const QString& fileName, int width, int height)
{
    name_ = defaultDrawingName;
    fileName_ = fileName;
    width_ = width;
    height_ = height;
    rulerVisible_ = true;
    opacity_ = 1.0f;
    plane_ = drawingPlaneXY;
    rotation_ = 0;
    flip_ = FlipNone;
    // In floats: a size of 0 gives a quad that is no quad rather than a division trap.
    const float halfWidth = placedLength / (float(width) / float(height)) * 0.5f;
    // An image of 1600 by 800 has the ratio 2, so halfWidth is 10000 / 2 * 0.5 = 2500 and the quad
    // spans x 0 to 10000 and y -2500 to 2500. The corners are assigned without the checks of
    // setCorners, hence the separate clearing of the cache below.
    corners_ = Plane3D({0.0f, -halfWidth, 0.0f}, {0.0f, halfWidth, 0.0f}, {placedLength, halfWidth, 0.0f},
                       {placedLength, -halfWidth, 0.0f});
    clearViewCache();
    imageMissing_ = !loadImage(fileName);
}

void Drawing::setName(const QString& name)
{
    if (name == name_)
        return;
    name_ = name.isEmpty() ? emptyDrawingName : name;
    // The two flags are the reverse of those that the geometry and visibility setters pass.
    notifyChanged(true, false);
}

bool Drawing::setCorners(const Plane3D& quad)
{
    // The tests apply to the shifted quad, because moving it cannot make an oversized quad fit.
    // False means either refused or unchanged, and callers cannot tell which from the result.
    const Plane3D moved = shiftedInsideBox(quad);
    if (!fitsTheBox(moved) || !moved.isValidQuad() || moved == corners_)
        return false;
    corners_ = moved;
    clearViewCache();
    return true;
}

bool Drawing::movePositionTo(const Point3D& point)
{
    // Adding the same offset to the whole quad moves the reference point with it, as its fractions
    // do not change. With the reference point at (1000, 0, 0) and a target of (1500, 200, 0), the
    // drawing moves by (500, 200, 0). The venue's box may stop it short of the target.
    const Point3D d = point - positionPoint();
    if (d == Point3D())
        return false;
    return setCorners(corners_.translated(d));
}

void Drawing::setPosition(const Point3D& point)
{
    if (!isFinitePoint(point))
        return;
    if (movePositionTo(clampedPoint(point)))
        notifyChanged(false, true);
}

RelativePoint Drawing::fractionsOnDrawing(const Point3D& point) const
{
    // The point is dropped onto the drawing's plane along the normal, then expressed in fractions;
    // y of the result is u and x is v. On a fresh drawing of 10000 by 5000, (2500, 0, 300) lands
    // on (2500, 0, 0) and gives u 0.5 and v 0.25. A point beside the drawing ends up on its edge.
    const Point3D n = corners_.normal();
    const Point3D onPlane = point.rayPlaneIntersection(n, corners_.corner(0), n);
    const Point3D f = corners_.fractionsOf(onPlane);
    return {unitFraction(f.y), unitFraction(f.x)};
}

void Drawing::setPositionFromPoint(const Point3D& point)
{
    if (!isFinitePoint(point))
        return;
    const RelativePoint found = fractionsOnDrawing(point);
    if (found == position_)
        return;
    position_ = found;
    notifyChanged(false, true);
}

void Drawing::setRulerPointFromPoint(const Point3D& point, RulerEnd end)
{
    if (!isFinitePoint(point))
        return;
    RelativePoint& stored = end == RulerEnd::Start ? rulerStart_ : rulerEnd_;
    const RelativePoint found = fractionsOnDrawing(point);
    if (found == stored)
        return;
    stored = found;
    notifyChanged(false, true);
}

bool Drawing::setPositionFraction(const RelativePoint& point)
{
    // Limited before the comparison, so 1.5 against a stored 1 counts as no change.
    const RelativePoint limited{unitFraction(point.u), unitFraction(point.v)};
    if (limited == position_)
        return false;
    position_ = limited;
    return true;
}

void Drawing::setRulerFractions(const RelativePoint& start, const RelativePoint& end)
{
    rulerStart_ = {unitFraction(start.u), unitFraction(start.v)};
    rulerEnd_ = {unitFraction(end.u), unitFraction(end.v)};
}

bool Drawing::setOpacity(float opacity)
{
    const float limited = unitFraction(opacity);
    if (limited == opacity_)
        return false;
    opacity_ = limited;
    return true;
}

bool Drawing::setPositionVisible(bool visible)
{
    if (visible == positionVisible_)
        return false;
    positionVisible_ = visible;
    return true;
}

void Drawing::showPosition(bool visible)
{
    if (setPositionVisible(visible))
        notifyChanged(false, true);
}

void Drawing::setRulerVisible(bool visible)
{
    if (visible == rulerVisible_)
        return;
    rulerVisible_ = visible;
    notifyChanged(false, true);
}

float Drawing::rulerLength() const
{
    // Measured between the ends in the venue rather than stored, so it grows with the quad.
    return (pointAt(rulerStart_) - pointAt(rulerEnd_)).length();
}

bool Drawing::setRulerLength(float length)
{
    if (length == 0.0f || !std::isfinite(length))
        return false;
    length = std::fabs(length);
    const Point3D start = pointAt(rulerStart_);
    const Point3D end = pointAt(rulerEnd_);
    // Ends that coincide have no length to scale from, and the division below would be by zero.
    if (start == end)
        return false;
    // A ruler measuring 2000 that should be 5000 gives the factor 2.5, so a drawing of 10000 by
    // 5000 becomes 25000 by 12500.
    const float factor = length / (start - end).length();
    // Has to be read before setCorners, since positionPoint follows the corners. The scaled quad
    // is built with corner 0 at the origin and moved back to this anchor afterwards.
    const Point3D anchor = positionPoint();
    const Point3D side1 = (corners_.corner(1) - corners_.corner(0)) * factor;
    const Point3D side3 = (corners_.corner(3) - corners_.corner(0)) * factor;
    const Plane3D scaled(Point3D(), side1, side1 + side3, side3);
    if (scaled == corners_ || !setCorners(scaled))
        return false;
    // The result is ignored: false may just mean that the anchor is already in place, and the new
    // size needs its notice either way.
    movePositionTo(anchor);
    notifyChanged(false, true);
    return true;
}

void Drawing::clearViewCache()
{
    // The keys stay; an empty rectangle marks an extent that has to be worked out again.
    for (auto& entry : viewCache_)
        entry.second = QRectF();
}

QRectF Drawing::viewBounds(const ProjectionKey& key) const
{
    // A key seen for the first time gets an empty rectangle here and is filled at once. This const
    // method writes to the cache, so calls from several threads at a time would need a lock.
    QRectF& cached = viewCache_[key];
    if (cached.width() == 0.0 && cached.height() == 0.0)
        cached = projectedExtent(corners_, key);
    return cached;
}

} // namespace zok
