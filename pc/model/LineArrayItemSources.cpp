/*
 * Reduces an item of a line array to one acoustic source in the array's side view and measures how
 * far its aim lies from a target. acousticSources needs a parent array and a speaker, otherwise
 * the list is empty. It takes the array's own tilt out of the aim; aimBetweenPoints and
 * aimWithinAngles add a trial tilt back, so many tilts can be tested against one source without
 * moving the array.
 */
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

#include <algorithm>
#include <cmath>

namespace zok {

std::vector<LineArrayItem::AcousticSource> LineArrayItem::acousticSources() const
{
    const LineArray* array = parentArray();
    if (!array || !speaker_)
        return {};
    Point3D first, second;
    array->endFaceCentres(first, second);
    const Point3D& lower = first.z <= second.z ? first : second;
    const Point3D centre = faceCenter(true);
    const Point3D hang = array->hangPoint(true);
    const double c = std::cos(double(array->aimAngle()));
    const double s = std::sin(double(array->aimAngle()));
    AcousticSource source;
    const auto& items = array->items();
    source.module = int(std::find(items.begin(), items.end(), this) - items.begin());
    source.kind = isSubwoofer() ? 1 : 0;
    source.position = float(std::sqrt(double(centre.x - lower.x) * (centre.x - lower.x)
                                      + double(centre.y - lower.y) * (centre.y - lower.y)
                                      + double(centre.z - lower.z) * (centre.z - lower.z)));
    source.second = source.position;
    // The offset from the hang point is projected onto the aim direction; at an aim angle of 0 it
    // is simply centre.x - hang.x.
    source.distance = (centre.x - hang.x) * c + (centre.y - hang.y) * s;
    source.height = centre.z;
    source.aim = double(tilt(true)) - double(array->tiltAngle());
    return {source};
}

bool LineArrayItem::aimBetweenPoints(const AcousticSource& source, double tilt, double startDistance,
                                     double startHeight, double endDistance, double endHeight, double& toStart,
                                     double& toEnd)
{
    const double toStartPoint = std::atan2(startHeight - source.height, startDistance - source.distance);
    const double toEndPoint = std::atan2(endHeight - source.height, endDistance - source.distance);
    const double aim = source.aim + tilt;
    toStart = std::fabs(toStartPoint - aim);
    toEnd = std::fabs(toEndPoint - aim);
    // The points may come in either order: directions of 0.1 and -0.2 still enclose an aim of
    // -0.1.
    return std::min(toStartPoint, toEndPoint) <= aim && aim <= std::max(toStartPoint, toEndPoint);
}

bool LineArrayItem::aimWithinAngles(const AcousticSource& source, double tilt, double start, double end,
                                    double& toStart, double& toEnd)
{
    const double aim = source.aim + tilt;
    toStart = std::fabs(start - aim);
    toEnd = std::fabs(end - aim);
    // Here the bounds are not sorted, so start must not exceed end.
    return start <= aim && aim <= end;
}

} // namespace zok
