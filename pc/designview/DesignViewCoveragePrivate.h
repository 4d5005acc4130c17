#pragma once

#include "designview/DesignViewCoverage.h"

#include "designview/services/CoverageFootprint.h"

#include <array>
#include <optional>
#include <vector>

namespace zok {

class LineArrayGroup;
class Venue;

// What the coverage is computed from; a recompute that finds them all unchanged
// rebuilds nothing.
struct CoverageInputs
{
    bool operator==(const CoverageInputs& other) const;
    bool operator!=(const CoverageInputs& other) const { return !(*this == other); }

    bool active = false;
    bool hasItems = false;
    float startDistance = 0.0f;
    float endDistance = 0.0f;
    float zoneStart = 0.0f;
    float zoneEnd = 0.0f;
    float zoneHitStart = 0.0f;
    float zoneHitEnd = 0.0f;
    float zoneStartAngle = 0.0f;
    float zoneEndAngle = 0.0f;
    bool followsFloors = false;
    float horizontalWidth = 0.0f;
    float azimuth = 0.0f;
    Point3D position;
    float tilt = 0.0f;
    bool angleMode = false;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    Point3D startPoint;
    Point3D endPoint;
    float lowerZ = 0.0f;
    float upperZ = 0.0f;
    bool folded = false;
    // The array's horizontal limits and the venue's reach along its aim.
    std::optional<CoverageArrayBounds> bounds;
    bool hasQuad = false;
    std::array<Point3D, 4> quadCorners;
    bool quadInverted = false;
    Point3D surfaceSignature;
};

// An array's horizontal coverage quad: four corner offsets in the array's own plan
// frame and whether the array's two front points change places.
struct CoverageQuadCopy
{
    std::array<Point3D, 4> corners;
    bool invert = false;
};

struct CoverageQuadSegment
{
    Line3D line;
    bool dashed = false;
};

struct CoverageQuadHandle
{
    Point3D point;
    float size = 0.0f;
    int kind = DesignViewCoverage::NoHandle;
};

class DesignViewCoverage::PrivateImpl
{
public:
    AbstractLineArray* arrayNode = nullptr;
    AbstractLineArray* group = nullptr;
    EqualizerZone* zone = nullptr;
    // The zone's parent array, listened to with the zone.
    LineArray* zoneArray = nullptr;
    Venue* venue = nullptr;
    bool showPattern = true;
    bool sliceMode = false;
    CoverageInputs in;
    bool patternHovered = false;
    Point3D footPoint;
    Line3D sectionStartLine;
    Line3D sectionEndLine;
    float pressWidth = 0.0f;
    float pressAzimuth = 0.0f;
    std::vector<int> handles;
    bool selected = false;
    int grabbedHandle = NoHandle;
    int hoveredHandle = NoHandle;
    Point3D grabPoint;
    Point3D grabOrigin;
    Point3D dragPlanePoint;
    Point3D dragPlaneNormal{0.0f, 0.0f, 1.0f};
    Point3D pressPoint;
    CoverageFootprint footprint;
    std::unique_ptr<CoverageQuadCopy> quadCopy;
    std::vector<CoverageQuadSegment> quadSegments;
    std::vector<CoverageQuadHandle> quadHandles;
    // How often the geometry was rebuilt from changed inputs.
    int rebuilds = 0;
};

} // namespace zok
