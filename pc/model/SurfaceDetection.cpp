/*
 * Computes the plane offsets of a detection fan and the crossings of a line with an arc in plan,
 * along with the switches that tune the detection. The step is stored in degrees, and stepRadians
 * converts it to the unit sweepPlaneOffsets takes. The two geometry functions keep no state and
 * answer unusable input with an empty list.
 */
#include "model/SurfaceDetection.h"

#include "core/WorkspaceSettings.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr double detectionHalfTurn = 3.14159265358979323846;
// A width of a whole number of steps counts whole, though rounding may put the
// quotient a hair below.
constexpr double wholeStepTolerance = 1e-6;
// The shadowing setting's value that selects the slice sweep.
constexpr const char* experimentalShadowingText = "experimental";

QString detectionSetting(const char* key)
{
    return QStringLiteral("debug/SurfaceDetection/") + QLatin1String(key);
}

} // namespace

SurfaceDetectionSettings SurfaceDetectionSettings::read()
{
    SurfaceDetectionSettings settings;
    if (!isInternalMode())
        return settings;
    const WorkspaceSettings& workspace = *WorkspaceSettings::instance();
    bool isNumber = false;
    const double step = workspace.value(detectionSetting("stepSize")).toDouble(&isNumber);
    // Text such as "nan" or "inf" can convert successfully, so the conversion flag alone does not
    // make a step usable.
    if (isNumber && std::isfinite(step) && step > 0.0)
        settings.stepDegrees = step;
    settings.wideDetectionFix = workspace.value(detectionSetting("WideDetectionFix")).toBool();
    settings.experimentalShadowing =
        workspace.value(detectionSetting("shadowing")).toString() == QLatin1String(experimentalShadowingText);
    return settings;
}

double SurfaceDetectionSettings::stepRadians() const
{
    return stepDegrees * detectionHalfTurn / 180.0;
}

std::vector<float> sweepPlaneOffsets(float width, double stepRadians)
{
    if (!std::isfinite(width) || width < 0.0f || !std::isfinite(stepRadians) || !(stepRadians > 0.0))
        return {};
    // The limit is applied while the value is still a double, since converting a huge quotient to
    // int would be undefined. It is one below maxSweepPlanes because the next line may add one:
    // 3600 becomes 3601.
    const double steps = std::min(double(width) / stepRadians + wholeStepTolerance, double(maxSweepPlanes - 1));
    // Setting the lowest bit makes the count odd, which puts the middle plane on the aim. A width
    // of 90 degrees at 5 degrees gives 18 steps and 19 planes; 95 degrees gives 19 steps and also
    // 19 planes, spread about 5.28 degrees apart.
    const int count = int(steps) | 1;
    std::vector<float> offsets;
    offsets.reserve(size_t(count));
    const double first = -0.5 * double(width);
    // Returned early because the spacing below divides by count - 1.
    if (count == 1)
        return {float(first)};
    for (int i = 0; i < count; ++i)
        offsets.push_back(float(first + double(i) * double(width) / double(count - 1)));
    return offsets;
}

std::vector<ArcCrossing> intersectLineWithArc(const Point3D& centre, const Point3D& arcPoint, float lower,
                                              float upper, const Point3D& lineStart, const Point3D& lineEnd)
{
    // Everything is taken relative to the centre and in double, as squares of large venue
    // coordinates would lose too many digits in float.
    const double rx = double(arcPoint.x) - centre.x;
    const double ry = double(arcPoint.y) - centre.y;
    const double dx = double(lineEnd.x) - lineStart.x;
    const double dy = double(lineEnd.y) - lineStart.y;
    const double sx = double(lineStart.x) - centre.x;
    const double sy = double(lineStart.y) - centre.y;
    // Coefficients of a * t * t + b * t + c = 0, where t runs from 0 at lineStart to 1 at lineEnd.
    const double a = dx * dx + dy * dy;
    const double b = 2.0 * (dx * sx + dy * sy);
    const double c = sx * sx + sy * sy - (rx * rx + ry * ry);
    const double discriminant = b * b - 4.0 * a * c;
    // The negated comparison also turns away a NaN discriminant.
    if (!(discriminant > 0.0) || a == 0.0)
        return {};
    const double root = std::sqrt(discriminant);
    std::vector<ArcCrossing> kept;
    // As a is positive, the smaller t comes first. For a radius of 5 about the origin and a line
    // from (-10, 3) to (10, 3), t is 0.3 and 0.7, which gives x = -4 and x = 4. t is not held to 0
    // ... 1, so crossings beyond the two points count too.
    for (const double t : {(-b - root) / (2.0 * a), (-b + root) / (2.0 * a)}) {
        const double cx = sx + t * dx;
        const double cy = sy + t * dy;
        // Cross product over dot product gives the signed angle from the arc's point, between
        // minus pi and pi; the range test does not wrap around.
        const float angle = float(std::atan2(rx * cy - ry * cx, rx * cx + ry * cy));
        if (angle >= lower && angle <= upper)
            kept.push_back({Point3D(float(centre.x + cx), float(centre.y + cy), 0.0f), angle});
    }
    return kept;
}

} // namespace zok
