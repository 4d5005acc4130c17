// The audience an array's vertical coverage reaches, along its aim alone or across
// a fan of sweep planes over its horizontal coverage, combined per surface.

#include "model/Venue.h"

#include "designview/services/CoverageFan.h"
#include "model/HitVisibility.h"
#include "model/LineArray.h"
#include "model/SurfaceDetection.h"
#include "model/SweepFrame.h"
#include "model/TargetCoverage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zok {

namespace {

// No sweep plane of a fan is tilted further down than this.
constexpr float steepestPlaneTilt = -1.57f;
// A plane's line in plan runs this far along its azimuth.
constexpr float planeLineLength = 1000.0f;
// A wider spread of elevations than this stretches a surface's wide hit.
constexpr float wideSpread = 0.02f;
// Quarter turns seed the extremes in wideHit from the wrong side, the lowest at the top and the
// highest at the bottom, so that the first point looked at replaces them.
constexpr float detectionQuarterTurn = 1.5707964f;
constexpr float detectionFullTurn = 6.2831855f;

// Narrow is absent because detectSurfaces answers it before asking. A mode number outside these
// four is no fan mode, and the detection then comes back empty.
bool isFanMode(int mode)
{
    return mode == Sweep || mode == Avg || mode == Wide || mode == MinMax;
}

// A turn in plan about a vertical axis. The offset is taken with no height and the point's own z
// is put back, so heights survive the turn unchanged.
Point3D turnedAbout(const Point3D& axis, const Point3D& point, float angle)
{
    Point3D offset(point.x - axis.x, point.y - axis.y, 0.0f);
    offset.rotate(0.0f, 0.0f, angle);
    return {axis.x + offset.x, axis.y + offset.y, point.z};
}

// The remainder folds the difference into half a turn either way, so angles on both sides of the
// wrap count as close: 6.2 and 0.1 differ by 6.1, which folds to about -0.18 and gives 0.18.
float angleBetween(float a, float b)
{
    return std::fabs(std::remainder(a - b, detectionFullTurn));
}

// Where the plane turned by offset from the aim crosses an edge of the fan; false
// when it misses the edge's span.
bool planeCrossing(const CoverageFan& fan, int edge, const ArrayAim& aim, float offset, Point3D& point)
{
    const float azimuth = aim.azimuth + offset;
    const Point3D foot(aim.x, aim.y, 0.0f);
    const Point3D ahead(aim.x + planeLineLength * std::cos(azimuth), aim.y + planeLineLength * std::sin(azimuth),
                        0.0f);
    const Line3D& line = fan.edge(edge);
    const std::vector<ArcCrossing> crossings =
        intersectLineWithArc(line.start, line.end, fan.lowerLimit(edge), fan.upperLimit(edge), foot, ahead);
    if (crossings.empty())
        return false;
    // The line can cross the arc more than once. The crossing whose angle lies nearest to the
    // plane's own offset is the one that belongs to this plane, and angleBetween keeps that choice
    // right across the wrap.
    const auto nearest = std::min_element(crossings.begin(), crossings.end(), [offset](const auto& a, const auto& b) {
        return angleBetween(a.angle, offset) < angleBetween(b.angle, offset);
    });
    point = fan.pointOnEdge(edge, nearest->angle);
    return true;
}

// The distance is measured along the azimuth, so sideways displacement does not flatten the angle.
// With azimuth 0, a point 10 ahead and 5 below gives atan2(-5, 10), about -0.46 rad; a point
// behind gives more than a quarter turn.
float elevationAlong(const Point3D& from, const Point3D& to, float azimuth)
{
    const Point3D d = to - from;
    return std::atan2(d.z, d.x * std::cos(azimuth) + d.y * std::sin(azimuth));
}

// One detection's inputs, held by reference. An instance must not outlive the call that made it,
// which detectSurfaces ensures by using it as a temporary within one expression.
struct FanSweep
{
    const Venue& venue;
    const ArrayAim& aim;
    const ArrayCoverageTarget& target;
    float lowZ;
    float highZ;
    const SurfaceDetectionSettings& settings;

    // Every hit of every contributing plane, its value the plane's offset.
    SurfaceHitList collect(float width) const
    {
        Point3D behind, front;
        farthestAudienceCornersOf(venue.allSurfaces(), aim.azimuth, aim, behind, front);
        const CoverageFan fan(aim, aim.azimuth, aim.tilt,
                              {target.kind == ArrayCoverageTarget::ByDistances, target.a, target.b, target.start,
                               target.end},
                              width, front, behind);
        SurfaceHitList collected;
        // Planes are taken one at a time, and one that misses the fan adds nothing. A plane can
        // also count as crossing and still bring an empty list.
        for (const float offset : sweepPlaneOffsets(width, settings.stepRadians())) {
            SurfaceHitList hits;
            if (!planeHits(fan, offset, hits))
                continue;
            // Shadowing has to be judged here, while the hits of a single plane are still apart.
            // In that plane's own frame the array stands at distance 0 and height aim.z, which is
            // the viewpoint passed.
            if (settings.wideDetectionFix)
                hits = filterShadowedHits(Point3D(0.0f, 0.0f, aim.z), hits, settings.experimentalShadowing);
            // The hit is copied because its value is overwritten with the offset. sweptHits later
            // needs that offset to turn the hit back into the venue, since the flat coordinates no
            // longer tell which plane they came from.
            for (SurfaceHit hit : hits) {
                hit.value = offset;
                insertSurfaceHit(collected, hit);
            }
        }
        return collected;
    }

    // False means that the plane does not belong to the fan. The near edge must be crossed for
    // both kinds of target, the far edge for a target by angles alone, because its end angle is
    // derived from that crossing.
    bool planeHits(const CoverageFan& fan, float offset, SurfaceHitList& hits) const
    {
        Point3D nearPoint;
        if (!planeCrossing(fan, CoverageFan::NearEdge, aim, offset, nearPoint))
            return false;
        // Only the plane's own aim is held to the steepest tilt: an aim of -1.6 sweeps at -1.57,
        // just short of straight down.
        ArrayAim planeAim(aim.azimuth + offset, std::max(aim.tilt, steepestPlaneTilt), aim.x, aim.y, aim.z);
        planeAim.productName = aim.productName;
        if (target.kind != ArrayCoverageTarget::ByAngles) {
            hits = venue.sweepPlaneHits2D(planeAim);
            return true;
        }
        Point3D farPoint;
        if (!planeCrossing(fan, CoverageFan::FarEdge, aim, offset, farPoint))
            return false;
        ArrayCoverageTarget planeTarget = target;
        // The target's start and end turn with the plane about the array, so that each stays at
        // the same distance from it and the angles below are measured within the turned plane.
        planeTarget.start = turnedAbout(aim, target.start, offset);
        planeTarget.end = turnedAbout(aim, target.end, offset);
        planeTarget.a = elevationAlong(planeTarget.start, nearPoint, planeAim.azimuth) - aim.tilt;
        planeTarget.b = elevationAlong(planeTarget.end, farPoint, planeAim.azimuth) - aim.tilt;
        hits = venue.targetHitsInHeights(planeAim, planeTarget, lowZ, highZ);
        return true;
    }
};

using HitRun = std::pair<SurfaceHitList::const_iterator, SurfaceHitList::const_iterator>;

// Each surface's run of hits in an ordered list.
std::vector<HitRun> surfaceRuns(const SurfaceHitList& hits)
{
    std::vector<HitRun> runs;
    // Each run starts where the last one ended, so a surface's hits must lie next to each other in
    // the list. The runs hold iterators into that list, which has to stay alive and unchanged
    // while they are used.
    for (auto first = hits.begin(); first != hits.end();) {
        const auto last = endOfSurfaceHits(hits, first->surfaceIndex);
        runs.emplace_back(first, last);
        first = last;
    }
    return runs;
}

// The value is left as a new SurfaceHit has it, because a combined hit no longer belongs to one
// plane.
SurfaceHit combinedHit(int surfaceIndex, const Point3D& start, const Point3D& end)
{
    SurfaceHit hit;
    hit.surfaceIndex = surfaceIndex;
    hit.start = start;
    hit.end = end;
    return hit;
}

// Starts and ends are averaged separately, each plane weighing the same: starts at x 4 and 6 give
// 5. The run must hold at least one hit, or the division by the count has no meaning.
void meanEnds(const HitRun& run, Point3D& start, Point3D& end)
{
    start = Point3D();
    end = Point3D();
    float count = 0.0f;
    for (auto hit = run.first; hit != run.second; ++hit) {
        start += hit->start;
        end += hit->end;
        count += 1.0f;
    }
    start = start * (1.0f / count);
    end = end * (1.0f / count);
}

SurfaceHit averagedHit(const HitRun& run)
{
    Point3D start, end;
    meanEnds(run, start, end);
    return combinedHit(run.first->surfaceIndex, start, end);
}

// Each coordinate is taken on its own, so a corner can join values from different planes: starts
// at (4, 2) and (5, 1) in x and z give (4, 1). The y values stay those of the first hit.
SurfaceHit outermostHit(const HitRun& run)
{
    Point3D start = run.first->start;
    Point3D end = run.first->end;
    for (auto hit = run.first; hit != run.second; ++hit) {
        start.x = std::min(start.x, hit->start.x);
        start.z = std::min(start.z, hit->start.z);
        end.x = std::max(end.x, hit->end.x);
        end.z = std::max(end.z, hit->end.z);
    }
    return combinedHit(run.first->surfaceIndex, start, end);
}

// The mean segment, stretched along its own line to the lowest and highest
// elevations at which the planes saw the surface when they spread wider than a hair.
SurfaceHit wideHit(const HitRun& run, float height)
{
    Point3D start, end;
    meanEnds(run, start, end);
    float lowest = detectionQuarterTurn;
    float highest = -detectionQuarterTurn;
    for (auto hit = run.first; hit != run.second; ++hit)
        for (const Point3D& p : {hit->start, hit->end}) {
            lowest = std::min(lowest, elevationFrom(height, p));
            highest = std::max(highest, elevationFrom(height, p));
        }
    // The start must be the end seen lower, because the lowest elevation is applied to the start
    // and the highest to the end below. Without the swap a stretch would cross the ends over.
    if (elevationFrom(height, start) > elevationFrom(height, end))
        std::swap(start, end);
    if (highest - lowest > wideSpread) {
        const Line3D mean(start, end);
        const Point3D viewpoint(0.0f, 0.0f, height);
        // Casts a ray from the array at the given elevation and moves the end to where it meets
        // the mean's line. Where no crossing is found, or it is not in front of the array, the
        // averaged end stays.
        const auto crossingAt = [&](float elevation, Point3D& replaced) {
            Point3D direction(planeLineLength, 0.0f, 0.0f);
            direction.rotate(0.0f, elevation, 0.0f);
            Point3D crossing;
            int alongMean = 0;
            int alongRay = 0;
            if (Line3D::closestApproach(mean, Line3D(viewpoint, viewpoint + direction), crossing, alongMean, alongRay)
                && crossing.x > 0.0f)
                replaced = crossing;
        };
        crossingAt(lowest, start);
        crossingAt(highest, end);
    }
    return combinedHit(run.first->surfaceIndex, start, end);
}

// The hits in the venue, numbered from 1 in their order.
SurfaceHitList sweptHits(const SurfaceHitList& collected, const ArrayAim& aim)
{
    SurfaceHitList result;
    result.reserve(collected.size());
    // The running number takes the place of the surface's index, so two planes that hit the same
    // surface give two separate entries.
    int number = 1;
    for (const SurfaceHit& hit : collected)
        result.push_back(combinedHit(number++, fromSweepFrame(aim, hit.value, hit.start),
                                     fromSweepFrame(aim, hit.value, hit.end)));
    return result;
}

// Sweep keeps one hit per plane and surface, placed in the venue; the other modes give one per
// surface, still in distance and height. The final branch is the wide one, so a new mode needs its
// own case before it.
SurfaceHitList combinedHits(int mode, const SurfaceHitList& collected, const ArrayAim& aim,
                            const ArrayCoverageTarget& target, float lowZ, float highZ)
{
    if (mode == Sweep)
        return sweptHits(collected, aim);
    SurfaceHitList result;
    for (const HitRun& run : surfaceRuns(collected)) {
        if (mode == Avg)
            result.push_back(averagedHit(run));
        else if (mode == MinMax)
            result.push_back(outermostHit(run));
        else
            result.push_back(wideHit(run, aim.z));
    }
    // Stretching can carry a wide hit past the target that its planes were clipped to, so the
    // result is clipped once more, against the aim's own target.
    if (mode == Wide && target.kind == ArrayCoverageTarget::ByAngles)
        result = clipHitsToTarget(std::move(result), aim, target, lowZ, highZ);
    return result;
}

// Only what the array sees, in order again and numbered from 0.
SurfaceHitList visibleCombinedHits(const SurfaceHitList& combined, const ArrayAim& aim)
{
    SurfaceHitList ordered;
    for (const SurfaceHit& hit : filterVisibleHits(Point3D(0.0f, 0.0f, aim.z), combined))
        insertSurfaceHit(ordered, hit);
    // From here the index is a position in the result and no longer finds a surface in the venue:
    // hits on surfaces 3 and 7 come out as 0 and 1.
    for (size_t i = 0; i < ordered.size(); ++i)
        ordered[i].surfaceIndex = int(i);
    return ordered;
}

} // namespace

SurfaceHitList Venue::detectSurfaces(int mode, const ArrayAim& aim, const ArrayCoverageTarget& target, float width,
                                     float lowZ, float highZ) const
{
    const bool byAngles = target.kind == ArrayCoverageTarget::ByAngles;
    if ((!byAngles && target.kind != ArrayCoverageTarget::ByDistances) || !aim.isFinite() || !target.isFinite())
        return {};
    // Narrow needs the aim's plane alone, so it is answered before the width is checked and works
    // even when the width is not finite.
    if (mode == Narrow)
        return byAngles ? targetHitsInHeights(aim, target, lowZ, highZ) : sweepPlaneHits2D(aim);
    if (!isFanMode(mode) || !std::isfinite(width))
        return {};
    // Read once per call, so that the planes and the final visibility step follow the same
    // settings.
    const SurfaceDetectionSettings settings = SurfaceDetectionSettings::read();
    const SurfaceHitList collected = FanSweep{*this, aim, target, lowZ, highZ, settings}.collect(width);
    const SurfaceHitList combined = combinedHits(mode, collected, aim, target, lowZ, highZ);
    // Sweep hits lie in the venue, where the distance-height view has no meaning.
    if (!settings.wideDetectionFix || mode == Sweep)
        return combined;
    return visibleCombinedHits(combined, aim);
}

} // namespace zok
