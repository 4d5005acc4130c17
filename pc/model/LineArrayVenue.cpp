// What a line array asks of the venue: its recomputation when it or the venue
// changes, the switches of its automatic fitting, the derived coverage heights, the
// audience distances and corners, and the coverage its products give.

#include "model/LineArray.h"

#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/kestor/services/KestorAirLossOptimiser.h"
#include "model/ArrayAim.h"
#include "model/FindSurfaces.h"
#include "model/HangStyle.h"
#include "model/LineArrayItem.h"
#include "model/LineArrayPrivate.h"
#include "model/Model.h"
#include "model/Surface.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Keeps the array in step with the venue: nodeChanged receives notices from surfaces and the
// venue, and update recomputes what depends on them. The derived coverage heights come from the
// array's side view and the venue's surfaces along the aim, and are kept until their valid flag is
// cleared or a recomputation is forced. Audience distances and corners are measured in plan.
// Product coverage, read from the items' acoustic data and column connections, supplies the
// horizontal limits when coverage starts to follow the floors.
constexpr ViewProjection venueSideView{1, 0.0f, 0.0f, 0.0f};

std::vector<Surface*> documentSurfaces(const node::BaseNode& node)
{
    std::vector<Surface*> surfaces;
    findSurfaces(node.getRoot(), surfaces);
    return surfaces;
}

// Null when the item, its definition or the acoustic data is missing, so callers test a single
// pointer.
const AcousticData* coverageData(const LineArrayItem* item)
{
    const ZokDefinitionFile* product = item ? item->definition() : nullptr;
    return product ? product->acousticData.get() : nullptr;
}

} // namespace

void LineArray::update()
{
    const node::BaseNode* root = getRoot();
    // Nothing is recomputed while the document is being destroyed or is in the middle of an
    // update.
    if (root->isDestroying() || root->isUpdating())
        return;
    AbstractLineArray::update();
    // With the override on, heights set by hand survive a recomputation.
    if (!coverageOverrideZ_)
        applyDerivedCoverageHeights();
    if (hasDmvItem(DmvFullRange))
        computeAirLossOptimisation(0, KestorAirLossOptimiser::AirlossAfterRecompute, *this,
                                   KestorAirLossOptimiser::ThrowAfterRecompute);
    updateHorizontalCoverageQuad();
    if (zoneEqualizer_)
        reclampZones();
}

void LineArray::setCoverageFollowsFloors(bool follows)
{
    if (follows == coverageFollowsFloors_)
        return;
    coverageFollowsFloors_ = follows;
    // Switching on replaces the horizontal coverage; switching off leaves the present limits in
    // place.
    if (follows) {
        setVerticalCoverageMethod(false);
        // Without steerable items, or with subwoofers alone, the first full-range item's data
        // gives the limits. A missing or non-finite limit becomes a quarter turn to its side.
        if (!hasSteerableItem() || allItemsSubwoofers()) {
            const AcousticData* data = coverageData(firstFullRangeItem());
            if (data)
                setHorizontalCoverage(finiteFloat(data->positive_horizontal, quarterTurn),
                                      finiteFloat(data->negative_horizontal, -quarterTurn));
            else
                setHorizontalCoverage(quarterTurn, -quarterTurn);
        } else {
            // Half the column connection angle goes to each side, so 20 degrees gives 10 and -10.
            // Zero means no usable connection, and the products' own limits are used.
            const float half = columnConnectionAngle() * 0.5f;
            if (half == 0.0f)
                setHorizontalCoverage(productCoverageMaximum(), productCoverageMinimum());
            else
                setHorizontalCoverage(half, -half);
        }
    }
    update();
    notifyChanged(true, true);
}

void LineArray::setCoverageOverrideZ(bool overrideZ)
{
    if (overrideZ == coverageOverrideZ_)
        return;
    coverageOverrideZ_ = overrideZ;
    // Called for both directions of the switch, whereas update calls it just while the override is
    // off.
    applyDerivedCoverageHeights();
    notifyChanged(false, true);
}

void LineArray::computeDerivedCoverageHeights(bool force)
{
    if (hasSteerableItem() && allItemsSubwoofers())
        return;
    if (derivedHeightsValid() && !force)
        return;
    const Model* model = findModel();
    if (!model || !model->venue()) {
        // Without a venue the heights keep their last values but are marked valid, so later calls
        // return early unless forced.
        setDerivedHeightsValid(true);
        return;
    }
    const LineArrayItem* first = firstItem();
    if (first && first->hangStyle() && first->hangStyle()->isHorizontal()) {
        Point3D a, b;
        groundContactCorners(a, b);
        const Point3D middle = midpoint(a, b);
        double height = 0.0;
        if (d->quad)
            for (Point3D corner : d->quad->points) {
                corner.rotate(0.0f, tiltAngle(), aimAngle_);
                height = (corner + middle).z;
            }
        setDerivedCoverageHeights(height, height);
    } else {
        const QRectF side = viewBounds(venueSideView, true);
        // QRectF counts its top as the smaller coordinate, while heights in the side view grow
        // upwards, so the two names change places.
        const float bottom = float(side.top());
        const float top = float(side.bottom());
        const float tilt = hangModeHasTiltRange() ? tiltAngle() : 0.0f;
        const Point3D hp = hangPoint(true);
        const SurfaceHitList section =
            model->venue()->targetHits(ArrayAim(aimAngle_, tilt, hp.x, hp.y, hp.z), ArrayCoverageTarget(*this));
        // Two searches over the ends of the section's pieces: the lowest line of sight from the
        // array's bottom edge gives the start height, the highest from its top edge gives the end
        // height. With bottom 5, top 6 and one piece from x 10, z 0 to x 20, z 1, the bottom
        // angles are -0.46 and -0.20, so the start is 0; the top angles are -0.54 and -0.24, so
        // the end is 1.
        float lowestAngle = 0.0f;
        float highestAngle = 0.0f;
        double startZ = 0.0;
        double endZ = 0.0;
        for (size_t i = 0; i < section.size(); ++i) {
            const Point3D& p1 = section[i].start;
            const Point3D& p2 = section[i].end;
            const float a1 = std::atan2(p1.z - bottom, p1.x);
            const float a2 = std::atan2(p2.z - bottom, p2.x);
            // The first piece always sets the angles. Starting from 0 would keep surfaces below
            // the array from ever winning the search for the highest angle.
            if (i == 0 || a1 < lowestAngle || a2 < lowestAngle) {
                lowestAngle = std::min(a1, a2);
                startZ = a1 < a2 ? p1.z : p2.z;
            }
            const float a3 = std::atan2(p1.z - top, p1.x);
            const float a4 = std::atan2(p2.z - top, p2.x);
            if (i == 0 || a3 > highestAngle || a4 > highestAngle) {
                highestAngle = std::max(a3, a4);
                endZ = a3 > a4 ? p1.z : p2.z;
            }
        }
        // When the aim meets no target the previous heights stay, yet they are still marked valid
        // below.
        if (!section.empty())
            setDerivedCoverageHeights(startZ, endZ);
    }
    setDerivedHeightsValid(true);
}

// Measured in plan from the hang point, ignoring height; 0 when no audience surface counts.
float LineArray::farthestAudienceDistance() const
{
    const Point3D hp = hangPoint(true);
    float farthest = 0.0f;
    for (const Surface* surface : documentSurfaces(*this)) {
        if (!surface->isAudience() || isExcludedSurface(surface))
            continue;
        const Plane3D outline = surface->polygon();
        for (const Point3D& corner : outline.corners())
            farthest = std::max(farthest, std::hypot(corner.x - hp.x, corner.y - hp.y));
    }
    return farthest;
}

namespace {

// The farthest corners of the audience surfaces behind and in front of the aim. With
// ties, a corner square to the aim counts on both sides and a later corner as far
// as the best replaces it; otherwise square counts in front and the first stays.
void farthestCorners(const std::vector<Surface*>& surfaces, float aim, const Point3D& origin, bool ties,
                     Point3D& behind, Point3D& front)
{
    // Only the sign of the product with this vector is used, so its length of 1000 has no effect
    // on the choice.
    const float dx = 1000.0f * std::cos(aim);
    const float dy = 1000.0f * std::sin(aim);
    // The results are offsets from origin with z 0, not venue positions, and stay at the default
    // point when no corner lies on that side.
    behind = Point3D();
    front = Point3D();
    float bestBehind = 0.0f;
    float bestFront = 0.0f;
    for (const Surface* surface : surfaces) {
        if (!surface || !surface->isAudience())
            continue;
        const Plane3D outline = surface->polygon();
        for (const Point3D& corner : outline.corners()) {
            const float x = corner.x - origin.x;
            const float y = corner.y - origin.y;
            const float along = dx * x + dy * y;
            // Squared distances order the corners as true ones would. With aim 0, an offset of
            // (-3, 4) gives -3000 along the aim, so it lies behind, with a squared distance of 25.
            const float squared = x * x + y * y;
            const bool isBehind = ties ? along <= 0.0f : along < 0.0f;
            const bool isFront = ties ? along >= 0.0f : !isBehind;
            if (isBehind && (ties ? squared >= bestBehind : squared > bestBehind)) {
                behind = Point3D(x, y, 0.0f);
                bestBehind = squared;
            }
            if (isFront && (ties ? squared >= bestFront : squared > bestFront)) {
                front = Point3D(x, y, 0.0f);
                bestFront = squared;
            }
        }
    }
}

} // namespace

void LineArray::farthestAudienceCorners(const Point3D& origin, Point3D& behind, Point3D& front) const
{
    std::vector<Surface*> surfaces = documentSurfaces(*this);
    // The exclusions belong to this array, so they are taken out before the shared search, which
    // knows nothing of them.
    surfaces.erase(std::remove_if(surfaces.begin(), surfaces.end(),
                                  [this](const Surface* surface) { return isExcludedSurface(surface); }),
                   surfaces.end());
    farthestCorners(surfaces, aimAngle_, origin, true, behind, front);
}

// Leaves the choice of surfaces to the caller and applies no array's exclusions; ties are settled
// by the stricter rule.
void farthestAudienceCornersOf(const std::vector<Surface*>& surfaces, float aim, const Point3D& origin,
                               Point3D& behind, Point3D& front)
{
    farthestCorners(surfaces, aim, origin, false, behind, front);
}

namespace {

// Over the full-range speaker items, or all of them when every one is a subwoofer: the
// limits the pick keeps, passing over items without coverage data; 0 when none counts.
template <typename Limit, typename Pick>
float productCoverage(const LineArray& array, Limit limit, Pick pick)
{
    const bool onlySubwoofers = array.allItemsSubwoofers();
    bool counted = false;
    float kept = 0.0f;
    for (const LineArrayItem* item : array.speakerItems(false)) {
        const AcousticData* data = coverageData(item);
        if (!data || (!onlySubwoofers && item->isSubwoofer()))
            continue;
        const float value = finiteFloat(limit(*data), 0.0f);
        // The first value replaces the initial 0 instead of competing with it, so a maximum over
        // -0.2 and -0.1 is -0.1. A non-finite limit takes part as 0.
        kept = counted ? pick(kept, value) : value;
        counted = true;
    }
    return kept;
}

} // namespace

float LineArray::productCoverageMaximum() const
{
    return productCoverage(
        *this, [](const AcousticData& data) { return data.positive_horizontal; },
        [](float a, float b) { return std::max(a, b); });
}

float LineArray::productCoverageMinimum() const
{
    return productCoverage(
        *this, [](const AcousticData& data) { return data.negative_horizontal; },
        [](float a, float b) { return std::min(a, b); });
}

std::map<QString, std::vector<ColumnConnection>> LineArray::columnConnections() const
{
    const LineArrayItem* first = firstItem();
    const ZokDefinitionFile* product = first ? first->definition() : nullptr;
    if (!product || !product->connectionData)
        return {};
    // A flown array is joined from the top down and any other from the ground up, so the same
    // product can offer different connections.
    return isFlown() ? product->connectionData->columnsTopDown : product->connectionData->columnsGroundUp;
}

float LineArray::columnConnectionAngle() const
{
    const LineArrayItem* first = firstItem();
    if (!first)
        return 0.0f;
    const std::map<QString, std::vector<ColumnConnection>> connections = columnConnections();
    // Looks up the product's connection to a column starting with the same product and takes the
    // first one listed. 0 stands for none, which setCoverageFollowsFloors relies on.
    const auto found = connections.find(first->productName());
    if (found == connections.end() || found->second.empty())
        return 0.0f;
    return finiteFloat(found->second.front().angle, 0.0f);
}

std::vector<ColumnConnection> LineArray::columnConnectionsWith(const LineArray& other) const
{
    if (!firstItem() || !other.firstItem())
        return {};
    const std::map<QString, std::vector<ColumnConnection>> connections = columnConnections();
    // The connections are this array's and the key is the other's first product, so swapping the
    // two arrays can change the result.
    const auto found = connections.find(other.firstItem()->productName());
    return found == connections.end() ? std::vector<ColumnConnection>() : found->second;
}

void LineArray::nodeChanged(const Notice& notice)
{
    if (auto* surface = dynamic_cast<Surface*>(notice.source)) {
        // A removed surface must leave the exclusion list, which would otherwise keep a pointer to
        // it.
        if (notice.kind == Notice::Removed)
            removeExcludedSurface(surface);
        if (coverageFollowsFloors_)
            farReachDistance_ = farthestAudienceDistance();
        update();
        return;
    }
    const Model* model = findModel();
    Venue* venue = model ? model->venue() : nullptr;
    if (!venue || notice.source != venue)
        return;
    if (notice.kind == Notice::Changed) {
        // The array keeps its own copy of the venue's detection mode, so a notice goes out just
        // when that setting differs, not on each change of the venue.
        if (venue->venueDetection() != venueDetectionMode_) {
            venueDetectionMode_ = venue->venueDetection();
            notifyChanged(false, true);
        }
        if (hasDmvItem(DmvFullRange))
            computeAirLossOptimisation(0, KestorAirLossOptimiser::AirlossAfterRecompute, *this,
                                       KestorAirLossOptimiser::ThrowAfterRecompute);
    } else if (notice.kind == Notice::Removed) {
        venue->removeListener(this);
    }
}

} // namespace zok
