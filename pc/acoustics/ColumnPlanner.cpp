// The greedy column planner: walks outward from the best first direction, choosing
// per column the product and module count that reach the SPL target over the
// audience the column covers, within the stock and what one column can carry.

#include "acoustics/ArrayDesigner.h"

#include "acoustics/DesignAngles.h"
#include "acoustics/DesignCounts.h"
#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zok {

namespace {

constexpr double quietestTarget = 98.0;
constexpr double loudestTarget = 112.0;
constexpr double widestPlan = 5.235987755982989; // 300 degrees
constexpr double probeWidth = 0.017453292519943295;
constexpr int probeTries = 5;
constexpr double unreachable = 1000.0;
constexpr double sameFar = 0.01;
constexpr double sameAim = 0.001;
constexpr double closeSlack = 0.001;

bool isEven(int v)
{
    return v % 2 == 0;
}

} // namespace

double columnTargetLevel(int splRequirement, int pass)
{
    // A requirement of 0 starts at 98 dB and one of 6 at 112 dB: requirement 3 on pass 2 gives 98
    // + 7 - 2 = 103.
    return quietestTarget + splRequirement * (loudestTarget - quietestTarget) / 6.0 - pass;
}

double columnGapDivisor(int splRequirement)
{
    // A gap below a coverage divided by this number is left open, so a higher requirement
    // tolerates less: for 120 degrees of coverage, 80 degrees at requirement 0 (1.5) and about 11
    // at 6 (10.5).
    return (splRequirement + 1.0) * 1.5;
}

struct ArrayDesigner::Candidate
{
    QString product;
    int quantity = 0;
    int* stock = nullptr;
    bool* mirror = nullptr;
    int columns = 0;
    double coverage = 0.0;
    double level = 0.0;
    int available = 0;
    double capacity = 0.0;
    double single = 0.0;
    double azimuth = 0.0;
    double requirement = unreachable;

    bool skipped() const { return quantity < 1; }
};

void ArrayDesigner::refreshPlannerInputs()
{
    productA = request_.productA;
    productB = request_.productB;
    flybarA = request_.flybarA;
    flybarB = request_.flybarB;
    stockA_ = request_.quantityA;
    stockB_ = request_.quantityB;
    splRequirement_ = request_.splRequirement;
    coverageA_ = productHorizontalCoverage(flybarA);
    coverageB_ = productHorizontalCoverage(flybarB);
    const auto level = [](const QString& product) {
        const ZokDefinitionFile* definition = DefinitionLibrary::instance()->findByIdent(product);
        return definition && definition->acousticData ? definition->acousticData->spl_1m : 0.0;
    };
    levelA_ = level(productA);
    levelB_ = level(productB);
}

double ArrayDesigner::farAt(const Point3D& source, double azimuth) const
{
    SliceStatistics slice;
    evaluateSlice(source, 0.0, 0.0, azimuth, probeWidth, slice);
    return slice.farDistance;
}

void ArrayDesigner::evaluateCandidate(const Point3D& source, Candidate& c, bool positiveSide, int placed,
                                      double width, double farPos, double farNeg, double farAim, double l, double g,
                                      double e, double f, double target, double gapDivisor) const
{
    // Half the stock is held back for a twin on the other side when both ends see equally far
    // audience and enough width is left. With 13 modules this column may use 6; once the mirror
    // flag is set, the twin is offered all that remains.
    c.available = std::max(0, *c.stock);
    if (*c.stock > 1 && !*c.mirror && std::fabs(farPos - farNeg) < sameFar && (placed > 0 || isEven(c.columns))
        && width - c.coverage >= c.coverage / gapDivisor)
        c.available = *c.stock / 2;
    // Later columns join the covered span edge to edge. The first sits on the aim for an odd count
    // if the aim sees the farthest audience, half a coverage beside it for an even count with
    // equal ends, and otherwise at the end with the farther audience.
    if (placed > 0)
        c.azimuth = positiveSide ? g + c.coverage / 2.0 : l - c.coverage / 2.0;
    else if (std::max({farPos, farNeg, farAim}) - farAim < sameAim && !isEven(c.columns))
        c.azimuth = request_.aimAngle;
    else if (std::fabs(farPos - farNeg) < sameAim && isEven(c.columns))
        c.azimuth = request_.aimAngle + c.coverage / 2.0;
    else if (farPos < farNeg)
        c.azimuth = e + c.coverage / 2.0;
    else
        c.azimuth = f - c.coverage / 2.0;
    c.azimuth = wrapAngle(c.azimuth);
    if (c.skipped()) {
        c.available = 0;
        c.capacity = c.single = 0.0;
        c.requirement = unreachable;
        return;
    }
    // N modules add 20 log10(N) dB to the level of one, so 4 add about 12 dB; without stock the
    // logarithm has no value and both levels are set to 0.
    c.capacity = c.available > 0 ? 20.0 * std::log10(double(c.available)) + c.level : 0.0;
    c.single = c.available > 0 ? c.level : 0.0;

    // Both at 0 mean no distance limits. The match is exact in single precision, which can work
    // because designColumnGroup stores the azimuths through the same conversion; an aim that has
    // moved since gets no limits.
    double start = 0.0, end = 0.0;
    if (request_.modifyCoverage)
        for (size_t k = 0; k < request_.columnAzimuths.size(); ++k)
            if (float(c.azimuth) == request_.columnAzimuths[k]) {
                start = request_.columnStart[k];
                end = request_.columnEnd[k];
                break;
            }
    SliceStatistics slice;
    evaluateSlice(source, start, end, c.azimuth, c.coverage, slice);
    const double area = sliceArea(source, start, end, c.azimuth, c.coverage);
    // An area of 100 square metres reaching 20 m away needs 20 + 13 dB on top of the target.
    // Without audience the requirement is 1, so a product with a higher level gets a single module
    // there.
    c.requirement = area > 0.0 && slice.farDistance > 0.0
                        ? 10.0 * std::log10(area) + 10.0 * std::log10(slice.farDistance) + target
                        : 1.0;
}

int ArrayDesigner::planColumns(const Point3D& source, int pass, ColumnPlan& plan)
{
    refreshPlannerInputs();
    plan = ColumnPlan();
    const double target = columnTargetLevel(splRequirement_, pass);
    const double gapDivisor = columnGapDivisor(splRequirement_);
    // A width of nothing, or one that is no number, plans nothing; so does a stock
    // below none, which no request can mean.
    if (!std::isfinite(request_.coverageWidth) || request_.coverageWidth == 0.0f || !std::isfinite(coverageA_)
        || !std::isfinite(coverageB_) || request_.quantityA < 0 || request_.quantityB < 0)
        return PlanFits;
    // Reduced in single precision, so that a full turn given as a float is a full
    // turn and not the hair by which it misses one.
    double width = std::fmod(request_.coverageWidth, float(2.0 * M_PI));
    if (width <= 0.0)
        width += 2.0 * M_PI;
    width = std::min(width, widestPlan);
    const double e = wrapAngle(request_.aimAngle - width / 2.0);
    const double f = wrapAngle(request_.aimAngle + width / 2.0);

    // Only the parity of this count is used, to place the first column. With width 2.0, coverage
    // 0.6 and divisor 6, three columns fit and the rest of 0.2 exceeds 1/6, which makes 4; the
    // stock and the widest plan cap it.
    const auto columnNumber = [&](bool named, double coverage, int quantity) {
        int number = 0;
        if (named && coverage != 0.0)
            number = design::truncatedCount(width / coverage) + (std::fmod(width, coverage) >= 1.0 / gapDivisor ? 1 : 0);
        int count = std::min(quantity, std::max(number, 1));
        if (named && coverage != 0.0 && count > design::truncatedCount(widestPlan / coverage) + 0.5)
            count = design::truncatedCount(widestPlan / coverage + 0.5);
        return count;
    };
    const int cA = columnNumber(!flybarA.isEmpty(), coverageA_, stockA_);
    const int cB = columnNumber(true, coverageB_, stockB_);

    // The outermost window may hold no audience, so each end is probed inward in four-degree
    // steps, up to 16 degrees; if all five tries find none, the distance stays -1.
    double farNeg = -1.0, farPos = -1.0;
    for (int t = 0; t < probeTries; ++t) {
        SliceStatistics slice;
        if (!evaluateSlice(source, 0.0, 0.0, e + t * azimuthStep, probeWidth, slice)) {
            farNeg = slice.farDistance;
            break;
        }
    }
    for (int t = 0; t < probeTries; ++t) {
        SliceStatistics slice;
        if (!evaluateSlice(source, 0.0, 0.0, f - t * azimuthStep, probeWidth, slice)) {
            farPos = slice.farDistance;
            break;
        }
    }
    const double farAim = farAt(source, request_.aimAngle);

    // Summed wide: two stocks near the int limit have a sum beyond it.
    const long long stockTotal = static_cast<long long>(request_.quantityA) + request_.quantityB;
    int remainingA = std::max(0, stockA_), remainingB = std::max(0, stockB_);
    double remaining = width;
    // l and g are the negative and positive ends of the covered span, e and f those of the wanted
    // one; the first column overwrites l and g.
    double l = e, g = f;
    bool positive = true, positiveClosed = false, negativeClosed = false;
    bool mirrorA = false, mirrorB = false;
    double gap = width;
    int code = PlanFits;
    int n = 0, usedA = 0, usedB = 0;

    Candidate a, b;
    a.product = productA;
    a.quantity = request_.quantityA;
    a.stock = &remainingA;
    a.mirror = &mirrorA;
    a.columns = cA;
    a.coverage = coverageA_;
    a.level = levelA_;
    b.product = productB;
    b.quantity = request_.quantityB;
    b.stock = &remainingB;
    b.mirror = &mirrorB;
    b.columns = cB;
    b.coverage = coverageB_;
    b.level = levelB_;

    while (!(positiveClosed && negativeClosed)) {
        evaluateCandidate(source, a, positive, n, remaining, farPos, farNeg, farAim, l, g, e, f, target, gapDivisor);
        evaluateCandidate(source, b, positive, n, remaining, farPos, farNeg, farAim, l, g, e, f, target, gapDivisor);
        // mA is the margin with all offered modules, m1A with one alone. The first above 0 and the
        // second not means several are needed and on hand: requirement 120, single level 110 and 8
        // modules give about 8 and -10.
        const double mA = a.capacity - a.requirement, m1A = a.single - a.requirement;
        const double mB = b.capacity - b.requirement, m1B = b.single - b.requirement;
        const auto smallestIsA = [&](bool onlyA, bool onlyB) {
            const double bestA = std::min(std::fabs(mA), std::fabs(m1A));
            const double bestB = std::min(std::fabs(mB), std::fabs(m1B));
            if (onlyA)
                return true;
            if (onlyB)
                return false;
            return bestA <= bestB;
        };
        const auto tieBreak = [&]() {
            const bool fitsA = gap - a.coverage < closeSlack, fitsB = gap - b.coverage < closeSlack;
            if (fitsA && fitsB)
                return a.coverage <= b.coverage;
            if (fitsA)
                return true;
            if (fitsB)
                return false;
            return smallestIsA(false, false);
        };
        // In falling order: the twin of a mirrored column repeats its product, then comes a
        // product that needs several modules and has them, then one where a single module is
        // already enough, and last the nearest miss.
        bool chooseA = true;
        if (mirrorA) {
            chooseA = true;
            mirrorA = false;
        } else if (mirrorB) {
            chooseA = false;
            mirrorB = false;
        } else if (mA > 0 && m1A <= 0 && mB > 0 && m1B <= 0)
            chooseA = tieBreak();
        else if (mA > 0 && m1A <= 0)
            chooseA = true;
        else if (mB > 0 && m1B <= 0)
            chooseA = false;
        else if (mA > 0 && m1A > 0 && mB > 0 && m1B > 0)
            chooseA = tieBreak();
        else if (mA > 0)
            chooseA = true;
        else if (mB > 0)
            chooseA = false;
        else
            chooseA = smallestIsA(a.available > 0 && b.available == 0, a.available == 0 && b.available > 0);

        Candidate& x = chooseA ? a : b;
        if (n == 0)
            l = g = x.azimuth;
        plan.azimuths.append(x.azimuth);
        plan.products.append(x.product);
        // The first column extends the span by half its coverage to both sides, a later one by its
        // whole coverage on one side: azimuth 0 with coverage 1 spans -0.5 to 0.5, and the next
        // positive column moves g to 1.5.
        if (n == 0) {
            g = wrapAngle(g + x.coverage / 2.0);
            l = wrapAngle(l - x.coverage / 2.0);
        } else if (positive) {
            g = wrapAngle(g + x.coverage);
        } else {
            l = wrapAngle(l - x.coverage);
        }
        // A column holds no more than an array can.
        const double wanted = std::pow(10.0, (x.requirement - x.single) / 20.0) + 0.5;
        int k = std::isfinite(wanted) ? int(std::clamp(wanted, 1.0, double(LineArray::maxSpeakerCount))) : 1;
        k = std::max(k, 1);
        bool stopped = false;
        const int fit = fitItemCount(x.product, k, stopped);
        int count = fit;
        // Only the stock makes a shortfall; a column cut short by the rigging checks records 0. A
        // fit of 8 with 5 available records 3 and places 5.
        if (fit > x.available) {
            plan.shortfalls.append(fit - x.available);
            code = PlanShortOfModules;
            count = x.available;
        } else {
            plan.shortfalls.append(0);
        }
        // The mirror flag has to be set before the count is subtracted: more stock than was
        // offered means half was held back, and the next round then repeats the product.
        plan.moduleCounts.append(count);
        *x.mirror = *x.stock > x.available;
        *x.stock -= count;
        (chooseA ? usedA : usedB) += count;
        remaining -= x.coverage;
        ++n;

        const double narrowest = std::min(coverageA_, coverageB_);
        // Planning ends when the width is covered, when one more of the narrowest column would
        // pass 300 degrees, or at six columns. This is tested before the stock, so using up the
        // stock on the last column leaves the code as it is.
        if (remaining < closeSlack || width - remaining + narrowest - widestPlan > closeSlack || n >= mostColumns) {
            positiveClosed = negativeClosed = true;
        } else if (remainingA == 0 && remainingB == 0) {
            // With as many columns as modules a lower target cannot spread the stock further, so
            // this counts as a fit and ends the passes.
            code = n < stockTotal ? PlanOutOfStock : PlanFits;
            positiveClosed = negativeClosed = true;
        }
        if (!(positiveClosed && negativeClosed)) {
            farNeg = farAt(source, l);
            farPos = farAt(source, g);
            // A product without coverage is left out, since a smallest coverage of 0 would make
            // the limit 0 and no side could close on it.
            const double smallest = coverageB_ == 0.0   ? coverageA_
                                    : coverageA_ == 0.0 ? coverageB_
                                                        : std::min(coverageA_, coverageB_);
            const auto closeSide = [&](bool side) {
                const double sideGap = side ? std::fabs(wrapAngle(f - g)) : std::fabs(wrapAngle(l - e));
                if (sideGap < smallest / gapDivisor)
                    (side ? positiveClosed : negativeClosed) = true;
            };
            closeSide(positive);
            closeSide(!positive);
        }
        // With both sides open the one with the farther audience is next, and the positive one
        // when they differ by no more than 0.01.
        if (positiveClosed && !negativeClosed)
            positive = false;
        else if (negativeClosed && !positiveClosed)
            positive = true;
        else if (!positiveClosed)
            positive = !(farNeg - farPos > sameFar);
        gap = positive ? std::fabs(wrapAngle(f - g)) : std::fabs(wrapAngle(l - e));
    }
    plan.columnCount = n;
    // Equal overshoot at both ends cancels out; 0.1 past the positive end alone gives 0.1, a
    // centre moved by 0.05.
    plan.spanOffset = (g - f) + (l - e);
    if ((usedA < request_.quantityA || usedB < request_.quantityB) && n < stockTotal
        && code == PlanShortOfModules && pass > 0)
        return PlanShortWithStockLeft;
    return code;
}

int ArrayDesigner::fitItemCount(const QString& product, int wanted, bool& stopped)
{
    Model scratch;
    if (venue_)
        scratch.venue()->copyFrom(*venue_);
    const Point3D hang = columnOffset(0, 1)
                         + Point3D(request_.hangPoint[0], request_.hangPoint[1], float(columnHeight()));
    int added = 0;
    // The count comes from building a real column under the rigging checks and throwing it away.
    // Declared after scratch, the column is destroyed before its parent.
    std::unique_ptr<LineArray> column(buildColumn(&scratch, request_.arrayName + QStringLiteral(" [col 1]"), product,
                                                  std::min(wanted, LineArray::maxSpeakerCount), hang, added));
    stopped = added < wanted;
    return added;
}

Point3D ArrayDesigner::columnOffset(int i, int n) const
{
    n = std::clamp(n, 1, mostColumns);
    double turn = 0.0, theta = 0.0, distance = 0.0;
    const ZokDefinitionFile* flybar = DefinitionLibrary::instance()->findByIdent(request_.flybarA);
    if (flybar && flybar->connectionData) {
        const ColumnConnectionMap& list =
            request_.groundStack ? flybar->connectionData->columnsGroundUp : flybar->connectionData->columnsTopDown;
        const auto found = list.find(request_.flybarA);
        if (found != list.end() && !found->second.empty()) {
            turn = found->second.front().angle;
            theta = found->second.front().theta;
            distance = found->second.front().rho;
        }
    }
    double hx = 0.0, hy = 0.0;
    if (flybar) {
        LineArrayItem probe(nullptr, request_.flybarA);
        if (HangStyle* style = probe.hangStyle()) {
            style->setStyle(request_.hangStyleA);
            const QVector<HangMode::Hole> holes = style->currentHoles();
            // Without holes the mean is taken as 0.
            if (!holes.isEmpty()) {
                hx = holes.front().location.x;
                double sum = 0.0;
                for (const HangMode::Hole& hole : holes) {
                    hx = std::max(hx, double(hole.location.x));
                    sum += hole.location.y;
                }
                hy = sum / holes.size();
            }
        }
    }
    Point3D turned(float(hx), float(hy), 0.0f);
    // The pivot, at the holes' largest x and mean y, is turned and shifted as the connection
    // record says; its displacement is the step from one column's hang point to the next.
    turned.rotate(0.0f, 0.0f, float(turn));
    const double dx = turned.x + std::cos(theta) * distance - hx;
    const double dy = turned.y + std::sin(theta) * distance - hy;
    double step = std::hypot(dx, dy);
    const double phi = std::atan2(dy, dx);
    // Connection values that are no numbers place the columns at one point.
    if (!std::isfinite(step) || !std::isfinite(phi))
        step = 0.0;

    // Each point lies one step from its predecessor, turned by the sorted aim of the column
    // before, so n columns read n - 1 aims and a single one reads none. Taking off the mean
    // centres the row: a straight one with step 2 and n = 3 lies at -2, 0 and 2.
    std::vector<Point3D> points(static_cast<size_t>(n));
    Point3D mean = points[0];
    for (int j = 1; j < n; ++j) {
        const double a = request_.columnAzimuthsSorted[size_t(j - 1)];
        const double along = std::isfinite(a) ? phi + a : phi;
        points[size_t(j)] = points[size_t(j - 1)]
                            + Point3D(float(step * std::cos(along)), float(step * std::sin(along)), 0.0f);
        mean = mean + points[size_t(j)];
    }
    mean = mean * (1.0f / float(n));
    if (i < 0 || i >= n)
        return Point3D();
    return points[size_t(i)] - mean;
}

} // namespace zok
