#pragma once

// The beam shaping of the arrays' build routines: the points an array covers,
// the coverage path through them, and how each section's gaps share that path
// out into cell delays and levels. Both array kinds build on these; they differ
// in targets, path, mix points and the gap pass.

#include "engine/Vector.h"

#include <string>
#include <vector>

struct DsaSection;
class TaskTracker;

namespace dsa_beam {

// The product line read from the first crossover's description; a later word of
// the list wins over an earlier one.
enum ProductFamily { familyDefault = 0, familyLosk = 1, familyDthp = 2, familyDtstd = 3 };
int ProductFamilyOf(const std::string& description);

constexpr int beamArcTargets = 16;
constexpr int subPathPoints = 32;
// Intersections this far out are lines that almost never meet.
constexpr double farthestPathPoint = 1000000.0;

// The 16 points of a beam arc, angles in degrees, the distance in metres.
std::vector<XFGL::vector> BeamArcTargets(double beamwidth, double steeringAngle, double focalDistance);
// The venue points with one more point 4 degrees below the first and one 4
// degrees above the last, neither behind the array.
std::vector<XFGL::vector> SubVenueTargets(const std::vector<XFGL::vector>& venue);
// Elevations, within a quarter turn either way.
std::vector<double> TargetAngles(const std::vector<XFGL::vector>& targets);

// The angle step of the breakpoints: a 32nd of the spread of the target pairs.
double BreakpointStep(const std::vector<double>& theta);
std::vector<double> BreakpointAngles(const std::vector<double>& theta, double step);
std::vector<XFGL::vector> CoveragePath(
    const std::vector<XFGL::vector>& targets, const std::vector<double>& theta, const std::vector<double>& breakpoints,
    double step);
// 32 points from the last target's elevation down to the first's.
std::vector<XFGL::vector> SubCoveragePath(const std::vector<XFGL::vector>& targets, const std::vector<double>& theta);

// Which stretch of the path, by distance, the sections are fitted at.
enum MixPosition { mixNear = 0, mixMiddle = 1 };
std::vector<XFGL::vector> MixPoints(const std::vector<XFGL::vector>& path, int mixPosition);
// The one point a subwoofer array is fitted at, 20 m out along its front.
XFGL::vector SubMixPoint(int orientation);

// Targets, path and mix points of one run. Without a path of two points or more
// at a distance from the array there is nothing to divide among the gaps.
struct BeamGeometry {
    std::vector<XFGL::vector> targets;
    std::vector<XFGL::vector> path;
    std::vector<XFGL::vector> mixPoints;
    double dmax = 0.0;
    double dmin = 0.0;
    bool Usable() const;
};
BeamGeometry SteerableGeometry(std::vector<XFGL::vector> targets, int mixPosition);
BeamGeometry SubGeometry(std::vector<XFGL::vector> targets, int orientation);

// The distance-weighting exponent of a section; not finite for a section of one
// height.
double SectionExponent(const DsaSection& section, double freqLimit, double projection, double ratio);

// How one section's gaps are laid along the path.
struct SectionShaping {
    int section = 0;
    int family = familyDefault;
    double exponent = 1.0;
    double projection = 1.0;
    double speedOfSound = 343.0;
    bool subwoofer = false;
    // Steerable arrays: gap order from the top down when set.
    bool steeringType = true;
    // Subwoofer arrays: the gaps from the last upwards, with no gap gains.
    bool descending = false;
    // Subwoofer arrays: the first target's distance, the reference of section 2.
    double firstTargetDistance = 1.0;
};

// The gaps' aim angles and, for the steerable array's section 0, the aim
// points in the order the gap pass took them.
struct ShapedSection {
    std::vector<double> aimAngles;
    std::vector<XFGL::vector> aimPoints;
};

// The coverage weight accumulated along the path.
std::vector<double> CoverageWeights(const std::vector<XFGL::vector>& path, const DsaSection& section,
    const SectionShaping& shaping);

// Writes delay, level and aim of every cell of a section of two cells or more.
// A weight that does not grow along the path leaves the cells as they are. Once
// the tracker reports cancellation no further cell is written.
ShapedSection ShapeSection(
    DsaSection& section, const std::vector<XFGL::vector>& path, const SectionShaping& shaping, TaskTracker& tracker);

}
