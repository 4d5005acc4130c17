// The default coverage fitting of an array: the distances from the array at which
// its horizontal sector meets the audience surfaces, and for a line array the
// vertical angles down to them.

#include "model/AbstractLineArray.h"

#include "core/Line3D.h"
#include "core/Plane3D.h"
#include "model/FindSurfaces.h"
#include "model/LineArray.h"
#include "model/Surface.h"

#include <cmath>
#include <limits>
#include <utility>

namespace zok {

namespace {

constexpr float fittingTurn = 6.2831855f;
constexpr float eighthTurn = fittingTurn / 8.0f;
constexpr float sectorRayLength = 10000000.0f;
// A steerable array cannot cover nearer than this.
constexpr float steerableNearest = 1524.0f;
constexpr float verticalProbe = 1000.0f;

// The plan sector the array covers. Its bounds are absolute bearings, with the aim already added,
// so they may lie outside the -pi ... pi that atan2 gives.
struct Sector
{
    Point3D origin;
    float negative = 0.0f;
    float positive = 0.0f;
};

float planDistance(const Point3D& a, const Point3D& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool isWithinSector(const Sector& sector, const Point3D& point)
{
    // One whole turn brings the bearing round to a sector that reaches past pi: with bounds 5.7
    // and 6.7 a point at bearing 0.2 becomes 6.483 and is inside.
    float bearing = std::atan2(point.y - sector.origin.y, point.x - sector.origin.x);
    if (bearing > sector.positive)
        bearing -= fittingTurn;
    else if (bearing < sector.negative)
        bearing += fittingTurn;
    return bearing >= sector.negative && bearing <= sector.positive;
}

bool sectorRayHit(const Sector& sector, float bearing, const Point3D& a, const Point3D& b, Point3D& crossing)
{
    const Point3D start(sector.origin.x, sector.origin.y, 0.0f);
    const Point3D end(start.x + sectorRayLength * std::cos(bearing), start.y + sectorRayLength * std::sin(bearing),
                      0.0f);
    return Line3D(start, end).intersectSegment(Line3D(a, b), crossing);
}

// The foot of the perpendicular when it falls within the segment, judged along y for
// a steep segment and along x otherwise; else the nearer end, the second on a tie.
Point3D nearestPointOnSegment(const Point3D& a, const Point3D& b, const Point3D& p)
{
    const Point3D direction = b - a;
    const float lengthSquared = direction.x * direction.x + direction.y * direction.y;
    // Two equal corners would divide by zero here; they go straight to the comparison of the ends,
    // a tie that returns b.
    if (lengthSquared > 0.0f) {
        const float t = ((p.x - a.x) * direction.x + (p.y - a.y) * direction.y) / lengthSquared;
        const Point3D foot(a.x + t * direction.x, a.y + t * direction.y, 0.0f);
        float angle = std::atan2(direction.y, direction.x);
        if (angle < 0.0f)
            angle += fittingTurn;
        // The axis along which the segment extends further is tested: from (0, 5) to (10, 5) low
        // and high along y would both be 5, and rounding in the foot could refuse it.
        const bool steep = (angle > eighthTurn && angle < 3.0f * eighthTurn)
                           || (angle > 5.0f * eighthTurn && angle < 7.0f * eighthTurn);
        const float value = steep ? foot.y : foot.x;
        const float low = steep ? std::min(a.y, b.y) : std::min(a.x, b.x);
        const float high = steep ? std::max(a.y, b.y) : std::max(a.x, b.x);
        if (value >= low && value <= high)
            return foot;
    }
    return planDistance(p, a) < planDistance(p, b) ? a : b;
}

// The points of one edge of an audience outline the sector can reach.
void addEdgeCandidates(const Sector& sector, const Point3D& a, const Point3D& b, std::vector<Point3D>& out)
{
    const bool inA = isWithinSector(sector, a);
    const bool inB = isWithinSector(sector, b);
    Point3D x1, x2;
    const bool hit1 = sectorRayHit(sector, sector.positive, a, b, x1);
    const bool hit2 = sectorRayHit(sector, sector.negative, a, b, x2);
    const Point3D& p = sector.origin;
    // A sector wider than half a turn can hold both ends while the middle of the edge lies
    // outside, so the two outer pieces are taken, each with its own nearest point.
    if (inA && inB && hit1 && hit2) {
        if (planDistance(a, x1) > planDistance(b, x1))
            std::swap(x1, x2);
        out.insert(out.end(), {a, x1, nearestPointOnSegment(x1, a, p), b, x2, nearestPointOnSegment(x2, b, p)});
    } else if (inA && inB) {
        out.insert(out.end(), {a, b, nearestPointOnSegment(a, b, p)});
    } else if (inA || inB) {
        const Point3D& inside = inA ? a : b;
        if (hit1 || hit2) {
            const Point3D& x = hit1 ? x1 : x2;
            out.insert(out.end(), {inside, x, nearestPointOnSegment(x, inside, p)});
        } else {
            // The edge leaves the sector beyond the rays' reach.
            out.push_back(inside);
        }
    } else if (hit1 && hit2) {
        // Both ends lie outside, yet the sector looks through the middle of the edge: the piece
        // between the two rays counts.
        out.insert(out.end(), {x1, x2, nearestPointOnSegment(x1, x2, p)});
    }
}

} // namespace

// Refits the start and end distances from the extremes over the audience surfaces that are not
// excluded, then the vertical angles from those distances. Nothing changes while the tree is being
// destroyed or updated, or when it holds no surfaces.
void AbstractLineArray::update()
{
    const node::BaseNode* root = getRoot();
    if (root->isDestroying() || root->isUpdating())
        return;
    auto* line = dynamic_cast<LineArray*>(this);
    const bool fitAngles = coverageFollowsFloors() && line;
    // A line array with a vertical coverage angle gets its distances refitted even when it does
    // not follow the floors; fitAngles then leaves its angles alone.
    if (!coverageFollowsFloors() && !(line && line->verticalCoverageAngle()))
        return;
    std::vector<Surface*> surfaces;
    findSurfaces(root, surfaces);
    if (surfaces.empty())
        return;

    const float aim = aimAngle();
    const Point3D hp = hangPoint(true);
    const Sector sector{Point3D(hp.x, hp.y, 0.0f), aim + horizontalCoverageNegative(),
                        aim + horizontalCoveragePositive()};
    // The start is measured from here, the end from the hang point; for a line array the two can
    // differ in plan.
    const Point3D reference = line ? line->floorAimPoint() : hp;
    float nearest = std::numeric_limits<float>::max();
    float farthest = 0.0f;
    for (const Surface* surface : surfaces) {
        if (!surface->isAudience() || (line && line->isExcludedSurface(surface)))
            continue;
        const Plane3D outline = surface->polygon();
        std::vector<Point3D> candidates;
        for (int i = 0; i < 4; ++i) {
            const Point3D& a = outline.corner(i);
            const Point3D& b = outline.corner((i + 1) % 4);
            addEdgeCandidates(sector, Point3D(a.x, a.y, 0.0f), Point3D(b.x, b.y, 0.0f), candidates);
        }
        Point3D below;
        float along = 0.0f;
        // No edge yields the spot in line with the array vertically, so where the vertical line
        // through the hang point meets the surface, the sector's origin joins the candidates.
        if (outline.intersectLine(Line3D(hp, hp + Point3D(0.0f, 0.0f, verticalProbe)), below, along, true, true))
            candidates.push_back(sector.origin);
        for (const Point3D& candidate : candidates) {
            nearest = std::min(nearest, planDistance(reference, candidate));
            farthest = std::max(farthest, planDistance(sector.origin, candidate));
        }
    }
    // With a steerable item a nearest point at 900 gives a start of 1524, one at 4000 stays 4000.
    setCoverageStart(hasSteerableItem() ? std::max(steerableNearest, nearest) : nearest, true);
    setCoverageEnd(farthest, true);

    if (!fitAngles)
        return;
    Point3D first, second;
    // Seen from the array: relative to its hang point, x along the aim.
    if (line->endFaceCentres(first, second)) {
        // The origin's z is 0, so the centres keep their absolute heights.
        first -= sector.origin;
        second -= sector.origin;
    }
    const float tilt = line->tiltAngle();
    if (std::fabs(tilt) > quarterTurn)
        std::swap(first, second);
    first.rotate(0.0f, 0.0f, -aim);
    second.rotate(0.0f, 0.0f, -aim);
    // Angles to a point at height 0, negative downwards and relative to the array's tilt: a face
    // centre 5000 up with x at 0, nearest at 5000 and no tilt give -0.785.
    const float startAngle = std::atan2(-first.z, nearest - first.x) - tilt;
    const float endAngle = std::atan2(-second.z, farthest - second.x) - tilt;
    line->setCoverageAngleRange(startAngle, endAngle);
}

} // namespace zok
