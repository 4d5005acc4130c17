// The steering delays of a subwoofer array: along its columns, layers and rows
// from the coverage outlines, the cardioid row groups, and the delay grid the
// build routine reads for every subwoofer.

#include "engine/Sub.h"

#include "engine/EngineGeometry.h"
#include "engine/EngineText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double halfTurn = 3.141592653589793;
constexpr double steeringRadiansPerDegree = halfTurn / 180.0;
// The row groups convert with this rounded value.
constexpr double groupRadiansPerDegree = 3.1415 / 180.0;
constexpr double msPerSecond = 1000.0;
// How far the outline is extended beyond its ends (4 degrees).
constexpr double outlineExtension = 0.06981317007977318;
// The array factor of the line's subwoofers, at this spacing in metres.
constexpr double arrayFactorSpacing = 0.051;
constexpr double arrayFactorHalfSpacing = 0.0255;
constexpr double arrayFactorThreshold = 0.99;
constexpr double listenerDistance = 7.0;
// The greatest depth of one group in metres: a span of 6 gives three groups of 2.
constexpr double groupDepth = 2.5;
constexpr double groupAllowance = 1e-15;
// Six rows with these two spacings this small form two close pairs.
constexpr std::size_t pairedGroupRows = 6;
constexpr double pairedSpacing = 0.11;
constexpr double compactSpan = 0.75;
constexpr double compactDelayFactor = 1.506;
constexpr double wideDelayFactor = 1.031;
constexpr int gainDecimals = 2;

// The row treatments by shape.
constexpr double shapeOutline = 0.2;
constexpr double shapeGentleTaper = 0.4;
constexpr double shapeStrongTaper = 0.6;
constexpr double shapeGroups = 0.8;
constexpr double shapeTaperedGroups = 1.0;
constexpr double shapeTiltedBase = 0.5;

double ToMs(double pathDifference)
{
    return pathDifference / XF_Sub::SteeringSoundSpeed * msPerSecond;
}

// The quarter turns between +x and the axis that faces the targets.
int QuarterTurns(int orientation)
{
    switch (orientation) {
    case XF_Sub::orientationPlusY: return 1;
    case XF_Sub::orientationMinusX: return 2;
    case XF_Sub::orientationMinusY: return 3;
    default: return 0;
    }
}

// Turns a point about z so that the facing axis becomes +x, leaving the height alone: facing +y,
// the point (0, 5, 1) becomes (5, 0, 1).
XFGL::vector IntoFrame(const XFGL::vector& p, int orientation)
{
    switch (orientation) {
    case XF_Sub::orientationPlusX: return p;
    case XF_Sub::orientationPlusY: return XFGL::vector(p.y, -p.x, p.z);
    case XF_Sub::orientationMinusX: return XFGL::vector(-p.x, -p.y, p.z);
    case XF_Sub::orientationMinusY: return XFGL::vector(-p.y, p.x, p.z);
    default: return XFGL::vector();
    }
}

// Into (0, 2 pi].
double AzimuthIntoFrame(double azimuth, int orientation)
{
    // The same turn as IntoFrame, in radians. Facing +y, an azimuth of 45 degrees gives -45 and so
    // 315.
    double a = azimuth - QuarterTurns(orientation) * halfTurn / 2.0;
    if (a <= 0.0)
        a += 2.0 * halfTurn;
    return a;
}

int OrientationOf(double meanAzimuth)
{
    // Negative degrees are moved up a turn, so -90 becomes 270 and picks -y. The diagonals 45,
    // 135, 225 and 315 all go to the x axis. The NaN that an empty target list produces passes no
    // test and ends as undefined.
    const double s = meanAzimuth < 0.0 ? meanAzimuth + 360.0 : meanAzimuth;
    if (s >= 0.0 && s <= 45.0)
        return XF_Sub::orientationPlusX;
    if (s > 45.0 && s < 135.0)
        return XF_Sub::orientationPlusY;
    if (s >= 135.0 && s <= 225.0)
        return XF_Sub::orientationMinusX;
    if (s > 225.0 && s < 315.0)
        return XF_Sub::orientationMinusY;
    if (s >= 315.0 && s < 360.0)
        return XF_Sub::orientationPlusX;
    return XF_Sub::orientationUndefined;
}

// The first index past the rows from start that lie at or in front of the limit.
std::size_t GroupEnd(const std::vector<double>& depths, std::size_t start, double limit)
{
    // Needs the depths in descending order. Returns start when no row qualifies, which marks an
    // empty group.
    std::size_t end = start;
    while (end < depths.size() && depths[end] >= limit)
        ++end;
    return end;
}

}

// Gives each coordinate of a line the delay that aims it at the outline. The outline is weighted
// by squared distance, its total is split into equal shares, one per gap between neighbours, and
// each gap aims at the middle of its share. The coordinates must ascend in z and be relative to
// centre. out needs room for one value per coordinate, and their number is returned.
int XF_Sub::OutlineStepDelays(XFGL::vector centre, std::vector<XFGL::vector> coordinates,
    std::vector<XFGL::vector> outline, double* out) const
{
    // u is the x component, v the z component.
    const std::size_t n = outline.size();
    std::vector<XFGL::vector> p(n + 2);
    for (std::size_t m = 0; m < n; ++m)
        p[m + 1] = XFGL::vector(outline[m].x - centre.x, 0.0, outline[m].z - centre.z);
    if (n > 0) {
        p[0] = p[1].RotatedXZ(-outlineExtension);
        p[n + 1] = p[n].RotatedXZ(outlineExtension);
    }
    std::vector<double> r(n + 2);
    for (std::size_t m = 0; m < n + 2; ++m)
        r[m] = p[m].Length();
    const double rmin = MinValue(r.data(), static_cast<int>(r.size()));

    const std::size_t count = coordinates.size();
    if (count == 0)
        return 0;
    const double lineCount = static_cast<double>(count);
    std::vector<double> acc(n + 2, 0.0);
    for (std::size_t m = 1; m < n + 2; ++m) {
        const double s = std::sin(std::atan2(p[m].z, p[m].x));
        const double ratio = std::fabs(
            std::sin(s * lineCount * 0.5 * arrayFactorSpacing) / std::sin(s * arrayFactorHalfSpacing) * (1.0 / lineCount));
        // A running total, so it never falls. A point below the threshold adds nothing and leaves
        // a flat stretch. The last point is exempt from the threshold, so weight is added at the
        // end even if no other point passes.
        acc[m] = acc[m - 1] + (r[m] / rmin * ratio > arrayFactorThreshold || m == n + 1 ? r[m] * r[m] : 0.0);
    }

    std::vector<double> step(count, 0.0);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        // The middle of share i: with four coordinates the three gaps aim at 1/6, 3/6 and 5/6 of
        // the total.
        const double target = acc[n + 1] * (2.0 * i + 1.0) / (2.0 * (lineCount - 1.0));
        std::size_t b = 1;
        while (target > acc[b] && b < n + 1)
            ++b;
        if (acc[b - 1] != 0.0) {
            // A target just past a stretch that added no weight goes to its middle.
            std::size_t l = 1;
            while (acc[b - 1] > acc[l] && l < n + 1)
                ++l;
            // l is the first index whose total reaches that of b - 1. Without a flat stretch it is
            // b - 1 itself, and rounding leads back to b: 4 and 5 give 4.5 and so 5. With l at 2
            // and b at 5, 3.5 rounds to 4, inside the stretch, where the span is zero and the aim
            // is the point b - 1.
            b = static_cast<std::size_t>(std::round((b + l) / 2.0));
        }
        const double span = acc[b] - acc[b - 1];
        const double f = span == 0.0 ? 0.0 : (target - acc[b - 1]) / span;
        const XFGL::vector aim = p[b - 1] + f * (p[b] - p[b - 1]);
        const XFGL::vector& a = coordinates[i];
        const XFGL::vector& c = coordinates[i + 1];
        const double midU = (a.x + c.x) / 2.0;
        const double midV = (a.z + c.z) / 2.0;
        const double phi = std::atan2(aim.z - midV, aim.x - midU);
        // phi is the angle from the gap's middle to its aim. An aim 30 degrees upwards makes the
        // step minus half the travel time over the gap, so the lower subwoofer of the two plays
        // earlier.
        step[i] = -std::sin(phi) * ToMs(c.z - a.z);
    }
    // Accumulated from the highest coordinate down.
    double sum = 0.0;
    // The highest coordinate gets 0 and each one below adds the step of the gap above it. Values
    // can be negative here; ComputeDelayGrid shifts them by its base.
    for (std::size_t k = count; k-- > 0;) {
        out[k] = sum;
        if (k > 0)
            sum += step[k - 1];
    }
    return static_cast<int>(count);
}

// Appends one delay per distinct coordinate, highest first, which is the order of the grid
// indices. Fewer than two coordinates append nothing, and ComputeDelayGrid then supplies the zero
// for columns and layers.
void XF_Sub::AxisDelays(const std::string& axis, const std::vector<XFGL::vector>& positions,
    const std::vector<XFGL::vector>& outline, std::vector<double>& delays) const
{
    std::vector<double> w;
    DistinctCoordinates(axis, positions, w);
    if (w.size() < 2)
        return;
    const double mid = (w.front() + w.back()) / 2.0;
    std::vector<XFGL::vector> coordinates;
    for (double v : w)
        coordinates.emplace_back(0.0, 0.0, v - mid);
    std::vector<double> buffer(std::max<std::size_t>(coordinates.size(), MaxAxisEntries), 0.0);
    const int count = OutlineStepDelays(XFGL::vector(0.0, 0.0, mid), coordinates, outline, buffer.data());
    for (int k = count; k-- > 0;)
        delays.push_back(buffer[k]);
}

// Works on copies turned into a frame whose +x faces the targets, so the members and the caller's
// positions stay as they are. The orientation is only returned; the caller has to store it before
// using DepthRows.
int XF_Sub::ComputeSteeringTables(std::vector<XFGL::vector> positions, std::vector<double>& layerDelays,
    std::vector<double>& columnDelays, std::vector<double>& rowDelays)
{
    double azimuth = 0.0;
    double polar = 0.0;
    MeanTargetDirection(azimuth, polar);
    const int orientation = OrientationOf(azimuth);

    std::vector<SubTarget> rotated = m_vTargets;
    for (SubTarget& t : rotated) {
        t.m_dAzimuth = AzimuthIntoFrame(t.m_dAzimuth, orientation);
        t.m_vPoint = IntoFrame(t.m_vPoint, orientation);
    }
    for (XFGL::vector& p : positions)
        p = IntoFrame(p, orientation);

    std::vector<double> angles;
    DistinctAzimuths(rotated, angles);
    std::vector<XFGL::vector> horizontal;
    HorizontalOutline(angles, rotated, horizontal);
    std::vector<XFGL::vector> outline;
    // OutlineStepDelays reads x and z, so the lateral y is moved into z.
    for (const XFGL::vector& p : horizontal)
        outline.emplace_back(p.x, 0.0, p.y);
    AxisDelays("Y", positions, outline, columnDelays);

    // The unturned member targets will do here, because a turn about z does not change an
    // elevation. The call also clears the azimuths out of angles.
    DistinctElevations(angles);
    VerticalOutline(angles, rotated, outline);
    AxisDelays("Z", positions, outline, layerDelays);

    // Lateral distance against forward position, from the rear forwards.
    std::vector<XFGL::vector> depth = horizontal;
    std::stable_sort(depth.begin(), depth.end(), [](const XFGL::vector& a, const XFGL::vector& b) { return a.x < b.x; });
    for (XFGL::vector& p : depth)
        p = XFGL::vector(std::fabs(p.y), 0.0, p.x);
    AxisDelays("X", positions, depth, rowDelays);
    return orientation;
}

// spacings[i] is the distance from row i to the row in front of it, 0 for the first. The law of
// cosines gives the path difference of each spacing at the given distance: about the spacing
// itself at 180 degrees, its negative at 0. Delays add up from row to row.
void XF_Sub::GroupArcDelays(int n, const double* spacings, double angle, double distance, double* frequency,
    double* phases, double* delays) const
{
    const double c = std::cos(angle * groupRadiansPerDegree);
    auto pathDifference = [&](double s) { return distance - std::sqrt(s * s + distance * distance + 2.0 * s * distance * c); };
    double spacingSum = 0.0;
    for (int i = 0; i < n; ++i) {
        delays[i] = ToMs(pathDifference(spacings[i])) + (i > 0 ? delays[i - 1] : 0.0);
        // The rows share one full turn, brought into the range above -180 up to 180: four rows get
        // 0, 90, 180 and -90.
        phases[i] = i * 360.0 / n;
        if (phases[i] > 180.0)
            phases[i] -= 360.0;
        spacingSum += spacings[i];
    }
    // The frequency is the one at which the mean spacing plus its path difference makes 1/n of a
    // wavelength, which matches the phase step of 360/n.
    const double mean = spacingSum / n;
    *frequency = SteeringSoundSpeed / (mean + pathDifference(mean)) * (1.0 / n);
}

// Splits the rows, front first, into groups of equal depth and fills the row phases, group delays
// and gains. With no rows, or all at one depth, the tables stay as they are.
int XF_Sub::ComputeRowGroups(const std::vector<XFGL::vector>& positions)
{
    std::vector<double> rows;
    DepthRows(positions, rows);
    if (rows.empty() || rows.size() > static_cast<std::size_t>(MaxAxisEntries))
        return 0;
    const double span = std::fabs(rows.front() - rows.back());
    const int groups = CeilToInt(span / groupDepth);
    if (groups <= 0)
        return 0;
    const double step = span / groups;

    // The azimuth off the facing axis, moved by half a turn: targets straight ahead give 0, then
    // 360, then 180, the angle at which GroupArcDelays counts the full spacing.
    double beta = m_dMeanAzimuth < 0.0 ? m_dMeanAzimuth + 360.0 : m_dMeanAzimuth;
    beta -= QuarterTurns(m_nOrientation) * 90.0;
    if (beta <= 0.0)
        beta += 360.0;
    beta += beta < 0.0 ? 180.0 : -180.0;

    std::vector<double> means;
    std::size_t start = 0;
    for (int j = 0; j < groups; ++j) {
        const std::size_t end = GroupEnd(rows, start, rows[0] - (j + 1) * step - groupAllowance);
        const std::size_t count = end - start;
        double sum = 0.0;
        std::vector<double> spacings(MaxAxisEntries, 0.0);
        for (std::size_t t = start; t < end; ++t) {
            sum += rows[t];
            if (t > start)
                spacings[t - start] = rows[t - 1] - rows[t];
        }
        // An empty group still adds an entry, so that means[j] belongs to group j.
        means.push_back(count > 0 ? sum / count : 0.0);
        if (count == 0)
            continue;
        std::vector<double> phases(MaxAxisEntries, 0.0);
        std::vector<double> delays(MaxAxisEntries, 0.0);
        GroupArcDelays(static_cast<int>(count), spacings.data(), beta, listenerDistance, &m_dDesignFrequency,
            phases.data(), delays.data());
        // spacings[2] and spacings[4] are the gaps between rows 1 and 2 and between rows 3 and 4.
        // The even split 0, 60, 120, 180, -120, -60 becomes 0, 120, 120, -120, -120, 0, so the two
        // rows of a close pair share one phase.
        if (count == pairedGroupRows && spacings[2] < pairedSpacing && spacings[4] < pairedSpacing) {
            phases[1] = 120.0;
            phases[3] = -120.0;
            phases[5] = 0.0;
        }
        for (std::size_t t = start; t < end; ++t) {
            m_dRowPhase[t] = phases[t - start];
            m_dRowGroupDelay[t] = delays[t - start];
        }
        start = end;
    }

    const double tilt = std::sin(m_dMeanPolar * steeringRadiansPerDegree);
    start = 0;
    for (int j = 0; j < groups; ++j) {
        // The means fall towards the rear, so the first group gets 0 and those behind it a
        // negative offset, in full when the mean direction is level: polar 90 makes the tilt 1.
        const double offset = ToMs(means[j] - means[0]) * tilt;
        const std::size_t end = GroupEnd(rows, start, rows[0] - (j + 1) * step);
        for (std::size_t t = start; t < end; ++t)
            m_dRowGroupDelay[t] += offset;
        start = end;
    }

    // Rows with more subwoofers come down to the output of the smallest row.
    std::vector<double> depths;
    for (const XFGL::vector& p : positions) {
        std::vector<double> one;
        if (DepthRows({p}, one) == 1)
            depths.push_back(RoundToDecimals(one[0], gainDecimals));
    }
    for (double& r : rows)
        r = RoundToDecimals(r, gainDecimals);
    std::vector<double> counts;
    CountNearValues(depths, rows, counts, PositionTolerance);
    const double fewest = MinOfList(counts);
    // A row with twice as many subwoofers as the smallest gets about -6 dB, the smallest itself 0.
    for (std::size_t r = 0; r < rows.size(); ++r)
        m_dRowGain[r] = -20.0 * std::log10(counts[r] / fewest);
    return 0;
}

// Fills the grid and the row tables that BuildArray reads. Returns the number of cells, or -1 when
// an axis has too many positions or several rows meet a shape above 1. The orientation is stored
// before DepthRows is called, because that reads it.
int XF_Sub::ComputeDelayGrid()
{
    const std::vector<XFGL::vector> positions = ElementPositions();
    // The tables hold so many distinct positions per axis; the orientation
    // only swaps and mirrors the axes, so the counts are those of any frame.
    std::vector<double> distinct;
    for (const char* axis : {"X", "Y", "Z"}) {
        if (DistinctCoordinates(axis, positions, distinct) > MaxAxisEntries)
            return -1;
    }

    std::vector<double> layers;
    std::vector<double> columns;
    std::vector<double> rowSteps;
    m_nOrientation = ComputeSteeringTables(positions, layers, columns, rowSteps);
    // An axis with a single position has no steering delays but still needs one entry, or the grid
    // loops would not run.
    if (columns.empty())
        columns.push_back(0.0);
    if (layers.empty())
        layers.push_back(0.0);
    m_nColumns = static_cast<std::int32_t>(columns.size());
    m_nLayers = static_cast<std::int32_t>(layers.size());

    m_dRowGain.fill(0.0);
    m_dRowDelay.fill(0.0);
    m_dRowPolarity.fill(0.0);
    std::vector<double> depth;
    m_nRows = DepthRows(positions, depth);

    double psi = m_dMeanAzimuth;
    if (psi <= -180.0)
        psi += 360.0;
    psi -= QuarterTurns(m_nOrientation) * 90.0;
    if (psi <= -180.0)
        psi += 360.0;
    // The larger of the sideways and the vertical deviation from straight ahead, in degrees; its
    // cosine shortens the row delays of the tapered shapes.
    const double thetaMax = std::max(std::fabs(psi), std::fabs(m_dMeanPolar - 90.0));
    const double span = depth.empty() ? 0.0 : std::fabs(depth.back() - depth.front());
    const bool compact = span < compactSpan;
    const double k = compact ? compactDelayFactor : wideDelayFactor;
    const double s = m_dShape;

    if (m_nRows > 1) {
        if (s > shapeTaperedGroups)
            return -1;
        const double lastRow = m_nRows - 1;
        if (s <= shapeOutline) {
            for (int i = 0; i < m_nRows; ++i)
                m_dRowDelay[i] = (static_cast<std::size_t>(i) < rowSteps.size() ? rowSteps[i] : 0.0) * k;
        } else if (s <= shapeStrongTaper) {
            const double taper = s <= shapeGentleTaper ? (compact ? -1.0 : -2.0) : (compact ? -2.0 : -4.0);
            for (int i = 0; i < m_nRows; ++i) {
                // Depth falls from the front row, so the rows behind get negative, earlier delays.
                // The gain falls evenly: five rows and a taper of -4 give 0, -1, -2, -3 and -4.
                m_dRowDelay[i] = ToMs(depth[i] - depth[0]) * std::cos(thetaMax * steeringRadiansPerDegree) * k;
                m_dRowGain[i] = i / lastRow * taper;
            }
        } else {
            ComputeRowGroups(positions);
            const double taper = compact ? -2.0 : -4.0;
            for (int i = 0; i < m_nRows; ++i) {
                m_dRowDelay[i] = m_dRowGroupDelay[i] * k;
                // ComputeRowGroups has put its own gains into the table. Shapes up to 0.8 drop
                // them, and above that the taper is added to them.
                m_dRowGain[i] = s <= shapeGroups ? 0.0 : m_dRowGain[i] + i / lastRow * taper;
            }
        }
    }

    int cells = 0;
    double base = 0.0;
    for (int ix = 0; ix < m_nColumns; ++ix) {
        for (int iy = 0; iy < m_nLayers; ++iy) {
            for (int iz = 0; iz < m_nRows; ++iz) {
                const double d = columns[ix] + layers[iy] + m_dRowDelay[iz];
                GridCell(ix, iy, iz) = d;
                base = cells == 0 ? d : std::min(base, d);
                ++cells;
            }
        }
    }
    if (s > shapeTiltedBase) {
        const double tilt = std::sin(m_dMeanPolar * steeringRadiansPerDegree);
        for (int i = 0; i < m_nRows; ++i)
            m_dRowDelay[i] = tilt * ToMs(depth[i] - depth[0]);
        // The grid already holds its sums, so rewriting m_dRowDelay changes only the base. With a
        // smallest delay of -3 and a spread of 2 the base becomes -5, and the smallest cell ends
        // at 2 instead of 0.
        base -= MaxValue(m_dRowDelay.data(), m_nRows) - MinValue(m_dRowDelay.data(), m_nRows);
    }
    for (int ix = 0; ix < m_nColumns; ++ix) {
        for (int iy = 0; iy < m_nLayers; ++iy) {
            for (int iz = 0; iz < m_nRows; ++iz)
                GridCell(ix, iy, iz) -= base;
        }
    }
    return cells;
}
