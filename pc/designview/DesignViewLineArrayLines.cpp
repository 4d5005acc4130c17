// Where the coverage and aiming lines of a line array run: from an edge of a cabinet's
// front face, along the product's coverage angles or the cells' seams, to the nearest
// venue surface.

#include "designview/DesignViewLineArrayItem.h"
#include "designview/DesignViewLineArrayPrivate.h"

#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/FindSurfaces.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Surface.h"

#include <algorithm>
#include <cmath>

namespace zok {

using namespace line_array_item;

// A product without acoustic data does not count as a subwoofer, so callers that need the data
// must test for it themselves.
bool line_array_item::isSubwooferProduct(const ZokDefinitionFile& product)
{
    return product.acousticData && product.acousticData->type == AcousticType::Subwoofer;
}

bool line_array_item::isFullRange(const LineArrayItem* item)
{
    return item->speaker() && !item->isSubwoofer();
}

// Brings an angle into the range from minus to plus half a turn, both ends included. Three
// quarters of a turn becomes minus a quarter, one and a quarter turns become a quarter, and
// exactly half a turn stays as it is. An infinite or NaN angle is handed back unchanged.
float wrap(float angle)
{
    if (!std::isfinite(angle))
        return angle;
    // The remainder of whole turns, as subtracting turn after turn would leave it, but
    // without the steps that a huge angle would never finish.
    angle = std::fmod(angle, fullTurn);
    // fmod() keeps the sign and leaves less than one full turn, so a single correction is enough.
    if (angle < -halfTurn)
        angle += fullTurn;
    else if (angle > halfTurn)
        angle -= fullTurn;
    return angle;
}

// Writes point and normal only when something is hit. castAimingLine() relies on this: it passes a
// line end that is already set to the ray's end and must survive a miss.
bool nearestSurfaceHit(const std::vector<Surface*>& surfaces, const Line3D& ray, Point3D& point, Point3D& normal)
{
    // Comparisons with NaN are false, so the distance tests below could not be trusted to reject
    // such a ray's hits.
    if (!isFinitePoint(ray.start) || !isFinitePoint(ray.end))
        return false;
    const float length = ray.direction().length();
    bool found = false;
    float nearest = 0.0f;
    for (const Surface* surface : surfaces) {
        const Plane3D polygon = surface->polygon();
        Point3D hit;
        float distance = 0.0f;
        // A surface beyond the ray's end does not count, so rayLength is also the farthest a line
        // can land.
        if (!polygon.intersectLine(ray, hit, distance, true, false) || distance > length)
            continue;
        // Of two surfaces at the same distance the one listed first wins.
        if (found && distance >= nearest)
            continue;
        found = true;
        nearest = distance;
        point = hit;
        normal = polygon.normal();
    }
    return found;
}

// Gives the middles of the four edges of the front face, the points from which the coverage and
// aiming lines start. The values are filled in by position, so their order must match the members
// of FrontEdges.
FrontEdges frontEdges(const LineArrayItem& cabinet)
{
    const Plane3D face = cabinet.boxPlanes(true)[DesignViewLineArrayItem::frontFace];
    const Line3D across = face.midSegment01to23();
    const Line3D sides = face.midSegment03to12();
    return {across.end, across.start, sides.end, sides.start};
}

// The ray starts out along the x axis and is then turned, so with all three angles zero it runs
// straight along x from the origin point.
Line3D castRay(const Point3D& origin, float roll, float tilt, float azimuth)
{
    Point3D direction(rayLength, 0.0f, 0.0f);
    direction.rotate(roll, tilt, azimuth);
    return {origin, origin + direction};
}

// Brings two caches up to date, the coverage lines and the aiming lines. Each is computed only
// when it is wanted, the array is shown and its flags say it is stale; the venue detection between
// them is updated at every call.
void DesignViewLineArray::rebuild()
{
    const LineArray& array = *d->array;
    if (d->coverageWanted && d->shown() && !(d->raysValid && d->hitsValid)) {
        const std::vector<LineArrayItem*> items = array.getItems(false);
        // Searched from the back, so this is the last full-range cabinet in the list; it carries
        // the lower coverage line.
        const auto bottom = std::find_if(items.rbegin(), items.rend(), isFullRange);
        d->fullRangePresent = bottom != items.rend();
        if (d->fullRangePresent) {
            computeCoverageLine(array.firstFullRangeItem(), UpperLine);
            computeCoverageLine(*bottom, LowerLine);
            // The horizontal lines take the widest angles found among the products that are not
            // subwoofers. If one reaches from -40 to 40 and another from -60 to 50, the limits
            // become -60 and 50, provided the starting values lie within them.
            float positive = PrivateImpl::positiveLimitStart;
            float negative = PrivateImpl::negativeLimitStart;
            int first = -1;
            for (size_t i = 0; i < items.size(); ++i) {
                const ZokDefinitionFile* product = items[i]->definition();
                if (!product || !product->acousticData || isSubwooferProduct(*product))
                    continue;
                negative = std::min(negative, float(product->acousticData->negative_horizontal));
                positive = std::max(positive, float(product->acousticData->positive_horizontal));
                if (first < 0)
                    first = int(i);
            }
            // The limits must be stored before the horizontal lines are computed, as
            // computeCoverageLine() reads them from here.
            d->positiveLimit = positive;
            d->negativeLimit = negative;
            d->limitsKnown = first >= 0;
            // With four or five cabinets this is index 2. A subwoofer there gives way to the first
            // cabinet that supplied horizontal limits.
            const LineArrayItem* middle = items[items.size() / 2];
            if (middle->isSubwoofer() && first >= 0)
                middle = items[size_t(first)];
            computeCoverageLine(middle, PositiveHorizontalLine);
            computeCoverageLine(middle, NegativeHorizontalLine);
            // Both flags may be set only after the last of the four lines: computeCoverageLine()
            // tests them and would skip the rest. Without a full-range cabinet they stay false,
            // and the next rebuild searches again.
            d->raysValid = true;
            d->hitsValid = true;
        }
    }

    updateVenueDetection();

    if (!d->aimingWanted || !d->shown() || d->aimingValid)
        return;
    const std::vector<LineArrayItem*> items = array.getItems(false);
    const int count = int(items.size());
    d->aimingLines.clear();
    d->aimingLines.reserve(items.size() + 1);
    const LineArray::SideHang side = array.sideHangTransform();
    const float arrayTilt = side.present ? -array.tiltAngle() : array.tiltAngle();
    const bool flipped = array.isTiltBeyondVertical();
    const bool special = array.usesGroundStackPlate() || array.hasLoskOrMirtItem();
    int first = -1;
    int last = -1;
    // These two indices bound the range in which the seams are mirrored; they stay -1 if there is
    // no full-range cabinet.
    if (special) {
        for (int i = 0; i < count; ++i)
            if (isFullRange(items[size_t(i)])) {
                if (first < 0)
                    first = i;
                last = i;
            }
    }
    std::vector<Surface*> surfaces;
    bool upperDrawn = false;
    for (int i = 0; i < count; ++i) {
        const LineArrayItem* item = items[size_t(i)];
        const ZokDefinitionFile* product = item->definition();
        if (!product || isSubwooferProduct(*product))
            continue;
        // The seams of a stack standing on its plate, or of Losk and Mirt cabinets, are
        // counted from the other end: the cabinet at the mirrored place between the
        // first and the last full-range one gives them. A cabinet outside that range
        // has no mirrored place and keeps its own.
        const bool mirrored = special && first >= 0 && i >= first && i <= last;
        // With first 1 and last 4, cabinet 1 takes the seams of cabinet 4 and cabinet 2 those of
        // cabinet 3.
        const LineArrayItem* ref = mirrored ? items[size_t(first + last - i)] : item;
        const bool seams = item->areSeamsSet();
        const float azimuth = array.itemAzimuth(item, true);
        const float roll = array.itemRoll(item, true);
        // With seams set the tilt comes from the array and the seam, so the cabinet's own tilt is
        // used only without them.
        const float ownTilt = seams ? 0.0f : array.itemTilt(item, true);
        findSurfaces(item->getRoot(), surfaces);
        FrontEdges edges = frontEdges(*item);
        // Swapped before the first line is cast, so that all lines of this cabinet start from the
        // exchanged edges.
        if (side.present || flipped)
            std::swap(edges.upper, edges.lower);

        // The tilt and azimuth of a line along one seam; refSeam is the seam that
        // counts, ownSeam the cabinet's own one for an upside-down array.
        const auto seamLine = [&](double refSeam, double ownSeam, float& tilt, float& lineAzimuth) {
            tilt = ownTilt;
            lineAzimuth = azimuth;
            // Without seams every line of the cabinet runs at the cabinet's own tilt and azimuth.
            if (!seams)
                return;
            // In a side hang the seams spread the lines sideways, so they go into the azimuth. An
            // azimuth of 0.5 and an own seam of 0.1 give 0.4 when turned back and 0.6 otherwise.
            if (side.present) {
                tilt = 0.0f;
                lineAzimuth = side.turnedBack ? azimuth - float(ownSeam) : azimuth + float(ownSeam);
                return;
            }
            tilt = arrayTilt + float(refSeam);
            // Beyond the vertical the line faces the other way, hence the half turn, and the
            // cabinet's own seam is subtracted: an array tilt of 1.8 and a seam of 0.1 give 1.7.
            if (flipped) {
                lineAzimuth = wrap(azimuth + halfTurn);
                tilt = arrayTilt - float(ownSeam);
            }
        };

        float tilt = 0.0f;
        float lineAzimuth = 0.0f;
        // Neighbours share a joint, so only the first cabinet drawn adds a line for its upper seam
        // here; the others start with their lower one. Skipped subwoofers do not use up this turn.
        if (!upperDrawn) {
            upperDrawn = true;
            seamLine(ref->upperSeam(), item->upperSeam(), tilt, lineAzimuth);
            addAimingLine(roll, tilt, lineAzimuth, surfaces, edges.upper);
        }
        // In the mirrored order the list's last cabinet ends the fan, so it adds a line from its
        // upper edge as well as one from its lower edge.
        const bool closing = special && i == count - 1;
        seamLine(closing ? ref->upperSeam() : ref->lowerSeam(), item->lowerSeam(), tilt, lineAzimuth);
        if (closing) {
            addAimingLine(roll, tilt, lineAzimuth, surfaces, edges.upper);
            addAimingLine(roll, arrayTilt + float(ref->lowerSeam()), lineAzimuth, surfaces, edges.lower);
        } else {
            addAimingLine(roll, tilt, lineAzimuth, surfaces, edges.lower);
        }
    }
    // Set last, since drawLines() shows the aiming lines only once this is true.
    d->aimingValid = true;
}

// Works in two stages: the ray from the cabinet's face, then its landing on the venue. When only
// the hits are stale, the stored ray is cast again without reading the cabinet.
void DesignViewLineArray::computeCoverageLine(const LineArrayItem* cabinet, int line)
{
    const LineArray& array = *d->array;
    const size_t k = size_t(line);
    if (!d->raysValid) {
        const ZokDefinitionFile* product = cabinet->definition();
        const AcousticData* angles = product ? product->acousticData.get() : nullptr;
        // Only the edge and the angle are exchanged; the result is still stored under the line
        // that was asked for. A ground stack with upright cabinets is exchanged, one with inverted
        // cabinets is not.
        int geometry = line;
        // An array that stands on the ground with its cabinets upright, or hangs with
        // them upside down, has its upper edge where the product's lower one is.
        if (array.isGroundStacked() != array.isItemInverted(cabinet)) {
            if (geometry == UpperLine)
                geometry = LowerLine;
            else if (geometry == LowerLine)
                geometry = UpperLine;
        }
        const FrontEdges edges = frontEdges(*cabinet);
        Point3D direction(rayLength, 0.0f, 0.0f);
        Point3D start;
        // The vertical lines need the product's acoustic data, the horizontal ones the limits
        // gathered by rebuild(). An undefined line still stores a ray, but is neither cast nor
        // drawn.
        bool defined = product != nullptr;
        switch (geometry) {
        case UpperLine:
            defined = defined && angles;
            start = edges.upper;
            direction.rotate(0.0f, angles ? float(angles->positive_vertical) : 0.0f, 0.0f);
            break;
        case LowerLine:
            defined = defined && angles;
            start = edges.lower;
            direction.rotate(0.0f, angles ? float(angles->negative_vertical) : 0.0f, 0.0f);
            break;
        case PositiveHorizontalLine:
            defined = defined && d->limitsKnown;
            start = edges.positiveSide;
            direction.rotate(0.0f, 0.0f, d->positiveLimit);
            break;
        default:
            defined = defined && d->limitsKnown;
            start = edges.negativeSide;
            direction.rotate(0.0f, 0.0f, d->negativeLimit);
            break;
        }
        // The coverage angle was applied first, relative to the cabinet, and the cabinet's own
        // orientation follows. Rotations do not commute, so exchanging the two would point the
        // line elsewhere.
        direction.rotate(array.itemRoll(cabinet, true), array.itemTilt(cabinet, true),
                         array.itemAzimuth(cabinet, true));
        d->rays[k] = Line3D(start, start + direction);
        d->defined[k] = defined;
    }
    if (d->hitsValid)
        return;
    // Back to the full ray and no hit first, so that an earlier landing point does not remain when
    // the surface is gone.
    d->lines[k] = d->rays[k];
    d->hits[k] = false;
    if (!d->defined[k])
        return;
    std::vector<Surface*> surfaces;
    findSurfaces(array.getRoot(), surfaces);
    Point3D point;
    Point3D normal;
    if (!nearestSurfaceHit(surfaces, d->rays[k], point, normal))
        return;
    d->lines[k].end = point;
    d->hits[k] = true;
    (line == LowerLine ? d->lowerNormal : d->sharedNormal) = normal;
}

// Only computes the line and stores nothing, which lets cellLines() use it as well. On a miss the
// end stays at the ray's full length.
AimingLine DesignViewLineArray::castAimingLine(float roll, float tilt, float azimuth,
                                               const std::vector<Surface*>& surfaces, const Point3D& origin)
{
    const Line3D ray = castRay(origin, roll, tilt, azimuth);
    AimingLine line;
    line.start = ray.start;
    line.end = ray.end;
    line.hit = nearestSurfaceHit(surfaces, ray, line.end, line.normal);
    return line;
}

// The line is returned by value, so it stays valid when a later call makes the vector grow.
AimingLine DesignViewLineArray::addAimingLine(float roll, float tilt, float azimuth,
                                              const std::vector<Surface*>& surfaces, const Point3D& origin)
{
    d->aimingLines.push_back(castAimingLine(roll, tilt, azimuth, surfaces, origin));
    return d->aimingLines.back();
}

} // namespace zok
