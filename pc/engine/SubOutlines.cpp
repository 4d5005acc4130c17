// The coverage outlines of a subwoofer array drawn from its targets, their
// densified tables, and the distinct positions of its subwoofers.

#include "engine/Sub.h"

#include "engine/Balloon.h"
#include "engine/EngineGeometry.h"
#include "engine/Model.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double targetDegreesPerRadian = 180.0 / 3.141592653589793;
// An azimuth counts for a whole degree this close to it.
constexpr double wholeDegreeTolerance = 0.01;
// Below any real length, so that a point at the origin, of length 0, can still be the farthest.
constexpr double noLength = -9999.9;
constexpr int degreesInCircle = 360;
constexpr int firstOutlineAzimuth = 181;
constexpr int firstOutlineElevation = -179;

double Sign(double v)
{
    return v < 0.0 ? -1.0 : 1.0;
}

// The mean of the components weighted by their squares, keeping their sign.
double SignedRootMeanSquare(double signedSquares, std::size_t n)
{
    // The values 3 and -4 arrive as 9 - 16 = -7 and give, with n at 2, about -1.87, so the heavier
    // side decides the sign. An n of 0 gives NaN.
    return Sign(signedSquares) * std::sqrt(std::fabs(signedSquares) / static_cast<double>(n));
}

int DistinctDescending(const std::vector<double>& values, double tolerance, std::vector<double>& out)
{
    // Emptied first, so a caller can reuse one list for azimuths and then elevations.
    out.clear();
    AppendDistinctValues(values, out, tolerance);
    std::sort(out.begin(), out.end(), std::greater<double>());
    return static_cast<int>(out.size());
}

// The farthest point of the targets the test accepts, the later one on equal
// lengths; false when none is accepted.
template <class Accept>
bool FarthestTarget(const std::vector<SubTarget>& targets, Accept accept, XFGL::vector& point)
{
    double best = noLength;
    bool found = false;
    for (const SubTarget& t : targets) {
        if (accept(t) && t.m_vPoint.Length() >= best) {
            best = t.m_vPoint.Length();
            point = t.m_vPoint;
            found = true;
        }
    }
    return found;
}

}

// Both results are in degrees, the polar angle counted from +z, so 90 is level. Squaring lets
// distant targets dominate: one at x 10 and one at x -2 sum to 100 - 4 = 96, clearly towards +x.
void XF_Sub::MeanTargetDirection(double& azimuth, double& polar) const
{
    double sx = 0.0;
    double sy = 0.0;
    double sz = 0.0;
    for (const SubTarget& t : m_vTargets) {
        const XFGL::vector& p = t.m_vPoint;
        sx += Sign(p.x) * p.x * p.x;
        sy += Sign(p.y) * p.y * p.y;
        sz += Sign(p.z) * p.z * p.z;
    }
    const std::size_t n = m_vTargets.size();
    const double x = SignedRootMeanSquare(sx, n);
    const double y = SignedRootMeanSquare(sy, n);
    const double z = SignedRootMeanSquare(sz, n);
    azimuth = std::atan2(y, x) * targetDegreesPerRadian;
    polar = std::atan2(std::sqrt(x * x + y * y), z) * targetDegreesPerRadian;
}

int XF_Sub::DistinctElevations(std::vector<double>& out) const
{
    std::vector<double> degrees;
    for (const SubTarget& t : m_vTargets)
        degrees.push_back(t.m_dElevation * targetDegreesPerRadian);
    return DistinctDescending(degrees, AngleTolerance, out);
}

// Takes the targets from the caller, unlike DistinctElevations, because ComputeSteeringTables
// passes ones turned into its frame.
int XF_Sub::DistinctAzimuths(std::vector<SubTarget> targets, std::vector<double>& out) const
{
    std::vector<double> degrees;
    for (const SubTarget& t : targets)
        degrees.push_back(t.m_dAzimuth * targetDegreesPerRadian);
    return DistinctDescending(degrees, AngleTolerance, out);
}

// Keeps the farthest target at a whole degree, so there is at most one point per degree, in a
// fixed order: 181 to 359, then 0 to 180. The azimuths are given in degrees, while those inside
// the targets are in radians. An azimuth between whole degrees, such as 30.5, gives no point.
int XF_Sub::HorizontalOutline(
    std::vector<double> azimuths, std::vector<SubTarget> targets, std::vector<XFGL::vector>& out) const
{
    out.clear();
    // From just past the rear round through the sides and the front.
    for (int step = 0; step < degreesInCircle; ++step) {
        const double c = (firstOutlineAzimuth + step) % degreesInCircle;
        const bool used = std::any_of(
            azimuths.begin(), azimuths.end(), [&](double a) { return std::fabs(a - c) < wholeDegreeTolerance; });
        XFGL::vector point;
        if (used && FarthestTarget(targets,
                [&](const SubTarget& t) {
                    return std::fabs(t.m_dAzimuth * targetDegreesPerRadian - c) <= wholeDegreeTolerance;
                },
                point))
            out.push_back(point);
    }
    return static_cast<int>(out.size());
}

int XF_Sub::VerticalOutline(
    std::vector<double> elevations, std::vector<SubTarget> targets, std::vector<XFGL::vector>& out) const
{
    out.clear();
    for (int step = 0; step < degreesInCircle; ++step) {
        const double c = firstOutlineElevation + step;
        const bool used
            = std::any_of(elevations.begin(), elevations.end(), [&](double e) { return std::round(e) == c; });
        XFGL::vector p;
        if (used && FarthestTarget(targets,
                [&](const SubTarget& t) { return std::round(t.m_dElevation * targetDegreesPerRadian) == c; }, p))
            out.emplace_back(std::sqrt(p.x * p.x + p.y * p.y), 0.0, p.z);
    }
    return static_cast<int>(out.size());
}

// Puts k evenly spaced values into each segment and then adds the last source value: 3 values and
// a budget of 10 give k = 6 and 2 * 6 + 1 = 13 values. The result can exceed the budget, but not
// budget + count, and dst must have room for it.
int XF_Sub::DensifyPolyline(int count, const double* src, int budget, double* dst)
{
    if (count <= 0)
        return 0;
    // A single value has no segment, and the division by count - 1 below would be by zero.
    if (count == 1) {
        dst[0] = src[0];
        return 1;
    }
    const int k = budget / (count - 1) + 1;
    int written = 0;
    for (int i = 0; i < count - 1; ++i) {
        for (int j = 0; j < k; ++j)
            dst[written++] = src[i] + j * (src[i + 1] - src[i]) / k;
    }
    dst[written++] = src[count - 1];
    return written;
}

namespace {

// Densifies two components of the outline's points into the two tables; the
// second count is the dense count.
int DensifyOutline(const std::array<XFGL::vector, XF_Sub::MaxOutlinePoints>& outline, int count,
    double XFGL::vector::*first, double XFGL::vector::*second, double* firstOut, double* secondOut)
{
    // Keeps the reads within the outline whatever the count. Both components use the same n, so
    // their dense tables pair up entry by entry and have equal counts.
    const int n = std::clamp(count, 0, XF_Sub::MaxOutlinePoints);
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i < n; ++i) {
        a.push_back(outline[i].*first);
        b.push_back(outline[i].*second);
    }
    XF_Sub::DensifyPolyline(n, a.data(), XF_Sub::DensifyBudget, firstOut);
    return XF_Sub::DensifyPolyline(n, b.data(), XF_Sub::DensifyBudget, secondOut);
}

}

int XF_Sub::DensifyVerticalOutline()
{
    // x and z, because VerticalOutline stores the horizontal distance in x and the height in z.
    m_nVertDense = DensifyOutline(m_vVertOutline, m_nVertOutline, &XFGL::vector::x, &XFGL::vector::z,
        m_dVertDenseR.data(), m_dVertDenseZ.data());
    return m_nVertDense;
}

int XF_Sub::DensifyHorizontalOutline()
{
    m_nHorzDense = DensifyOutline(m_vHorzOutline, m_nHorzOutline, &XFGL::vector::x, &XFGL::vector::y,
        m_dHorzDenseX.data(), m_dHorzDenseY.data());
    return m_nHorzDense;
}

std::vector<XFGL::vector> XF_Sub::ElementPositions() const
{
    std::vector<XFGL::vector> positions;
    if (!m_pThisModel)
        return positions;
    XF_Model::CurveStack stack;
    int key = 0;
    // stack and key hold the place of the walk between calls, so they are set up once, outside the
    // loop.
    while (XferFxnDisplay* curve = m_pThisModel->NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
        if (const auto* sub = dynamic_cast<const XF_Balloon*>(curve))
            positions.push_back(sub->GetWorldPosition(this));
    }
    return positions;
}

// Depth along the facing axis, front row first: facing -x, a subwoofer at x -3 has depth 3 and
// comes before one at x -1. Relies on m_nOrientation; an undefined one gives no rows.
int XF_Sub::DepthRows(const std::vector<XFGL::vector>& positions, std::vector<double>& out) const
{
    std::vector<double> depths;
    for (const XFGL::vector& p : positions) {
        switch (m_nOrientation) {
        case orientationPlusX: depths.push_back(p.x); break;
        case orientationPlusY: depths.push_back(p.y); break;
        case orientationMinusX: depths.push_back(-p.x); break;
        case orientationMinusY: depths.push_back(-p.y); break;
        default: break;
        }
    }
    return DistinctDescending(depths, PositionTolerance, out);
}

// Sorted upwards, the opposite of DepthRows, as OutlineStepDelays needs it. An axis other than X
// or Y is read as z. The count returned is what ComputeDelayGrid checks against the table size.
int XF_Sub::DistinctCoordinates(
    const std::string& axis, std::vector<XFGL::vector> positions, std::vector<double>& out) const
{
    std::vector<double> values;
    for (const XFGL::vector& p : positions)
        values.push_back(axis == "X" ? p.x : axis == "Y" ? p.y : p.z);
    out.clear();
    AppendDistinctValues(values, out, PositionTolerance);
    std::sort(out.begin(), out.end());
    return static_cast<int>(out.size());
}
