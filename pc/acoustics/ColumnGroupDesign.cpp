// The column group design: a planned set of columns fanned across the coverage
// width, built and gathered in a group off the user's document.

#include "acoustics/ArrayDesigner.h"

#include "acoustics/DesignAngles.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Speaker.h"
#include "model/Venue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

// Each pass asks for 1 dB less than the one before, so the last works 50 dB below the first; if no
// pass ends the loop early, the last plan is built.
constexpr int mostPlannerPasses = 51;
constexpr float nearestColumnSpacing = 700.0f;
constexpr double takenMark = 2.0 * M_PI;

// The nearest record of the previous column for the new one by its relative aim,
// and so the bearing to insert it at.
float bearingFor(const LineArray& previous, const LineArray& column, float angle)
{
    // Stays 0 when the two columns share no connection record; on equal distances the earlier
    // record wins.
    float bearing = 0.0f;
    double best = std::numeric_limits<double>::max();
    for (const ColumnConnection& record : previous.columnConnectionsWith(column)) {
        const double distance = std::fabs(record.angle - angle);
        if (distance < best) {
            best = distance;
            bearing = float(record.theta);
        }
    }
    return bearing;
}

} // namespace

double ArrayDesigner::columnHeight() const
{
    // A coverage goal of 12 gives minTrim and 0 gives maxHang, linear in between: with 4000, 10000
    // and a goal of 3 the height is 4000 + 0.75 * 6000 = 8500.
    return request_.minTrim + (12.0 - request_.coverageGoal) / 12.0 * (request_.maxHang - request_.minTrim);
}

void ArrayDesigner::columnProducts(const QString& product, QString& flybar, QString& hangStyle, QString& mode,
                                   float& coverage) const
{
    // Whatever is not product A gets the settings of B. The coverage comes from members that
    // refreshPlannerInputs fills, so planColumns has to run first.
    const bool isB = product != request_.productA;
    flybar = isB ? request_.flybarB : request_.flybarA;
    hangStyle = isB ? request_.hangStyleB : request_.hangStyleA;
    mode = isB ? request_.operatingModeB : request_.operatingModeA;
    coverage = float(isB ? coverageB_ : coverageA_);
}

LineArray* ArrayDesigner::buildColumn(node::BaseNode* parent, const QString& name, const QString& product, int count,
                                      const Point3D& hang, int& added) const
{
    QString flybar, hangStyle, mode;
    float coverage = 0.0f;
    columnProducts(product, flybar, hangStyle, mode, coverage);
    auto* column = new LineArray(parent);
    column->setName(name.toStdString());
    column->setHangPoint(hang);
    if (!flybar.isEmpty() && column->addItemForProduct(flybar, -1, false, false) && column->firstItem()->hangStyle())
        column->firstItem()->hangStyle()->setStyle(hangStyle);
    added = 0;
    for (int i = 0; i < count; ++i) {
        if (!column->addItemForProduct(product, -1, false, false))
            break;
        // The checks need the new module in place, so one that trips them is taken off again: if
        // the fifth of eight does, the column keeps four and added is 4.
        if (column->exceedsRiggingLimits() || column->hasRiggingWarning()) {
            column->removeItems(column->itemCount() - 1, column->itemCount() - 1, false);
            break;
        }
        ++added;
    }
    for (LineArrayItem* item : column->items())
        if (item->productName() == product && item->speaker())
            item->speaker()->setOperatingMode(mode, true);
    return column;
}

LineArrayGroup* ArrayDesigner::designColumnGroup()
{
    const Point3D source(request_.hangPoint[0], request_.hangPoint[1], request_.hangPoint[2]);
    scanVenue(source, true);
    reportProgress(0.5);
    if (cancelled()) {
        reportProgress(1.0);
        return nullptr;
    }
    ColumnPlan plan, previous;
    for (int pass = 0; pass < mostPlannerPasses; ++pass) {
        if (pass > 0)
            previous = plan;
        const int code = planColumns(source, pass, plan);
        if (code == PlanFits)
            break;
        // The lower target left stock unused while a column was still short, so the plan of the
        // pass before is taken. Pass 0 has no such plan, hence the pass test.
        if (code == PlanShortWithStockLeft && pass >= 1) {
            plan = previous;
            break;
        }
    }
    reportProgress(0.65);
    if (cancelled()) {
        reportProgress(1.0);
        return nullptr;
    }

    // The cap keeps the indexes within the request's six column slots. The azimuths are stored
    // only after planning, because evaluateCandidate compares its aims with those already in the
    // request.
    const int n = std::min(plan.columnCount, mostColumns);
    std::vector<double> relative(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        request_.columnAzimuths[size_t(i)] = float(plan.azimuths[i]);
        // Half of spanOffset moves the reference from the aim to the centre of the covered span:
        // with aim 0, -0.5 to 0.5 wanted and -0.5 to 0.7 covered, the offset is 0.2 and the
        // azimuths count from 0.1.
        relative[size_t(i)] = wrapAngle(plan.azimuths[i] - (request_.aimAngle + plan.spanOffset / 2.0));
    }
    // Sorts by relative aim but keeps the planned index, since products and module counts stay in
    // placement order: aims of 0, 0.4 and -0.4 give the order 2, 0, 1.
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
        int smallest = -1;
        for (int k = 0; k < n; ++k)
            if (relative[size_t(k)] != takenMark && (smallest < 0 || relative[size_t(k)] < relative[size_t(smallest)]))
                smallest = k;
        // columnOffset reads these sorted aims to lay out the hang points, so they have to be
        // complete before the first column is built.
        request_.columnAzimuthsSorted[size_t(i)] = float(relative[size_t(smallest)]);
        relative[size_t(smallest)] = takenMark;
        order.push_back(smallest);
    }
    reportProgress(0.75);

    Model scratch;
    if (venue_)
        scratch.venue()->copyFrom(*venue_);
    auto* group = new LineArrayGroup(&scratch);
    group->setName(request_.arrayName.toStdString());
    const double height = columnHeight();
    std::vector<LineArray*> columns;
    float highest = std::numeric_limits<float>::lowest();
    for (int d = 0; d < n; ++d) {
        const int planned = order[size_t(d)];
        const QString& product = plan.products[planned];
        const Point3D hang = columnOffset(d, n)
                             + Point3D(request_.hangPoint[0], request_.hangPoint[1], float(height));
        int added = 0;
        LineArray* column = buildColumn(group, request_.arrayName + QStringLiteral(" [col %1]").arg(d + 1), product,
                                        plan.moduleCounts[planned], hang, added);
        // Both limits at once: one at a time, each is held to the new array's other one.
        column->setHangRange(request_.minTrim, request_.maxHang);
        column->setHangPoint(hang);
        const float z = column->hangPoint(true).z;
        if (std::isfinite(z))
            highest = std::max(highest, std::trunc(z));
        QString flybar, hangStyle, mode;
        float coverage = 0.0f;
        columnProducts(product, flybar, hangStyle, mode, coverage);
        column->setHorizontalCoverageWidth(coverage);
        LineArray::DesignerSettings settings = column->designerSettings();
        settings.coverageGoal = request_.coverageGoal;
        settings.splReq = request_.splRequirement;
        column->setDesignerSettings(settings);
        columns.push_back(column);
    }

    group->setAirAbsorptionSetting(request_.airAbsorptionCompensation);
    group->settings().overshootMode = request_.overshoot;
    group->settings().horizontalCoverage = request_.coverageWidth;
    // The group's limits are set one at a time, each held to the other: the one that
    // makes room goes first, so that a range above or below the new group's own holds.
    if (request_.minTrim > group->hangMax()) {
        group->setHangMax(request_.maxHang);
        group->setHangMin(request_.minTrim);
    } else {
        group->setHangMin(request_.minTrim);
        group->setHangMax(request_.maxHang);
    }
    group->setSpacing(request_.spaceRestriction);
    group->setHangPoint({request_.hangPoint[0], request_.hangPoint[1], highest});

    std::vector<std::pair<LineArray*, int>> inserted;
    LineArray* before = nullptr;
    size_t d = 0;
    for (; d < columns.size(); ++d) {
        LineArray* column = columns[d];
        // The angle is the turn from the preceding sorted aim, for the first column from the
        // span's centre: -0.4, 0, 0.4 become -0.4, 0.4, 0.4.
        const float angle = request_.columnAzimuthsSorted[d] - (d > 0 ? request_.columnAzimuthsSorted[d - 1] : 0.0f);
        Point3D hang = column->hangPoint(true);
        hang.z = highest;
        column->setHangPoint(hang);
        const float bearing = before ? bearingFor(*before, *column, angle) : 0.0f;
        if (!group->insertArray(column, before, angle, bearing, false)) {
            delete column;
            continue;
        }
        if (!inserted.empty()) {
            // Each new column is measured against the first one, which a wide fan can come back
            // round to; too close ends the insertion. A distance of exactly 0 passes, as when
            // columnOffset puts the columns at one point.
            const float apart = (column->hangPoint(true) - inserted.front().first->hangPoint(true)).length();
            if (apart < nearestColumnSpacing && apart != 0.0f) {
                group->removeArray(column);
                // Steps past the column just removed, so that the loop below deletes just those
                // not yet offered to the group.
                ++d;
                break;
            }
        }
        // The coverage start and end are stored by sorted position, which differs from the index
        // in inserted once a column is refused: if the second of three is, the third still uses
        // slot 2.
        inserted.push_back({column, int(d)});
        before = column;
    }
    for (; d < columns.size(); ++d)
        delete columns[d];

    for (const auto& [column, position] : inserted)
        applyDesignedCoverage(*column, request_.modifyCoverage, request_.columnStart[size_t(position)],
                              request_.columnEnd[size_t(position)]);
    group->setAimAngle(request_.aimAngle);
    for (const auto& [column, position] : inserted)
        checkArrayAimsAtSurface(*column, *scratch.venue(), callback_);
    reportProgress(1.0);
    // The scratch document ends with this function, so the group is detached before it goes to the
    // caller.
    group->setParent(nullptr);
    return group;
}

} // namespace zok
