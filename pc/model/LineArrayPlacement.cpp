// Where a line array's items are: one transform per item, built from the
// connections and the first item's hang style, and the queries that read them.

#include "model/LineArray.h"

#include "definitions/ProductLineRules.h"
#include "model/HangStyle.h"
#include "model/LineArrayItem.h"
#include "model/LineArrayPrivate.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Places the items once and keeps the result: the position and angle queries call updateGeometry
// before they read d->transforms. The cache counts as current while it holds one transform per
// item, so the queries placeItems makes halfway through return at once and see the placement as it
// stands. Placement therefore runs in a fixed order: chain the items, find the free hang angles,
// choose the tilt, turn the array, shift it to its hang point, set its height, then compute loads.
// Transforms are in the array's own axes; inVenue adds aim and hang point.
constexpr float halfTurnAngle = 3.1415927f;
constexpr float halfTurnDegrees = 180.0f;
// A tilt this near a quarter turn (relative to its size) is held inside by it.
constexpr float verticalMargin = 1.7453292e-5f;
// The largest float below a quarter turn.
constexpr float belowQuarterTurn = 1.5707962513f;
constexpr int customViewType = 3;
// Stored box corners that meet the ground, by case.
constexpr int invertedContactA = 1, invertedContactB = 0;
constexpr int rolledContactA = 6, rolledContactB = 7;
constexpr int uprightContactA = 2, uprightContactB = 3;
constexpr int qk5ReferenceCorner = 1;

Point3D originOf(const QMatrix4x4& transform)
{
    const QVector4D column = transform.column(3);
    return {column.x(), column.y(), column.z()};
}

QMatrix4x4 translation(float x, float y, float z)
{
    QMatrix4x4 m;
    m.translate(x, y, z);
    return m;
}

QMatrix4x4 rotation(float radians, float x, float y, float z)
{
    QMatrix4x4 m;
    m.rotate(qRadiansToDegrees(radians), x, y, z);
    return m;
}

} // namespace

bool LineArray::isHorizontal() const
{
    // The horizontal coverage quad exists exactly while the first item hangs in a
    // horizontal mode; the mode answers while no quad is kept.
    const LineArrayItem* first = firstItem();
    return d->quad || (first && first->hangStyle() && first->hangStyle()->isHorizontal());
}

// Gives the angle between the vertical and the line from hole to centre of gravity, in the x-z
// plane; y is ignored. With the centre 0.1 ahead of and 1 below the hole the result is about -0.1,
// which placeItems turns into a front that dips. A hole below the centre continues past a quarter
// turn: centre at (0, 0) and hole at x 1, z -1 give pi - 0.785 = 2.356. Coinciding points give 0.
float hangTurn(const Point3D& centreOfGravity, const Point3D& hole)
{
    const Point3D& cg = centreOfGravity;
    const float distance = std::hypot(hole.x - cg.x, hole.z - cg.z);
    const float vertical = std::fabs(hole.z - cg.z);
    // Rounding can push the quotient just above 1, where acos gives NaN; the min prevents that.
    float a = distance == 0.0f ? 0.0f : std::acos(std::min(1.0f, vertical / distance));
    if (cg.z <= hole.z) {
        if (hole.x < cg.x)
            a = -a;
    } else {
        a = cg.x <= hole.x ? halfTurnAngle - a : a + halfTurnAngle;
    }
    return a;
}

LineArray::SideHang LineArray::sideHangTransform() const
{
    const LineArrayItem* first = firstItem();
    const HangStyle* style = first ? first->hangStyle() : nullptr;
    if (!style || !style->isHorizontal())
        return {};
    return {true, style->currentMode().orientation == HangMode::CounterClockwise};
}

// Walks down the list keeping p, the current item's origin, apart from m, its rotation. Since m
// holds no translation, each step yields a pure offset in the previous item's axes. The first item
// sits at the origin.
void LineArray::buildItemChain() const
{
    QMatrix4x4 m = rotation(rollAngle_, 1.0f, 0.0f, 0.0f);
    Point3D p;
    for (size_t i = 0; i < items_.size(); ++i) {
        const LineArrayItem* item = items_[i];
        if (i == 0) {
            if (item->hangStyle() && item->hangStyle()->isFlipped())
                m.rotate(halfTurnDegrees, 0.0f, 0.0f, 1.0f);
        } else {
            const ConnectionItem& c = item->selectedConnection();
            // The step uses the rotation of the item above, so it must be taken before m turns to
            // this item's own. With m unturned, a phi of -90 degrees and a ro of 0.3 lead straight
            // down, to z -0.3.
            QMatrix4x4 step = m;
            step.rotate(float(qRadiansToDegrees(c.phi)), 0.0f, -1.0f, 0.0f);
            step.translate(float(c.ro), float(c.y), 0.0f);
            p += originOf(step);
            m.rotate(float(qRadiansToDegrees(c.rotation)), 0.0f, 0.0f, 1.0f);
            // Two minus signs cancel: a positive angle turns about +y and dips the x axis. The
            // turns add up, so two connections of 5 degrees leave the third item 10 degrees below
            // the first when nothing else turns them.
            m.rotate(float(qRadiansToDegrees(-c.angle)), 0.0f, -1.0f, 0.0f);
        }
        d->transforms.push_back(translation(p.x, p.y, p.z) * m);
    }
}

void LineArray::updateGeometry(bool full) const
{
    placeItems(full, true);
}

void LineArray::placeItems(bool full, bool mayRerun) const
{
    // Matching sizes are the sole sign of a valid cache, so a change that keeps the item count has
    // to clear the transforms to be noticed.
    if (d->transforms.size() == items_.size())
        return;
    d->transforms.clear();
    d->tilt = 0.0f;
    // The chain has to be complete before anything below runs; with fewer transforms than items,
    // the position queries would start the placement again from inside itself.
    buildItemChain();
    LineArrayItem* first = firstItem();
    HangStyle* style = first ? first->hangStyle() : nullptr;
    if (!style)
        return;

    // Taken while the array is still untilted, so each angle is the full turn that brings the
    // centre of gravity under its hole. tiltLimits and the pullback code read this list further
    // down.
    d->hangAngles.clear();
    const Point3D cg = centreOfGravityOf(items_, false);
    const Point3D p = itemPosition(first, false);
    for (HangMode::Hole hole : style->currentHoles()) {
        if (style->isFlipped()) {
            // The chain gave a flipped first item a half turn about z, which negates x and y; the
            // hole offsets have to follow.
            hole.location.x = -hole.location.x;
            hole.location.y = -hole.location.y;
        }
        d->hangAngles.push_back(hangTurn(cg, {p.x + hole.location.x, 0.0f, p.z + hole.location.z}));
    }

    const bool groundStacked = isGroundStacked();
    float ground = 0.0f;
    if (groundStacked) {
        Point3D a, b;
        groundContactCorners(a, b);
        // Slope of the line through the two contact corners before any tilt. Turning by this angle
        // about y lays the line level, so at zero tilt a slope of 0.05 is removed by a turn of
        // 0.05.
        ground = std::atan2(a.z - b.z, a.x - b.x);
    }

    float tilt = 0.0f;
    if (hangModeHasTiltRange()) {
        // The limits come from the hang angles gathered above, and the style's wanted angle is
        // clamped to them.
        const auto [minimum, maximum] = tiltLimits();
        tilt = std::max(minimum, std::min(maximum, style->angle()));
        // Moves a tilt that is practically vertical slightly towards zero: exactly a quarter turn,
        // 1.570796, becomes about 1.570779.
        if (std::fabs(std::fabs(tilt) - quarterTurn) <= std::min(std::fabs(tilt), quarterTurn) * verticalMargin)
            tilt += tilt > 0.0f ? -verticalMargin : verticalMargin;
    } else if (usePullup_ && pullupActive()) {
        tilt = snapPullupAngle();
    } else if (!d->hangAngles.empty()) {
        // With neither a tilt range nor an active pullback the array hangs freely from its first
        // hole; without holes the tilt stays 0.
        tilt = d->hangAngles.front();
    }
    d->tilt = tilt;

    const bool horizontal = isHorizontal();
    for (QMatrix4x4& transform : d->transforms) {
        // A positive turn about y lowers the x axis, so the minus sign makes a positive tilt raise
        // the front. Horizontal hangs take the opposite sign.
        float a = horizontal ? tilt : -tilt;
        if (groundStacked)
            a = ground - a;
        transform = rotation(a, 0.0f, 1.0f, 0.0f) * transform;
    }
    for (size_t i = 0; i < items_.size(); ++i)
        if (isItemInverted(items_[i]))
            d->transforms[i] = rotation(halfTurnAngle, 1.0f, 0.0f, 0.0f) * d->transforms[i];

    // The holes are read again because the turns have moved them. The new origin takes the
    // foremost x but the mean y and z: holes at x 0.1 and 0.3 with z 0 and 0.2 give x 0.3 and z
    // 0.1.
    const QVector<HangMode::Hole> holes = style->currentHoles();
    if (!holes.isEmpty()) {
        Point3D origin;
        bool firstHole = true;
        for (const HangMode::Hole& hole : holes) {
            const Point3D at = style->holePosition(hole, false);
            // The first hole sets x outright; starting the maximum from 0 would be wrong for holes
            // that all lie at negative x.
            origin.x = firstHole ? at.x : std::max(origin.x, at.x);
            origin.y += at.y;
            origin.z += at.z;
            firstHole = false;
        }
        origin.y /= float(holes.size());
        origin.z /= float(holes.size());
        const QMatrix4x4 back = translation(-origin.x, -origin.y, -origin.z);
        for (QMatrix4x4& transform : d->transforms)
            transform = back * transform;
    }

    style->wrapAngle(style->angle());
    // A size mismatch here means the transforms were dropped during the calls above. The placement
    // is then redone once; mayRerun false stops a second repeat, and full false leaves the height
    // and loads to this outer call.
    if (d->transforms.size() != items_.size()) {
        if (!mayRerun)
            return;
        placeItems(false, false);
    }

    if (!full || d->transforms.size() != items_.size())
        return;
    if (!groundStacked) {
        const ZokDefinitionFile* product = first->speaker() ? first->definition() : nullptr;
        if (product && isQk5Module(*product)) {
            const std::vector<Point3D> corners = first->boxCorners(false);
            const float lift = corners.size() > qk5ReferenceCorner ? corners[qk5ReferenceCorner].z : 0.0f;
            const QMatrix4x4 down = translation(0.0f, 0.0f, -lift);
            for (QMatrix4x4& transform : d->transforms)
                transform = down * transform;
        }
    } else {
        Point3D a, b;
        groundContactCorners(a, b);
        // Puts contact corner a at x 0 and lifts by the lower of the two corners: heights of -0.2
        // and -0.3 give a lift of 0.3, leaving them at 0.1 and 0.
        const QMatrix4x4 onGround = translation(-a.x, 0.0f, std::max(-b.z, -a.z));
        for (QMatrix4x4& transform : d->transforms)
            transform = onGround * transform;
    }
    // Loads come last because the ground or height shift above still moves the items.
    d->dropLoads();
    computeRiggingLoads();
}

QMatrix4x4 LineArray::itemTransform(const LineArrayItem* item, bool inVenue) const
{
    updateGeometry(true);
    const int index = indexOfItem(item);
    // An item that is not in this array gets the identity, so its position reads as the origin.
    if (index < 0 || size_t(index) >= d->transforms.size())
        return QMatrix4x4();
    const QMatrix4x4& transform = d->transforms[size_t(index)];
    if (!inVenue)
        return transform;
    float offset = 0.0f;
    if (isHorizontal() && items_.size() >= 2) {
        const std::vector<Point3D> top = items_.front()->boxCorners(false);
        const std::vector<Point3D> bottom = items_.back()->boxCorners(false);
        // Centres a horizontal array on its hang point along y: corners at 0 and -2 give an offset
        // of 1 and end at 1 and -1.
        if (!top.empty() && !bottom.empty())
            offset = 0.5f * (top.front().y - bottom.front().y);
    }
    const Point3D hang = hangPoint(true);
    // Read from right to left: the centring shift happens in the array's own axes, before the aim
    // turns them, and the hang point is added last.
    return translation(hang.x, hang.y, hang.z) * rotation(aimAngle_, 0.0f, 0.0f, 1.0f)
           * translation(0.0f, offset, 0.0f) * transform;
}

Point3D LineArray::itemPosition(const LineArrayItem* item, bool inVenue) const
{
    return originOf(itemTransform(item, inVenue));
}

float LineArray::itemTilt(const LineArrayItem* item, bool inVenue) const
{
    const QMatrix4x4 m = itemTransform(item, inVenue);
    // Elevation of the item's x axis, positive upwards. Dividing by the length of the rest of the
    // row keeps it within a quarter turn either way and independent of roll.
    return std::atan2(m(2, 0), std::sqrt(m(2, 1) * m(2, 1) + m(2, 2) * m(2, 2)));
}

float LineArray::itemAzimuth(const LineArrayItem* item, bool inVenue) const
{
    const QMatrix4x4 m = itemTransform(item, inVenue);
    return std::atan2(m(1, 0), m(0, 0));
}

float LineArray::itemRoll(const LineArrayItem* item, bool inVenue) const
{
    const QMatrix4x4 m = itemTransform(item, inVenue);
    return std::atan2(m(2, 1), m(2, 2));
}

float LineArray::tiltAngle() const
{
    updateGeometry(true);
    return d->tilt;
}

std::vector<float> LineArray::hangAngles() const
{
    updateGeometry(true);
    return d->hangAngles;
}

std::pair<float, float> LineArray::tiltLimits() const
{
    updateGeometry(true);
    std::vector<float> sorted = d->hangAngles;
    std::sort(sorted.begin(), sorted.end());
    if (!hangModeHasTiltRange())
        return {-belowQuarterTurn, belowQuarterTurn};
    const HangStyle* style = firstItem()->hangStyle();
    const float minimum = style->tiltMin(), maximum = style->tiltMax();
    // Hang angles that are all zero put no limit on the tilt, and neither does a ground stack; the
    // mode's own range then holds.
    if (isGroundStacked() || sorted.empty() || (sorted.front() == 0.0f && sorted.back() == 0.0f))
        return {minimum, maximum};
    // Narrows the mode's range to the span of free hang angles: -0.5 to 0.5 with hang angles -0.1
    // and 0.2 gives -0.1 to 0.2. Angles wholly outside collapse to the nearer end, so 0.7 and 0.8
    // give 0.5 for both.
    return {std::min(maximum, std::max(minimum, sorted.front())),
            std::max(minimum, std::min(maximum, sorted.back()))};
}

Point3D LineArray::centreOfGravityOf(const std::vector<LineArrayItem*>& items, bool inVenue) const
{
    if (items.empty())
        return Point3D();
    float weight = 0.0f, x = 0.0f, z = 0.0f, plainX = 0.0f, plainZ = 0.0f;
    for (const LineArrayItem* item : items) {
        const LineArray* array = item->parentArray();
        // Each position comes from the item's own array, so a list across several arrays mixes
        // their separate axes. An item without an array counts its weight at the origin.
        const Point3D p = array ? array->itemPosition(item, false) : Point3D();
        const float w = item->productWeight();
        weight += w;
        x += w * p.x;
        z += w * p.z;
        plainX += p.x;
        plainZ += p.z;
    }
    // Weightless products balance at the mean of their positions.
    Point3D cg = weight != 0.0f ? Point3D{x / weight, 0.0f, z / weight}
                                : Point3D{plainX / float(items.size()), 0.0f, plainZ / float(items.size())};
    if (inVenue) {
        const Point3D hang = hangPoint(true);
        // The local centre has y 0, so the aim turns x alone: x 2 at a quarter turn lands 2 along
        // y from the hang point.
        cg = {cg.x * std::cos(aimAngle_) + hang.x, cg.x * std::sin(aimAngle_) + hang.y, cg.z + hang.z};
    }
    return cg;
}

Point3D LineArray::centreOfGravity(bool inVenue) const
{
    return centreOfGravityOf(items_, inVenue);
}

float LineArray::totalWeight(const std::vector<LineArrayItem*>& items)
{
    float weight = 0.0f;
    for (const LineArrayItem* item : items)
        weight += item->productWeight();
    return weight;
}

void LineArray::groundContactCorners(Point3D& a, Point3D& b) const
{
    const LineArrayItem* first = firstItem();
    std::vector<Point3D> corners = first ? first->boxCorners(false) : std::vector<Point3D>();
    // Pads a short or empty list with default points, so that indices up to 7 can be read below.
    corners.resize(8);
    int ia = uprightContactA, ib = uprightContactB;
    if (isItemInverted(first)) {
        ia = invertedContactA;
        ib = invertedContactB;
    } else if (isHorizontal() && rollAngle_ > 0.0f) {
        ia = rolledContactA;
        ib = rolledContactB;
    }
    a = corners[size_t(ia)];
    b = corners[size_t(ib)];
}

QRectF LineArray::viewBounds(const ViewProjection& view, bool inVenue) const
{
    updateGeometry(true);
    PrivateImpl::BoundsSet& set = d->bounds[inVenue ? 1 : 0];
    int slot = view.type;
    if (view.type < 0 || view.type >= PrivateImpl::customView) {
        slot = PrivateImpl::customView;
        // Both coordinate systems share one key for turned views, so a new key has to empty that
        // slot in both.
        if (view != d->customKey) {
            d->customKey = view;
            d->bounds[0][size_t(slot)] = QRectF();
            d->bounds[1][size_t(slot)] = QRectF();
        }
    }
    QRectF& cached = set[size_t(slot)];
    // An empty rectangle means not yet computed; an array whose bounds are empty is therefore
    // measured on each call.
    if (cached.width() > 0.0 && cached.height() > 0.0)
        return cached;
    ViewProjection section = view;
    // Makes a turned view's angle relative to the aim. The key keeps the angle as requested and
    // not the aim, so a change of aim has to clear the bounds.
    if (view.type == customViewType)
        section.angle -= aimAngle_;
    QRectF bounds;
    for (const LineArrayItem* item : items_)
        bounds = bounds.united(item->viewBounds(inVenue, section));
    cached = bounds;
    return bounds;
}

} // namespace zok
