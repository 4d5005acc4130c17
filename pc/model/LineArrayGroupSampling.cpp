// Where a group's coverage meets the audience of its document, and the coverage
// heights derived from it.

#include "model/LineArrayGroup.h"

#include "model/CoverageSampling.h"
#include "model/FindSurfaces.h"
#include "model/Model.h"

#include <algorithm>

namespace zok {

namespace {

constexpr ViewProjection samplingSideView{1, 0.0f, 0.0f, 0.0f};
constexpr float derivingAzimuthStep = 15.0f;
constexpr float derivingElevationStep = 5.0f;

} // namespace

// Appends to the vectors and does not clear them. Either angle vector may be null. Those given
// grow in step with points, so vectors that start at equal length share their indices.
void LineArrayGroup::sampleCoverageOutline(std::vector<Point3D>& points, std::vector<float>* azimuths,
                                           std::vector<float>* elevations, bool scale, float azimuthStep,
                                           float elevationStep) const
{
    std::vector<Surface*> surfaces;
    findSurfaces(getRoot(), surfaces);
    const std::vector<Plane3D> polygons = audiencePolygons(surfaces, scale);
    // The rays start at the group's x and y, but at the middle height of its side view bounds and
    // not at position_.z.
    const Point3D origin(position_.x, position_.y, float(viewBounds(samplingSideView, true).center().y()));

    CoverageWindow window;
    window.aim = aimAngle_;
    window.positive = horizontalPositive_;
    window.negative = horizontalNegative_;
    window.start = coverageStart_;
    window.end = coverageEnd_;
    // Following the floors outranks the override: the height band is switched on only when the
    // floors are not followed and the heights are set by hand.
    window.heightBand = !coverageFollowsFloors_ && coverageOverrideZ_;
    window.startZ = coverageStartZ_;
    window.endZ = coverageEndZ_;

    std::vector<CoveragePoint> found =
        hitsWithinCoverage(castCoverageRays(origin, aimAngle_, azimuthStep, elevationStep, polygons), origin, window);
    // The strips join after the filtering, so they do not pass through hitsWithinCoverage. That is
    // why they are given the window themselves.
    appendCoverageStrips(origin, azimuthStep, window, polygons, found);
    for (const CoveragePoint& point : found) {
        points.push_back(point.point);
        if (azimuths)
            azimuths->push_back(point.azimuth);
        if (elevations)
            elevations->push_back(point.elevation);
    }
}

void LineArrayGroup::computeDerivedCoverageHeights(bool force)
{
    // With steerable items among others than subwoofers nothing is derived, even when forced, and
    // the valid mark is left alone.
    if (hasSteerableItem() && !allItemsSubwoofers())
        return;
    const Model* model = findModel();
    if ((force || !derivedHeightsValid()) && model && model->venue()) {
        std::vector<Point3D> points;
        sampleCoverageOutline(points, nullptr, nullptr, false, derivingAzimuthStep, derivingElevationStep);
        // When no point of the audience is hit, both heights become zero.
        double lowest = 0.0;
        double highest = 0.0;
        if (!points.empty()) {
            // Points at heights 1.2, 0.4 and 3.0 give 0.4 and 3.0. A single point gives the same
            // height twice.
            const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                          [](const Point3D& a, const Point3D& b) { return a.z < b.z; });
            lowest = low->z;
            highest = high->z;
        }
        setDerivedCoverageHeights(lowest, highest);
    }
    setDerivedHeightsValid(true);
}

} // namespace zok
