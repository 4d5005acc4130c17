/*
 * Finds where a zone's limits meet the venue and converts between its distance and angle ranges.
 * updateGeometry intersects the array's coverage with the venue, cuts the hits down to the zone
 * and caches the extreme points for the setters and getters of EqualizerZone. fitToVenue works the
 * other way: it takes hits for one kind of range and feeds the other kind back through those
 * setters, which resolve the geometry again.
 */
#include "model/EqualizerZone.h"

#include "model/ArrayAim.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/TargetCoverage.h"
#include "model/Venue.h"

#include <QString>
#include <cmath>
#include <utility>

namespace zok {

namespace {

constexpr ViewProjection zoneSideView{1, 0.0f, 0.0f, 0.0f};
constexpr float geometryQuarterTurn = 1.5707964f;
constexpr float geometryHalfTurn = 3.1415927f;

// Null while the array's tree has no Model at its root; callers then do without hits.
const Venue* venueOf(const LineArray& array)
{
    const auto* model = dynamic_cast<const Model*>(array.getRoot());
    return model ? model->venue() : nullptr;
}

// The array's own end points, exchanged when the array is tilted over.
ArrayCoverageTarget angleTarget(const LineArray& array, float start, float end)
{
    ArrayCoverageTarget target(start, end);
    target.kind = ArrayCoverageTarget::ByAngles;
    array.endFaceCentres(target.start, target.end);
    // Beyond a quarter turn the array hangs upside down and its ends change places: a tilt of 2.0
    // swaps them, 1.5 does not.
    const float tilt = array.tiltAngle();
    if (tilt < -geometryQuarterTurn || tilt > geometryQuarterTurn)
        std::swap(target.start, target.end);
    return target;
}

ZonePoint pointOf(const Point3D& p)
{
    return {double(p.x), double(p.z)};
}

// The end point seen lowest from the array's bottom and the one seen highest from
// its top; a later hit wins only when strictly beyond, and within a hit its second
// end wins a tie.
bool extremePoints(const SurfaceHitList& hits, double bottom, double top, ZonePoint& lowest, ZonePoint& highest)
{
    // With bottom 2, top 6 and a floor hit from distance 10 to 20, the angles from the bottom are
    // about -0.20 and -0.10, so the near end is lowest; from the top they are about -0.54 and
    // -0.29, so the far end is highest. Without hits the output points keep their values.
    double lowAngle = 0.0;
    double highAngle = 0.0;
    for (size_t i = 0; i < hits.size(); ++i) {
        const ZonePoint a = pointOf(hits[i].start);
        const ZonePoint b = pointOf(hits[i].end);
        const double la = std::atan2(a.height - bottom, a.distance);
        const double lb = std::atan2(b.height - bottom, b.distance);
        const double low = std::min(la, lb);
        // The first hit must seed the angle, or a lowest angle of 0.2 would lose to the initial
        // zero.
        if (i == 0 || low < lowAngle) {
            lowAngle = low;
            lowest = la < lb ? a : b;
        }
        const double ha = std::atan2(a.height - top, a.distance);
        const double hb = std::atan2(b.height - top, b.distance);
        const double high = std::max(ha, hb);
        if (i == 0 || high > highAngle) {
            highAngle = high;
            highest = ha > hb ? a : b;
        }
    }
    return !hits.empty();
}

bool tiltsOnItsHangMode(const LineArray& array)
{
    const LineArrayItem* first = array.firstItem();
    return first && first->hangStyle() && first->hangStyle()->tiltMax() != 0.0f;
}

} // namespace

void EqualizerZone::updateGeometry(bool force)
{
    if (geometryValid_ && !force)
        return;
    const LineArray* array = parentArray();
    const Venue* venue = array ? venueOf(*array) : nullptr;
    // Leaves the cached points as they were and geometryValid_ unset, so later calls test the
    // array again.
    if (array && tiltsOnItsHangMode(*array))
        return;
    bool found = false;
    if (array && venue) {
        const QRectF side = array->viewBounds(zoneSideView, true);
        // QRectF counts top as the smaller y, which in this view is the array's lower height.
        const double bottom = side.top();
        const double top = side.bottom();
        const bool limited = !array->coverageFollowsFloors() && array->coverageOverrideZ();
        const float lowZ = limited ? array->coverageStartZ() : noLowerHeightLimit;
        const float highZ = limited ? array->coverageEndZ() : noUpperHeightLimit;
        const ArrayAim aim(*array);
        const ArrayCoverageTarget own(*array);
        const SurfaceHitList all = venue->targetHitsInHeights(aim, own, lowZ, highZ);
        const bool byAngles = usesAngleMethod();
        const ArrayCoverageTarget mine =
            byAngles ? angleTarget(*array, startAngle_, endAngle_) : ArrayCoverageTarget(start_, end_);
        // The hits of the whole array are reused when the zone has the same target and no heights
        // of its own; otherwise they are clipped, with the zone's heights taking the place of the
        // array's if overridden.
        const SurfaceHitList zone = mine.a == own.a && mine.b == own.b && !overrideZ_
                                        ? all
                                        : clipHitsToTarget(all, aim, mine, overrideZ_ ? startZ_ : lowZ,
                                                           overrideZ_ ? endZ_ : highZ);
        // The audience points belong to the whole array, so this result does not count towards
        // found, which concerns the zone alone.
        extremePoints(all, bottom, top, lowestAudience_, highestAudience_);
        found = extremePoints(zone, bottom, top, startPoint_, endPoint_);
    }
    if (!found) {
        startPoint_ = {start_, startZ_};
        endPoint_ = {end_, endZ_};
    }
    geometryValid_ = true;
}

// Changes nothing without a venue. Both directions end in public setters, so the results are
// clamped to the coverage, announced and open to undo.
void EqualizerZone::fitToVenue(bool toAngles)
{
    const LineArray* array = parentArray();
    const Venue* venue = array ? venueOf(*array) : nullptr;
    if (!venue)
        return;
    ArrayAim aim(*array);
    if (!toAngles) {
        const SurfaceHitList hits = venue->targetHits(aim, angleTarget(*array, startAngle_, endAngle_));
        double nearest = 0.0;
        double farthest = 0.0;
        for (size_t i = 0; i < hits.size(); ++i)
            for (const Point3D* p : {&hits[i].start, &hits[i].end}) {
                // The very first point seeds both values, since zero would otherwise always win as
                // the nearest of positive distances. Without hits both stay zero and go to the
                // setters like that.
                const bool first = i == 0 && p == &hits[i].start;
                nearest = first ? p->x : std::min(nearest, double(p->x));
                farthest = first ? p->x : std::max(farthest, double(p->x));
            }
        // The order copes with a range beyond the old one: going from 10 to 20 towards 30 to 50,
        // setStart drags the end to 30 and setEnd then raises it to 50.
        setStart(float(nearest), false);
        setEnd(float(farthest), false);
        return;
    }
    const QString product = array->firstItem() ? array->firstItem()->productName().toLower() : QString();
    // These lines are aimed by their splays alone.
    if (product == QLatin1String("losk") || product == QLatin1String("mirt"))
        aim.tilt = 0.0f;
    const SurfaceHitList hits = venue->targetHits(aim, ArrayCoverageTarget(start_, end_));
    // The reference point is the middle of the array's front, in the sweep frame.
    Point3D first, second;
    array->endFaceCentres(first, second);
    const Point3D hang = array->hangPoint(true);
    const double c = std::cos(double(-array->aimAngle()));
    const double s = std::sin(double(-array->aimAngle()));
    // Turns a point back by the aim about the hang point and keeps the part along the aim. At an
    // aim of a quarter turn, a point 3 further along y comes out as 3.
    auto alongAim = [&](const Point3D& p) { return (p.x - hang.x) * c - (p.y - hang.y) * s; };
    const double referenceDistance = (alongAim(first) + alongAim(second)) / 2.0;
    const double referenceHeight = (double(first.z) + double(second.z)) / 2.0;
    double lowest = 0.0;
    double highest = 0.0;
    bool any = false;
    for (const SurfaceHit& hit : hits)
        for (const Point3D* p : {&hit.start, &hit.end}) {
            // The angle is seen from the reference point: from height 6 at distance 0, a hit at
            // distance 10 and height 1 gives about -0.46.
            const double angle = std::atan2(p->z - referenceHeight, p->x - referenceDistance);
            lowest = any ? std::min(lowest, angle) : angle;
            highest = any ? std::max(highest, angle) : angle;
            any = true;
        }
    // Folds the tilt of an overturned array back within a quarter turn: 2.0 becomes about 1.14,
    // and -2.0 about -1.14.
    float tilt = array->tiltAngle();
    if (tilt < -geometryQuarterTurn)
        tilt = -(tilt + geometryHalfTurn);
    else if (tilt > geometryQuarterTurn)
        tilt = geometryHalfTurn - tilt;
    // Zone angles are relative to the tilt, so it is taken off: -0.46 at a tilt of -0.1 becomes
    // -0.36.
    setRangeWithinArray(float(lowest) - tilt, float(highest) - tilt);
}

} // namespace zok
