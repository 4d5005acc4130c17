#pragma once

#include "designview/DesignViewLineArray.h"
#include "designview/DesignViewTurns.h"

#include <array>

namespace zok {

class ZokDefinitionFile;

namespace line_array_item {

// A tilt beyond this, either way, hangs the array upside down.
constexpr float quarterTurn = 1.5707964f;
// Every ray runs this far unless it meets a surface.
constexpr float rayLength = 1000000.0f;

bool isSubwooferProduct(const ZokDefinitionFile& product);
// A cabinet that carries a speaker whose product is not known to be a subwoofer.
bool isFullRange(const LineArrayItem* item);

} // namespace line_array_item

// Everything the line-array item caches of its array; lengths in millimetres, angles
// in radians.
class DesignViewLineArray::PrivateImpl
{
public:
    // The smallest positive normal float, with which the positive limit starts, and
    // the largest float, with which the negative one starts.
    static constexpr float positiveLimitStart = 1.17549435e-38f;
    static constexpr float negativeLimitStart = 3.40282347e38f;

    int grabbed = NoHandle;
    LineArray* array = nullptr;
    // The document root the item listens to, kept to leave it again.
    node::BaseNode* root = nullptr;

    bool coverageWanted = false;
    bool venueDetectionShown = false;
    std::vector<SweepLineSet> sweepSets;
    bool sweepLinesShown = false;
    std::vector<Line3D> sweepLines;
    DetectionDebugSettings debug;

    bool aimingWanted = false;
    bool aimingValid = false;
    std::vector<AimingLine> aimingLines;

    bool fullRangePresent = false;
    std::array<Line3D, coverageLineCount> rays;
    std::array<Line3D, coverageLineCount> lines;
    // Whether the array gives the line: its cabinet's product tells the angles.
    std::array<bool, coverageLineCount> defined{};
    // The lower line's own, and the one the others share.
    Point3D lowerNormal;
    Point3D sharedNormal;
    std::array<bool, coverageLineCount> hits{};
    float positiveLimit = positiveLimitStart;
    float negativeLimit = negativeLimitStart;
    // Some full-range product told its horizontal angles.
    bool limitsKnown = false;

    bool inSelection = false;
    bool selected = false;
    bool raysValid = false;
    bool hitsValid = false;

    // Where the last press met the item; a horizontal drag runs at its height.
    Point3D pressPoint;

    bool shown() const { return selected || inSelection; }
    const Point3D& normalOf(int line) const { return line == LowerLine ? lowerNormal : sharedNormal; }
};

// The nearest surface the ray meets within its length: the first met of equal
// distance wins. A ray that is no number meets nothing.
bool nearestSurfaceHit(const std::vector<Surface*>& surfaces, const Line3D& ray, Point3D& point, Point3D& normal);

// The four edge midpoints of a cabinet's front face, venue coordinates.
struct FrontEdges
{
    Point3D upper;
    Point3D lower;
    Point3D positiveSide;
    Point3D negativeSide;
};
FrontEdges frontEdges(const LineArrayItem& cabinet);

// Where a line's length label goes when its text reaches extent millimetres along
// the line: in the top view 400 mm plus the extent before the end, elsewhere at the
// middle when half the line is longer than the extent, else nowhere.
bool lengthLabelPoint(const Line3D& line, float extent, bool topView, Point3D& at);

// The ray of the given length along (1, 0, 0) turned by roll, tilt and azimuth.
Line3D castRay(const Point3D& origin, float roll, float tilt, float azimuth);

} // namespace zok
