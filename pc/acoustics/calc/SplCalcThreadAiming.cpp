// The aiming side of the array preparation: which parts of which audience surfaces a
// steerable array covers, seen from the array in its vertical plane, with the
// surfaces hidden behind nearer ones and the excluded ones taken out.

#include "acoustics/calc/ArrayPreparation.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/WorkspaceSettings.h"
#include "model/ArrayAim.h"
#include "model/HitVisibility.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/Surface.h"
#include "model/TargetCoverage.h"
#include "model/Venue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

// Radians, like the tilts and azimuths that foldAimTilt and its caller work on; added to an
// azimuth, half a turn points it the opposite way.
constexpr float halfTurn = 3.14159265358979f;
constexpr float quarterTurn = 1.57079632679490f;
// Millimetres, like segmentTrim, because aimingSegments tests lengths before it converts to
// metres. The two values belong together: an unmarked segment longer than 500 still has more than
// 300 left after 100 is cut from each end, so trimming cannot collapse it or turn it round.
constexpr float shortSegment = 500.0f;
constexpr float segmentTrim = 100.0f;
constexpr float metresPerMillimetre = 0.001f;
// Bounds the growth of the list in shadowSegmentsOld, where one cut can replace a segment by two.
// With 4 input segments the clipping gives up once the list holds 40.
constexpr int oldModeLimitFactor = 10;
// Radians: 3 mm at 20 m.
constexpr float clipAngleTolerance = 0.00015f;
const char* const notAimedText = "%1 is not aimed at any surface.";

// A stored value counts only in internal mode and while its override key reads true. Otherwise
// detectionType takes the array's own mode and shadowingMode takes the default.
const char* const typeOverrideKey = "debug/SurfaceDetection/SPLTypeOverride";
const char* const typeKey = "debug/SurfaceDetection/SPLType";
const char* const shadowingOverrideKey = "debug/SurfaceDetection/ShadowingOverride";
const char* const shadowingKey = "debug/SurfaceDetection/shadowing";

// Missing keys read as false and as the empty text.
QVariant settingValue(const char* key)
{
    return WorkspaceSettings::instance()->value(QLatin1String(key));
}

int detectionType(const LineArray& array)
{
    if (isInternalMode() && settingValue(typeOverrideKey).toBool())
        return detectionModeFromText(settingValue(typeKey).toString());
    return array.venueDetectionMode();
}

int shadowingMode()
{
    if (isInternalMode() && settingValue(shadowingOverrideKey).toBool())
        return SplCalcThread::shadowingModeFromText(settingValue(shadowingKey).toString());
    return SplCalcThread::shadowingDefault;
}

// Decides in detectAimSurfaces whether the heights of an ungrouped array count from its lowest box
// corner instead of its hang point.
bool standsOnOutline(const LineArray& array)
{
    return array.usesGroundStackPlate() || array.hasLoskOrMirtItem();
}

// The lowest point of the array's items, venue heights (mm); 0 without one.
float outlineBottom(const LineArray& array)
{
    float bottom = std::numeric_limits<float>::max();
    for (const LineArrayItem* item : array.items())
        for (const Point3D& corner : item->boxCorners(true))
            bottom = std::min(bottom, corner.z);
    return bottom == std::numeric_limits<float>::max() ? 0.0f : bottom;
}

// The angle of the point seen from (x, z), in (-pi, pi]: the angles wrap behind the
// array, so that no surface in front of it, not even one crossing its own height,
// spans the wrap.
float angleFrom(float x, float z, const Point3D& p)
{
    // A point level and ahead gives 0, one as far below as ahead gives about -0.785, and one
    // straight above about 1.571.
    return std::atan2(p.z - z, p.x - x);
}

float cross(float ax, float az, float bx, float bz)
{
    // Zero when the two vectors are parallel, which is how rayMeets recognises a ray that cannot
    // meet the line.
    return ax * bz - az * bx;
}

// Where the ray from (x, z) through p meets the line of the segment; false when it
// runs parallel or the meeting lies behind the origin, and with onSegment also when
// it misses the segment itself.
bool rayMeets(float x, float z, const Point3D& p, const Point3D& a, const Point3D& b, Point3D& out, float& t,
              bool onSegment = false)
{
    const float dx = p.x - x;
    const float dz = p.z - z;
    const float ex = b.x - a.x;
    const float ez = b.z - a.z;
    // Solves origin + d * t = a + e * along. From (0, 0) through (1, 0) to a segment from (2, -1)
    // to (2, 1) the denominator is 2, t is 2 and along is 0.5, so the ray meets the segment at (2,
    // 0), halfway up.
    const float denominator = cross(dx, dz, ex, ez);
    if (denominator == 0.0f)
        return false;
    t = cross(a.x - x, a.z - z, ex, ez) / denominator;
    // The negated test also rejects a NaN, which would pass a plain t <= 0 check.
    if (!(t > 0.0f))
        return false;
    // Runs from 0 at a to 1 at b. Without onSegment a value outside that range is accepted, so the
    // caller then gets a point on the prolonged line.
    const float along = cross(a.x - x, a.z - z, dx, dz) / denominator;
    if (onSegment && !(along >= 0.0f && along <= 1.0f))
        return false;
    // t counts in lengths of the vector from the origin to p, so the t of two segments can be
    // compared only when both were met by a ray through the same p. The y of the result is 0: the
    // work is done in the array's vertical plane.
    out = Point3D(x + dx * t, 0.0f, z + dz * t);
    return true;
}

// One clipping step between two segments whose first ends come first seen from the
// origin; true when the list changed.
bool clipPair(float x, float z, SplCalcThread::SegmentList& list, size_t i, size_t j)
{
    const float ai0 = angleFrom(x, z, list[i].first);
    const float ai1 = angleFrom(x, z, list[i].second);
    const float aj0 = angleFrom(x, z, list[j].first);
    const float aj1 = angleFrom(x, z, list[j].second);
    // The angles both segments cover. With i from 0.0 to 0.4 and j from 0.2 to 0.6 the overlap
    // runs from 0.2 to 0.4. This relies on first being the lower end of each segment, which
    // shadowSegmentsOld arranges before it calls.
    const float low = std::max(ai0, aj0);
    const float high = std::min(ai1, aj1);
    // Shared angles within the rounding of a cut are no overlap: cut again, the same
    // ends would come back for ever.
    if (!(low + clipAngleTolerance < high))
        return false;
    // Which one lies nearer along the ray through the middle of the shared angles.
    const Point3D middle(x + std::cos((low + high) / 2.0f), 0.0f, z + std::sin((low + high) / 2.0f));
    // The middle point lies one unit from the origin, so ti and tj are distances. If the ray
    // misses either segment or both are equally far, there is no nearer one to cut with and the
    // list stays as it is.
    Point3D hitI, hitJ;
    float ti = 0.0f, tj = 0.0f;
    if (!rayMeets(x, z, middle, list[i].first, list[i].second, hitI, ti, true)
        || !rayMeets(x, z, middle, list[j].first, list[j].second, hitJ, tj, true) || ti == tj)
        return false;
    const size_t near = ti < tj ? i : j;
    const size_t far = ti < tj ? j : i;
    const float nearStart = near == i ? ai0 : aj0;
    const float nearEnd = near == i ? ai1 : aj1;
    const float farStart = far == i ? ai0 : aj0;
    const float farEnd = far == i ? ai1 : aj1;
    // A copy, because the erase below removes the element that both remaining pieces are built
    // from.
    const std::pair<Point3D, Point3D> hidden = list[far];
    Point3D cutStart, cutEnd;
    float t = 0.0f;
    // The far segment is cut where the rays through the near one's ends cross it. A near segment
    // from -0.1 to 0.1 leaves of a far one from -0.3 to 0.5 the pieces -0.3 to -0.1 and 0.1 to
    // 0.5; a far one from -0.05 to 0.05 disappears whole.
    const bool keepsBefore = farStart + clipAngleTolerance < nearStart
                             && rayMeets(x, z, list[near].first, hidden.first, hidden.second, cutStart, t);
    const bool keepsAfter = farEnd > nearEnd + clipAngleTolerance
                            && rayMeets(x, z, list[near].second, hidden.first, hidden.second, cutEnd, t);
    // Both cuts must be computed before this point, since the erase can shift the near segment's
    // index. For the same reason a caller must not go on with its old i and j after a true result.
    list.erase(list.begin() + std::ptrdiff_t(far));
    if (keepsBefore && !(cutStart == hidden.first))
        list.emplace_back(hidden.first, cutStart);
    if (keepsAfter && !(cutEnd == hidden.second))
        list.emplace_back(cutEnd, hidden.second);
    return true;
}

// The aiming segments of the hits, metres: short unmarked ones dropped, the other
// unmarked ones trimmed at both ends.
std::vector<std::pair<Point3D, Point3D>> aimingSegments(const SurfaceHitList& hits)
{
    std::vector<std::pair<Point3D, Point3D>> segments;
    for (const SurfaceHit& hit : hits) {
        // Hits with a flag other than Detected keep their exact ends and are kept however short
        // they are. An unmarked hit of 500 mm is dropped, while one of 700 mm comes out 0.5 m
        // long.
        const bool exact = hit.flag != SurfaceHit::Detected;
        const Point3D along = hit.end - hit.start;
        const float length = std::sqrt(along.lengthSquared());
        if (!exact && length <= shortSegment)
            continue;
        Point3D first = hit.start;
        Point3D second = hit.end;
        if (!exact) {
            const Point3D trim = along * (segmentTrim / length);
            first += trim;
            second -= trim;
        }
        segments.emplace_back(first * metresPerMillimetre, second * metresPerMillimetre);
    }
    return segments;
}

} // namespace

// The comparison is exact, including case; unknown or empty text selects the default mode.
int SplCalcThread::shadowingModeFromText(const QString& text)
{
    if (text == QLatin1String("none"))
        return shadowingNone;
    if (text == QLatin1String("old"))
        return shadowingOld;
    if (text == QLatin1String("experimental"))
        return shadowingExperimental;
    return shadowingDefault;
}

bool SplCalcThread::foldAimTilt(float& tilt)
{
    // A tilt of -2.0 points down and behind the array. It becomes about -1.14, and the true result
    // tells the caller to add half a turn to the azimuth, which together give the same direction.
    // Tilts of exactly a quarter turn stay as they are.
    if (tilt < -quarterTurn) {
        tilt = -(tilt + halfTurn);
        return true;
    }
    if (tilt > quarterTurn) {
        tilt -= halfTurn;
        return true;
    }
    return false;
}

SplCalcThread::SegmentList SplCalcThread::shadowSegmentsOld(float x, float z, const SegmentList& segments)
{
    const size_t limit = size_t(oldModeLimitFactor) * segments.size();
    SegmentList list = segments;
    bool changed = true;
    // Each pass makes at most one cut and then starts over, because a cut changes the indices and
    // appends pieces out of order. The loop ends when a pass finds nothing left to cut, or when
    // the list reaches the limit.
    while (changed && list.size() < limit) {
        changed = false;
        // Puts the lower angle first in each segment; clipPair reads first and second as start and
        // end of the covered angles.
        for (auto& segment : list)
            if (angleFrom(x, z, segment.second) < angleFrom(x, z, segment.first))
                std::swap(segment.first, segment.second);
        std::stable_sort(list.begin(), list.end(), [x, z](const auto& a, const auto& b) {
            return angleFrom(x, z, a.first) < angleFrom(x, z, b.first);
        });
        for (size_t i = 0; i < list.size() && !changed; ++i)
            for (size_t j = i + 1; j < list.size() && !changed; ++j)
                changed = clipPair(x, z, list, i, j);
    }
    // changed is still true only when the limit stopped the clipping, or when there was no input.
    // The half-cut list is then discarded and the segments are returned unshadowed.
    return changed ? segments : list;
}

void SplCalcThread::shadowSegmentsSweep(float x, float z, SurfaceHitList& hits, bool experimental)
{
    // One hit has nothing to hide behind, and it keeps the flag it came with.
    if (hits.size() < 2)
        return;
    SurfaceHitList visible = filterShadowedHits(Point3D(x, 0.0f, z), hits, experimental);
    // After the filter each hit counts as unmarked, so aimingSegments drops or trims it unless a
    // later step marks it again.
    for (SurfaceHit& hit : visible)
        hit.flag = SurfaceHit::Detected;
    hits = std::move(visible);
}

void SplCalcThread::removeExcludedHits(const std::vector<Surface*>& surfaces, const std::vector<Surface*>& excluded,
                                       SurfaceHitList& hits)
{
    if (hits.empty() || excluded.empty())
        return;
    // Surfaces are matched by polygon and not by pointer. Each excluded entry is used up by its
    // first match, so with two surfaces of equal polygon and one such entry only the first of the
    // two is taken out. Null entries match nothing.
    std::vector<const Surface*> open(excluded.begin(), excluded.end());
    std::vector<bool> marked(surfaces.size(), false);
    for (size_t s = 0; s < surfaces.size(); ++s) {
        const auto match = std::find_if(open.begin(), open.end(), [&](const Surface* other) {
            return other && surfaces[s] && other->polygon() == surfaces[s]->polygon();
        });
        if (match == open.end())
            continue;
        marked[s] = true;
        open.erase(match);
    }
    hits.erase(std::remove_if(hits.begin(), hits.end(),
                              [&](const SurfaceHit& hit) {
                                  // surfaceIndex must index the same list that was passed as
                                  // surfaces. A hit whose index lies outside it is kept.
                                  return hit.surfaceIndex >= 0 && size_t(hit.surfaceIndex) < marked.size()
                                         && marked[size_t(hit.surfaceIndex)];
                              }),
               hits.end());
}

void SplCalcThread::shadowHits(int mode, float x, float z, const Venue& venue, const LineArray& array,
                               SurfaceHitList& hits)
{
    if (mode == shadowingOld) {
        SegmentList pairs;
        for (const SurfaceHit& hit : hits)
            pairs.emplace_back(hit.start, hit.end);
        // In this mode the hits are rebuilt from the clipped segments and numbered from 0, so
        // surfaceIndex no longer refers to a venue surface and must not be used to look one up.
        hits.clear();
        int index = 0;
        for (const auto& segment : shadowSegmentsOld(x, z, pairs)) {
            SurfaceHit hit;
            hit.surfaceIndex = index++;
            hit.start = segment.first;
            hit.end = segment.second;
            insertSurfaceHit(hits, hit);
        }
    } else if (mode == shadowingDefault || mode == shadowingExperimental) {
        // Shadowing runs before the exclusion, so an excluded surface still hides what lies behind
        // it. Taken out first, it would let the array aim through it.
        shadowSegmentsSweep(x, z, hits, mode == shadowingExperimental);
        if (!hits.empty())
            removeExcludedHits(venue.allSurfaces(), array.excludedSurfaces(), hits);
    }
}

void SplCalcThread::detectAimSurfaces(const Venue& venue, const LineArrayGroup* group, const LineArray& array,
                                      const Point3D& reference, int /*flag*/, SurfaceHitList& out)
{
    out.clear();
    const int type = detectionType(array);
    const float tilt = !group && array.hangModeHasTiltRange() ? array.tiltAngle() : 0.0f;
    // The array's own height range applies only when its coverage does not follow the floors and
    // the override is set.
    const bool limited = !array.coverageFollowsFloors() && array.coverageOverrideZ();
    const float lowZ = limited ? array.coverageStartZ() : noLowerHeightLimit;
    const float highZ = limited ? array.coverageEndZ() : noUpperHeightLimit;
    const ArrayCoverageTarget target(array);
    const Point3D hang = array.hangPoint(true);

    SurfaceHitList hits;
    if (type != Narrow) {
        Point3D centre;
        int count = 0;
        for (const LineArrayItem* item : array.items())
            if (item->speaker()) {
                centre += item->faceCenter(false);
                ++count;
            }
        // The aim starts from the mean face centre of the items with a speaker, moved to the hang
        // point. Without such an item it starts from the hang point itself.
        if (count > 0)
            centre = centre * (1.0f / float(count));
        centre += hang;
        const ArrayAim aim(array.aimAngle(), tilt, centre.x, centre.y, centre.z);
        const float span = array.horizontalCoveragePositive() - array.horizontalCoverageNegative();
        hits = venue.detectSurfaces(type, aim, target, span, lowZ, highZ);
    } else if (target.kind == ArrayCoverageTarget::ByAngles) {
        hits = venue.detectSurfaces(Narrow, ArrayAim(array), target, 0.0f, lowZ, highZ);
    } else {
        hits = venue.targetHits(ArrayAim(array), target);
    }
    if (hits.empty())
        return;

    // Moves the hits into the frame of the reference point, which shadowing needs. For an
    // ungrouped hanging array at 8000 mm a hit at height 1200 becomes -6800, and modules 1.5 m
    // below the hang point on average put the reference at -1500.
    float dx = 0.0f;
    float dz = 0.0f;
    if (group) {
        dx = hang.x - group->hangPoint(true).x;
        dz = -group->hangPoint(true).z;
    } else {
        dz = -(standsOnOutline(array) ? outlineBottom(array) : hang.z);
    }
    for (SurfaceHit& hit : hits) {
        hit.start.x += dx;
        hit.end.x += dx;
        hit.start.z += dz;
        hit.end.z += dz;
    }

    const int mode = shadowingMode();
    shadowHits(mode, reference.x, reference.z, venue, array, hits);

    for (const SurfaceHit& hit : hits)
        insertSurfaceHit(out, hit);
    if (out.empty())
        return;

    float folded = tilt;
    float azimuth = array.aimAngle();
    if (foldAimTilt(folded))
        azimuth += halfTurn;
    ArrayAim aim(azimuth, folded, 0.0f, 0.0f, reference.z);
    if (!array.allItemsSubwoofers())
        extendTargetCoverage(out, aim, array.extendTargetCoverageTypeFront(), array.extendTargetCoverageTypeRear());

    // Scaling about the reference changes a segment's distance but not its angles: with the
    // reference at the origin, weight 0.5 turns (10000, -2000) into (5000, -1000). It comes after
    // the shadowing, which compares distances. Surfaces that are no quads keep weight 1.
    if (mode == shadowingDefault) {
        const std::vector<Surface*> surfaces = venue.allSurfaces();
        for (SurfaceHit& hit : out) {
            if (hit.surfaceIndex < 0 || size_t(hit.surfaceIndex) >= surfaces.size())
                continue;
            const auto* quad = dynamic_cast<const QuadSurface*>(surfaces[size_t(hit.surfaceIndex)]);
            const float weight = quad ? float(quad->audiencePriority()) : 1.0f;
            if (weight == 1.0f)
                continue;
            hit.start = reference + (hit.start - reference) * weight;
            hit.end = reference + (hit.end - reference) * weight;
        }
    }
}

bool SplCalcThread::aimArray(const Model& snapshot, const LineArray& array, const LineArrayGroup* group,
                             bool inVelmaricGroup, const ItemPreparation& item,
                             std::vector<std::pair<Point3D, Point3D>>& targets)
{
    targets.clear();
    SurfaceHitList hits;
    // With a horizontal coverage quad the venue is not consulted. The three sides between its four
    // corners serve as targets, and each rotated corner's y is stored as z, so the later steps
    // handle the horizontal plane like the vertical one.
    if (array.hasHorizontalCoverageQuad()) {
        const float tilt = array.tiltAngle();
        const float flip = array.horizontalCoverageInverted() ? halfTurn : 0.0f;
        const float x = array.hangPoint(true).x;
        for (int index = 0; index < 3; ++index) {
            Point3D first = array.horizontalCoverageCorner(index);
            Point3D second = array.horizontalCoverageCorner(index + 1);
            first.rotate(flip, tilt, 0.0f);
            second.rotate(flip, tilt, 0.0f);
            SurfaceHit hit;
            hit.surfaceIndex = index;
            hit.start = Point3D(first.x + x, 0.0f, first.y);
            hit.end = Point3D(second.x + x, 0.0f, second.y);
            insertSurfaceHit(hits, hit);
        }
    } else if (const Venue* venue = snapshot.venue()) {
        detectAimSurfaces(*venue, group, array, arrayReferencePoint(array, group, item), 1, hits);
    }
    const bool velmaric = array.hasSteerableItem() && !inVelmaricGroup;
    if (!hits.empty())
        targets = aimingSegments(hits);
    // Tested after aimingSegments, since hits may exist and still all be too short. Only a
    // steerable array outside a Velmaric group fails here; others return true with an empty target
    // list.
    if (targets.empty() && velmaric) {
        notifyError(QString::fromLatin1(notAimedText).arg(QString::fromStdString(array.name())));
        return false;
    }
    return true;
}

Point3D SplCalcThread::arrayReferencePoint(const LineArray& array, const LineArrayGroup* group,
                                           const ItemPreparation& item)
{
    const Point3D hang = array.hangPoint(true);
    const Point3D base = group ? group->hangPoint(true) : hang;
    // Module positions are in metres and the hang points in millimetres, hence the factor 1000
    // below. Without modules the mean stays 0.
    double meanHeight = 0.0;
    for (const SpeakerPreparation& speaker : item.speakers)
        meanHeight += speaker.position.z;
    if (!item.speakers.empty())
        meanHeight /= double(item.speakers.size());
    // The modules' heights are the array's own; the array's height in the venue makes
    // them venue heights (the item's position is already relative to a group).
    float z = float(1000.0 * meanHeight) + hang.z - base.z;
    if (standsOnOutline(array))
        z -= outlineBottom(array);
    return Point3D(group ? hang.x - base.x : 0.0f, 0.0f, z);
}

} // namespace zok
