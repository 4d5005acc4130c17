/*
 * Turns an array's wedge of coverage into its outline on the floor z = 0: a near and a far arc
 * joined by side segments. computeCoverageFootprint resets the result, then runs the steps on one
 * shared request and footprint: limit points, near and far lines, half angles, corners, near
 * refinement, far refinement. Later steps read what earlier ones wrote, so the order matters; the
 * far refinement, for instance, cuts side segments whose near corners the near refinement may just
 * have moved. Input or results that are not finite end as a footprint that is not drawable.
 */
#include "designview/services/CoverageFootprint.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zok {

namespace {

constexpr float footprintPi = 3.1415927f;
constexpr float footprintHalfPi = 1.5707964f;
constexpr float footprintTwoPi = 6.2831855f;
// How far the lines and rays of the construction reach, mm.
constexpr float reach = 1000000.0f;
constexpr float endEdgeReach = 10000000.0f;
// Length of vectors that serve for their direction alone, mm.
constexpr float edgeProbe = 1000.0f;
// Within this difference, mm, the apex counts as lying on the start of the line, where the turn is
// the angle c itself.
constexpr float apexTolerance = 0.0001f;
// A crossing this far beyond either end of a segment still counts.
constexpr float segmentSlack = 0.01f;

Point3D direction(float azimuth)
{
    return {std::cos(azimuth), std::sin(azimuth), 0.0f};
}

Point3D rotated(Point3D v, float ay, float az)
{
    v.rotate(0.0f, ay, az);
    return v;
}

Point3D flat(const Point3D& p)
{
    return {p.x, p.y, 0.0f};
}

// Follows a ray, not a segment: it misses when vector leads away from the floor, but the vector's
// length sets no limit. From 6000 mm up at -0.5 rad a probe of 1000 mm still finds the floor point
// 10983 mm out.
bool floorHit(const Point3D& from, const Point3D& vector, Point3D& hit)
{
    return Line3D(from, from + vector).intersectFloor(hit);
}

float distance(const Point3D& a, const Point3D& b)
{
    return (a - b).length();
}

bool isFinite(const Point3D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool isFinite(const CoverageEdgeLine& edge)
{
    return isFinite(edge.line.start) && isFinite(edge.line.end) && std::isfinite(edge.positiveAngle)
           && std::isfinite(edge.negativeAngle);
}

// Covers the inputs; the three floor points are results and have been cleared by the time this is
// asked.
bool isFinite(const CoverageRequest& r)
{
    const bool bounds = !r.array
                        || (std::isfinite(r.array->positive) && std::isfinite(r.array->negative)
                            && std::isfinite(r.array->behind) && std::isfinite(r.array->ahead));
    return bounds && isFinite(r.position) && isFinite(r.startPoint) && isFinite(r.endPoint)
           && std::isfinite(r.tilt) && std::isfinite(r.azimuth) && std::isfinite(r.horizontalWidth)
           && std::isfinite(r.startAngle) && std::isfinite(r.endAngle);
}

bool isFinite(const CoverageFootprint& f)
{
    return isFinite(f.positiveEdgePoint) && isFinite(f.negativeEdgePoint) && isFinite(f.nearLine)
           && isFinite(f.farLine) && std::all_of(f.corners.begin(), f.corners.end(), [](const Point3D& c) {
                  return isFinite(c);
              });
}

// Must follow every change of corners or line that is to be drawn, since the arc is described by
// these turns as well as by its corners. The negative side carries the minus sign, as in
// halfAngles.
void recomputeAngles(CoverageEdgeLine& edge, const Point3D& positiveCorner, const Point3D& negativeCorner)
{
    edge.positiveAngle = edge.line.angleTo(positiveCorner);
    edge.negativeAngle = -edge.line.angleTo(negativeCorner);
}

} // namespace

void coverageLimitPoints(const CoverageRequest& r, CoverageFootprint& f)
{
    float positive = r.horizontalWidth * 0.5f;
    float negative = -positive;
    if (r.array) {
        positive = r.array->positive;
        negative = r.array->negative;
    }
    const Point3D middle = (r.startPoint + r.endPoint) * 0.5f;
    const auto limitPoint = [&](float limit, int flag, Point3D& point) {
        // The limit is turned within the array's own plane first and only then tilted and aimed.
        // The other order would turn it about the vertical axis and give another floor point for a
        // tilted array.
        const Point3D v = rotated(rotated({reach, 0.0f, 0.0f}, 0.0f, limit), r.tilt, r.azimuth);
        if (floorHit(middle, v, point)) {
            f.edgeFlags |= flag;
        } else {
            // Here the point is a bare direction of length reach, not offset by the middle of the
            // front. The cleared flag tells corners() to put the far corner in its place.
            point = v;
            f.edgeFlags &= ~flag;
        }
    };
    limitPoint(positive, CoverageFootprint::PositiveEdgeOnFloor, f.positiveEdgePoint);
    limitPoint(negative, CoverageFootprint::NegativeEdgeOnFloor, f.negativeEdgePoint);
}

namespace {

// Distances in plan from the array, mm: how far the lines may run behind it and ahead of it.
struct Distances
{
    float nearBound;
    float farBound;
};

// The near and far lines before their refinements, and the floor points of the start
// and end edges.
Distances nearAndFarLines(CoverageRequest& r, CoverageFootprint& f)
{
    const float tau = r.tilt;
    const float phi = r.azimuth;
    const Point3D pxy = flat(r.position);
    const Point3D dir = direction(phi);
    float dNear = f.nearLimit;
    float dFar = f.farLimit;
    if (r.array) {
        dNear = r.array->behind;
        dFar = r.array->ahead;
    }
    Point3D hit;
    // The end edge can land beyond the venue or the default limit; the far bound then grows to
    // that hit, so the far line still reaches it.
    if (floorHit(r.endPoint, rotated({endEdgeReach, 0.0f, 0.0f}, tau + r.endAngle, phi), hit))
        dFar = std::max(dFar, distance(pxy, hit));
    Point3D g = pxy + dir * dFar;

    Point3D foot;
    // The array's down axis swings opposite to the aim: tilted down it lands behind the array,
    // tilted up ahead of it. At 6000 mm and a tilt of -0.1 the foot lies 602 mm behind.
    const bool footHit = floorHit(r.position, rotated({0.0f, 0.0f, -edgeProbe}, tau, phi), foot);
    const float m = std::min(reach, dNear);
    const float m2 = std::min(dFar, reach);
    Line3D& nearLine = f.nearLine.line;
    Line3D& farLine = f.farLine.line;
    if (footHit) {
        const float d = distance(pxy, foot);
        if (tau < 0.0f && d > reach) {
            const Point3D back = pxy - dir * m;
            nearLine = {back + dir * reach, back};
            farLine = {g - dir * reach, g};
        } else if (tau < 0.0f) {
            // A foot further behind than the near bound is pulled in to it. The near line starts
            // far ahead and ends at this point, so it runs against the aim until nearRefinement
            // turns it.
            const Point3D n = d > m ? flat(pxy - dir * m) : foot;
            nearLine = {n + dir * reach, n};
            farLine = {foot, g};
        } else {
            const Point3D n = d > m2 ? flat(pxy + dir * m2) : foot;
            Point3D startHit;
            const bool startOnFloor =
                floorHit(r.startPoint, rotated({edgeProbe, 0.0f, 0.0f}, tau + r.startAngle, phi), startHit);
            nearLine = {n, startOnFloor ? startHit : n};
            farLine = {n, g};
        }
    } else if (tau < 0.0f) {
        const Point3D back = pxy - dir * dNear;
        nearLine = {back + dir * reach, back};
        farLine = {g - dir * reach, g};
    } else {
        // Tilted up with no foot there is nothing to span, so both lines shrink to one point
        // ahead, no further than reach.
        const Point3D k = pxy + dir * m2;
        nearLine = {k, k};
        farLine = {k, k};
        g = k;
    }
    r.nearFloorPoint = farLine.start;

    const float thetaS = tau + r.startAngle;
    if (floorHit(r.startPoint, rotated({edgeProbe, 0.0f, 0.0f}, thetaS, phi), hit)) {
        // Above -pi/2 the start edge points ahead and is held to the far bound; below it the edge
        // points behind and is held to the near bound. An edge that misses the floor takes the
        // bound on its own side.
        if (thetaS > -footprintHalfPi && distance(pxy, hit) > dFar)
            r.startFloorPoint = pxy + dir * dFar;
        else if (thetaS < -footprintHalfPi && distance(pxy, hit) > dNear)
            r.startFloorPoint = pxy - dir * dNear;
        else
            r.startFloorPoint = hit;
    } else {
        r.startFloorPoint = thetaS > -footprintHalfPi ? pxy + dir * dFar : pxy - dir * dNear;
    }
    const float thetaE = tau + r.endAngle;
    if (floorHit(r.endPoint, rotated({edgeProbe, 0.0f, 0.0f}, thetaE, phi), hit))
        r.endFloorPoint = thetaE > -footprintHalfPi && distance(pxy, hit) > dFar ? pxy + dir * dFar : hit;
    else if (thetaE > -footprintHalfPi)
        r.endFloorPoint = pxy + dir * dFar;
    return {dNear, dFar};
}

void halfAngles(const CoverageRequest& r, CoverageFootprint& f)
{
    // Tilt narrows the half width by a quarter of its size: a width of 1.2 at a tilt of -0.4 gives
    // 0.6 - 0.1 = 0.5.
    const float c = r.horizontalWidth * 0.5f - std::fabs(r.tilt) * 0.25f;
    f.nearLine.positiveAngle = f.farLine.positiveAngle = c;
    f.nearLine.negativeAngle = f.farLine.negativeAngle = -c;
    if (r.tilt >= 0.0f)
        return;
    const Point3D pxy = flat(r.position);
    float v = 0.0f;
    // The half angle is meant as seen from the array's plan position, while the corners turn about
    // the line's start, so it has to be converted. Without a solution the arc closes to a single
    // point on the aim.
    if (!apexHalfAngle(f.farLine.line, distance(pxy, f.farLine.line.end), c, &v))
        v = 0.0f;
    f.farLine.positiveAngle = v;
    f.farLine.negativeAngle = -v;
    v = 0.0f;
    if (!apexHalfAngle(f.nearLine.line, distance(pxy, f.nearLine.line.end), c, &v))
        v = 0.0f;
    // The near line points back towards the array, so its sides change places.
    f.nearLine.positiveAngle = -v;
    f.nearLine.negativeAngle = v;
}

void corners(const CoverageRequest& r, CoverageFootprint& f)
{
    auto& c = f.corners;
    c[0] = f.nearLine.line.rotatedEnd(f.nearLine.positiveAngle);
    c[1] = f.nearLine.line.rotatedEnd(f.nearLine.negativeAngle);
    c[2] = f.farLine.line.rotatedEnd(f.farLine.positiveAngle);
    c[3] = f.farLine.line.rotatedEnd(f.farLine.negativeAngle);
    if (r.tilt >= 0.0f) {
        // Without a downward tilt each side is one straight piece: the edge points coincide with
        // the far corners and the far side segments have no length.
        const Line3D fromNear(f.nearLine.line.start, f.farLine.line.end);
        c[2] = fromNear.rotatedEnd(f.farLine.positiveAngle);
        c[3] = fromNear.rotatedEnd(f.farLine.negativeAngle);
        f.edgeFlags = 0;
        f.positiveEdgePoint = c[2];
        f.negativeEdgePoint = c[3];
        return;
    }
    const Point3D& a = f.positiveEdgePoint;
    const Point3D& b = f.negativeEdgePoint;
    // The cross product tells on which side of the line from far to near corner the limit point
    // lies. Aimed along +x with the far corner at (10000, 5000) and the near at (0, 1000), a limit
    // at (5000, 4000) gives -10000000: it lies outside the line, which passes y = 3000 there, and
    // is dropped.
    if (!(f.edgeFlags & CoverageFootprint::PositiveEdgeOnFloor)
        || (a.y - c[2].y) * (c[0].x - c[2].x) - (c[0].y - c[2].y) * (a.x - c[2].x) < 0.0f) {
        f.positiveEdgePoint = c[2];
        f.edgeFlags &= ~CoverageFootprint::PositiveEdgeOnFloor;
    }
    if (!(f.edgeFlags & CoverageFootprint::NegativeEdgeOnFloor)
        || (b.y - c[3].y) * (c[1].x - c[3].x) - (b.x - c[3].x) * (c[1].y - c[3].y) >= 0.0f) {
        f.negativeEdgePoint = c[3];
        f.edgeFlags &= ~CoverageFootprint::NegativeEdgeOnFloor;
    }
}

// How steep the start edge leaves the array against the line between the two ends of
// its front.
float frontSlant(const CoverageRequest& r)
{
    // Runs from the start point to the floor below the end point. With both ends above one another
    // and off the floor, it is straight down and the slant is 0.
    const Point3D along(r.endPoint.x - r.startPoint.x, r.endPoint.y - r.startPoint.y, -r.startPoint.z);
    return Line3D(Point3D(), along).angleTo({0.0f, 0.0f, -edgeProbe});
}

void nearRefinement(const CoverageRequest& r, CoverageFootprint& f, float pS, float slant)
{
    Line3D& line = f.nearLine.line;
    const Point3D dir = direction(r.azimuth);
    const float p0 = r.startAngle + footprintHalfPi;
    if (p0 > 0.0f) {
        line.end = r.startFloorPoint;
        if (pS > 0.0f) {
            if (r.tilt < 0.0f) {
                const float dOut = distance(r.nearFloorPoint, r.startFloorPoint);
                // Blends the radius of the near arc: at pS equal to slant the power is 1 and the
                // whole line length counts, at twice the slant 1/64 of the excess over dOut is
                // left. The new start lies behind the end, so the line now points along the aim.
                const float k = pS > slant ? dOut + (line.length() - dOut) * std::pow(slant / pS, 6.0f) : reach;
                line.start = r.startFloorPoint - dir * k;
            }
            // The near arc takes the closer of the two floor points, whichever edge produced it.
            if (distance(r.endFloorPoint, line.start) < distance(line.end, line.start))
                line.end = r.endFloorPoint;
        }
    }
    auto& c = f.corners;
    Point3D x0, x1;
    // Corners move only when both sides cross; x0 and x1 hold the results until then, so one hit
    // alone cannot leave a lopsided arc. If the near segments miss, the far ones are tried, and
    // the near arc then lies beyond the limit points, which give way to the far corners.
    if (segmentCircleXY(c[0], f.positiveEdgePoint, line, &x0) && segmentCircleXY(c[1], f.negativeEdgePoint, line, &x1)) {
        c[0] = x0;
        c[1] = x1;
        if (f.edgeFlags == 0) {
            f.positiveEdgePoint = c[2];
            f.negativeEdgePoint = c[3];
        }
        recomputeAngles(f.nearLine, c[0], c[1]);
    } else if (f.edgeFlags != 0 && segmentCircleXY(f.positiveEdgePoint, c[2], line, &x0)
               && segmentCircleXY(f.negativeEdgePoint, c[3], line, &x1)) {
        c[0] = x0;
        c[1] = x1;
        f.positiveEdgePoint = c[2];
        f.negativeEdgePoint = c[3];
        f.edgeFlags = 0;
        recomputeAngles(f.nearLine, c[0], c[1]);
    }
}

void farRefinement(const CoverageRequest& r, CoverageFootprint& f, float pS, float slant)
{
    Line3D& line = f.farLine.line;
    const Point3D dir = direction(r.azimuth);
    if (r.tilt < 0.0f && r.endAngle + footprintHalfPi + r.tilt > 0.0f) {
        const Point3D x = line.start;
        const Point3D y = pS > slant ? x : line.end - dir * line.length();
        const float d1 = distance(x, line.end);
        const float d2 = distance(x, r.endFloorPoint);
        // The end edge lands no nearer than the line already reaches, so line, corners and edge
        // points stay as the earlier steps left them.
        if (d1 <= d2)
            return;
        const float d0 = distance(x, flat(r.endPoint));
        const float k = (d2 - d0) / (d1 - d0);
        const float share = 1.0f - k * k * k;
        if (share > 0.0f && share < 1.0f)
            line.start = x - dir * (distance(x, y) * share);
        line.end = r.endFloorPoint;
    } else {
        line.end = r.endFloorPoint;
    }
    auto& c = f.corners;
    Point3D x2, x3;
    if (segmentCircleXY(c[0], f.positiveEdgePoint, line, &x2) && segmentCircleXY(c[1], f.negativeEdgePoint, line, &x3)) {
        c[2] = f.positiveEdgePoint = x2;
        c[3] = f.negativeEdgePoint = x3;
        f.edgeFlags = 0;
        recomputeAngles(f.farLine, c[2], c[3]);
    } else if (f.edgeFlags != 0 && segmentCircleXY(f.positiveEdgePoint, c[2], line, &x2)
               && segmentCircleXY(f.negativeEdgePoint, c[3], line, &x3)) {
        c[2] = x2;
        c[3] = x3;
        recomputeAngles(f.farLine, c[2], c[3]);
    } else {
        // The side segments miss the far circle: the footprint closes between the arcs.
        const float length = line.length();
        // Puts the corners on the far arc level with the end of the near line. With a length of
        // 10000 and a gap of 2000 the cosine is 0.8 and the corners lie 8000 along and 6000 to
        // either side. A length and gap of 0 give NaN, which clamp passes on and the final check
        // of the footprint catches.
        const float cosine = (length - distance(f.nearLine.line.end, line.end)) / length;
        const float theta = std::acos(std::clamp(cosine, -1.0f, 1.0f));
        f.farLine.positiveAngle = theta;
        f.farLine.negativeAngle = -theta;
        c[2] = f.positiveEdgePoint = c[0] = line.rotatedEnd(theta);
        c[3] = f.negativeEdgePoint = c[1] = line.rotatedEnd(-theta);
        f.edgeFlags = 0;
        recomputeAngles(f.nearLine, c[0], c[1]);
    }
}

} // namespace

void computeCoverageFootprint(CoverageRequest& request, CoverageFootprint& footprint, float horizontalWidth,
                              float tilt)
{
    CoverageRequest& r = request;
    CoverageFootprint& f = footprint;
    r.horizontalWidth = horizontalWidth;
    r.tilt = tilt;
    // Cleared before the input check, so a rejected request holds no floor points from an earlier
    // run.
    r.nearFloorPoint = r.startFloorPoint = r.endFloorPoint = Point3D();
    f = CoverageFootprint();
    if (!isFinite(r))
        return;
    f.drawable = true;
    f.startPitch = r.startAngle + footprintHalfPi + r.tilt;

    coverageLimitPoints(r, f);
    nearAndFarLines(r, f);
    halfAngles(r, f);
    corners(r, f);
    // Angle of the start edge above straight down. At pi/2 it no longer falls towards the floor,
    // so nothing is drawn, yet the steps still run and fill in the geometry.
    const float pS = r.startAngle + footprintHalfPi + r.tilt;
    if (pS >= footprintHalfPi)
        f.drawable = false;
    const float slant = frontSlant(r);
    nearRefinement(r, f, pS, slant);
    farRefinement(r, f, pS, slant);

    f.reversed = f.nearLine.line.direction().dot(f.farLine.line.direction()) < 0.0f;
    if (!isFinite(f)) {
        f.drawable = false;
        return;
    }
    // Compared in whole millimetres: arcs whose distances truncate to the same number enclose
    // nothing worth drawing.
    if (f.drawable)
        f.drawable = std::trunc(distance(r.position, f.nearLine.line.end))
                     < std::trunc(distance(r.position, f.farLine.line.end));
}

bool apexHalfAngle(const Line3D& line, float a, float c, float* out)
{
    const float d = line.length();
    if (std::fabs(a - d) < apexTolerance) {
        *out = c;
        return true;
    }
    float s = 0.0f;
    float angle = 0.0f;
    // Law of sines in the triangle of apex, line start and corner, whose angle at the apex is c
    // when the apex lies behind the start and pi - c when it lies ahead. With d = 1000 and c =
    // 0.4, an a of 1500 gives s = 0.195 and a turn of 0.596; an a of 600 gives 0.156 and 0.244.
    if (a < d) {
        const float f = footprintPi - c;
        s = std::sin(f) * (d - a) / d;
        angle = footprintPi - std::asin(s) - f;
    } else {
        s = std::sin(c) * (a - d) / d;
        angle = std::asin(s) + c;
    }
    // Written so that NaN fails as well, for example from a line without length.
    if (!(s >= -1.0f && s <= 1.0f))
        return false;
    *out = angle;
    return true;
}

bool segmentCircleXY(const Point3D& p, const Point3D& q, const Line3D& circle, Point3D* out)
{
    const float cx = circle.start.x;
    const float cy = circle.start.y;
    const float radius = circle.length();
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float k2 = dx * dx + dy * dy;
    const float k1 = 2.0f * (dx * (p.x - cx) + dy * (p.y - cy));
    const float k0 = (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) - radius * radius;
    const float discriminant = k1 * k1 - 4.0f * k2 * k0;
    // A tangent does not count as a crossing. Coinciding points p and q make k2 and k1 zero and
    // stop here too, before the division by k2.
    if (!(discriminant > 0.0f))
        return false;
    const float root = std::sqrt(discriminant);
    const auto within = [](float t) { return t >= -segmentSlack && t <= 1.0f + segmentSlack; };
    // The larger root, where the segment leaves the circle, has priority; the entry point is used
    // when that one falls outside the segment.
    float t = (-k1 + root) / (2.0f * k2);
    if (!within(t)) {
        t = (-k1 - root) / (2.0f * k2);
        if (!within(t))
            return false;
    }
    *out = p + (q - p) * t;
    return true;
}

void verticalCoverageAngles(const Point3D& position, const Point3D& startPoint, float tilt, float azimuth,
                            float startDistance, float endDistance, const Point3D& endPoint, float* startAngle,
                            float* endAngle)
{
    const Point3D down = rotated({0.0f, 0.0f, -reach}, tilt, azimuth);
    Point3D foot;
    if (!floorHit(position, down, foot))
        foot = down;
    const Point3D dir = direction(azimuth);
    const Point3D d1 = flat(foot) + dir * startDistance - startPoint;
    const Point3D d2 = flat(position) + dir * endDistance - endPoint;
    const auto angle = [&](const Point3D& d) {
        // Component of d along the aim, negative for a point behind, which lets atan2 give angles
        // beyond straight down.
        const float along = azimuth == 0.0f ? d.x : std::cos(-azimuth) * d.x - std::sin(-azimuth) * d.y;
        return std::atan2(d.z, along) - tilt;
    };
    *startAngle = angle(d1);
    *endAngle = angle(d2);
}

bool foldOverturnedAim(Point3D& position, float& azimuth, float& tilt, Point3D& startPoint, Point3D& endPoint)
{
    // One fold is enough for tilts up to 3 pi/2 either way: -100 degrees becomes -80, and 100
    // becomes 80. A NaN tilt fails both comparisons and changes nothing.
    if (tilt < -footprintHalfPi)
        tilt = -(tilt + footprintPi);
    else if (tilt > footprintHalfPi)
        tilt = footprintPi - tilt;
    else
        return false;
    azimuth += footprintPi;
    if (std::isfinite(azimuth)) {
        azimuth = std::fmod(azimuth, footprintTwoPi);
        if (azimuth > footprintPi)
            azimuth -= footprintTwoPi;
        else if (azimuth < -footprintPi)
            azimuth += footprintTwoPi;
    }
    const Point3D oldStart = startPoint;
    const Point3D oldEnd = endPoint;
    std::swap(startPoint, endPoint);
    // Keeps the position's plan offset from the start point, which is now the old end, and mirrors
    // its height offset. With position z 5000, start z 4000 and end z 5200 the new height is 4200:
    // 1000 below the new start instead of above the old one.
    position.x += oldEnd.x - oldStart.x;
    position.y += oldEnd.y - oldStart.y;
    position.z = oldEnd.z + oldStart.z - position.z;
    return true;
}

} // namespace zok
