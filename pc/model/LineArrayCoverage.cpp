// The coverage goals of a line array: its setters with their linkage, its reference
// points and the horizontal coverage quad of a horizontally hung array.

#include "model/LineArray.h"

#include "core/Line3D.h"
#include "model/EqualizerZone.h"
#include "model/HangStyle.h"
#include "model/LineArrayItem.h"
#include "model/LineArrayPrivate.h"
#include "model/Surface.h"
#include "model/ZoneEqualizer.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float coverageTurn = 6.2831855f;
constexpr float coverageHalfTurn = 3.1415927f;
// A width of a whole turn passes the normalisation although rounding may push it
// just beyond.
constexpr float coverageTurnTolerance = 0.00001f;
constexpr int boxFrontFace = 4;
// The bearings of the corners of a new quad, either side of the aim.
constexpr float quadOuterBearing = 1.0471976f;
// In degrees the corners of a new quad lie at 60, 21, -21 and -60 from the aim.
constexpr float quadInnerBearing = 0.36651915f;
// The floor aim point is looked for along this much of the array's downward axis.
constexpr float floorAimReach = 1000.0f;

Point3D edgeCentre(const Plane3D& face, int first, int second)
{
    return midpoint(face.corner(first), face.corner(second));
}

// Positive when b lies counter-clockwise of a seen from above, zero when both lie on one line
// through the origin. For a = (1, 0) and b = (0, 1) it gives 1. Heights are not looked at.
float planCross(const Point3D& a, const Point3D& b)
{
    return a.x * b.y - a.y * b.x;
}

} // namespace

// The coverage setters report through here. Internal changes, such as those made while the quad is
// updated, lower the second flag; an array with a steerable item lowers the first.
void LineArray::coverageNotice(bool internal)
{
    notifyChanged(!hasSteerableItem(), !internal);
}

// Brings both edges into one turn with the negative edge at or below the positive one, then stores
// them. Equal results are dropped without an update.
void LineArray::setHorizontalCoverage(float positive, float negative)
{
    float p = std::fmod(positive, coverageTurn);
    float n = std::fmod(negative, coverageTurn);
    // An edge pair that crosses the rear is unwrapped: 170 and 190 degrees become 170 and -170, a
    // width of 340.
    if (n > p)
        n -= coverageTurn;
    // Opposite signs can span more than a turn: 350 and -350 degrees would be 700 wide, so the
    // negative edge moves to 10 and the width is 340.
    if (p - n > coverageTurn + coverageTurnTolerance)
        n += coverageTurn;
    // The unwrapping above can push the negative edge below a whole turn. From -10 and -5 degrees
    // it makes -10 and -365, which moves here to 350 and -5. Both edges shift together, so the
    // width stays.
    if (n < -coverageTurn) {
        p += coverageTurn;
        n += coverageTurn;
    }
    // The same shift keeps the positive edge from lying below minus a half turn: -200 and -250
    // degrees become 160 and 110.
    if (p < -coverageHalfTurn) {
        p += coverageTurn;
        n += coverageTurn;
    }
    if (p == horizontalPositive_ && n == horizontalNegative_)
        return;
    horizontalPositive_ = p;
    horizontalNegative_ = n;
    update();
    notifyChanged(true, false);
}

bool LineArray::setCoverageStart(float start, bool internal)
{
    if (start == coverageStart_)
        return false;
    coverageStart_ = start;
    // A start beyond the end takes the end along. With a range of 0 to 30, a start of 40 gives 40
    // to 40. The start is already stored, so setCoverageEnd does not call back, and it does the
    // remaining work and the one notice for both.
    if (start > coverageEnd_)
        return setCoverageEnd(start, internal);
    computeDerivedCoverageHeights(true);
    applyDerivedCoverageHeights();
    reclampZones();
    coverageNotice(internal);
    return true;
}

bool LineArray::setCoverageEnd(float end, bool internal)
{
    if (end == coverageEnd_)
        return false;
    coverageEnd_ = end;
    // Must come before the hand-over to setCoverageStart below, which returns without touching the
    // far reach.
    if (coverageFollowsFloors_)
        farReachDistance_ = end;
    if (coverageStart_ > end)
        return setCoverageStart(end, internal);
    computeDerivedCoverageHeights(true);
    applyDerivedCoverageHeights();
    reclampZones();
    coverageNotice(internal);
    return true;
}

bool LineArray::setCoverageStartZ(float z, bool internal)
{
    if (z == coverageStartZ_)
        return false;
    coverageStartZ_ = z;
    // The other height is moved directly, not through its setter, so that the zones are clamped
    // and the notice goes out once for the pair.
    if (z > coverageEndZ_)
        coverageEndZ_ = z;
    reclampZones();
    coverageNotice(internal);
    return true;
}

bool LineArray::setCoverageEndZ(float z, bool internal)
{
    if (z == coverageEndZ_)
        return false;
    coverageEndZ_ = z;
    if (z < coverageStartZ_)
        coverageStartZ_ = z;
    reclampZones();
    coverageNotice(internal);
    return true;
}

bool LineArray::setCoverageAngleRange(float start, float end)
{
    // The start wins over an end below it: 30 and 10 degrees give 30 and 30. An ordered range is
    // cut to a quarter turn either way, so -120 and 100 degrees give -90 and 90.
    const float limitedEnd = std::max(std::min(end, quarterTurn), start);
    const float limitedStart = std::min(std::max(start, -quarterTurn), limitedEnd);
    if (limitedStart == verticalStartAngle_ && limitedEnd == verticalEndAngle_)
        return false;
    verticalStartAngle_ = limitedStart;
    verticalEndAngle_ = limitedEnd;
    computeDerivedCoverageHeights(true);
    applyDerivedCoverageHeights();
    reclampZones();
    coverageNotice(false);
    return true;
}

void LineArray::setVerticalCoverageMethod(bool angle)
{
    if (angle == verticalCoverageAngle_)
        return;
    verticalCoverageAngle_ = angle;
    // The far reach is taken anew from the audience before the heights are derived, as the other
    // method may have left a different one.
    farReachDistance_ = farthestAudienceDistance();
    computeDerivedCoverageHeights(true);
    applyDerivedCoverageHeights();
    reclampZones();
    coverageNotice(false);
}

void LineArray::reclampZones()
{
    if (!zoneEqualizer_)
        return;
    // The loop walks a copy of the list, so a setter that alters the list of zones cannot
    // invalidate it.
    for (EqualizerZone* zone : std::vector<EqualizerZone*>(zoneEqualizer_->zones())) {
        // Each zone is given its own values again, so that its setters apply the array's new
        // limits to them. A result of true means a limit moved something.
        bool changed = zone->setStart(zone->start(), true);
        changed = zone->setEnd(zone->end(), true) || changed;
        changed = zone->setRangeWithinArray(zone->startAngle(), zone->endAngle()) || changed;
        // Heights set by hand are kept. For the other zones that passed the limits unchanged, the
        // geometry is worked out again and its end heights are copied, since the array's own
        // heights may have moved beneath them.
        if (changed || zone->overrideZ())
            continue;
        zone->updateGeometry(true);
        zone->setStartZ(float(zone->startPoint().height), true);
        zone->setEndZ(float(zone->endPoint().height), true);
    }
}

// Items without a speaker are passed over; null means that no item has one.
LineArrayItem* LineArray::firstSpeakerItem() const
{
    const auto found = std::find_if(items_.begin(), items_.end(), [](const LineArrayItem* item) { return item->speaker(); });
    return found == items_.end() ? nullptr : *found;
}

LineArrayItem* LineArray::lastSpeakerItem() const
{
    const auto found = std::find_if(items_.rbegin(), items_.rend(), [](const LineArrayItem* item) { return item->speaker(); });
    return found == items_.rend() ? nullptr : *found;
}

Point3D LineArray::floorAimPoint() const
{
    const Point3D p = hangPoint(true);
    const Point3D below(p.x, p.y, 0.0f);
    const float tilt = tiltAngle();
    // Without tilt, or with the hang point at height 0, the point straight below is the answer and
    // no line is needed.
    if (tilt == 0.0f || p.z == 0.0f)
        return below;
    Point3D down(0.0f, 0.0f, -floorAimReach);
    down.rotate(0.0f, tilt, aimAngle_);
    Point3D floor;
    // A steep tilt can keep the line from reaching the floor within its length; the point straight
    // below then stands in.
    if (Line3D(p, p + down).classifyFloorHit(floor) == 0)
        return below;
    return floor;
}

bool LineArray::topFaceCentres(Point3D& first, Point3D& second) const
{
    const LineArrayItem* top = firstSpeakerItem();
    if (!top)
        return false;
    first = edgeCentre(top->boxPlane(boxFrontFace), 0, 1);
    // No null check is needed, since firstSpeakerItem found one in the same list. With a single
    // speaker both points lie on the one box.
    second = edgeCentre(lastSpeakerItem()->boxPlane(boxFrontFace), 2, 3);
    return true;
}

// Uses the same two edges as topFaceCentres with the items exchanged: corners 0 and 1 of the last
// speaker, corners 2 and 3 of the first.
bool LineArray::endFaceCentres(Point3D& first, Point3D& second) const
{
    const LineArrayItem* top = firstSpeakerItem();
    if (!top)
        return false;
    first = edgeCentre(lastSpeakerItem()->boxPlane(boxFrontFace), 0, 1);
    second = edgeCentre(top->boxPlane(boxFrontFace), 2, 3);
    return true;
}

// Averages the face centres of the speakers. Subwoofers count only when there is nothing else: two
// of them with four full-range modules leave a mean over four. This also means count cannot be 0
// at the division.
Point3D LineArray::acousticCentre() const
{
    const std::vector<LineArrayItem*> speakers = speakerItems(false);
    if (speakers.empty())
        return hangPoint(true);
    const bool anyFullRange = std::any_of(speakers.begin(), speakers.end(),
                                          [](const LineArrayItem* item) { return !item->isSubwoofer(); });
    Point3D sum;
    int count = 0;
    for (const LineArrayItem* item : speakers) {
        if (anyFullRange && item->isSubwoofer())
            continue;
        sum += item->faceCenter(true);
        ++count;
    }
    return sum * (1.0f / float(count));
}

bool LineArray::hasHorizontalCoverageQuad() const
{
    return d->quad != nullptr;
}

Point3D LineArray::horizontalCoverageCorner(int index) const
{
    // No quad or an index outside 0 to 3 gives a default point, so callers that must tell the
    // difference ask hasHorizontalCoverageQuad first.
    return d->quad && index >= 0 && index < 4 ? d->quad->points[index] : Point3D();
}

bool LineArray::horizontalCoverageInverted() const
{
    return d->quad && d->quad->invert;
}

// Keeps the corners in clockwise order seen from above, with the outer two, 0 and 3, not behind
// the array. A corner that would break this is refused and the old one stays. It sends no notice;
// that is left to the callers.
bool LineArray::setHorizontalCoverageCorner(int index, const Point3D& corner)
{
    if (!d->quad || index < 0 || index > 3)
        return false;
    Point3D* points = d->quad->points;
    if ((index == 0 || index == 3) && corner.x < 0.0f)
        return false;
    // With the previous corner at (1, 1), a new one at (0, 1) gives a cross product of 1 and is
    // refused, while (1, 0) gives -1 and passes. Equal bearings give 0 and pass, which lets the
    // corners of a fresh quad be filled one by one.
    if (index >= 1 && planCross(points[index - 1], corner) > 0.0f)
        return false;
    if (index <= 2 && planCross(corner, points[index + 1]) > 0.0f)
        return false;
    points[index] = corner;
    return true;
}

void LineArray::moveHorizontalCoverageCorner(int index, const Point3D& point, bool fromVenue)
{
    if (!d->quad)
        return;
    Point3D first, second;
    topFaceCentres(first, second);
    const Point3D centre((first.x + second.x) / 2.0f, (first.y + second.y) / 2.0f, 0.0f);
    Point3D corner(point.x, point.y, 0.0f);
    // Venue points are made relative to the middle of the array's front in plan. Other points are
    // taken as relative already.
    if (fromVenue)
        corner -= centre;
    const float distance = std::hypot(corner.x, corner.y);
    // Corners are stored relative to the aim, so they turn with the array and the aim is taken out
    // here.
    corner.rotate(0.0f, 0.0f, -aimAngle_);
    if (!setHorizontalCoverageCorner(index, corner))
        return;
    // The range only grows at this point. Pulling a corner in is answered by
    // updateHorizontalCoverageQuad, which takes the farthest corner when the coverage does not
    // follow the floors.
    if (distance > coverageEnd_)
        setCoverageEnd(distance, true);
    notifyChanged(false, true);
}

void LineArray::updateHorizontalCoverageQuad()
{
    const LineArrayItem* first = firstItem();
    const HangStyle* style = first ? first->hangStyle() : nullptr;
    if (!style || !style->isHorizontal()) {
        if (d->quad) {
            d->quad.reset();
            // With the quad gone, updateEqualizers may make a zone equalizer again, so it has to
            // run after the reset.
            updateEqualizers(false);
            update();
        }
        return;
    }
    bool created = false;
    if (!d->quad || coverageFollowsFloors_) {
        if (!d->quad) {
            d->quad = std::make_unique<PrivateImpl::CoverageQuad>();
            created = true;
            // The quad must exist before this call: it is what makes updateEqualizers drop the
            // zone equalizer.
            updateEqualizers(false);
        }
        setCoverageStart(0.0f, true);
        // Read after the start was set to 0, because that call can move the end as well.
        const float reach = coverageEnd_;
        // Listed from the largest bearing to the smallest, the order the corner setter demands.
        // With a reach of 10, corner 0 lands at about (5, 8.66) and corner 1 at about (9.34,
        // 3.58).
        const float bearings[4] = {quadOuterBearing, quadInnerBearing, -quadInnerBearing, -quadOuterBearing};
        for (int i = 0; i < 4; ++i)
            setHorizontalCoverageCorner(i, {reach * std::cos(bearings[i]), reach * std::sin(bearings[i]), 0.0f});
    } else {
        // A quad placed by hand sets the range instead: with its farthest corner at (3, 4) the end
        // becomes 5. If the corners all lie at the origin, the range stays.
        float largest = -1.0f;
        for (const Point3D& corner : d->quad->points)
            largest = std::max(largest, corner.lengthSquared());
        if (largest > 0.0f)
            setCoverageEnd(std::sqrt(largest), true);
    }
    const bool invert = style->orientationAngle() < 0.0f;
    // A new quad and a turned orientation share one notice.
    if (invert != d->quad->invert) {
        d->quad->invert = invert;
        notifyChanged(false, true);
    } else if (created) {
        notifyChanged(false, true);
    }
}

} // namespace zok
