// The static loads in a line array's rigging, from its holes or from a main chain
// and a pullback chain, and the warnings drawn from them.

#include "model/LineArray.h"

#include "definitions/GeometricData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArrayItem.h"
#include "model/LineArrayPrivate.h"

#include <QVector3D>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float upwards = RiggingLoadPoint::upwards;
// Stands in for a pullback point level with the hang point, because the height is a divisor in the
// force balance.
constexpr float levelPullback = 0.01f;
constexpr double flatQuadratic = 0.01;
const char* const loadBearingPrefix = "WB415K";
const char* const subMountName = "WB415K-SubMount";
// A sub-mount carries at most this many items above the first one on it.
constexpr int subMountCarries = 6;
// A hole taking more than this share of the whole weight leaves the array unstable.
constexpr float leaningShare = 0.9f;
// In radians, equal to 12 degrees.
constexpr float tippingAngle = 0.20943952f;
// The normal is scaled to unit length afterwards, so this affects its direction by sign alone, not
// by size.
constexpr float edgeNormalHeight = 100.0f;

// A force and its direction in the array's side view.
struct Pull
{
    float force = 0.0f;
    float angle = upwards;
};

// Combines two perpendicular parts into one force, with the angle counted from the first: 3 along
// and 4 across give a force of 5 at about 0.93 radians.
Pull pullOf(float along, float across)
{
    return {std::sqrt(along * along + across * across), std::atan2(across, along)};
}

// Ground-stack footprint corners of the first item by case.
struct Footprint
{
    // Indices into the item's box corners. a and b lie on one diagonal, c and d on the other, so
    // the outline runs a, c, b, d.
    int a, b, c, d;
};
constexpr Footprint invertedFootprint{5, 0, 1, 4};
constexpr Footprint rolledBackFootprint{1, 3, 2, 0};
constexpr Footprint horizontalFootprint{6, 4, 5, 7};
constexpr Footprint uprightFootprint{2, 7, 6, 3};

// The front (larger x) and rear group of an item's load points, item coordinates.
struct Supports
{
    Point2D front, rear;
};

// With a single group, front and rear are the same point; with none, both are the origin. The y of
// these points holds the height.
Supports supportsOf(const std::vector<RiggingLoadGroup>& groups)
{
    if (groups.empty())
        return {};
    const RiggingLoadGroup& first = groups.front();
    const RiggingLoadGroup& last = groups.back();
    return first.position.x >= last.position.x ? Supports{first.position, last.position}
                                               : Supports{last.position, first.position};
}

// The lever arms of an item's supports measured from its connection point above.
struct Arms
{
    // l is the horizontal and h the vertical arm; f and r stand for front and rear.
    float lf, hf, lr, hr;
};

// The connection is given in polar form, so it is first turned into an x and z offset. A support
// at x 0.2 with an offset of 0.1 gets an arm of 0.3. The arms carry no sign; the equations that
// use them supply it.
Arms armsOf(const Supports& supports, const ConnectionItem& connection)
{
    const float ox = float(connection.ro * std::cos(connection.phi));
    const float oz = float(connection.ro * std::sin(connection.phi));
    return {std::fabs(supports.front.x + ox), std::fabs(supports.front.y + oz), std::fabs(supports.rear.x + ox),
            std::fabs(supports.rear.y + oz)};
}

// The index is held to the list's size, so one past the end gives an empty list instead of an
// invalid iterator.
std::vector<LineArrayItem*> itemsFrom(const std::vector<LineArrayItem*>& items, size_t index)
{
    return {items.begin() + long(std::min(index, items.size())), items.end()};
}

// A force that is no number is never within a limit.
bool isOver(float force, float allowed)
{
    return !std::isfinite(force) || force > allowed;
}

} // namespace

// Changes the points in place from item to array coordinates, so it must run once per list. Groups
// made before the call keep their positions in item coordinates, which the lever arms in
// computePullbackLoads need.
void LineArray::toArrayCoordinates(const LineArrayItem* item, std::vector<RiggingLoadPoint>& points) const
{
    const QMatrix4x4 transform = itemTransform(item, false);
    for (RiggingLoadPoint& point : points) {
        const QVector3D image = transform.map(QVector3D(point.position.x, point.position.y, point.position.z));
        point.position = {image.x(), image.y(), image.z()};
    }
}

// Both ways append their results to d->riggingLoads and do not clear it.
void LineArray::computeRiggingLoads() const
{
    if (pullupActive())
        computePullbackLoads();
    else
        computePlainLoads(0);
}

// Treats the array as hanging freely: the holes of each item carry that item and all below it.
// With weights of 20, 30 and 30 the three items carry 80, 60 and 30.
void LineArray::computePlainLoads(int firstIndex) const
{
    const LineArrayItem* first = firstItem();
    for (size_t i = size_t(std::max(firstIndex, 0)); i < items_.size(); ++i) {
        const LineArrayItem* item = items_[i];
        // A second rigging part directly under a first one gets no loads of its own unless its
        // product name has the load-bearing prefix.
        if (i == 1 && !item->speaker() && !item->productName().startsWith(QLatin1String(loadBearingPrefix))
            && !first->speaker())
            continue;
        std::vector<RiggingLoadPoint> points;
        item->riggingLoadPoints(points);
        if (points.empty())
            continue;
        toArrayCoordinates(item, points);
        std::vector<RiggingLoadGroup> groups;
        groupRiggingLoadPoints(points, groups);
        const std::vector<LineArrayItem*> carried = itemsFrom(items_, i);
        const float w = totalWeight(carried);
        if (groups.size() == 1) {
            groups.front().distribute(w, upwards);
        } else {
            RiggingLoadGroup& g1 = groups.front();
            RiggingLoadGroup& g2 = groups.back();
            const Point3D cg = centreOfGravityOf(carried, false);
            // Moments about the first group: with groups at x 0 and 0.4, the centre of gravity at
            // 0.1 and a weight of 100, the second takes 25 and the first 75. A centre outside the
            // groups makes one force negative and the other larger than the weight. Groups at the
            // same x give a force that is not finite, which isOver counts as over the limit.
            const float f2 = (cg.x - g1.position.x) * w / (g2.position.x - g1.position.x);
            g2.distribute(f2, upwards);
            g1.distribute(w - f2, upwards);
        }
        // The points are copied only now because distributing over the groups is what gives them
        // their forces.
        d->riggingLoads.insert(d->riggingLoads.end(), points.begin(), points.end());
    }
}

// First solves the balance of the whole array on its two chains, then passes the main chain's
// force down item by item to the pullback item, turning it into each item's own directions. From
// the pullback item on, the items are treated as hanging freely.
void LineArray::computePullbackLoads() const
{
    const LineArrayItem* pullback = pullbackItem();
    const int pullbackIndex = indexOfItem(pullback);
    const LineArrayItem* first = firstItem();
    if (!pullback || !first)
        return;

    // The pullback point and the centre of gravity are taken in array coordinates,
    // where the hang point is the origin; only the chain length needs the venue.
    const Point3D pb = pullback->pullbackPoint(false);
    // With the hang point as origin, a pullback point behind and below it gives positive f and g.
    const double f = -double(pb.x);
    double g = -double(pb.z);
    if (g == 0.0)
        g = levelPullback;
    const double s = chainMotorSpan_;
    // Height of the upper limit above the hang point; the pullback chain spans L + g, as its point
    // lies g lower.
    const double L = double(hangMax()) - hangPoint(true).z;
    const double c = -double(centreOfGravityOf(items_, false).x);
    const double W = totalWeight(items_);

    // The vertical pullback force is a root of a quadratic. The two cases tell whether the chain
    // motor stands further out than the pullback point or not; they differ in the sign of each
    // term that does not contain s - f, so a change to one must be mirrored in the other.
    double a, b, k;
    if (s > f) {
        a = g * f * L - (s - f) * g * g - (L + g) * g * f;
        b = g * g * W * (s - f) - L * g * c * W + c * g * W * (L + g) + g * f * W * (L + g);
        k = -(L + g) * g * c * W * W;
    } else {
        a = -(s - f) * g * g - g * f * L + (L + g) * g * f;
        b = L * g * c * W + g * g * W * (s - f) - c * g * W * (L + g) - g * f * W * (L + g);
        k = (L + g) * g * c * W * W;
    }
    // The coefficient is a divisor in both roots, so zero is replaced by a small value.
    if (a == 0.0)
        a = flatQuadratic;
    const double root = std::sqrt(b * b - 4.0 * a * k);
    const double v1 = (root - b) / (2.0 * a), v2 = (-b - root) / (2.0 * a);
    // Moments about the hang point: the weight at arm c is balanced by the vertical part at arm f
    // and the horizontal part at arm g.
    const auto horizontal = [&](double v) { return (W * c - v * f) / g; };
    // A root is usable if the horizontal force and both chains' vertical shares have the same
    // sign. If both roots pass or neither does, the second is taken.
    const auto valid = [&](double v) {
        const double h = horizontal(v);
        return (h > 0.0 && v > 0.0 && W - v > 0.0) || (h < 0.0 && v < 0.0 && W - v < 0.0);
    };
    const double V = valid(v1) && !valid(v2) ? v1 : v2;
    const double H = horizontal(V);
    // The main chain bears the rest of the weight and the same horizontal force, as nothing else
    // holds the array sideways.
    d->mainChainForce = float(std::sqrt((W - V) * (W - V) + H * H));
    d->mainChainAngle = float(std::atan(H / (W - V)));
    // The angle is measured from the vertical, and its sign changes with the case chosen above.
    if (s <= f)
        d->mainChainAngle = -d->mainChainAngle;
    d->pullbackForce = float(std::sqrt(V * V + H * H));
    d->pullbackAngle = float(std::atan(H / V));

    std::vector<RiggingLoadPoint> points;
    first->riggingLoadPoints(points);
    std::vector<RiggingLoadGroup> groups;
    groupRiggingLoadPoints(points, groups);
    Point2D firstSupport;
    if (!groups.empty()) {
        // The main chain's whole force goes to the first group, whose position is then the support
        // point for the moments in the item below.
        groups.front().distribute(d->mainChainForce, d->mainChainAngle);
        firstSupport = groups.front().position;
    }
    toArrayCoordinates(first, points);
    d->riggingLoads.insert(d->riggingLoads.end(), points.begin(), points.end());

    // The load points of an item grouped in item coordinates.
    const auto groupsOf = [](const LineArrayItem* item, std::vector<RiggingLoadPoint>& list,
                             std::vector<RiggingLoadGroup>& into) {
        list.clear();
        into.clear();
        item->riggingLoadPoints(list);
        groupRiggingLoadPoints(list, into);
    };

    std::vector<RiggingLoadPoint> nextPoints;
    std::vector<RiggingLoadGroup> nextGroups;
    // Index 1 exists, since pullbackItem never returns the top item.
    groupsOf(items_[1], nextPoints, nextGroups);
    // The forces an item takes from the one above at its two connection slots.
    Pull one, two;
    {
        const float t0 = std::fabs(itemTilt(first, false));
        const float w0 = first->productWeight();
        const float x0 = std::fabs(firstSupport.x), z0 = std::fabs(firstSupport.y);
        const Arms arms = armsOf(supportsOf(nextGroups), items_[1]->selectedConnection());
        // P and A are the chain force across and along the tilted first item. Less the item's
        // weight in the same directions, half of the across part goes to each slot; moments give
        // the along part of one slot, and the other takes the remainder. For A of 100 and a weight
        // part of 20, the two along parts add up to 80.
        const float P = std::sin(t0 - d->mainChainAngle) * d->mainChainForce;
        const float A = std::cos(t0 - d->mainChainAngle) * d->mainChainForce;
        const float T = (P - std::sin(t0) * w0) / 2.0f;
        const float V2 = (arms.hf * T + A * arms.lr - std::cos(t0) * w0 * arms.lr + arms.hr * T + P * z0 - A * x0)
                         / (arms.lr + arms.lf);
        const float R = A - V2 - std::cos(t0) * w0;
        one = pullOf(V2, T);
        two = pullOf(R, T);
    }

    int index = 1;
    for (; index < pullbackIndex; ++index) {
        const LineArrayItem* item = items_[size_t(index)];
        std::vector<RiggingLoadPoint> own;
        std::vector<RiggingLoadGroup> ownGroups;
        groupsOf(item, own, ownGroups);
        // A skipped item leaves both pulls untouched, so the next item takes them over unchanged.
        if ((index == 1 && !item->speaker()) || ownGroups.size() < 2)
            continue;
        const float theta = float(item->selectedConnection().angle);
        // Turns the pulls by the splay angle into this item's own directions: a force of 100 at
        // angle 0 with a splay of 0.1 radians gives about 10 across and 99.5 along.
        const float f1 = one.force * std::sin(one.angle + theta), n1 = one.force * std::cos(one.angle + theta);
        const float f2 = two.force * std::sin(two.angle + theta), n2 = two.force * std::cos(two.angle + theta);
        const Supports supports = supportsOf(ownGroups);
        const Pull second = pullOf(n2, f2), firstGroup = pullOf(n1, f1);
        ownGroups[0].distribute(second.force, second.angle);
        ownGroups[1].distribute(firstGroup.force, firstGroup.angle);
        toArrayCoordinates(item, own);
        d->riggingLoads.insert(d->riggingLoads.end(), own.begin(), own.end());

        const LineArrayItem* next = items_[size_t(index + 1)];
        // The pullback item takes nothing over from above, because its loads come from the chain
        // and the free-hanging calculation below.
        if (next == pullback)
            continue;
        groupsOf(next, nextPoints, nextGroups);
        const float t = std::fabs(itemTilt(item, false));
        const float w = item->productWeight();
        const float xf = std::fabs(supports.front.x), zf = std::fabs(supports.front.y);
        const float xr = std::fabs(supports.rear.x), zr = std::fabs(supports.rear.y);
        const Arms arms = armsOf(supportsOf(nextGroups), next->selectedConnection());
        const float T = (f2 + f1 - std::sin(t) * w) / 2.0f;
        // The same balance as for the first item, now with two supports above: moments give one
        // slot its share, and M is what remains of the along forces after the weight and that
        // share.
        const float K = (-f1 * zf - n1 * xf - f2 * zr - arms.hr * T - arms.hf * T + n2 * xr + arms.lf * n1
                         + arms.lf * n2 - arms.lf * std::cos(t) * w)
                        / (arms.lr + arms.lf);
        const float M = n2 + n1 - std::cos(t) * w - K;
        one = pullOf(M, T);
        two = pullOf(K, T);
    }

    const ZokDefinitionFile* product = pullback->definition();
    // The chain's attachment enters the list as a load point of its own, with the rated load from
    // the pullback data.
    std::vector<RiggingLoadPoint> chain(1);
    chain.front().item = pullback;
    chain.front().position = product && product->pullbackData ? product->pullbackData->location : Point3D();
    chain.front().ratedLoad = product && product->pullbackData ? float(product->pullbackData->force_magnitude) : 0.0f;
    chain.front().force = d->pullbackForce;
    chain.front().direction = d->pullbackAngle;
    toArrayCoordinates(pullback, chain);
    d->riggingLoads.push_back(chain.front());

    // The loop ended with index at the pullback item, so that item is included here. If it is the
    // last one, the chain point is its only entry.
    if (pullback != items_.back())
        computePlainLoads(index);
}

// Appends the item's loads to out in venue coordinates. The loop works on copies, so the stored
// loads stay in array coordinates.
void LineArray::holeForces(const LineArrayItem* item, std::vector<RiggingLoadPoint>& out) const
{
    updateGeometry(true);
    const Point3D hang = hangPoint(true);
    QMatrix4x4 toVenue;
    toVenue.translate(hang.x, hang.y, hang.z);
    // The matrix applies the last call first: a point is turned by the aim angle about the hang
    // point and then moved to its place in the venue.
    toVenue.rotate(qRadiansToDegrees(aimAngle_), 0.0f, 0.0f, 1.0f);
    for (RiggingLoadPoint load : d->riggingLoads) {
        if (load.item != item)
            continue;
        const QVector3D image = toVenue.map(QVector3D(load.position.x, load.position.y, load.position.z));
        load.position = {image.x(), image.y(), image.z()};
        out.push_back(load);
    }
}

float LineArray::mainChainForce() const
{
    // The chain values are results of the geometry update, so it has to come before reading them;
    // the three methods below do the same.
    updateGeometry(true);
    return d->mainChainForce;
}

float LineArray::mainChainAngle() const
{
    updateGeometry(true);
    return d->mainChainAngle;
}

float LineArray::pullbackForce() const
{
    updateGeometry(true);
    return d->pullbackForce;
}

float LineArray::pullbackAngle() const
{
    updateGeometry(true);
    return d->pullbackAngle;
}

// An edge fails if the centre of gravity lies on the other side of it than the footprint's centre,
// or if it stands too steeply above the edge. At a height of 1.0, an inward distance of 0.2 gives
// 0.197 radians and fails, while 0.25 gives 0.245 and holds.
bool LineArray::tipsOverEdge(const Point3D& cg, const Point3D& edgeStart, const Point3D& edgeEnd,
                             const Point3D& centre)
{
    const Point3D e = edgeEnd - edgeStart;
    const Point3D n = e.cross(Point3D(0.0f, 0.0f, edgeNormalHeight)).normalized();
    if (std::signbit(n.dot(centre - edgeStart)) != std::signbit(n.dot(cg - edgeStart)))
        return true;
    const float along = e.lengthSquared();
    // The foot is the nearest point on the edge's line; an edge without length uses its start,
    // which avoids dividing by zero.
    const Point3D foot = along == 0.0f ? edgeStart : edgeStart + e * ((cg - edgeStart).dot(e) / along);
    const Point3D d = cg - foot;
    // A centre of gravity on the edge itself stands right above it.
    return std::atan2(std::hypot(d.x, d.y), d.z) < tippingAngle;
}

bool LineArray::hasRiggingWarning() const
{
    if (items_.empty())
        return false;
    updateGeometry(true);
    if (isFlown()) {
        if (!hangModeHasTiltRange())
            return false;
        std::vector<RiggingLoadPoint> loads;
        holeForces(firstItem(), loads);
        // A single load point would naturally bear the whole weight, so the share says something
        // only with two or more.
        if (loads.size() < 2)
            return false;
        const float whole = totalWeight(items_);
        // For a whole weight of 200, a hole may take up to 180.
        return std::any_of(loads.begin(), loads.end(),
                           [whole](const RiggingLoadPoint& load) { return isOver(load.force, leaningShare * whole); });
    }

    const LineArrayItem* first = firstItem();
    // Inversion is tested first, so an inverted item uses that footprint even when the array is
    // horizontal.
    Footprint footprint = uprightFootprint;
    if (isItemInverted(first))
        footprint = invertedFootprint;
    else if (isHorizontal())
        footprint = rollAngle_ < 0.0f ? rolledBackFootprint : horizontalFootprint;
    std::vector<Point3D> corners = first->boxCorners(false);
    // The footprints use indices up to 7, so the list must hold eight corners; any that were not
    // supplied become default points.
    corners.resize(8);
    const Point3D A = corners[size_t(footprint.a)], B = corners[size_t(footprint.b)];
    const Point3D C = corners[size_t(footprint.c)], D = corners[size_t(footprint.d)];

    const auto base = std::find_if(items_.begin(), items_.end(),
                                   [](const LineArrayItem* item) { return !item->isSubwoofer(); });
    // One is subtracted for the sub-mount and one for the first item on it. With the sub-mount at
    // index 2, ten items leave 6 and pass, while eleven leave 7 and warn.
    if (base != items_.end() && (*base)->productName() == QLatin1String(subMountName)
        && int(items_.end() - base) - 1 - 1 > subMountCarries)
        return true;

    const Point3D cg = centreOfGravityOf(items_, false);
    // A centre of gravity that is no number cannot be shown to be stable, so it counts as a
    // warning.
    if (!std::isfinite(cg.x) || !std::isfinite(cg.z))
        return true;
    const Point3D centre = (A + B + C + D) * 0.25f;
    // The four calls go round the whole footprint; failing at one edge is enough.
    return tipsOverEdge(cg, A, C, centre) || tipsOverEdge(cg, D, B, centre) || tipsOverEdge(cg, A, D, centre)
           || tipsOverEdge(cg, C, B, centre);
}

// Checks the flown array alone and stops at the first load point above its allowed load or the
// first item with too many below it.
bool LineArray::exceedsRiggingLimits() const
{
    if (!isFlown())
        return false;
    const int designFactor = designFactorSetting();
    for (const LineArrayItem* item : items_) {
        std::vector<RiggingLoadPoint> loads;
        holeForces(item, loads);
        for (const RiggingLoadPoint& load : loads) {
            // A point with neither a rated nor a minimum load has no limit to compare with.
            if (load.ratedLoad == 0.0f && load.minimumLoad == 0.0f)
                continue;
            if (isOver(load.force, allowedRiggingLoad(load, designFactor)))
                return true;
        }
        if (item->tooManyItemsBelow())
            return true;
    }
    return false;
}

} // namespace zok
