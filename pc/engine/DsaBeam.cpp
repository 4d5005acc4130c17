/*
 * Turns a beam or venue into cell delays, gains and aims. Targets become elevation angles, the
 * angles become a path of points running from the highest to the lowest, and the path's lengths
 * and mix points complete a BeamGeometry. ShapeSection then weighs that path and shares it out
 * among the gaps between neighbouring cells, writing the results into the section's cells.
 * Steerable arrays and subwoofer arrays take different routes through SteerableGeometry and
 * SubGeometry but meet again in ShapeSection. Elevations are in radians in the x-z plane with the
 * array at the origin, and the searches along the targets rely on ascending angles.
 */
#include "engine/DsaBeam.h"

#include "engine/AngleTerms.h"
#include "engine/Dsa.h"
#include "engine/EngineGeometry.h"
#include "engine/PointLoop.h"
#include "engine/TaskTracker.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dsa_beam {

namespace {

struct FamilyWord {
    const char* word;
    int family;
};
// In the order they are tested.
const FamilyWord familyWords[] = {{"LOSK", familyLosk}, {"DTHP", familyDthp}, {"DTSTD", familyDtstd}};

constexpr double beamWidening = 1.1;
constexpr double beamArcStep = 1.0 / beamArcTargets;
// In degrees, like the beam limits it is added to.
constexpr double emptyArc = 0.001;
// Four degrees, in radians.
constexpr double subTargetTurn = 0.06981317007977318;
// One thirty-second, which divides the covered angle into about that many steps.
constexpr double breakpointShare = 0.03125;
constexpr double mixDistance = 20.0;
// The starting value for the search for the smallest distance; a path lying wholly farther out
// reports this value.
constexpr double noNearest = 9999.0;
// The distance weighting's reference wavelength, as a share of a metre-hertz.
constexpr double heightPerHertz = 0.02;
// Subwoofer arrays lay their gaps this many times.
constexpr int subGapPasses = 4;
// Guards the breakpoint walk against a step too small to get anywhere.
constexpr std::size_t mostBreakpoints = 100000;

double ElevationOf(const XFGL::vector& p)
{
    return std::atan2(p.z, p.x);
}

double Degrees(double radians)
{
    return radians * 180.0 / 3.141592653589793;
}

// The point where the ray from the array at angle b meets the line through the
// target in the given direction.
PlanePoint Intersection(double b, const XFGL::vector& target, double direction)
{
    // The intersection routine takes degrees, hence the conversions, and a PlanePoint's y carries
    // the z of the array's frame.
    return IntersectLinesAtAngles(PlanePoint{0.0, 0.0}, Degrees(b), PlanePoint{target.x, target.z}, Degrees(direction));
}

double SegmentDirection(const XFGL::vector& a, const XFGL::vector& b)
{
    return std::atan2(b.z - a.z, b.x - a.x);
}

double SinPower(double theta, int n)
{
    // The callers use even powers, so aims above and below count alike. With n = 80 the result is
    // about 0.00001 at 60 degrees, 0.29 at 80 and 1 at 90, which confines its effect to nearly
    // vertical directions.
    return std::pow(std::sin(theta), n);
}

// |sin(a N s) / (N sin(a s))|, the pattern of N equal sources; 1 broadside.
double ArrayFactor(double a, int n, double s)
{
    // At s = 0 both sines vanish and the quotient would be 0/0; its limit there is 1. With a =
    // 0.4, n = 8 and s = 1 the factor is about 0.058 / 3.12 = 0.019.
    const double below = static_cast<double>(n) * std::sin(a * s);
    if (below == 0.0)
        return 1.0;
    return std::fabs(std::sin(a * n * s) / below);
}

double GapGain(const SectionShaping& shaping, double phi)
{
    // The squared sine makes the correction the same for aims up and down and zero for a level
    // aim. At 30 degrees it is 0.25, so section 0 of the default family gets -1.5.
    const double s2 = std::sin(phi) * std::sin(phi);
    if (shaping.subwoofer) {
        if (shaping.descending)
            return 0.0;
        if (shaping.section == 0)
            return -8.0 * s2 * s2;
        return shaping.section == 1 ? -6.0 * s2 : 0.0;
    }
    if (shaping.section == 0) {
        if (shaping.family == familyDefault)
            return -6.0 * s2;
        return shaping.family == familyLosk ? -2.0 * s2 : 0.0;
    }
    if (shaping.section == 1) {
        if (shaping.family == familyDefault)
            return 2.0 * s2;
        return shaping.family == familyLosk ? -0.1 : 0.0;
    }
    return 0.0;
}

// The cells' level weights from how far the neighbouring gaps' aims lie apart.
void UpdateLevelWeights(std::vector<double>& w1, std::vector<double>& w2, const std::vector<double>& phi,
    double projection)
{
    const std::size_t h = w1.size();
    if (h < 2)
        return;
    // x[k] is the inverse of the angle between gaps k - 1 and k, so closely aimed gaps weigh more;
    // x[0] stays unused.
    std::vector<double> x(h, 0.0);
    for (std::size_t k = 1; k < h; ++k)
        x[k] = 1.0 / std::fabs(phi[k] - phi[k - 1]);
    std::vector<double> w = w1;
    // An end gap has one neighbour and squares that one factor, while an inner gap multiplies two,
    // so that every weight gains two factors. Aims of 0, 0.1 and 0.3 give factors of 100, 50 and
    // 25.
    w[0] *= x[1] * x[1];
    w[h - 1] *= x[h - 1] * x[h - 1];
    for (std::size_t k = 1; k + 1 < h; ++k)
        w[k] *= x[k] * x[k + 1];
    double sum = 0.0;
    for (double& v : w) {
        // A projection of 1 makes the exponent 0 and so all weights equal; a projection of 0 takes
        // the square root. The factors 100, 50 and 25 on even weights then come to about 0.45,
        // 0.32 and 0.23 after division by the sum.
        v = std::pow(v, 0.5 - 0.5 * projection);
        sum += v;
    }
    // Two gaps aimed alike weigh infinitely: their levels stay as they were.
    if (!std::isfinite(sum) || sum <= 0.0)
        return;
    for (double& v : w)
        v /= sum;
    w1 = w;
    double sum2 = 0.0;
    for (double v : w2)
        sum2 += v;
    for (double& v : w2)
        v /= sum2;
}

}

int ProductFamilyOf(const std::string& description)
{
    // The search ignores case and goes through the whole table, so the last matching word decides:
    // a text with both LOSK and DTSTD yields familyDtstd.
    const std::string text = boost::algorithm::to_upper_copy(description);
    int family = familyDefault;
    for (const FamilyWord& entry : familyWords) {
        if (text.find(entry.word) != std::string::npos)
            family = entry.family;
    }
    return family;
}

std::vector<XFGL::vector> BeamArcTargets(double beamwidth, double steeringAngle, double focalDistance)
{
    // A beamwidth of 60 degrees steered to 0 covers -33 to 33.
    const double half = beamwidth * beamWidening * 0.5;
    const double lo = steeringAngle - half;
    double hi = steeringAngle + half;
    // A beam without width would put every target at one angle and leave no step between them.
    if (lo == hi)
        hi = lo + emptyArc;
    const double span = hi - lo;
    std::vector<XFGL::vector> targets;
    for (int k = 0; k < beamArcTargets; ++k) {
        // The targets stand at the middles of equal slices of the arc, lowest first, which gives
        // the ascending order the later searches need.
        const double a = (lo + span * (0.5 + k) * beamArcStep) * angle_terms::radiansPerDegree;
        targets.emplace_back(std::cos(a) * focalDistance, 0.0, std::sin(a) * focalDistance);
    }
    return targets;
}

std::vector<XFGL::vector> SubVenueTargets(const std::vector<XFGL::vector>& venue)
{
    if (venue.empty())
        return {};
    std::vector<XFGL::vector> targets;
    // One extra target is added beyond each end of the venue, 4 degrees from the outermost point,
    // so the coverage does not stop right at the venue's edge.
    targets.push_back(venue.front().RotatedXZ(-subTargetTurn));
    targets.insert(targets.end(), venue.begin(), venue.end());
    targets.push_back(venue.back().RotatedXZ(subTargetTurn));
    // A turned point that would fall behind the array is moved to straight above or below it.
    for (XFGL::vector* end : {&targets.front(), &targets.back()}) {
        if (end->x < 0.0)
            end->x = 0.0;
    }
    return targets;
}

std::vector<double> TargetAngles(const std::vector<XFGL::vector>& targets)
{
    std::vector<double> theta(targets.size());
    ForEachPoint(static_cast<int>(targets.size()), [&](int i) {
        // The clamp counts targets behind the array as straight up or down. Each pass writes only
        // its own element and depends on no other.
        theta[static_cast<std::size_t>(i)]
            = std::clamp(ElevationOf(targets[static_cast<std::size_t>(i)]), -angle_terms::quarterTurn,
                angle_terms::quarterTurn);
    });
    return theta;
}

double BreakpointStep(const std::vector<double>& theta)
{
    // Adds up the angle spanned by each pair of targets, leaving out the space between pairs and
    // an unpaired last target. Angles of -0.5, -0.1, 0.1 and 0.5 give (0.4 + 0.4) / 32 = 0.025.
    double sum = 0.0;
    for (std::size_t k = 0; 2 * k + 1 < theta.size(); ++k)
        sum += theta[2 * k + 1] - theta[2 * k];
    return sum * breakpointShare;
}

std::vector<double> BreakpointAngles(const std::vector<double>& theta, double g)
{
    // The leading 0 is a placeholder that CoveragePath skips. The angles then go downwards: for
    // targets at -0.5 and 0.5 with a step of 0.03125 the list continues with 0.5, 31 steps down to
    // -0.46875, and -0.5.
    std::vector<double> b{0.0};
    const int m = static_cast<int>(theta.size()) / 2;
    for (int j = m - 1; j >= 0; --j) {
        const std::size_t lo = static_cast<std::size_t>(2 * j);
        // A pair is taken only when it lies above the next one, which ascending
        // angles never do; the walk relies on the order the venue gives.
        if (j == m - 1 || theta[lo + 1] - theta[lo + 2] > g)
            b.push_back(theta[lo + 1]);
        if (theta[lo + 1] - theta[lo] < g && j != 1)
            continue;
        // With a step of zero or less the walk would never come down to the lower angle.
        if (g > 0.0) {
            while (b.back() - g > theta[lo] && b.size() < mostBreakpoints)
                b.push_back(b.back() - g);
        }
        if (j == 0 || theta[lo] - theta[lo - 1] > g)
            b.push_back(theta[lo]);
        if (m > 1 && j != 0 && theta[lo] - 2.0 * g > theta[lo - 1])
            b.push_back(theta[lo - 1] + g);
    }
    return b;
}

std::vector<XFGL::vector> CoveragePath(const std::vector<XFGL::vector>& targets, const std::vector<double>& theta,
    const std::vector<double>& breakpoints, double g)
{
    // The origin holds the first place until the turned point below replaces it. If that point is
    // out of range the origin stays, dmin becomes 0 and Usable refuses the geometry. With fewer
    // than two targets there are no breakpoints to visit, so theta[1] is never read.
    std::vector<XFGL::vector> path{XFGL::vector(0.0, 0.0, 0.0)};
    const int n = static_cast<int>(targets.size());
    for (std::size_t e = 1; e + 1 < breakpoints.size(); ++e) {
        const double b = breakpoints[e];
        // Finds the stretch between targets s and s + 1 whose angles enclose b. Angles below the
        // first stretch use it as well, and the limit n - 2 keeps s + 1 within the list for angles
        // above the last.
        int s = 0;
        if (b > theta[1]) {
            while (s < n - 2 && b > theta[static_cast<std::size_t>(s) + 1])
                ++s;
        }
        const XFGL::vector& from = targets[static_cast<std::size_t>(s)];
        const PlanePoint p = Intersection(b, from, SegmentDirection(from, targets[static_cast<std::size_t>(s) + 1]));
        // Lines that do not meet give no point.
        if (p.x < farthestPathPoint && std::isfinite(p.x) && std::isfinite(p.y))
            path.emplace_back(p.x, 0.0, p.y);
    }
    // The path is extended at both ends by its outermost points turned through two steps, provided
    // that these still lie in front of the array and within range.
    if (path.size() > 1) {
        const XFGL::vector r1 = path[1].RotatedXZ(2.0 * g);
        const XFGL::vector r2 = path.back().RotatedXZ(-2.0 * g);
        if (0.0 < r1.x && r1.x < farthestPathPoint)
            path.front() = r1;
        if (0.0 < r2.x && r2.x < farthestPathPoint)
            path.push_back(r2);
    }
    return path;
}

std::vector<XFGL::vector> SubCoveragePath(const std::vector<XFGL::vector>& targets, const std::vector<double>& theta)
{
    const int n = static_cast<int>(targets.size());
    if (n < 2)
        return {};
    std::vector<XFGL::vector> path(subPathPoints);
    ForEachPoint(subPathPoints, [&](int i) {
        // Runs evenly from the highest angle at i = 0 to the lowest at the last point, the same
        // downward order as CoveragePath.
        const double b = (theta.front() - theta.back()) * i / (subPathPoints - 1) + theta.back();
        int s = 0;
        if (b > theta[1]) {
            while (s < n - 2 && b > theta[static_cast<std::size_t>(s) + 1])
                ++s;
        }
        const XFGL::vector& from = targets[static_cast<std::size_t>(s)];
        const PlanePoint p = Intersection(b, from, SegmentDirection(from, targets[static_cast<std::size_t>(s) + 1]));
        path[static_cast<std::size_t>(i)] = XFGL::vector(p.x, 0.0, p.y);
    });
    return path;
}

std::vector<XFGL::vector> MixPoints(const std::vector<XFGL::vector>& path, int mixPosition)
{
    // The ranges are shares of the farthest distance. With 40 as the farthest, near takes 6 to 18,
    // middle 14 to 26 and every other setting beyond 20; near and middle overlap, so a point at 15
    // belongs to both.
    double dmax = 0.0;
    for (const XFGL::vector& p : path)
        dmax = std::max(dmax, p.Length());
    std::vector<XFGL::vector> mix;
    for (const XFGL::vector& p : path) {
        const double d = p.Length();
        bool inside;
        if (mixPosition == mixNear)
            inside = 0.15 * dmax < d && d < 0.45 * dmax;
        else if (mixPosition == mixMiddle)
            inside = 0.35 * dmax < d && d < 0.65 * dmax;
        else
            inside = d > 0.5 * dmax;
        if (inside)
            mix.push_back(p);
    }
    return mix;
}

XFGL::vector SubMixPoint(int orientation)
{
    switch (orientation) {
    case 1: return XFGL::vector(mixDistance, 0.0, 0.0);
    case 2: return XFGL::vector(0.0, mixDistance, 0.0);
    case -1: return XFGL::vector(-mixDistance, 0.0, 0.0);
    case -2: return XFGL::vector(0.0, -mixDistance, 0.0);
    // An orientation not listed gives the origin itself.
    default: return XFGL::vector(0.0, 0.0, 0.0);
    }
}

bool BeamGeometry::Usable() const
{
    return path.size() >= 2 && dmin > 0.0 && std::isfinite(dmax) && dmax > 0.0;
}

namespace {

void MeasurePath(BeamGeometry& geometry)
{
    geometry.dmax = 0.0;
    geometry.dmin = noNearest;
    for (const XFGL::vector& p : geometry.path) {
        geometry.dmax = std::max(geometry.dmax, p.Length());
        geometry.dmin = std::min(geometry.dmin, p.Length());
    }
}

}

BeamGeometry SteerableGeometry(std::vector<XFGL::vector> targets, int mixPosition)
{
    // The step g serves both the breakpoints and the extension of the path's ends, so both calls
    // must get the same value. The mix points are picked last, from the finished path.
    BeamGeometry geometry;
    geometry.targets = std::move(targets);
    const std::vector<double> theta = TargetAngles(geometry.targets);
    const double g = BreakpointStep(theta);
    geometry.path = CoveragePath(geometry.targets, theta, BreakpointAngles(theta, g), g);
    MeasurePath(geometry);
    geometry.mixPoints = MixPoints(geometry.path, mixPosition);
    return geometry;
}

BeamGeometry SubGeometry(std::vector<XFGL::vector> targets, int orientation)
{
    BeamGeometry geometry;
    geometry.targets = std::move(targets);
    geometry.path = SubCoveragePath(geometry.targets, TargetAngles(geometry.targets));
    MeasurePath(geometry);
    geometry.mixPoints = {SubMixPoint(orientation)};
    return geometry;
}

double SectionExponent(const DsaSection& section, double freqLimit, double projection, double ratio)
{
    // The frequency is the geometric mean of the two filter limits, 200 for 100 and 400, but at
    // least the given limit.
    const double f = std::max(freqLimit, std::sqrt(section.m_dHpfMin * section.m_dHpfMax));
    const double height = section.m_dMaxCellZ - section.m_dMinCellZ;
    // Taller sections and higher frequencies bring the exponent up to its cap of 1. A height of
    // 0.5 at 200 with a ratio of 10 gives ln 2 / ln 10 = 0.30, and a projection of 0.5 raises that
    // to 0.55; a projection of 1 gives 1 in any case.
    const double e = std::min(1.0, std::log(height * heightPerHertz * f) / std::log(ratio));
    return std::pow(e, 1.0 - projection);
}

std::vector<double> CoverageWeights(
    const std::vector<XFGL::vector>& path, const DsaSection& section, const SectionShaping& shaping)
{
    const std::size_t t = path.size();
    // The weights are running sums that start at 0 and never fall, which is what lets ShapeSection
    // look up a share of the total by searching along them.
    std::vector<double> w(t, 0.0);
    if (t == 0)
        return w;
    const int n = static_cast<int>(section.m_vCells.size());
    const double last = shaping.subwoofer ? shaping.firstTargetDistance : path.back().Length();
    double a = 0.4;
    if (!shaping.subwoofer && shaping.family == familyLosk)
        a = 0.1;
    for (std::size_t i = 1; i < t; ++i) {
        const double d = path[i].Length();
        const double theta = ElevationOf(path[i]);
        double q;
        if (shaping.section == 2) {
            const bool equalSources
                = !shaping.subwoofer && (shaping.family == familyDthp || shaping.family == familyDtstd);
            const double factor = equalSources ? 1.0 / n : ArrayFactor(a, n, std::sin(theta));
            // In section 2 a point near enough adds nothing and repeats the sum before it. With
            // eight equal sources and a reference distance of 20, that holds up to 160. The last
            // point is exempt, so the total does not stay at zero.
            if (factor * d / last <= 1.0 && i + 1 != t) {
                w[i] = w[i - 1];
                continue;
            }
            q = d;
        } else if (shaping.subwoofer) {
            q = d * (1.0 + 2.0 * SinPower(theta, 20));
        } else if (shaping.family == familyDefault) {
            q = d * (1.0 + 1.6 * SinPower(theta, 80));
        } else if (shaping.section == 0) {
            q = d * (1.0 + 0.95 * SinPower(theta, 80));
        } else if (shaping.section == 1) {
            q = d * (1.0 + 1.7 * SinPower(theta, 80));
        } else {
            q = d;
        }
        // An exponent of 1 weighs points by the square of their distance, so one at 20 counts four
        // times as much as one at 10; an exponent of 0.5 makes that twice.
        w[i] = w[i - 1] + std::pow(q, 2.0 * shaping.exponent);
    }
    return w;
}

ShapedSection ShapeSection(
    DsaSection& section, const std::vector<XFGL::vector>& path, const SectionShaping& shaping, TaskTracker& tracker)
{
    ShapedSection shaped;
    std::vector<DsaCell>& cells = section.m_vCells;
    // Everything below is worked out per gap between neighbouring cells, so a single cell has
    // nothing to shape and keeps its values.
    if (cells.size() < 2)
        return shaped;
    const std::size_t h = cells.size() - 1;
    std::vector<XFGL::vector> middle(h);
    std::vector<double> dz(h, 0.0);
    std::vector<double> w1(h, 1.0 / static_cast<double>(h));
    std::vector<double> w2 = w1;
    std::vector<double> r(h, 0.0);
    std::vector<double> phi(h, 0.0);
    std::vector<double> tau(h, 0.0);
    std::vector<double> gain(h, 0.0);
    bool cancelled = false;
    for (std::size_t k = 0; k < h; ++k) {
        if (tracker.isCancelled()) {
            cancelled = true;
            break;
        }
        middle[k] = (cells[k].m_vPosition + cells[k + 1].m_vPosition) / 2.0;
        dz[k] = std::fabs(cells[k + 1].m_vPosition.z - cells[k].m_vPosition.z);
    }

    const std::vector<double> weight = CoverageWeights(path, section, shaping);
    const double total = weight.empty() ? 0.0 : weight.back();
    // A weight that never grows has no point to aim a gap at.
    if (!(total > 0.0) || !std::isfinite(total))
        return shaped;

    // Each pass ends by refreshing the weights from the aims just found. Subwoofer arrays feed
    // these back into new aims, while with a single pass they affect only the cell gains.
    const int passes = shaping.subwoofer ? subGapPasses : 1;
    // Cells are stored highest first and the path runs from high to low, so going through the gaps
    // upwards gives the lowest gap the highest part of the path.
    const bool upwards = shaping.subwoofer ? shaping.descending : !shaping.steeringType;
    if (!cancelled && tracker.isCancelled())
        cancelled = true;
    for (int pass = 0; pass < passes && !cancelled; ++pass) {
        double f = 0.0;
        for (std::size_t q = 0; q < h; ++q) {
            const std::size_t u = upwards ? h - 1 - q : q;
            // Half of the gap's share, added once before and once after the lookup, so that each
            // gap aims at the middle of its share: four even gaps look up 0.125, 0.375, 0.625 and
            // 0.875 of the total.
            const double a = (w1[u] + w2[u]) * 0.25;
            f += a;
            const double v = total * f;
            f += a;
            std::size_t t = 1;
            // Finds the path step in which the running weight reaches v and interpolates inside
            // it. For weights 0, 4 and 10 and v = 7 the aim lies halfway between points 1 and 2.
            while (t + 1 < weight.size() && weight[t] < v)
                ++t;
            const double step = weight[t] - weight[t - 1];
            const double lambda = step != 0.0 ? (v - weight[t - 1]) / step : 1.0;
            const XFGL::vector aim = path[t - 1] + lambda * (path[t] - path[t - 1]);
            const XFGL::vector d = aim - middle[u];
            r[u] = d.Length();
            phi[u] = std::atan2(d.z, d.x);
            // The delay of the lower cell against the upper one. Aiming down makes it positive: an
            // angle of -0.2 over a spacing of 0.3 at a speed of 343 gives about 0.00017.
            tau[u] = -std::sin(phi[u]) * dz[u] / shaping.speedOfSound;
            gain[u] = GapGain(shaping, phi[u]);
            // These points are added in the order the gaps are visited, whereas aimAngles is
            // indexed by gap from the top, so the two run in opposite directions when going
            // upwards.
            if (!shaping.subwoofer && shaping.section == 0)
                shaped.aimPoints.emplace_back(
                    middle[u].x + r[u] * std::cos(phi[u]), 0.0, middle[u].z + r[u] * std::sin(phi[u]));
        }
        UpdateLevelWeights(w1, w2, phi, shaping.projection);
    }
    if (!shaping.subwoofer && !cancelled)
        shaped.aimAngles = phi;

    for (std::size_t j = 0; j < cells.size(); ++j) {
        // Cancelling here leaves the remaining cells with their earlier values.
        if (tracker.isCancelled())
            break;
        DsaCell& cell = cells[j];
        if (j == 0) {
            // Delays count from the first cell and add up gap by gap, so they may turn negative
            // for cells below it when the aim is upwards.
            cell.m_dCellDelay = 0.0;
            cell.m_dCellGain = 5.0 * std::log10(w1[0]) + gain[0];
            cell.m_dAimDistance = r[0];
            continue;
        }
        const std::size_t k = j - 1;
        cell.m_dCellDelay = tau[k] + cells[j - 1].m_dCellDelay;
        // An inner cell borders on two gaps and takes the geometric mean of their weights and the
        // plain mean of their corrections; the last cell has only the gap above it. A weight of
        // 0.25 contributes about -3.
        if (j + 1 < cells.size())
            cell.m_dCellGain = 5.0 * std::log10(std::sqrt(w1[k] * w1[k + 1])) + (gain[k] + gain[k + 1]) / 2.0;
        else
            cell.m_dCellGain = 5.0 * std::log10(w1[k]) + gain[k];
        cell.m_dAimDistance = r[k];
        if (!shaping.subwoofer)
            cell.m_dAimAngle = phi[k];
    }
    return shaped;
}

}
