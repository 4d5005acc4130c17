#pragma once

#include "assistant/services/ArrayDesignRequest.h"
#include "assistant/services/WizardCallback.h"
#include "core/BaseNode.h"
#include "core/Point3D.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>

namespace zok {

class LineArray;
class LineArrayGroup;
class Venue;

// Nearest audience hit of each ray of a venue scan, keyed by (azimuth, elevation).
using HitMap = std::map<std::pair<double, double>, Point3D>;

// The columns a planner pass places, in placement order.
struct ColumnPlan
{
    int columnCount = 0;
    QStringList products;
    QList<int> moduleCounts;
    QList<double> azimuths;
    QList<int> shortfalls;
    // Twice the distance of the covered span's centre from the aim (radians).
    double spanOffset = 0.0;
};

// How a planner pass ended.
enum ColumnPlanCode {
    PlanFits = 0,
    PlanShortOfModules = 1,
    PlanOutOfStock = 2,
    PlanShortWithStockLeft = 3,
};

// What a slice of the scan says about the audience in one direction.
struct SliceStatistics
{
    double farDistance = -1.0;  // metres
    double nearDistance = -1.0; // metres
    double aimElevation = 0.0;  // radians
};

// Aims and sizes arrays from a venue scan: the audience seen from a hang point, ray
// by ray. It reads the venue and the request and builds its results in a scratch
// document of its own, so the user's document is never touched.
class ArrayDesigner
{
public:
    // Four degrees.
    static constexpr double azimuthStep = 0.06981317007977318;
    static constexpr int elevationSteps = 180;

    ArrayDesigner(ArrayDesignRequest& request, const Venue* venue);

    void setCallback(WizardCallback* callback) { callback_ = callback; }

    // Casts 180 x 90 rays of 1 km from the source and keeps the nearest audience hit
    // of each. The number of hits; 0 when cancelled.
    int scanVenue(const Point3D& source, bool reportProgress);
    const HitMap& hitMap() const { return hits_; }

    // Over the hits in the window around azimuth (and, when both distances are not 0,
    // within them as plan distances): false with the statistics filled, true when
    // the window holds 20 hits or fewer (both distances then -1).
    bool evaluateSlice(const Point3D& source, double minDistance, double maxDistance, double azimuth,
                       double width, SliceStatistics& statistics) const;
    // The audience area of the window in square metres.
    double sliceArea(const Point3D& source, double minDistance, double maxDistance, double azimuth,
                     double width) const;

    // One array of the request's type A module, hung and tilted for the coverage
    // goal; the caller owns it. Null when cancelled.
    LineArray* designQk5Array();

    // Columns of up to two products fanned across the coverage width, gathered in a
    // group the caller owns; null when cancelled.
    LineArrayGroup* designColumnGroup();
    // One planner pass (the SPL target lowered by 1 dB per pass): a ColumnPlanCode.
    int planColumns(const Point3D& source, int pass, ColumnPlan& plan);
    // How many of the wanted modules one column of the product carries; stopped is
    // set when the rigging checks ended the filling.
    int fitItemCount(const QString& product, int wanted, bool& stopped);
    // The hang-point offset of column i of n from the flybar's column connection.
    Point3D columnOffset(int i, int n) const;

    // The most columns a plan places: the request keeps six column slots.
    static constexpr int mostColumns = 6;

    QString productA;
    QString productB;
    QString flybarA;
    QString flybarB;

private:
    struct Candidate;
    void refreshPlannerInputs();
    double farAt(const Point3D& source, double azimuth) const;
    void evaluateCandidate(const Point3D& source, Candidate& c, bool positiveSide, int placed, double width,
                           double farPos, double farNeg, double farAim, double l, double g, double e, double f,
                           double target, double gapDivisor) const;
    double columnHeight() const;
    // The column's flybar, its hang mode, its mode of operation and its coverage.
    void columnProducts(const QString& product, QString& flybar, QString& hangStyle, QString& mode,
                        float& coverage) const;
    // A column of up to count modules under its flybar; added tells how many modules
    // the rigging checks let on.
    LineArray* buildColumn(node::BaseNode* parent, const QString& name, const QString& product, int count,
                           const Point3D& hang, int& added) const;

    void reportProgress(double fraction) const;
    bool cancelled() const;
    void reportError(const QString& message) const;

    WizardCallback* callback_ = nullptr;
    ArrayDesignRequest& request_;
    const Venue* venue_;
    HitMap hits_;
    int stockA_ = 0, stockB_ = 0, splRequirement_ = 0;
    double coverageA_ = 0.0, coverageB_ = 0.0;
    double levelA_ = 0.0, levelB_ = 0.0;
};

// The horizontal coverage of a product: for the QK5 line the width of its normal
// coverage (120 degrees without data), for any other the placement angle of its
// column connection with itself (0 without).
float productHorizontalCoverage(const QString& product);

// Whether the array's aim and coverage reach any surface of the venue; reports
// "An array (name) is not aimed towards any venue surface." through the callback
// when not.
bool checkArrayAimsAtSurface(const LineArray& array, const Venue& venue, WizardCallback* callback);

// The coverage a design leaves on its array: following the floors, or with modify the
// start and end asked for (mm), where both 0 ask for the floors' coverage held fixed.
void applyDesignedCoverage(LineArray& array, bool modify, float start, float end);

// The SPL target of a planner pass (dB) and the gap divisor of the SPL requirement.
double columnTargetLevel(int splRequirement, int pass);
double columnGapDivisor(int splRequirement);

// A progress fraction as a callback may take it: within 0 ... 1, 0 for no number.
double progressFraction(double fraction);

} // namespace zok
