// The venue scan, its slices and the single-array design of the QK5 module line.

#include "acoustics/ArrayDesigner.h"

#include "acoustics/DesignAngles.h"
#include "core/Line3D.h"
#include "core/Plane3D.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/ArrayAim.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Speaker.h"
#include "model/TargetCoverage.h"
#include "model/Venue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

// Coordinates are in millimetres, so a ray reaches 1000 m.
constexpr float rayLength = 1000000.0f;
constexpr int fewestSliceHits = 20;
constexpr double noFarYet = -99999.0;
constexpr double noNearYet = 99999.0;
constexpr double farWeight = 0.85;
constexpr double nearWeight = 0.15;
constexpr double oneDegree = 0.017453292519943295;
constexpr double wholeDegreeSlack = 1e-9;
// Bounds the value before it is converted to int, where a larger one would be undefined.
constexpr double mostSliceTens = 1.0e6;
constexpr int qk5Heights = 10;
constexpr double ratioPerGoalStep = 1.3333333333333333;
constexpr double lowestTargetRatio = 4.0;
constexpr double noCandidate = 9999.0;
constexpr double metresPerModuleOfThrow = 25.0;
// 120 degrees in radians.
constexpr float qk5DefaultCoverage = 2.0943952f;

double plan(const Point3D& from, const Point3D& to)
{
    return std::hypot(double(to.x) - from.x, double(to.y) - from.y);
}

double distance3(const Point3D& from, const Point3D& to)
{
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y, dz = double(to.z) - from.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The plan distance truncated to a whole millimetre lies in the band; no band when
// either end is 0.
bool withinBand(const Point3D& source, const Point3D& hit, double minDistance, double maxDistance)
{
    if (minDistance == 0.0 || maxDistance == 0.0)
        return true;
    // With a maximum of 5000, a hit at 5000.7 counts as 5000 and is still taken.
    const double d = std::trunc(plan(source, hit));
    return d >= minDistance && d <= maxDistance;
}

// Negative for a point below the source; a point straight below gives -pi/2, as atan2 accepts a
// plan distance of 0.
double elevation(const Point3D& source, const Point3D& point)
{
    return std::atan2(double(point.z) - source.z, plan(source, point));
}

// The modules the throw asks for: louder requirements need more.
int throwFactor(int splRequirement)
{
    if (splRequirement <= 2)
        return 1;
    if (splRequirement <= 4)
        return 2;
    return 3;
}

} // namespace

double progressFraction(double fraction)
{
    // Written as a negation so that a NaN, which fails every comparison, also ends up as 0.
    if (!(fraction >= 0.0))
        return 0.0;
    return std::min(fraction, 1.0);
}

ArrayDesigner::ArrayDesigner(ArrayDesignRequest& request, const Venue* venue) : request_(request), venue_(venue)
{
}

void ArrayDesigner::reportProgress(double fraction) const
{
    if (callback_)
        callback_->progress(progressFraction(fraction));
}

bool ArrayDesigner::cancelled() const
{
    return callback_ && callback_->isCancelled();
}

void ArrayDesigner::reportError(const QString& message) const
{
    if (callback_)
        callback_->error(message);
}

// Casts rays from the source in all directions and keeps the nearest audience hit of each in
// hits_, under its azimuth and elevation. evaluateSlice and sliceArea read those hits, so scan
// first and pass them the same source. The result is the number of rays that hit something.
int ArrayDesigner::scanVenue(const Point3D& source, bool withProgress)
{
    hits_.clear();
    std::vector<Plane3D> audience;
    if (venue_)
        for (const Surface* surface : venue_->allSurfaces())
            if (surface->isAudience())
                audience.push_back(surface->listeningPlane());
    for (int e = 0; e < elevationSteps; ++e) {
        if (withProgress)
            reportProgress(e / double(elevationSteps));
        // A cancel closes the progress at 1 and returns 0, whatever hits_ already holds.
        if (cancelled()) {
            reportProgress(1.0);
            return 0;
        }
        // Runs evenly from straight up at the first step to straight down at the last, hence the
        // division by one less than the number of steps.
        const double elevationAngle = M_PI / 2.0 - e * M_PI / (elevationSteps - 1);
        // Each elevation starts again at pi and subtracts the same steps, so its azimuths are bit
        // for bit those of the others. sliceArea groups hits by this key and needs them to be
        // equal.
        for (double azimuth = M_PI; azimuth >= -M_PI; azimuth -= azimuthStep) {
            Point3D end(rayLength, 0.0f, 0.0f);
            end.rotate(0.0f, float(elevationAngle), float(azimuth));
            const Line3D ray(source, end + source);
            float nearest = std::numeric_limits<float>::max();
            bool found = false;
            Point3D best;
            for (const Plane3D& plane : audience) {
                Point3D hit;
                float d = 0.0f;
                // Of two planes at the same distance the first stays; the negated comparison also
                // drops a distance that is NaN.
                if (!plane.intersectLine(ray, hit, d, true, false) || d > rayLength || !(d < nearest))
                    continue;
                nearest = d;
                best = hit;
                found = true;
            }
            if (found)
                hits_[{azimuth, elevationAngle}] = best;
        }
    }
    return int(hits_.size());
}

// Returns true when the slice has too few hits and false when the statistics are filled in. In the
// first case both distances are -1 and aimElevation is left as the caller set it.
bool ArrayDesigner::evaluateSlice(const Point3D& source, double minDistance, double maxDistance, double azimuth,
                                  double width, SliceStatistics& statistics) const
{
    // The window is at least one scan step wide, since a narrower one could fall between two
    // azimuths and find nothing.
    const double h = std::max(azimuthStep, width) / 2.0;
    std::vector<Point3D> taken;
    for (const auto& [key, hit] : hits_)
        if (angleInRange(key.first, azimuth - h, azimuth + h) && withinBand(source, hit, minDistance, maxDistance))
            taken.push_back(hit);
    // 20 hits are still too few, 21 are enough.
    if (int(taken.size()) <= fewestSliceHits) {
        statistics.farDistance = -1.0;
        statistics.nearDistance = -1.0;
        return true;
    }
    std::vector<double> distances;
    double farD = noFarYet, nearD = noNearYet;
    Point3D farPoint, nearPoint;
    for (const Point3D& hit : taken) {
        const double d = distance3(source, hit);
        distances.push_back(d);
        if (d > farD) {
            farD = d;
            farPoint = hit;
        }
        if (d < nearD) {
            nearD = d;
            nearPoint = hit;
        }
    }
    // A width of whole degrees given in radians counts as those degrees, not as a hair
    // less.
    const double tens = width / oneDegree / 10.0 + wholeDegreeSlack;
    // The number of farthest hits to average, one for each full ten degrees of width and at least
    // one: 30 degrees give 3, 5 degrees give 1. Without the slack, 30 degrees arriving as
    // 2.9999999999 tens would give 2. A width that is not finite gives 1.
    const int k = std::isfinite(tens) ? std::max(1, int(std::clamp(tens, 0.0, mostSliceTens))) : 1;
    // The far distance is a mean, which softens a single outlying hit, while the near one is the
    // single nearest hit. Both go from millimetres to metres.
    statistics.farDistance = meanOfLargest(distances, k) / 1000.0;
    statistics.nearDistance = nearD / 1000.0;
    // With the farthest point at -2 degrees and the nearest at -30, the aim is 0.85 * -2 + 0.15 *
    // -30 = -6.2 degrees (the code works in radians).
    statistics.aimElevation = farWeight * elevation(source, farPoint) + nearWeight * elevation(source, nearPoint);
    return false;
}

// Adds up the audience area in the slice, in square metres, as a row of quadrilaterals. Each one
// joins the nearest and farthest hits of an azimuth to those of the next azimuth that has hits.
double ArrayDesigner::sliceArea(const Point3D& source, double minDistance, double maxDistance, double azimuth,
                                double width) const
{
    const double lo = wrapAngle(azimuth - width / 2.0);
    const double hi = wrapAngle(azimuth + width / 2.0);
    // Per azimuth, ascending: the nearest and the farthest hit (the last of equals). A
    // window across pi counts its part beyond -pi a turn on, so that neighbours in the
    // order are neighbours in the venue.
    const bool acrossPi = lo > hi;
    std::map<double, std::pair<Point3D, Point3D>> ends;
    std::map<double, std::pair<double, double>> reach;
    for (const auto& [key, hit] : hits_) {
        if (!angleInRange(key.first, lo, hi) || !withinBand(source, hit, minDistance, maxDistance))
            continue;
        // For a window from 165 to -175 degrees, a hit at -178 is filed under 182 and so follows
        // the one at 180 instead of coming first in the map.
        const double azimuth = acrossPi && key.first < lo ? key.first + 2.0 * M_PI : key.first;
        const double d = distance3(source, hit);
        auto found = reach.find(azimuth);
        if (found == reach.end()) {
            // The first hit of an azimuth is both its nearest and its farthest until others
            // replace it.
            reach[azimuth] = {d, d};
            ends[azimuth] = {hit, hit};
            continue;
        }
        if (d <= found->second.first) {
            found->second.first = d;
            ends[azimuth].first = hit;
        }
        if (d >= found->second.second) {
            found->second.second = d;
            ends[azimuth].second = hit;
        }
    }
    std::vector<std::pair<Point3D, Point3D>> metres;
    for (const auto& [key, pair] : ends)
        metres.push_back({pair.first * 0.001f, pair.second * 0.001f});
    double area = 0.0;
    // Comparing k + 1 avoids subtracting from an unsigned size of 0; with fewer than two azimuths
    // the area is 0. The corners go near, far, far, near, round the outline without crossing.
    for (size_t k = 0; k + 1 < metres.size(); ++k)
        area += quadArea(metres[k].first, metres[k].second, metres[k + 1].second, metres[k + 1].first);
    return area;
}

// Scans the venue from ten heights, picks the one whose far to near ratio is closest to the
// target, derives the module count from its throw, and builds the array in a scratch model.
// Returns null when cancelled; otherwise the caller owns the array.
LineArray* ArrayDesigner::designQk5Array()
{
    const int limit = request_.quantityA;
    const double maxHang = request_.maxHang, minTrim = request_.minTrim;
    double heights[qk5Heights], aims[qk5Heights], fars[qk5Heights], ratios[qk5Heights];
    for (int i = 0; i < qk5Heights; ++i) {
        reportProgress(i / 9.0);
        if (cancelled()) {
            reportProgress(1.0);
            return nullptr;
        }
        // Goes from the highest hang down to the lowest trim, both included: 10000 and 1000 give
        // 10000, 9000 and so on to 1000.
        heights[i] = maxHang - i * (maxHang - minTrim) / (qk5Heights - 1);
        const Point3D source(request_.hangPoint[0], request_.hangPoint[1], float(heights[i]));
        scanVenue(source, false);
        SliceStatistics slice;
        // evaluateSlice does not touch this when it finds too few hits, so it needs a value
        // beforehand.
        slice.aimElevation = 0.0;
        // Zeros switch the distance band off in withinBand, so the whole slice counts.
        const double start = request_.modifyCoverage ? request_.coverageStart : 0.0;
        const double end = request_.modifyCoverage ? request_.coverageEnd : 0.0;
        evaluateSlice(source, start, end, request_.aimAngle, oneDegree, slice);
        aims[i] = slice.aimElevation;
        fars[i] = slice.farDistance;
        // A height with too few hits gives -1 / -1 = 1 and stays a candidate with that ratio.
        ratios[i] = slice.farDistance / slice.nearDistance;
    }

    // A goal of 0 asks for a ratio of 4, a goal of 3 for 8.
    const double target = request_.coverageGoal * ratioPerGoalStep + lowestTargetRatio;
    double height = 0.0, tilt = 0.0, throwMetres = 0.0;
    double bestError = noCandidate;
    for (int i = 0; i < qk5Heights; ++i) {
        const double error = std::fabs(ratios[i] - target);
        // On equal errors the earlier height in the list stays, and a ratio that is NaN is never
        // chosen.
        if (error < bestError) {
            bestError = error;
            height = heights[i];
            tilt = aims[i];
            throwMetres = fars[i];
        }
    }

    // The requested quantity is used as it is when it is meant exactly, and is otherwise the upper
    // limit for the derived count.
    int count = limit;
    if (!request_.useExactQuantity) {
        // A throw of 60 m with a requirement of 3 gives 60 / 25 * 2 = 4.8, so 5 modules. A throw
        // of -1, from a slice with too few hits, rounds to 0 and is raised to one module below.
        const double wanted = std::round(throwMetres / metresPerModuleOfThrow * throwFactor(request_.splRequirement));
        // A throw that is no number asks for nothing rather than an undefined count.
        const int asked = std::isfinite(wanted) ? int(std::clamp(wanted, 0.0, double(LineArray::maxSpeakerCount))) : 0;
        count = std::min(limit, asked);
    }
    count = std::clamp(count, 1, LineArray::maxSpeakerCount);

    // Lives only during this call and holds a copy of the venue, so building the array changes
    // nothing in the caller's.
    Model scratch;
    if (venue_)
        scratch.venue()->copyFrom(*venue_);
    auto* array = new LineArray(&scratch);
    array->setName(request_.arrayName.toStdString());
    for (int i = 0; i < count; ++i)
        array->addItemForProduct(request_.productA, -1, false, false);
    for (LineArrayItem* item : array->items()) {
        // The mode is set only on items of the requested product that have a speaker; others keep
        // theirs.
        if (item->productName() == request_.productA && item->speaker())
            item->speaker()->setOperatingMode(request_.operatingModeA, true);
        if (request_.applyTilt && item->hangStyle())
            item->hangStyle()->wrapAngle(float(tilt));
    }
    // Both limits at once: one at a time, each is held to the new array's other one,
    // and a lowest height above its highest would be lost.
    array->setHangRange(request_.minTrim, request_.maxHang);
    array->setHangPoint({request_.hangPoint[0], request_.hangPoint[1], float(height)});
    array->setHorizontalCoverageWidth(productHorizontalCoverage(request_.productA));
    LineArray::DesignerSettings settings = array->designerSettings();
    settings.coverageGoal = request_.coverageGoal;
    settings.splReq = request_.splRequirement;
    array->setDesignerSettings(settings);
    applyDesignedCoverage(*array, request_.modifyCoverage, request_.coverageStart, request_.coverageEnd);
    array->setAimAngle(request_.aimAngle);
    // The answer is not used: an array that misses every surface is reported through the callback
    // and still returned. Coverage and aim have to be set before, as the check reads them from the
    // array.
    checkArrayAimsAtSurface(*array, *scratch.venue(), callback_);
    reportProgress(1.0);
    // The array must leave its parent before the scratch model is destroyed at the end of this
    // function, or it would be destroyed along with it.
    array->setParent(nullptr);
    return array;
}

// Coverage width in radians. For QK5 products it is the span between the two horizontal limits of
// the definition, 1.05 and -1.05 giving 2.1, or the default when there is no acoustic data. For
// others a throwaway array with one such item is asked.
float productHorizontalCoverage(const QString& product)
{
    if (product.startsWith(QLatin1String("QK5"))) {
        const ZokDefinitionFile* definition = DefinitionLibrary::instance()->findByIdent(product);
        if (!definition || !definition->acousticData)
            return qk5DefaultCoverage;
        return float(definition->acousticData->positive_horizontal - definition->acousticData->negative_horizontal);
    }
    LineArray probe;
    probe.addItemForProduct(product, -1, false, false);
    return probe.columnConnectionAngle();
}

void applyDesignedCoverage(LineArray& array, bool modify, float start, float end)
{
    array.setCoverageFollowsFloors(!modify);
    if (!modify)
        return;
    // Both ends at 0 mean that no band was given, so neither is written to the array.
    if (start == 0.0f && end == 0.0f) {
        array.setCoverageFollowsFloors(true);
        array.setCoverageFollowsFloors(false);
    } else {
        array.setCoverageStart(start, false);
        array.setCoverageEnd(end, false);
    }
}

// True when the array's coverage meets at least one surface. An array that follows the floors is
// tested with a sweep of its plane, one with its own coverage against that target at any height.
// The callback may be null; the result is the same without it.
bool checkArrayAimsAtSurface(const LineArray& array, const Venue& venue, WizardCallback* callback)
{
    const ArrayAim aim(array);
    SurfaceHitList hits;
    if (array.coverageFollowsFloors())
        hits = venue.sweepPlaneHits2D(aim);
    else
        hits = venue.targetHitsInHeights(aim, ArrayCoverageTarget(array), noLowerHeightLimit, noUpperHeightLimit);
    if (!hits.empty())
        return true;
    if (callback)
        callback->error(QStringLiteral("An array (%1) is not aimed towards any venue surface.")
                            .arg(QString::fromStdString(array.name()), 0, QLatin1Char(' ')));
    return false;
}

} // namespace zok
