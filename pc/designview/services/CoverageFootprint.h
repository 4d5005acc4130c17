#pragma once

#include "core/Line3D.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zok {

// What an array adds to a footprint: its horizontal limits (radians from the aim) and
// how far the venue reaches behind and ahead of it along its aim (mm).
struct CoverageArrayBounds
{
    float positive = 0.0f;
    float negative = 0.0f;
    float behind = 0.0f;
    float ahead = 0.0f;
};

// One footprint computation: the array's wedge of coverage in, the three floor points
// it passes through out.
struct CoverageRequest
{
    // Without an array the limits are half the width either way and the distances
    // the footprint's default limits.
    std::optional<CoverageArrayBounds> array;
    Point3D position;
    float tilt = 0.0f;
    float azimuth = 0.0f;
    float horizontalWidth = 0.0f;
    // The start edge leaves from startPoint at startAngle above the tilt, the end edge
    // from endPoint at endAngle.
    Point3D startPoint;
    float startAngle = 0.0f;
    Point3D endPoint;
    float endAngle = 0.0f;

    Point3D nearFloorPoint;
    Point3D startFloorPoint;
    Point3D endFloorPoint;
};

// A boundary of a footprint along the aim, with the turns about its start that reach
// its corners on the positive and the negative side.
struct CoverageEdgeLine
{
    Line3D line;
    float positiveAngle = 0.0f;
    float negativeAngle = 0.0f;
};

// An array's coverage on the floor z = 0: a near and a far arc about the starts of
// their lines, and four side segments through the floor points of the horizontal
// limits.
struct CoverageFootprint
{
    enum EdgeFlag : int32_t { PositiveEdgeOnFloor = 1, NegativeEdgeOnFloor = 2 };
    enum Corner { NearPositive = 0, NearNegative = 1, FarPositive = 2, FarNegative = 3 };

    static constexpr float defaultLimit = 1000000.0f;

    Line3D positiveNearSegment() const { return {corners[NearPositive], positiveEdgePoint}; }
    Line3D positiveFarSegment() const { return {positiveEdgePoint, corners[FarPositive]}; }
    Line3D negativeNearSegment() const { return {corners[NearNegative], negativeEdgePoint}; }
    Line3D negativeFarSegment() const { return {negativeEdgePoint, corners[FarNegative]}; }

    bool drawable = false;
    bool reversed = false;
    Point3D positiveEdgePoint;
    Point3D negativeEdgePoint;
    int32_t edgeFlags = 0;
    float startPitch = 0.0f;
    CoverageEdgeLine nearLine;
    CoverageEdgeLine farLine;
    std::array<Point3D, 4> corners;
    float nearLimit = defaultLimit;
    float farLimit = defaultLimit;
};

// The footprint of the request's wedge, the request's width and tilt replaced by the
// two given. Anything that is no number makes the footprint not drawable.
void computeCoverageFootprint(CoverageRequest& request, CoverageFootprint& footprint, float horizontalWidth,
                              float tilt);

// The first step of the footprint: where the horizontal limits, from the middle of
// the front, meet the floor (the edge flags set), or their vectors when they miss it.
void coverageLimitPoints(const CoverageRequest& request, CoverageFootprint& footprint);

// The turn about the line's start that reaches the ray leaving the apex at c from the
// line's direction, the apex lying a from the line's end on its extension; false, out
// untouched, when the ray passes the line's circle.
bool apexHalfAngle(const Line3D& line, float a, float c, float* out);

// Where the segment p to q crosses the circle about the line's start with the line's
// length as radius, in plan; up to 1 percent beyond either end of the segment counts.
bool segmentCircleXY(const Point3D& p, const Point3D& q, const Line3D& circle, Point3D* out);

// The vertical angles above the tilt from S and E to the floor points startDistance
// ahead of the array's down axis and endDistance ahead of P.
void verticalCoverageAngles(const Point3D& position, const Point3D& startPoint, float tilt, float azimuth,
                            float startDistance, float endDistance, const Point3D& endPoint, float* startAngle,
                            float* endAngle);

// An aim tilted beyond straight up or down, folded back to the same direction with
// the azimuth turned by pi, the two ends of the front exchanged; false when the tilt
// lies within plus or minus pi/2.
bool foldOverturnedAim(Point3D& position, float& azimuth, float& tilt, Point3D& startPoint, Point3D& endPoint);

} // namespace zok
