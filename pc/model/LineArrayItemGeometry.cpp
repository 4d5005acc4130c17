// The geometric services of an item: its box in the array or the venue, its
// pullback point, its rigging load points and the steering records with their aim
// tests. Every transform comes from the parent array.

#include "model/LineArrayItem.h"

#include "definitions/GeometricData.h"
#include "definitions/SafetyData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/Speaker.h"

#include <QMatrix4x4>
#include <QVector3D>
#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr int faceCount = 6;
// Its stored corners 6, 2, 1 and 5 are the product's corners 3, 1, 0 and 2, once loadCorners has
// reordered them.
constexpr int frontFace = 4;
// The stored corners that make each face, in face order.
constexpr int faceCorners[faceCount][4] = {{4, 5, 1, 0}, {3, 2, 6, 7}, {2, 3, 0, 1},
                                           {7, 6, 5, 4}, {6, 2, 1, 5}, {3, 7, 4, 0}};

// A rigging frame of that name, hung at its "B" connection, carries these loads on
// its three points: the front one the first.
const char* const loadedFrameName = "WB415K-Frame";
// Compared with the item's front text, so this is the connection's label and not its number.
const char* const loadedFrameConnection = "B";
constexpr size_t loadedFramePoints = 3;
constexpr float loadedFrameFrontLoad = 151.48129f;
constexpr float loadedFrameRearLoad = 106.21f;

Point3D mapped(const QMatrix4x4& transform, const Point3D& point)
{
    const QVector3D image = transform.map(QVector3D(point.x, point.y, point.z));
    return {image.x(), image.y(), image.z()};
}

// Counter-clockwise in the plane of two coordinates, about (cu, cv).
void turn(float& u, float& v, float angle, float cu, float cv)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // Both offsets are taken before u is overwritten, because the new v needs the old u. A point
    // (1, 0) turned by pi / 2 about the origin goes to (0, 1).
    const float du = u - cu, dv = v - cv;
    u = c * du - s * dv + cu;
    v = s * du + c * dv + cv;
}

} // namespace

float LineArrayItem::tilt(bool inVenue) const
{
    const LineArray* array = parentArray();
    // An item outside an array has no placement, so this and the next two angles read as 0.
    return array ? array->itemTilt(this, inVenue) : 0.0f;
}

float LineArrayItem::roll(bool inVenue) const
{
    const LineArray* array = parentArray();
    return array ? array->itemRoll(this, inVenue) : 0.0f;
}

float LineArrayItem::azimuth(bool inVenue) const
{
    const LineArray* array = parentArray();
    return array ? array->itemAzimuth(this, inVenue) : 0.0f;
}

std::vector<Point3D> LineArrayItem::boxCorners(bool inVenue) const
{
    const LineArray* array = parentArray();
    // Without an array the corners stay in item coordinates, whatever the flag asks for.
    if (!array)
        return corners_;
    const QMatrix4x4 transform = array->itemTransform(this, inVenue);
    std::vector<Point3D> placed;
    placed.reserve(corners_.size());
    for (const Point3D& corner : corners_)
        placed.push_back(mapped(transform, corner));
    return placed;
}

std::vector<Plane3D> LineArrayItem::boxPlanes(bool inVenue) const
{
    std::vector<Point3D> s = boxCorners(inVenue);
    // An item with a missing product has no corners. Filling up to eight points keeps the indexes
    // of the face table in range, so callers get six faces in any case.
    s.resize(8);
    std::vector<Plane3D> faces;
    faces.reserve(faceCount);
    for (const auto& face : faceCorners)
        faces.emplace_back(s[size_t(face[0])], s[size_t(face[1])], s[size_t(face[2])], s[size_t(face[3])]);
    return faces;
}

Plane3D LineArrayItem::boxPlane(int index) const
{
    if (index < 0 || index >= faceCount)
        return Plane3D();
    return boxPlanes(true)[size_t(index)];
}

Plane3D LineArrayItem::firstFace() const
{
    return boxPlane(0);
}

Point3D LineArrayItem::faceCenter(bool inVenue) const
{
    return boxPlanes(inVenue)[frontFace].center();
}

QRectF LineArrayItem::viewBounds(bool inVenue, const ViewProjection& view) const
{
    const std::vector<Point3D> placed = boxCorners(inVenue);
    if (placed.empty())
        return QRectF();
    // The bounds grow from a real corner and not from 0, which would stretch them to the origin.
    // Corners between 200 and 500 give a minimum of 200 and a width of 300. The empty case has to
    // be gone by now, as front needs an element.
    const Point2D first = placed.front().toPoint2D(view);
    float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (const Point3D& corner : placed) {
        const Point2D p = corner.toPoint2D(view);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return QRectF(minX, minY, double(maxX) - minX, double(maxY) - minY);
}

// The order of the turns matters: roll about the item's own axis, then the shift to the item's
// place, then tilt and aim about that place. Without the flag, roll and aim are left out and only
// the tilt is applied.
Point3D LineArrayItem::pullbackPoint(bool full) const
{
    const ZokDefinitionFile* product = definition();
    const LineArray* array = parentArray();
    if (!product || !product->pullbackData || !array)
        return Point3D();
    const Point3D reference = array->itemPosition(this, full);
    Point3D p = product->pullbackData->location;
    if (full)
        turn(p.y, p.z, array->itemRoll(this, full), 0.0f, 0.0f);
    // Moved sideways too, so that the aim below turns it about the item.
    p = p + reference;
    // A positive tilt lifts what lies ahead of the item. With the item at x 1000 and z 5000, a
    // point 100 ahead and a tilt of pi / 2, the result is x 1000 and z 5100.
    turn(p.x, p.z, array->itemTilt(this, full), reference.x, reference.z);
    if (full)
        turn(p.x, p.y, array->aimAngle(), reference.x, reference.y);
    return p;
}

void LineArrayItem::riggingLoadPoints(std::vector<RiggingLoadPoint>& list) const
{
    const LineArray* array = parentArray();
    const ZokDefinitionFile* product = definition();
    if (!array || !product)
        return;
    // Only the first item takes loads from its hang mode, at the holes that carry a force. A
    // buildup mode ends the method, so the product's own stresses are not listed either.
    if (array->firstItem() == this && hangStyle_) {
        if (hangStyle_->currentMode().buildup)
            return;
        for (const HangMode::Hole& hole : hangStyle_->currentHoles())
            if (hole.force_magnitude > 0.0) {
                RiggingLoadPoint point;
                point.item = this;
                point.position = hole.location;
                point.ratedLoad = float(hole.force_magnitude);
                list.push_back(point);
            }
    }
    const bool groundStacked = array->isGroundStacked();
    if (product->safetyData)
        for (const SafetyStress& stress : product->safetyData->stresses) {
            // The product lists its stresses for both ways of use; only those for the array's
            // present one are taken.
            if (stress.show_ground_up != groundStacked)
                continue;
            RiggingLoadPoint point;
            point.item = this;
            point.position = stress.location;
            // Mirrored for a ground stack: a stress at z -50 is reported at z 50.
            if (groundStacked)
                point.position.z = -point.position.z;
            point.ratedLoad = float(stress.force_magnitude);
            point.minimumLoad = float(stress.force_magnitude_minimum);
            point.groundUp = stress.show_ground_up;
            list.push_back(point);
        }
    if (!groundStacked && !speaker_ && list.size() == loadedFramePoints
        && productName().startsWith(QLatin1String(loadedFrameName)) && frontText() == loadedFrameConnection) {
        // The front point is the one with the smallest x, and the first of them if several share
        // it. The other two get the rear load, so the three add up to about 363.9. Minimum loads
        // are left as they are.
        const auto front = std::min_element(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return a.position.x < b.position.x;
        });
        for (auto point = list.begin(); point != list.end(); ++point)
            point->ratedLoad = point == front ? loadedFrameFrontLoad : loadedFrameRearLoad;
    }
}

void LineArrayItem::setSteeringRecords(const std::vector<SteeringRecord>& records)
{
    // The flag makes a first, empty set of records count as a change, though it equals the initial
    // state.
    if (steeringSet_ && records == steeringRecords_)
        return;
    steeringRecords_ = records;
    steeringSet_ = true;
    notifyChanged(true, false);
}

bool LineArrayItem::steeringSource(const node::BaseNode* target, float& distance, float& height,
                                   double& aimOffset) const
{
    const LineArray* array = parentArray();
    if (!array)
        return false;
    // Searched from the end, so the latest record wins when a target has several. Without a record
    // the outputs stay untouched.
    const auto record = std::find_if(steeringRecords_.rbegin(), steeringRecords_.rend(),
                                     [target](const SteeringRecord& r) { return r.target == target; });
    if (record == steeringRecords_.rend())
        return false;
    const Line3D middle = boxPlane(frontFace).midSegment01to23();
    const Point3D centre = (middle.start + middle.end) * 0.5f;
    const Point3D hang = array->hangPoint(true);
    // A difference of two horizontal distances from the venue's origin, not the distance between
    // the points. A centre at (3000, 4000) lies 5000 out, and with the hang point 4800 out the
    // result is 200. It is negative when the face lies nearer to the origin.
    distance = std::hypot(centre.x, centre.y) - std::hypot(hang.x, hang.y);
    height = record->heightOffset + hang.z;
    aimOffset = record->aimOffset;
    return true;
}

bool LineArrayItem::steeringAimBetween(float x1, float x2, const node::BaseNode* target, float z1, float z2,
                                       double& d1, double& d2) const
{
    float distance = 0.0f, height = 0.0f;
    double offset = 0.0;
    if (!steeringSource(target, distance, height, offset))
        return false;
    const double aim = double(parentArray()->tiltAngle()) + offset;
    const double g1 = std::atan2(double(z1) - height, double(x1) - distance);
    const double g2 = std::atan2(double(z2) - height, double(x2) - distance);
    // Set also when the aim turns out to lie outside, but not when there is no source.
    d1 = std::fabs(g1 - aim);
    d2 = std::fabs(g2 - aim);
    return g1 <= aim && aim <= g2;
}

bool LineArrayItem::steeringAimWithin(double a1, double a2, const node::BaseNode* target, double& d1,
                                      double& d2) const
{
    float distance = 0.0f, height = 0.0f;
    double offset = 0.0;
    if (!steeringSource(target, distance, height, offset))
        return false;
    // The record's offset counts from the array's tilt. A tilt of -0.1 and an offset of 0.05 aim
    // at -0.05, which is 0.15 from a limit of -0.2.
    const double aim = double(parentArray()->tiltAngle()) + offset;
    d1 = std::fabs(a1 - aim);
    d2 = std::fabs(a2 - aim);
    return a1 <= aim && aim <= a2;
}

const CellInfo* LineArrayItem::cellRecord(int cell) const
{
    const auto found = std::find_if(cellRecords_.begin(), cellRecords_.end(),
                                    [cell](const CellInfo& record) { return record.tagName == cell; });
    // The pointer leads into the item's own records and is good only until they are replaced or
    // cleared.
    return found == cellRecords_.end() ? nullptr : &*found;
}

bool LineArrayItem::cellInZoneByAngles(float start, float end, int cell) const
{
    const LineArray* array = parentArray();
    const CellInfo* record = cellRecord(cell);
    if (!array || !record)
        return false;
    // The stored aim is relative to the array, so the present tilt is added at each test and a new
    // tilt counts without new records. Both limits belong to the zone.
    const double aim = record->aimAngle + double(array->tiltAngle());
    return double(start) <= aim && aim <= double(end);
}

bool LineArrayItem::cellInZoneByDistances(float start, float end, float startZ, float endZ, int cell) const
{
    const LineArray* array = parentArray();
    const CellInfo* record = cellRecord(cell);
    if (!array || !record)
        return false;
    const double aim = record->aimAngle + double(array->tiltAngle());
    const double x = record->position.x;
    const double z = record->position.z;
    const double toStart = std::atan2(double(startZ) - z, double(start) - x);
    const double toEnd = std::atan2(double(endZ) - z, double(end) - x);
    // The lower angle is sought out here, so the two points may come in either order. For a cell
    // at x 0 and z 5000, ground points at 10000 and 40000 are seen at about -0.46 and -0.12, and
    // an aim of -0.3 lies inside.
    return std::min(toStart, toEnd) <= aim && aim <= std::max(toStart, toEnd);
}

} // namespace zok
