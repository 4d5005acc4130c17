/*
 * Keeps a desk square standing on a surface and works out the faces that draw it. setPosition
 * stores a point with its depth and cross fractions; update later rebuilds the point from those
 * fractions, so the desk moves along when the surface's corners do. Both raise changed_, and
 * refresh answers that flag with the offset, the faces and the fit. The offset stays apart from
 * the stored point, which remains where it was put while the drawn desk is moved inside.
 */
#include "model/FohPlacement.h"

#include "model/Surface.h"

#include <cmath>

namespace zok {

namespace {

bool sameMillimetre(const Point3D& a, const Point3D& b)
{
    return std::round(a.x) == std::round(b.x) && std::round(a.y) == std::round(b.y)
           && std::round(a.z) == std::round(b.z);
}

Point3D rounded(const Point3D& p)
{
    return {std::round(p.x), std::round(p.y), std::round(p.z)};
}

// The point at a depth fraction on the polygon's edge 0-3, and on its edge 1-2.
Point3D nearSide(const Plane3D& polygon, float t)
{
    // t is not limited to 0..1: checkFits passes a negative t when the square reaches over the
    // edge 0-1, and the point then lies on the extension of the edge.
    return polygon.corner(0) + (polygon.corner(3) - polygon.corner(0)) * t;
}

Point3D farSide(const Plane3D& polygon, float t)
{
    return polygon.corner(1) + (polygon.corner(2) - polygon.corner(1)) * t;
}

// A zero vector points nowhere, so it never points the same way as another.
bool sameDirection(const Point3D& p, const Point3D& q)
{
    // The cosine limit of 0.999 allows about 2.6 degrees between the two. The length test comes
    // first so that a zero vector is never divided by.
    const float lengths = p.length() * q.length();
    return lengths != 0.0f && p.dot(q) / lengths > FohPlacement::sameDirectionCosine;
}

} // namespace

void FohPlacement::setPosition(const Surface* surface, const Point3D& point)
{
    if (!isFinitePoint(point) || sameMillimetre(point, position_))
        return;
    position_ = point;
    if (surface) {
        const Plane3D polygon = surface->polygon();
        position_ = polygon.clampPoint(position_);
        // Taken from the clamped point, not the one passed in, so that update rebuilds the same
        // place. Without a surface the old fractions stay.
        fractions_ = polygon.fractionsOf(position_);
    } else {
        position_.z = 0.0f;
    }
    changed_ = true;
}

void FohPlacement::update(const Surface* surface)
{
    if (!surface)
        return;
    const Plane3D polygon = surface->polygon();
    const Point3D a = nearSide(polygon, fractions_.x);
    const Point3D b = farSide(polygon, fractions_.x);
    // With corners (0,0,0), (0,4000,0), (2000,4000,0), (2000,0,0) and fractions (0.5, 0.25) a is
    // (1000,0,0), b is (1000,4000,0) and p is (1000,1000,0). Moving corners 2 and 3 to x = 4000
    // takes p to (2000,1000,0).
    const Point3D p = a + (b - a) * fractions_.y;
    const Point3D n = polygon.normal();
    if (p != position_ || n != normal_) {
        position_ = p;
        normal_ = n;
        changed_ = true;
    }
    if (!fits_)
        checkFits(surface);
}

void FohPlacement::checkFits(const Surface* surface)
{
    fits_ = false;
    if (!surface)
        return;
    const Plane3D polygon = surface->polygon();
    const Plane3D r = polygon.toRectangle();
    const float depth = (r.corner(3) - r.corner(0)).length();
    // Written as a negation so that a depth that is no number is refused too.
    if (!(depth >= deskSide))
        return;
    const float d = std::fabs(fractions_.x) * depth;
    const float nearEdge = (d - deskHalfSide) / depth;
    const float farEdge = (d + deskHalfSide) / depth;
    auto widthAt = [&polygon](float t) { return (nearSide(polygon, t) - farSide(polygon, t)).length(); };
    // At depth 6000 and fraction 0.5 the edges lie at 0.375 and 0.625. A surface narrowing from
    // 2000 to 1000 is 1625 and 1375 wide there, so the desk does not fit.
    fits_ = widthAt(nearEdge) >= deskSide && widthAt(farEdge) >= deskSide;
}

Plane3D FohPlacement::footprint(const Surface* surface, const Point3D& point)
{
    Point3D across(0.0f, 1.0f, 0.0f);
    Point3D along(1.0f, 0.0f, 0.0f);
    if (surface) {
        const Plane3D r = surface->polygon().toRectangle();
        across = r.corner(1) - r.corner(0);
        along = r.corner(3) - r.corner(0);
    }
    const Point3D hA = across * (deskHalfSide / across.length());
    const Point3D hB = along * (deskHalfSide / along.length());
    return {point - hB - hA, point - hB + hA, point + hB + hA, point + hB - hA};
}

void FohPlacement::buildDesk(const Surface& surface)
{
    const Plane3D f = footprint(&surface, position_);
    // The direction of the normal depends on the order of the corners; the desk has to rise in
    // either case.
    Point3D up = surface.polygon().unitNormal();
    if (up.z < 0.0f)
        up = -up;
    // offset_ is read here, so refresh must store the correction before it calls this.
    const Point3D b0 = f.corner(0) + offset_, b1 = f.corner(1) + offset_;
    const Point3D b2 = f.corner(2) + offset_, b3 = f.corner(3) + offset_;
    const Point3D t0 = b0 + up * deskHighTop, t1 = b1 + up * deskHighTop;
    const Point3D t2 = b2 + up * deskLowTop, t3 = b3 + up * deskLowTop;
    desk_ = {{b0, b1, t1, t0}, {b2, b3, t3, t2}, {b0, b3, t3, t0}, {b1, b2, t2, t1}, {t3, t2, t1, t0}};
}

Point3D FohPlacement::insideCorrection(const Surface* surface) const
{
    if (!surface)
        return Point3D();
    const Plane3D polygon = surface->polygon();
    const Plane3D r = polygon.toRectangle();

    // First along the depth: a square reaching over the near or far edge is pushed
    // back as a whole.
    const Point3D g = r.corner(3) - r.corner(0);
    const float depth = g.length();
    const float d = fractions_.x * depth;
    float farEdge = (d + deskHalfSide) / depth;
    float nearEdge = (d - deskHalfSide) / depth;
    Point3D shift;
    if (nearEdge < 0.0f) {
        shift = g * -nearEdge;
        // farEdge has to move before nearEdge is cleared. At depth 6000 and fraction 0.05 the
        // edges are -0.075 and 0.175; the shift is 450 and they become 0 and 0.25.
        farEdge -= nearEdge;
        nearEdge = 0.0f;
    } else if (farEdge > 1.0f) {
        shift = g * -(farEdge - 1.0f);
        nearEdge -= farEdge - 1.0f;
        farEdge = 1.0f;
    }

    // Then across, on the polygon's own cross segments at the square's two edges.
    const Point3D sv = nearSide(polygon, nearEdge), tv = farSide(polygon, nearEdge);
    const Point3D wv = tv - sv;
    const Point3D su = nearSide(polygon, farEdge), tu = farSide(polygon, farEdge);
    const Point3D wu = rounded(tu - su);
    const Plane3D q = footprint(surface, position_).translated(shift);

    Point3D correction;
    // Corner 0 is inside when it lies from sv towards tv, and corner 1 is outside when it lies
    // beyond tv in that direction. With a segment from y = 0 to 4000, a desk at y = 500 has corner
    // 0 at -250 and is moved by +250.
    if (!sameDirection(wv, q.corner(0) - sv))
        correction = sv - q.corner(0);
    else if (sameDirection(wv, q.corner(1) - tv))
        correction = tv - q.corner(1);

    Point3D candidate;
    bool hasCandidate = true;
    if (!sameDirection(wu, q.corner(3) - su))
        candidate = su - q.corner(3);
    else if (sameDirection(wu, q.corner(2) - tu))
        candidate = tu - q.corner(2);
    else
        hasCandidate = false;
    // The two edges of the square may ask for different moves; the longer one is used for the
    // whole square.
    if (hasCandidate && correction.length() < candidate.length())
        correction = candidate;
    return correction + shift;
}

void FohPlacement::refresh(const Surface& surface)
{
    if (!changed_)
        return;
    offset_ = insideCorrection(&surface);
    buildDesk(surface);
    checkFits(&surface);
    changed_ = false;
}

} // namespace zok
