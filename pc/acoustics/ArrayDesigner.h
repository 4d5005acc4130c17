#pragma once

#include "assistant/services/ArrayDesignRequest.h"
#include "assistant/services/WizardCallback.h"
#include "core/Point3D.h"

#include <QString>
#include <map>
#include <utility>

namespace zok {

class LineArray;
class Venue;

// Nearest audience hit of each ray of a venue scan, keyed by (azimuth, elevation).
using HitMap = std::map<std::pair<double, double>, Point3D>;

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

    QString productA;
    QString productB;
    QString flybarA;
    QString flybarB;

private:
    void reportProgress(double fraction) const;
    bool cancelled() const;
    void reportError(const QString& message) const;

    WizardCallback* callback_ = nullptr;
    ArrayDesignRequest& request_;
    const Venue* venue_;
    HitMap hits_;
};

// The horizontal coverage of a product: for the QK5 line the width of its normal
// coverage (120 degrees without data), for any other the placement angle of its
// column connection with itself (0 without).
float productHorizontalCoverage(const QString& product);

// Whether the array's aim and coverage reach any surface of the venue; reports
// "An array (name) is not aimed towards any venue surface." through the callback
// when not.
bool checkArrayAimsAtSurface(const LineArray& array, const Venue& venue, WizardCallback* callback);

// A progress fraction as a callback may take it: within 0 ... 1, 0 for no number.
double progressFraction(double fraction);

} // namespace zok
