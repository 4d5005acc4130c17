/*
 * Computes one delay per driver so that a column of cabinets covers a venue from a near to a far
 * distance, and equaliser bands if asked. The request becomes a six-point outline seen from the
 * acoustic centre; rays walked from the far end to the near end give aim points, and their summed
 * weights decide how the drivers are shared among them. Both public functions run these steps,
 * Velmaric_AimPoints stopping at the points. Angles are radians except where a name or a
 * Velmaric_IntersectLines argument says degrees. Nothing is kept between calls.
 */
#include "governor-builds/dornet/velmaric/Velmaric.h"

#include <cmath>
#include <initializer_list>

namespace {

const double velmaricSteer_pi = 3.14159265358979323846;
const double velmaricSteer_halfCircleDegrees = 180.0;
// The venue's ends are widened by 2 degrees each, about the array's middle.
const double velmaricSteer_widening = 0.03490658503988659;
// The acoustic centre lies this far in front of the array, at half height.
const double velmaricSteer_centreAhead = 0.109;
const double velmaricSteer_quarterTurn = 1.5707963267948966;
// The angular step is the covered span divided by 32.
const double velmaricSteer_stepShare = 0.03125;
// Intersections this far away or farther are no venue points.
const double velmaricSteer_farAway = 1000000.0;
// Points almost straight below weigh more.
const double velmaricSteer_belowWeight = 0.95;
// The power is even, so the sign of the sine drops out. Straight below it yields 1 and a weight of
// 1.95 times the distance; at 80 degrees down it is about 0.29, at 45 degrees practically 0.
const int velmaricSteer_belowPower = 80;
const double velmaricSteer_soundSpeed = 345.01953125;
const double velmaricSteer_msPerSecond = 1000.0;

enum {
    // The venue polyline: the widened near end, the near end twice, the far
    // end twice, the widened far end.
    velmaricSteer_venuePoints = 6,
    velmaricSteer_segments = 3,
    // Room for the walk over the span in 32 steps and the few points added
    // at segment ends; a walk that cannot move stops here.
    velmaricSteer_samplesMax = 64,
    velmaricSteer_aimPointsMax = velmaricSteer_samplesMax + 2
};

struct VelmaricSamples {
    double value[velmaricSteer_samplesMax];
    int count;
};

struct VelmaricAimPoints {
    VelmaricPoint point[velmaricSteer_aimPointsMax];
    // A running sum of squared weights, not each point's own, and unset until velmaricSteer_Weigh
    // has run.
    double energy[velmaricSteer_aimPointsMax];
    int count;
};

// The venue in the acoustic centre's frame and the angles under which the
// centre sees its points.
struct VelmaricVenue {
    VelmaricPoint point[velmaricSteer_venuePoints];
    double angle[velmaricSteer_venuePoints];
    // Both degree values are taken before the angles are limited to a quarter turn, so their
    // difference can exceed the span behind step.
    double nearDegrees;
    double farDegrees;
    double step;
};

double velmaricSteer_Degrees(double radians)
{
    return radians * velmaricSteer_halfCircleDegrees / velmaricSteer_pi;
}

void velmaricSteer_Add(VelmaricSamples* samples, double value)
{
    // A full list drops the value silently, so a loop waiting for the last value to change must
    // test count itself.
    if (samples->count < velmaricSteer_samplesMax)
        samples->value[samples->count++] = value;
}

double velmaricSteer_Last(const VelmaricSamples& samples)
{
    return samples.value[samples.count - 1];
}

void velmaricSteer_Add(VelmaricAimPoints* points, VelmaricPoint point)
{
    if (points->count < velmaricSteer_aimPointsMax)
        points->point[points->count++] = point;
}

bool velmaricSteer_InFront(double x)
{
    return 0.0 < x && x < velmaricSteer_farAway;
}

VelmaricPoint velmaricSteer_TurnAboutMiddle(VelmaricPoint point, double angle, double middle)
{
    // Height 0 is the top of the array, so its middle lies at -middle; the shift makes that the
    // turning point.
    point.z += middle;
    point = Velmaric_RotateXZ(point, angle);
    point.z -= middle;
    return point;
}

VelmaricVenue velmaricSteer_Venue(const SteeringRequest& request, double arrayLength)
{
    const double baseAboveEar = request.baseAboveEar;
    // With the base 1.0 above the ear and an array 2.0 long, the ear plane is at -3.0, and at -2.0
    // once heights are taken from the middle.
    const double earPlane = -(baseAboveEar + arrayLength);
    const double middle = arrayLength / 2.0;
    VelmaricPoint nearEnd{double(request.start), 0.0, earPlane};
    VelmaricPoint farEnd{double(request.end), 0.0, earPlane};
    VelmaricPoint nearWide = velmaricSteer_TurnAboutMiddle(nearEnd, -velmaricSteer_widening, middle);
    VelmaricPoint farWide = velmaricSteer_TurnAboutMiddle(farEnd, velmaricSteer_widening, middle);
    // All four points drop by the same amount, which keeps the outline's shape and brings the
    // widened near end down to baseAboveEar.
    if (baseAboveEar < nearWide.z) {
        const double down = nearWide.z - baseAboveEar;
        for (VelmaricPoint* point : {&nearEnd, &farEnd, &nearWide, &farWide})
            point->z -= down;
    }
    VelmaricVenue venue;
    // Doubling the inner points lets segment s run from index 2s to 2s + 1.
    const VelmaricPoint polyline[velmaricSteer_venuePoints] = {nearWide, nearEnd, nearEnd, farEnd, farEnd, farWide};
    for (int i = 0; i < velmaricSteer_venuePoints; ++i) {
        venue.point[i] = VelmaricPoint{polyline[i].x - velmaricSteer_centreAhead, 0.0, polyline[i].z + middle};
        venue.angle[i] = std::atan2(venue.point[i].z, venue.point[i].x);
    }
    venue.nearDegrees = velmaricSteer_Degrees(venue.angle[0]);
    venue.farDegrees = velmaricSteer_Degrees(venue.angle[velmaricSteer_venuePoints - 1]);
    double span = 0.0;
    for (int i = 0; i < velmaricSteer_venuePoints; ++i) {
        double& angle = venue.angle[i];
        // A start nearer than velmaricSteer_centreAhead lies behind the centre and has an angle
        // below -90 degrees; it is held at -90. The previous angle is already limited when the
        // span adds up.
        if (angle <= -velmaricSteer_quarterTurn)
            angle = -velmaricSteer_quarterTurn;
        else if (angle >= velmaricSteer_quarterTurn)
            angle = velmaricSteer_quarterTurn;
        if (i > 0)
            span += angle - venue.angle[i - 1];
    }
    venue.step = velmaricSteer_stepShare * span;
    return venue;
}

// The sample angles from the far end down; a leading placeholder first.
VelmaricSamples velmaricSteer_Walk(const VelmaricVenue& venue)
{
    const double* angle = venue.angle;
    const double step = venue.step;
    VelmaricSamples samples;
    samples.count = 0;
    velmaricSteer_Add(&samples, 0.0);
    for (int segment = velmaricSteer_segments - 1; segment >= 0; --segment) {
        const int upper = 2 * segment + 1;
        const int lower = 2 * segment;
        if (segment == velmaricSteer_segments - 1 || angle[upper] - angle[upper + 1] > step)
            velmaricSteer_Add(&samples, angle[upper]);
        // A short outer segment is passed over, leaving the next one to step on from the last
        // sample.
        if (angle[upper] - angle[lower] < step && segment != 1)
            continue;
        // The walk crosses corners without restarting: with step 0.02, last sample -0.12 and a
        // corner at -0.135, the next sample is -0.14, taken in the following segment. Without the
        // tests on step and count, a zero step or a full list would loop forever.
        for (double next = velmaricSteer_Last(samples) - step;
             step > 0.0 && angle[lower] < next && samples.count < velmaricSteer_samplesMax;
             next = velmaricSteer_Last(samples) - step)
            velmaricSteer_Add(&samples, next);
        if (segment == 0) {
            velmaricSteer_Add(&samples, angle[0]);
            break;
        }
        if (angle[lower] - angle[lower - 1] > step)
            velmaricSteer_Add(&samples, angle[lower]);
        if (angle[lower - 1] < angle[lower] - 2.0 * step)
            velmaricSteer_Add(&samples, angle[lower - 1] + step);
    }
    return samples;
}

// Where the rays at the sample angles meet the venue, between two guard
// points; the placeholder stays first when the upper guard is not in front.
VelmaricAimPoints velmaricSteer_AimPoints(const VelmaricVenue& venue, const VelmaricSamples& samples)
{
    VelmaricAimPoints points;
    points.count = 0;
    velmaricSteer_Add(&points, VelmaricPoint{0.0, 0.0, 0.0});
    // Skips the placeholder and also the last sample, which gets no ray.
    for (int s = 1; s + 1 < samples.count; ++s) {
        const double ray = samples.value[s];
        int i = 1;
        // Finds the first point at or above the ray. For angles -1.2, -1.1, -1.1, -0.3, -0.3, -0.2
        // and ray -0.5 that is i = 3, the stretch from near to far end. Doubled points share an
        // angle, so the first of the two is met and no zero-length line is chosen.
        while (i < velmaricSteer_venuePoints - 1 && !(venue.angle[i] >= ray))
            ++i;
        const VelmaricPoint& from = venue.point[i - 1];
        const VelmaricPoint& to = venue.point[i];
        const double direction = std::atan2(to.z - from.z, to.x - from.x);
        const VelmaricComplex hit = Velmaric_IntersectLines(0.0, 0.0, velmaricSteer_Degrees(ray), from.x, from.z,
                                                            velmaricSteer_Degrees(direction));
        // Parallel lines meet nowhere: no finite point.
        if (std::isfinite(hit.re) && std::isfinite(hit.im) && hit.re < velmaricSteer_farAway)
            velmaricSteer_Add(&points, VelmaricPoint{hit.re, 0.0, hit.im});
    }
    if (points.count < 2)
        return points;
    // The guards are the first and last hits turned two steps further out. If the upper one is
    // rejected, the origin stays as point 0, and interpolating from it simply gives the direction
    // of point 1.
    const VelmaricPoint above = Velmaric_RotateXZ(points.point[1], 2.0 * venue.step);
    const VelmaricPoint below = Velmaric_RotateXZ(points.point[points.count - 1], -2.0 * venue.step);
    if (velmaricSteer_InFront(above.x))
        points.point[0] = above;
    if (velmaricSteer_InFront(below.x))
        velmaricSteer_Add(&points, below);
    return points;
}

void velmaricSteer_Weigh(VelmaricAimPoints* points)
{
    // Point 0 only starts the sum. Level points at distances 2 and 3 then give 4 and 13.
    points->energy[0] = 0.0;
    for (int k = 1; k < points->count; ++k) {
        const VelmaricPoint& q = points->point[k];
        const double r = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
        const double below = std::pow(std::sin(std::atan2(q.z, q.x)), velmaricSteer_belowPower);
        const double weight = r + velmaricSteer_belowWeight * r * below;
        points->energy[k] = points->energy[k - 1] + weight * weight;
    }
}

bool velmaricSteer_Steerable(const SteeringRequest& request)
{
    return request.count >= 1 && request.count <= VELMARIC_COUNT_MAX && request.drivers >= 1;
}

VelmaricVenue velmaricSteer_VenueOf(const SteeringRequest& request)
{
    // Four drivers at pitch 0.1 with allowance 0.2 make 0.5 per cabinet, so two cabinets make 1.0.
    const double cabinetHeight = (request.drivers - 1) * request.pitch + request.endAllowance;
    return velmaricSteer_Venue(request, request.count * cabinetHeight);
}

} // namespace

int Velmaric_AimPoints(SteeringRequest request, VelmaricPoint* points, int room)
{
    if (!velmaricSteer_Steerable(request))
        return 0;
    const VelmaricVenue venue = velmaricSteer_VenueOf(request);
    const VelmaricAimPoints aimPoints = velmaricSteer_AimPoints(venue, velmaricSteer_Walk(venue));
    int count = 0;
    // Points beyond room are left out, and the count returned is that of the points copied.
    for (; count < aimPoints.count && count < room; ++count)
        points[count] = aimPoints.point[count];
    return count;
}

bool Velmaric_ComputeSteering(SteeringRequest request, double* delays, SteeringEqBand* eq)
{
    if (!velmaricSteer_Steerable(request))
        return false;
    const VelmaricVenue venue = velmaricSteer_VenueOf(request);
    VelmaricAimPoints points = velmaricSteer_AimPoints(venue, velmaricSteer_Walk(venue));
    if (points.count < 2)
        return false;
    velmaricSteer_Weigh(&points);

    // Each gap between neighbouring drivers aims at the point that splits
    // the weighted venue in proportion; the steps of the delay add up.
    const int drivers = request.count * request.drivers;
    const int last = points.count - 1;
    const double total = points.energy[last];
    // This equals 0.5 / (drivers - 1). Added before and after each target, it aims at the middle
    // of equal shares: five drivers give 0.125, 0.375, 0.625 and 0.875 of the total. A single
    // driver would divide by zero.
    const double halfShare = drivers > 1 ? 2.0 * (1.0 / (drivers - 1)) * 0.25 : 0.0;
    double share = 0.0;
    double delay = 0.0;
    double earliest = 0.0;
    int k = 1;
    delays[0] = 0.0;
    for (int gap = 1; gap < drivers; ++gap) {
        share += halfShare;
        const double target = share * total;
        share += halfShare;
        // Targets only rise, so k never has to go back; the bound keeps rounding from carrying it
        // past the last point.
        while (k < last && !(points.energy[k] >= target))
            ++k;
        const VelmaricPoint& from = points.point[k - 1];
        const VelmaricPoint& to = points.point[k];
        const double rise = points.energy[k] - points.energy[k - 1];
        const double along = rise > 0.0 ? (target - points.energy[k - 1]) / rise : 0.0;
        const VelmaricPoint offset =
            Velmaric_ScaleVector(VelmaricPoint{to.x - from.x, to.y - from.y, to.z - from.z}, along);
        const double aim = std::atan2(from.z + offset.z, from.x + offset.x);
        // The gap between two cabinets is endAllowance: with 30 drivers each, gaps 30 and 60.
        const double length = gap % request.drivers == 0 ? request.endAllowance : request.pitch;
        // A downward aim has a negative sine and so delays the next driver more: length 0.1 at -30
        // degrees adds about 0.145 ms.
        delay += velmaricSteer_msPerSecond * (-length * std::sin(aim) / velmaricSteer_soundSpeed);
        delays[gap] = delay;
        if (delay < earliest)
            earliest = delay;
    }
    // Shifts the smallest delay to 0 so none is negative: 0, 0.2, -0.1 become 0.1, 0.3, 0. The
    // caller's array needs room for count times drivers values.
    for (int i = 0; i < drivers; ++i)
        delays[i] -= earliest;
    // A null eq skips the equaliser; the delays are complete either way.
    if (eq)
        Velmaric_SteeringEq(std::fabs(venue.farDegrees - venue.nearDegrees), request.count, request.voicing, eq);
    return true;
}
