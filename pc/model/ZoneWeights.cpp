/*
 * Works out which of an array's acoustic sources each zone acts on and with what weight. The
 * sources are sorted by position and split into two lists by kind, and each zone gets an index
 * range in each list. The first list's range is then widened to suit the zone's band, the zone's
 * borders are resolved from the outermost sources, and fading weights are stored at both ends. The
 * order matters, because borders and weights are both read from the widened ranges.
 */
#include "model/ZoneEqualizer.h"

#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zok {

namespace {

using Source = LineArrayItem::AcousticSource;
// Kind 1 goes into list 1 and all other kinds into list 0.
constexpr int sourceKinds = 2;
constexpr double speedOfSound = 343.2;
constexpr double rayTurn = 0.001;
constexpr double quarterTurn = 1.5707963267948966;
constexpr double halfTurn = 3.141592653589793;
constexpr double coverageEndTolerance = 1e-12;
constexpr double borderMargin = 0.05;
constexpr double fadeShare = 0.2;

// The first and last list index of one kind's sources in a zone; -1 while unset.
struct SourceRange
{
    int first = -1;
    int last = -1;
    bool isSet() const { return first >= 0 && last >= 0; }
};

// What is needed to test sources against one zone. It holds references and is made anew for each
// zone within updateModuleWeights.
struct Assignment
{
    const ZoneEqualizer& owner;
    const LineArray& array;
    EqualizerZone& zone;
    int index;
    double tilt;

    // The zone is tested by angles or by its two border points, depending on its method. toStart
    // and toEnd must be filled on a miss too, because the search for the nearest source reads them
    // whatever the result.
    bool hits(const Source& source, double& toStart, double& toEnd) const
    {
        if (zone.usesAngleMethod())
            return LineArrayItem::aimWithinAngles(source, tilt, zone.startAngle(), zone.endAngle(), toStart, toEnd);
        const ZonePoint a = zone.startPoint();
        const ZonePoint b = zone.endPoint();
        return LineArrayItem::aimBetweenPoints(source, tilt, a.distance, a.height, b.distance, b.height, toStart,
                                               toEnd);
    }
};

// Where a ray from the source meets the floor (height 0) or the vertical at a
// distance; false when the line lies behind the ray or the ray runs along it.
bool floorCrossing(const Source& from, double angle, double& distance)
{
    // An angle between -half and -quarter turn points down and backwards, so the distance shrinks
    // along the ray. From height 3 at -2.356 rad the slope is -1 and the run 3, and the floor is
    // met 3 behind the source.
    const double along = angle > -halfTurn && angle < -quarterTurn ? -1.0 : 1.0;
    const double slope = (angle < 0.0 ? -1.0 : 1.0) * std::fabs(std::tan(angle));
    if (slope == 0.0 || !std::isfinite(slope))
        return false;
    // A negative run means that the floor lies behind the ray, as for a ray that climbs from above
    // the floor.
    const double run = -from.height / slope;
    if (run < 0.0)
        return false;
    distance = from.distance + along * run;
    return true;
}

bool verticalCrossing(const Source& from, double angle, double at, double& height)
{
    const double along = angle > -halfTurn && angle < -quarterTurn ? -1.0 : 1.0;
    const double slope = (angle < 0.0 ? -1.0 : 1.0) * std::fabs(std::tan(angle));
    const double run = (at - from.distance) * along;
    if (run < 0.0 || !std::isfinite(slope))
        return false;
    height = from.height + slope * run;
    return true;
}

// The floor is tried first, then the vertical at the limit, then the fallback. From distance 0 and
// height 5 with slope -0.5 the floor is met at 10: a limit of 20 gives (10, 0), while a limit of 8
// gives (8, 1).
ZonePoint resolvedBorder(const Source& from, double angle, double limit, const ZonePoint& fallback)
{
    double distance = 0.0;
    if (floorCrossing(from, angle, distance) && distance >= 0.0 && distance <= limit)
        return {distance, 0.0};
    double height = 0.0;
    if (verticalCrossing(from, angle, limit, height))
        return {limit, height};
    return fallback;
}

double angleTo(const Source& from, const ZonePoint& to)
{
    const double across = to.distance - from.distance;
    const double up = to.height - from.height;
    // Coinciding points would divide 0 by 0 and give NaN. With only the height equal, the quotient
    // is infinite and the arctangent gives a quarter turn.
    if (up == 0.0 && across == 0.0)
        return 0.0;
    return std::atan(across / up);
}

void resolveBorders(const Assignment& a, const std::array<std::vector<Source>, sourceKinds>& lists,
                    const std::array<SourceRange, sourceKinds>& ranges)
{
    const Source* startSource = nullptr;
    const Source* endSource = nullptr;
    for (int k = 0; k < sourceKinds; ++k) {
        if (!ranges[size_t(k)].isSet())
            continue;
        const Source& first = lists[size_t(k)][size_t(ranges[size_t(k)].first)];
        const Source& last = lists[size_t(k)][size_t(ranges[size_t(k)].last)];
        // Across both kinds the start comes from the source with the smallest second and the end
        // from the one with the largest. A kind without a range is left out.
        if (!startSource || first.second < startSource->second)
            startSource = &first;
        if (!endSource || last.second > endSource->second)
            endSource = &last;
    }
    if (!startSource || !endSource)
        return;
    // Each ray leaves 0.001 rad outward from its source's aim, and a further 0.001 rad
    // where it would stand upright.
    double startRay = startSource->aim + a.tilt - rayTurn;
    if (std::fabs(startSource->aim + a.tilt - quarterTurn) < rayTurn)
        startRay -= rayTurn;
    double endRay = endSource->aim + a.tilt + rayTurn;
    if (std::fabs(endSource->aim + a.tilt - quarterTurn) < rayTurn)
        endRay += rayTurn;
    const ZonePoint zoneStart = a.zone.startPoint();
    const ZonePoint zoneEnd = a.zone.endPoint();
    // The start border may lie no further out than the zone's own start, while the end border may
    // reach to the end of the array's coverage.
    const ZonePoint start = resolvedBorder(*startSource, startRay, zoneStart.distance, zoneStart);
    const ZonePoint end = resolvedBorder(*endSource, endRay, double(a.array.coverageEnd()), zoneEnd);
    a.zone.setResolvedStart(start.distance, start.height);
    a.zone.setResolvedEnd(end.distance, end.height);
    a.zone.setResolvedAngles(float(angleTo(*startSource, start)), float(angleTo(*endSource, end)));
    // The margin is 5 percent of the spread of aims, put on at both ends: aims of -0.4 and 0 give
    // a margin of 0.02 and border values of -0.42 and 0.02. The tilt is not included here.
    const double margin = (endSource->aim - startSource->aim) * borderMargin;
    a.zone.setBorderValue1(float(startSource->aim - margin));
    a.zone.setBorderValue2(float(endSource->aim + margin));
}

// Wider than the wavelength of the zone's band needs, and one source more at each
// end in any case.
void widenToWavelength(SourceRange& range, const std::vector<Source>& list, float frequency)
{
    // The range must be set and the list must not be empty, since both ends are used as indexes
    // straight away.
    const int size = int(list.size());
    const double minimumSpan =
        frequency > 0.0f ? 2000.0 * std::sqrt(speedOfSound / double(frequency)) : 0.0;
    // The first pass skips the span test, which is what gives the extra source at each end: index
    // 2 alone among five becomes 1 to 3 before the span counts.
    for (bool firstPass = true;; firstPass = false) {
        const double span = double(list[size_t(range.last)].position) - double(list[size_t(range.first)].position);
        if (!firstPass && span >= minimumSpan)
            break;
        if (size > 1 && range.last < size - 1)
            ++range.last;
        if (range.first > 0)
            --range.first;
        // The loop ends here when the whole list is taken but the span is still too short. Until
        // then each pass moves at least one end.
        if (range.first == 0 && range.last == size - 1)
            break;
    }
}

void storeWeights(EqualizerZone& zone, const std::vector<Source>& list, const SourceRange& range)
{
    // A fifth of the range, rounded down, fades at each end. Ten sources give 2 with a step of
    // 1/3, so the weights rise 1/3, 2/3 and fall 2/3, 1/3. Fewer than five sources give 0, and no
    // weight is stored.
    const int n = int(double(range.last - range.first + 1) * fadeShare);
    const float step = 1.0f / float(n + 1);
    for (int i = 0; i < n; ++i) {
        const Source& rising = list[size_t(range.first + i)];
        zone.setModuleWeight(rising.module, rising.source, float(i + 1) * step);
    }
    for (int i = 0; i < n; ++i) {
        const Source& falling = list[size_t(range.last - n + 1 + i)];
        zone.setModuleWeight(falling.module, falling.source, float(n - i) * step);
    }
}

} // namespace

void ZoneEqualizer::updateModuleWeights()
{
    // Outside an array there are no sources to weigh, and the zones keep the weights they have.
    const LineArray* array = findParentLineArray(this);
    if (!array)
        return;
    std::vector<Source> all;
    for (const LineArrayItem* item : array->items())
        for (const Source& source : item->acousticSources())
            all.push_back(source);
    // The ranges are list indexes, so the lists must follow position for a range to be one stretch
    // of the array. Sources at equal positions keep their order among the items.
    std::stable_sort(all.begin(), all.end(),
                     [](const Source& a, const Source& b) { return a.position < b.position; });
    std::array<std::vector<Source>, sourceKinds> lists;
    for (const Source& source : all)
        lists[size_t(source.kind == 1 ? 1 : 0)].push_back(source);
    const double tilt = array->tiltAngle();

    for (size_t z = 0; z < zones_.size(); ++z) {
        EqualizerZone& zone = *zones_[z];
        const Assignment assignment{*this, *array, zone, int(z), tilt};
        std::array<SourceRange, sourceKinds> ranges;
        for (int k = 0; k < sourceKinds; ++k) {
            const std::vector<Source>& list = lists[size_t(k)];
            SourceRange& range = ranges[size_t(k)];
            double toStart = 0.0, toEnd = 0.0;
            for (int i = 0; i < int(list.size()); ++i)
                if (assignment.hits(list[size_t(i)], toStart, toEnd)) {
                    // Only the first and last hits count, so sources between them belong to the
                    // range even if they miss: hits at 2, 3 and 5 give 2 to 5.
                    if (range.first < 0)
                        range.first = i;
                    range.last = i;
                }
            if (!list.empty() && !range.isSet()) {
                // The source aimed nearest to the zone stands for it.
                double best = 0.0;
                for (int i = 0; i < int(list.size()); ++i) {
                    assignment.hits(list[size_t(i)], toStart, toEnd);
                    const double nearest = std::min(toStart, toEnd);
                    // The strict comparison keeps the earlier source when two are equally near.
                    if (i == 0 || nearest < best) {
                        best = nearest;
                        range.first = range.last = i;
                    }
                }
            }
            const ZonePoint end = zone.endPoint();
            const ZonePoint coverageEnd = zone.highestAudiencePoint();
            // A zone that ends at the highest audience point takes in the sources up to the end of
            // the list, even those aimed past it. Both coordinates have to agree.
            if (!list.empty() && std::fabs(end.distance - coverageEnd.distance) <= coverageEndTolerance
                && std::fabs(end.height - coverageEnd.height) <= coverageEndTolerance)
                range.last = int(list.size()) - 1;
        }
        // Only list 0 is widened; the range in list 1 stays as the hits gave it.
        if (ranges[0].isSet())
            widenToWavelength(ranges[0], lists[0], peqFreq(int(z)));
        if (ranges[0].isSet() || ranges[1].isSet())
            resolveBorders(assignment, lists, ranges);
        // Cleared even when no range is set, so a zone left without sources does not keep its
        // former weights.
        zone.clearModuleWeights();
        for (int k = 0; k < sourceKinds; ++k)
            if (ranges[size_t(k)].isSet())
                storeWeights(zone, lists[size_t(k)], ranges[size_t(k)]);
    }
}

} // namespace zok
