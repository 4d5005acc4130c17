// The array generation's solver: how many boxes of which product, how high, and the
// splay between every two boxes, from the venue section and the coverage range.
// Lengths in feet, box heights in inches, angles in degrees (negative downwards).

#include "acoustics/Wizard.h"

#include "acoustics/DesignCounts.h"
#include "acoustics/WizardUnits.h"

#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/GeometricData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

using namespace wizard;
using namespace design;

// Divides the throw to give the first hang height: a top target 200 feet away starts at 50 feet.
// designArray may change the working value after its first pass.
constexpr double startShaping = 4.0;
constexpr int mostSizedBoxes = 16;
constexpr int mostSplitBoxes = 20;
// The limit for boxes plus weighted subs: 12 boxes and 4 subs weigh 12 + 4 * 1.5 = 18 and just
// fit.
constexpr double mostBoxesWithSubs = 18.0;
constexpr double subBoxWeight = 1.5;
constexpr double subStackFactor = 0.8;
constexpr int sizingRounds = 8;
constexpr double smallSplay = 3.25;
constexpr double frontLimitSlack = 0.05;
// Larger than the distance of any real splay angle from its target, so the first permitted
// connection replaces it.
constexpr double noConnectionYet = 1000.0;
constexpr double nearLineStart = -20.0;
constexpr double arrayFrontOffset = 1.75;
constexpr double firstStep = 0.75;
constexpr double stopAboveBottom = 6.0;

// A product that is empty, unknown or without geometry has height 0 and so adds nothing to the
// stack heights.
double boxHeightInches(const QString& product)
{
    if (product.isEmpty())
        return 0.0;
    const ZokDefinitionFile* definition = DefinitionLibrary::instance()->findByIdent(product);
    if (!definition || !definition->geometricData)
        return 0.0;
    const GeometricData& g = *definition->geometricData;
    return (double(g.corner(0).z) - g.corner(1).z) / millimetresPerFoot * inchesPerFoot;
}

// The slope of the box's front, in degrees; null without rigging geometry.
bool frontSlope(const ZokDefinitionFile* definition, double& slope)
{
    // Exactly eight corners are required before corner 5 is read.
    if (!definition || !definition->geometricData || definition->geometricData->corners.size() != 8)
        return false;
    const Point3D a = definition->geometricData->corner(1), b = definition->geometricData->corner(5);
    const double dx = double(a.x) - b.x;
    slope = dx == 0.0 ? 0.0 : toDegrees(std::atan((double(a.z) - b.z) / dx));
    return true;
}

// The value of the list at a fractional position, linear between neighbours.
double aimAt(const std::vector<double>& aims, double position)
{
    if (aims.empty())
        return 0.0;
    // Written as a negation so that NaN also takes this path and never reaches the conversion to
    // size_t.
    if (!(position > 0.0))
        return aims.front();
    const size_t index = size_t(std::min(position, double(aims.size() - 1)));
    if (index + 1 >= aims.size())
        return aims.back();
    // Example: with aims -2, -4, -7 and position 1.5 the index is 1 and the result -4 + (-3) * 0.5
    // = -5.5. Positions past the end have already returned the last aim.
    const double fraction = position - double(index);
    return aims[index] + (aims[index + 1] - aims[index]) * fraction;
}

// The x is not held to the piece, so a position outside it gets the height of the line extended. A
// vertical piece gives its start height.
double heightAt(const Line3D& piece, double x)
{
    const double dx = double(piece.end.x) - piece.start.x;
    if (dx == 0.0)
        return piece.start.z;
    return piece.start.z + (x - piece.start.x) * (double(piece.end.z) - piece.start.z) / dx;
}

// Starts as NaN, which fails both range tests in distanceToAudience, so parallel lines never count
// as a hit.
struct Crossing
{
    double x = std::numeric_limits<double>::quiet_NaN();
    double z = std::numeric_limits<double>::quiet_NaN();
};

// Where the line through (x, z) with the slope meets the line through p and q.
Crossing cross(double x, double z, double slope, const CWizard::Point2& p, const CWizard::Point2& q)
{
    const double dx = q.x - p.x, dz = q.z - p.z;
    const double denominator = slope * dx - dz;
    Crossing c;
    if (denominator == 0.0)
        return c;
    // Example: from (0, 20) with slope -0.5, p (50, 0) and q (10, 0), the denominator is 20 and s
    // is 0.25, giving the point (40, 0). s is not limited to 0..1, so the caller must check
    // whether the point lies between p and q.
    const double s = (p.z - z - slope * (p.x - x)) / denominator;
    c.x = p.x + s * dx;
    c.z = p.z + s * dz;
    return c;
}

bool strictlyBetween(double v, double a, double b)
{
    return std::min(a, b) < v && v < std::max(a, b);
}

} // namespace

// Bounding box, in millimetres, of the section parts inside the coverage range. A piece from (0,
// 0) to (10000, 1000) with a range of 2000 to 8000 gives x 2000, z 200, width 6000, height 600.
CWizard::Rect CWizard::coverageBox() const
{
    const double start = coverageStart, end = coverageEnd;
    std::vector<std::pair<double, double>> points;
    for (const Line3D& line : section) {
        Line3D piece = line;
        // The clipping below relies on pieces running towards larger x; only the local copy is
        // turned round.
        if (piece.start.x > piece.end.x)
            std::swap(piece.start, piece.end);
        const double x0 = piece.start.x, x1 = piece.end.x;
        // A piece that ends exactly at the start still adds its end point, while one that begins
        // exactly at the end is left out.
        if (x1 < start || x0 >= end)
            continue;
        if (x0 < start && start < x1)
            points.emplace_back(start, heightAt(piece, start));
        if (x0 < end && end < x1)
            points.emplace_back(end, heightAt(piece, end));
        for (const Point3D& p : {piece.start, piece.end})
            if (p.x >= start && p.x <= end)
                points.emplace_back(p.x, p.z);
    }
    Rect box;
    if (points.empty())
        return box;
    double minX = points[0].first, maxX = minX, minZ = points[0].second, maxZ = minZ;
    for (const auto& [x, z] : points) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    box.x = minX;
    box.z = minZ;
    box.width = maxX - minX;
    box.height = maxZ - minZ;
    return box;
}

// The far upper corner of the coverage box, in feet. Its distance and height may come from
// different pieces, so it need not lie on a surface.
CWizard::Point2 CWizard::upperTarget() const
{
    if (!venue)
        return {};
    const Rect box = coverageBox();
    return {(box.x + box.width) / millimetresPerFoot, (box.z + box.height) / millimetresPerFoot};
}

CWizard::Point2 CWizard::lowerTarget() const
{
    if (!venue)
        return {};
    const Rect box = coverageBox();
    return {box.x / millimetresPerFoot, box.z / millimetresPerFoot};
}

// Takes the first piece whose span contains x, so the order of the section decides where pieces
// overlap. In a gap it takes the piece with the nearest end; it fails only for an empty section.
bool CWizard::sectionPieceAt(double x, Line3D& piece) const
{
    if (section.empty())
        return false;
    double nearest = std::numeric_limits<double>::max();
    for (const Line3D& line : section) {
        if (std::min(line.start.x, line.end.x) <= x && x <= std::max(line.start.x, line.end.x)) {
            piece = line;
            return true;
        }
        const double d = std::min(std::fabs(line.end.x - x), std::fabs(line.start.x - x));
        if (d < nearest) {
            nearest = d;
            piece = line;
        }
    }
    return true;
}

CWizard::Rect CWizard::floorSegmentAtStart() const
{
    Rect floor;
    Line3D piece;
    if (!sectionPieceAt(coverageStart, piece))
        return floor;
    floor.x = coverageStart;
    floor.z = heightAt(piece, floor.x);
    // The segment ends where the piece or the coverage range ends, whichever comes first. With a
    // start of 2000, a piece reaching 5000 and a range up to 12000, the width is 3000.
    floor.width = std::min(double(std::max(piece.start.x, piece.end.x)), double(coverageEnd)) - floor.x;
    floor.height = heightAt(piece, floor.x + floor.width) - floor.z;
    return floor;
}

// Treats the audience as two straight lines, from the lower target to the bend where the first
// floor segment ends, and from there to the upper target, and measures along the given angle to
// one of them.
double CWizard::distanceToAudience(double x, double z, double angle) const
{
    if (!venue)
        return -1.0;
    const Rect floor = floorSegmentAtStart();
    const Point2 bend{(floor.x + floor.width) / millimetresPerFoot, (floor.z + floor.height) / millimetresPerFoot};
    const Point2 top = upperTarget(), bottom = lowerTarget();
    const double slope = std::tan(toRadians(angle));
    const Crossing far = cross(x, z, slope, top, bend);
    const Crossing near = cross(x, z, slope, bottom, bend);
    const bool farInside = strictlyBetween(far.x, bend.x, top.x);
    const bool nearInside = nearLineStart < near.x && near.x < bend.x;
    // The near line counts only when the far one is missed and the near one is hit. If both are
    // missed, the crossing with the extended far line is used.
    const Crossing chosen = !farInside && nearInside ? near : far;
    return std::hypot(chosen.x - x, chosen.z - z);
}

// Takes the largest of several estimates for throw, vertical span and level at hang height h. On
// false, count is left untouched.
bool CWizard::estimateBoxCount(int o, const Point2& top, const Point2& bottom, double p0, double p1, double p2,
                               double h, int& count) const
{
    const double mainH = boxHeightInches(mainProduct);
    const int l = roundedCount(top.x / 30.0 + 3.0);
    // The reach below is the steeper of the bottom target and the ground half the
    // throw away; a hang above that ground is held to straight down.
    const double groundReach = std::clamp(h / (top.x / 2.0), -1.0, 1.0);
    // The larger of two downward angles is the one nearer the horizontal. With h 30, top.x 120 and
    // the bottom target at (20, 0), the angles are -56.3 and -30, and lower becomes -30.
    const double lower = std::max(toDegrees(std::atan2(bottom.z - h, bottom.x)), -toDegrees(std::asin(groundReach)));
    const double q = toDegrees(std::atan((top.z - h) / top.x)) - lower;
    // A venue without depth or without a vertical span gives no count.
    if (top.x == 0.0 || q == 0.0 || !std::isfinite(q))
        return false;
    // A product without a power figure gives no estimate here, which also avoids dividing by zero.
    // Raising o by 10 multiplies the estimate by ten.
    const int m1 = p1 == 0.0 ? 0
                             : roundedCount(std::sqrt(200.0 / top.x) / p2 * top.x * top.x * q
                                         * std::pow(10.0, (o - 3) / 10.0) / p1);
    // One box plus one for every full 12 degrees of span: 50 degrees give 5.
    const int m2 = 1 + truncatedCount(q / 12.0);
    const double a4 = toDegrees(std::atan((h - mainH * truncatedCount(l * p0) / inchesPerFoot) / bottom.x));
    const int m3 = std::max(4, roundedCount(top.x / q * 0.16));
    // Grows with the throw up to 200 feet and then stays level. With o = 4 it is 4 boxes at 50
    // feet and 8 from 200 feet on.
    const int m4 = top.x < 200.0 ? roundedCount((o * 0.5 + 2.0) * 2.0 * (top.x + 100.0) / 300.0)
                                 : roundedCount((o * 0.5 + 2.0) * 2.0);
    // m3 and m4 are applied after the angle correction, so the result never falls below the 4 that
    // m3 guarantees.
    count = std::max(std::max(std::max(m1, m2) - truncatedCount((lower + a4) / -12.0) + 1, m3), m4);
    return true;
}

// The box count depends on the hang height and the height on the count, so both are refined
// together over a fixed number of rounds; out keeps the last. The sub count is also written to
// availableSub, where later rounds and the next call start from it.
bool CWizard::sizeArray(double p0, double p1, double p2, int splOffset, double subH, double mainH,
                        double startHeight, Sizing& out)
{
    const Point2 top = upperTarget(), bottom = lowerTarget();
    double h = startHeight - availableSub * subH / inchesPerFoot * subStackFactor;
    for (int round = 0; round < sizingRounds; ++round) {
        int v = 0;
        if (!estimateBoxCount(splOffset, top, bottom, p0, p1, p2, h, v)) {
            reportError(internalError());
            return false;
        }
        const int w = exactMain ? availableMain : workingMain;
        const int s2 = exactSecond ? availableSecond : workingSecond;
        const int total = w + s2;
        // The estimate is held to what may be used: with 8 main and 4 second boxes, 10 stays 10
        // and 15 becomes 12. Exact quantities raise it to their own count, or to the total when
        // both are exact.
        if (v >= total)
            v = total;
        else if (exactMain && exactSecond)
            v = total;
        else if (exactMain)
            v = std::max(v, w);
        else if (exactSecond)
            v = std::max(v, s2);
        int n = std::min(v, mostSizedBoxes);
        // The share of subs grows with the level: for 8 boxes, an offset of 3 gives 4 subs and an
        // offset of 9 gives 8. At least one is wanted, but workingSub still limits the number.
        int c = truncatedCount((splOffset + 3) / 12.0 * n);
        if (c <= 0)
            c = 1;
        int subs = exactSub ? availableSub : std::min(workingSub, c);
        if (!exactSub && !exactMain && subs * subBoxWeight + n > mostBoxesWithSubs) {
            // The scale stops shrinking once the boxes are few, or once rounding keeps
            // both counts as they are; the subs then give way alone, so that the loop
            // ends.
            double k = mostBoxesWithSubs / (12.0 + n);
            // Example: 16 boxes and 6 subs weigh 25; k is 18 / 28, which leaves 10 boxes and 4
            // subs weighing 16, and the loop ends.
            while (n + subs * subBoxWeight > mostBoxesWithSubs && k < 1.0) {
                const int scaledBoxes = roundedCount(n * k), scaledSubs = roundedCount(subs * k);
                if (scaledBoxes == n && scaledSubs == subs)
                    break;
                n = scaledBoxes;
                subs = scaledSubs;
                k = mostBoxesWithSubs / (12.0 + n);
            }
            if (n + subs * subBoxWeight > mostBoxesWithSubs)
                subs = std::max(0, truncatedCount((mostBoxesWithSubs - n) / subBoxWeight));
        }
        const double a = boxHeightInches(flybar) / inchesPerFoot + mainH * n / inchesPerFoot;
        // A coverage goal of 0 keeps the shaping as it is; +20 multiplies the ratio by ten and so
        // shortens d to a tenth.
        const double goal = shaping * std::pow(10.0, coverageGoal / 20.0);
        const double d = top.x / goal;
        // The height at which a point is d away from the near target on level ground: d = 50 and
        // bottom.x = 30 give 40. If d does not reach that far, 0 avoids the root of a negative
        // number.
        const double m = d > bottom.x ? std::sqrt(d * d - bottom.x * bottom.x) : 0.0;
        const double s = subH * subs / inchesPerFoot * subStackFactor;
        const double stack = a + s;
        h = m + stack;
        if (h > maxHangFeet)
            h = maxHangFeet - s;
        // The height is raised when the array would hang below the minimum trim. The hang limit is
        // tested again afterwards, so it wins when both cannot be met.
        if (h < stack + minTrimFeet) {
            h = minTrimFeet + a;
            if (h > maxHangFeet)
                h = maxHangFeet - s;
        }
        out.boxes = n;
        out.subs = subs;
        out.arrayHeight = a;
        out.trimHeight = h;
        availableSub = subs;
    }
    return true;
}

// Splits n boxes into u with small splays at the top and v with larger ones below. Arrays of one
// or two boxes go entirely to v.
void CWizard::countSmallSplays(int n, const std::vector<double>& aims, int j, int& u, int& v) const
{
    if (n <= 2) {
        u = 0;
        v = std::max(n, 0);
        return;
    }
    u = 1;
    v = 0;
    double b = aims.empty() ? 0.0 : aims.front();
    for (int i = 1; i <= n - 1; ++i) {
        // Spreads the boxes evenly over the aims 0 to j - 1: with n = 4 and j = 7 they stand at
        // positions 2, 4 and 6.
        const double c = double(j - 1) / double(n - 1) * i;
        const double s = std::max(0.0, b - aimAt(aims, c));
        // After the first large splay all lower boxes count as large, even if a small splay
        // follows. Splays of 1, 2.5 and 4 give u = 3 and v = 1.
        if (s < smallSplay && v == 0)
            ++u;
        else
            ++v;
        b -= s;
    }
    const ZokDefinitionFile* main = DefinitionLibrary::instance()->findByIdent(mainProduct);
    if (main && main->acousticData && main->acousticData->arrayAssistantLimits) {
        const int cap = std::max(0, int(main->acousticData->arrayAssistantLimits->max_fills));
        if (v > cap) {
            // Boxes above the product's limit move to the upper part, so the total stays the same.
            u += v - cap;
            v = cap;
        }
    }
}

// Turns the two parts into availableMain and availableSecond, within the allowances or the exact
// quantities.
void CWizard::splitBoxCounts(int u, int v)
{
    while (u + v > mostSplitBoxes) {
        // Both parts shrink in proportion: 18 and 6 become 15 and 5.
        const double d = u + v;
        const int nu = roundedCount(u * mostSplitBoxes / d), nv = roundedCount(v * mostSplitBoxes / d);
        // Rounding that gives no progress takes the rest off the larger part.
        if (nu + nv >= u + v) {
            (u >= v ? u : v) -= u + v - mostSplitBoxes;
            break;
        }
        u = nu;
        v = nv;
    }
    const int d = u + v;
    if (exactMain) {
        if (!exactSecond)
            availableSecond = std::min(availableSecond, std::max(0, d - availableMain));
    } else if (exactSecond) {
        availableMain = std::min(availableMain, std::max(0, d - availableSecond));
        // The main boxes hang above the second ones, so one has to stay when the flybar cannot
        // hold the second product itself.
        if (availableMain <= 0 && !flybarCarries(secondProduct))
            availableMain = 1;
    } else {
        // What one slot cannot take moves to the other, up to what it has.
        const int mainAllowance = workingMain, secondAllowance = workingSecond;
        if (u <= mainAllowance && v <= secondAllowance) {
            availableMain = u;
            availableSecond = v;
        } else if (u <= mainAllowance) {
            availableSecond = secondAllowance;
            availableMain = std::min(d - availableSecond, mainAllowance);
        } else if (v <= secondAllowance) {
            // Example: u = 10 and v = 4 with allowances of 8 and 6 give 8 main boxes, and the 2
            // left over move to the second product, making 6.
            availableMain = mainAllowance;
            availableSecond = std::min(d - availableMain, secondAllowance);
        } else {
            availableMain = mainAllowance;
            availableSecond = secondAllowance;
        }
    }
}

// Sorts the splays to grow downwards within each run of one product. The first of a run keeps its
// splay, since it belongs to the joint with a different part above; the others share one kind of
// joint, so their angles can be swapped and their sum stays the same.
void CWizard::sortSplays(int count)
{
    count = std::clamp(count, 0, designTableSize);
    int runStart = 0;
    while (runStart < count) {
        int runEnd = runStart + 1;
        while (runEnd < count && table[size_t(runEnd)].product == table[size_t(runStart)].product)
            ++runEnd;
        for (int pass = runStart + 1; pass < runEnd; ++pass)
            for (int i = runStart + 1; i + 1 < runEnd; ++i)
                if (table[size_t(i)].splay > table[size_t(i + 1)].splay)
                    std::swap(table[size_t(i)].splay, table[size_t(i + 1)].splay);
        runStart = runEnd;
    }
}

// Finds the permitted angle nearest the target among the joints that the upper part lists for the
// product below. It returns 0 when geometry or joints are missing or the restrictions rule out all
// of them.
double CWizard::nearestConnectionAngle(const QString& above, const QString& product, double target) const
{
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    const ZokDefinitionFile* upper = library->findByIdent(above);
    const ZokDefinitionFile* lower = library->findByIdent(product);
    double upperSlope = 0.0, lowerSlope = 0.0;
    if (!frontSlope(upper, upperSlope) || !frontSlope(lower, lowerSlope) || !upper->connectionData)
        return 0.0;
    const double frontLimit = upperSlope + lowerSlope + frontLimitSlack;
    const ConnectionItemMap& list = upper->connectionData->splayList(true, false);
    const auto found = list.find(product);
    if (found == list.end())
        return 0.0;
    double best = noConnectionYet, result = 0.0;
    for (const ConnectionItem& connection : found->second) {
        const double angle = toDegrees(connection.angle);
        if (frontSplaysForbidden && angle > frontLimit)
            continue;
        if (hingeExtensionForbidden && connection.front_text.contains(QLatin1String("ext"), Qt::CaseInsensitive))
            continue;
        const double distance = std::fabs(angle - target);
        // On a tie the connection listed first wins: a target of 2.5 between 2 and 3 takes
        // whichever comes first.
        if (distance < best) {
            best = distance;
            result = angle;
        }
    }
    return result;
}

// Runs two passes of sizing, curve and splays, the second with a shaping corrected from the first,
// then builds the array. It returns the array even when it is not safe, so that runGeneration can
// retry with fewer boxes; null means failure or cancellation.
LineArray* CWizard::designArray(bool* safe)
{
    *safe = false;
    if (cancelled()) {
        reportProgress(1.0);
        return nullptr;
    }
    reportProgress(0.0);
    // Reset for every design, because the first pass of an earlier one may have changed it.
    shaping = startShaping;
    const Point2 top = upperTarget(), bottom = lowerTarget();
    const double subH = boxHeightInches(subProduct), mainH = boxHeightInches(mainProduct);
    // Neutral values for a main product without assistant limits: p1 = 0 switches off the power
    // estimate and p2 = 1 leaves its divisor without effect.
    double p0 = 1.0, p1 = 0.0, p2 = 1.0, offset = 0.0;
    const ZokDefinitionFile* main = DefinitionLibrary::instance()->findByIdent(mainProduct);
    if (main && main->acousticData && main->acousticData->arrayAssistantLimits) {
        const ArrayAssistantLimits& limits = *main->acousticData->arrayAssistantLimits;
        p0 = limits.rough_modifier;
        p1 = limits.power_per_box;
        p2 = limits.power_expectation_modifier;
        offset = limits.spl_requirement_modifier;
    }
    const int o = truncatedCount(splRequirement + offset);

    std::vector<double> aims;
    double h = 0.0, s = 0.0, a0 = 0.0, largestDrop = 0.0;
    int j = 0, k = 0, subs = 0;
    for (int pass = 0; pass < 2; ++pass) {
        Sizing sizing;
        if (!sizeArray(p0, p1, p2, o, subH, mainH, top.x / shaping, sizing))
            return nullptr;
        const int n = sizing.boxes;
        subs = sizing.subs;
        const double a = sizing.arrayHeight;
        h = sizing.trimHeight;
        s = subs * subH / inchesPerFoot * subStackFactor;
        const double bottomHeight = h - (s + a);
        const double e = std::sqrt(bottom.x * bottom.x + bottomHeight * bottomHeight);
        distanceToBottomTarget = e;
        angleToBottomTarget = toDegrees(std::atan2(bottom.z - bottomHeight, bottom.x));

        double step = 1.0 / 6.0, scale = 1.0;
        // Walks down the curve three times. After the first two walks the scale is adjusted
        // towards a drop equal to the array height; the aims of the third are used.
        for (int sweep = 0; sweep < 3; ++sweep) {
            if (cancelled()) {
                reportProgress(1.0);
                return nullptr;
            }
            const double dT = std::hypot(top.x, top.z - h);
            a0 = toDegrees(std::atan2(top.z - h, top.x));
            distanceToTopTarget = dT;
            angleToTopTarget = a0;
            // The exponent that turns the ratio of far to near distance into the shaping: a ratio
            // of 16 with shaping 4 gives 0.5. It is capped at 1 for smaller ratios.
            const double power = std::min(1.0, std::log10(shaping) / std::log10(dT / e));
            aims.assign(1, a0);
            double half = scale * step;
            double x = arrayFrontOffset - std::sin(toRadians(a0)) * half;
            double drop = std::cos(toRadians(a0)) * half;
            half = step / 2.0;
            double increment = firstStep;
            for (j = 1;; ++j) {
                const double previous = aims[size_t(j - 1)];
                const double c = previous - increment;
                // Both coordinates advance by the mean of the old and the new direction, so the
                // walk follows the curve and not its chords' starting angles.
                x += (std::sin(toRadians(previous)) + std::sin(toRadians(c))) * half * scale;
                drop += (std::cos(toRadians(previous)) + std::cos(toRadians(c))) * half * scale;
                largestDrop = std::max(largestDrop, drop);
                const double d = distanceToAudience(x, h - drop, c);
                // The closer the audience, the stronger the bend: at distance dT the step is 0.75
                // degrees, and at half of it with power 0.5 it is 1.5.
                increment = firstStep * std::pow(std::pow(dT / d, power), 2.0);
                aims.push_back(previous - increment);
                const double b = toDegrees(std::atan2(bottom.z - (h - drop), bottom.x - x));
                // Stops once the bottom target lies less than 6 degrees below the current aim:
                // with an aim of -30, a target direction of -35 ends the walk.
                if (b > aims[size_t(j)] - stopAboveBottom)
                    break;
                if (j + 1 >= aimListSize) {
                    // The list is full before the target was reached, so the next sweep walks with
                    // steps four times as long.
                    step *= 4.0;
                    break;
                }
            }
            if (sweep < 2 && largestDrop > 0.0)
                scale = a / largestDrop * scale;
        }

        int u = 0, v = 0;
        // The counts need the finished aims, and splitBoxCounts then rewrites the available
        // counts, so mainCount and k may be read only after both calls.
        countSmallSplays(n, aims, j, u, v);
        splitBoxCounts(u, v);
        const int mainCount = availableMain;
        k = availableMain + availableSecond;

        double remaining = aims.front();
        for (int p = 0; p < subs + k; ++p) {
            // The table is filled from the top because the joint of a box depends on the product
            // already entered above it.
            const QString above = p == 0 ? flybar : table[size_t(p - 1)].product;
            DesignEntry& entry = table[size_t(p)];
            if (p < subs) {
                entry.product = subProduct;
                entry.splay = nearestConnectionAngle(above, entry.product, 0.0);
                continue;
            }
            const int box = p - subs;
            entry.product = box < mainCount ? mainProduct : secondProduct;
            // Spreads the full-range boxes over the aims from 0 to j - 1; a single box takes
            // position 0, which avoids dividing by zero.
            const double position = k == 1 ? 0.0 : double(box) * (j - 1) / double(k - 1);
            entry.splay = nearestConnectionAngle(above, entry.product, remaining - aimAt(aims, position));
            // The angle actually chosen is subtracted, so the next box makes up for the rounding:
            // from -2 towards -3.4 the nearest joint may be 1, and the next target is then
            // measured from -3.
            remaining -= entry.splay;
        }
        if (!allowNonIncrementalSplays)
            sortSplays(subs + k);

        if (pass == 0 && k >= 1) {
            // Without a positive splay the shaping stays where it started.
            for (int i = 1; i < subs + k; ++i) {
                const double splay = table[size_t(i)].splay;
                if (!(splay > 0.0))
                    continue;
                const double root = std::pow(splay, 1.0 / (i + 1));
                // Uses the first positive splay below the top entry. If it is 1 and entry k - 1
                // has 4, q is 2, then 0.5, and the shaping becomes about 3.36. The lower bound on
                // q keeps the shaping at about 2.83 or more.
                double q = std::pow(table[size_t(k - 1)].splay / root, 0.5);
                q = std::max(q, 1.0) * 0.25;
                const double next = startShaping * std::pow(q, 0.25);
                if (std::isfinite(next) && next > 0.0)
                    shaping = next;
                break;
            }
        }
    }

    LineArray* array = buildArray(k + subs, flybar, hangStyle, h + s);
    if (!array)
        return nullptr;
    // Passes safe on, so the verdict that drives the safety loop in runGeneration comes from this
    // call.
    choosePickPosition(a0, array, safe);
    reportProgress(1.0);
    if (cancelled()) {
        // The array has not been handed to the caller yet, so it must be freed here.
        delete array;
        return nullptr;
    }
    array->setHangPoint(array->hangPoint(true));
    return array;
}

} // namespace zok
