// The venue detection of a selected steerable array, shown as the preparation of the
// prediction runs it: the raw sweep lines and the detected coverage of each sweep.

#include "designview/DesignViewLineArrayPrivate.h"

#include "acoustics/calc/SplCalcThread.h"
#include "core/WorkspaceSettings.h"
#include "model/ArrayAim.h"
#include "model/FindSurfaces.h"
#include "model/LineArray.h"
#include "model/SweepFrame.h"
#include "model/TargetCoverage.h"
#include "model/Venue.h"

#include <cmath>
#include <limits>

namespace zok {

namespace {

// The packed debug word's parts.
constexpr std::int64_t averagesTypeBits = 4;
// These four are exclusive codes for the low three bits, not flags: 5 shares bits with both 4 and
// 1. word() therefore assigns one of them and never combines two.
constexpr std::int64_t averagesExtendedTypeBits = 5;
constexpr std::int64_t minMaxTypeBits = 2;
constexpr std::int64_t noTypeBits = 1;
constexpr std::int64_t oldShadowingBit = 8;
constexpr std::int64_t newShadowingBit = 16;
constexpr std::int64_t experimentalShadowingBit = 32;
constexpr std::int64_t originalBit = 64;
constexpr std::int64_t minMaxBit = 128;
constexpr std::int64_t averagesBit = 256;
constexpr std::int64_t averagesExtendedBit = 512;
// Tenths of the step, shifted by 9 bits.
constexpr double stepTenths = 10.0;
// A step of 0.1 is one tenth and becomes 512, the same bit as averagesExtendedBit; 0.5 is five
// tenths and becomes 2560.
constexpr std::int64_t stepFactor = 512;

constexpr int noChannel = 0;
constexpr int fullChannel = 255;

QVariant debugValue(const char* key)
{
    return WorkspaceSettings::instance()->value(QStringLiteral("debug/SurfaceDetection/") + QLatin1String(key));
}

// Translates the item's shadowing choice into the calculation's own constants. NewShadowing has no
// case of its own and takes the default, as does a value outside the enum.
int calculationShadowing(int shadowing)
{
    switch (shadowing) {
    case DesignViewLineArray::NoShadowing:
        return SplCalcThread::shadowingNone;
    case DesignViewLineArray::OldShadowing:
        return SplCalcThread::shadowingOld;
    case DesignViewLineArray::ExperimentalShadowing:
        return SplCalcThread::shadowingExperimental;
    default:
        return SplCalcThread::shadowingDefault;
    }
}

// Keeps the order of the hits and only their two end points; whatever else a hit carries is
// dropped, so work that needs it has to be done before this call.
std::vector<Line3D> linesOf(const SurfaceHitList& hits)
{
    std::vector<Line3D> lines;
    lines.reserve(hits.size());
    for (const SurfaceHit& hit : hits)
        lines.emplace_back(hit.start, hit.end);
    return lines;
}

} // namespace

// Outside internal mode the stored values are not even read, so switches left behind in the
// settings cannot influence what other users see.
DetectionDebugSettings DetectionDebugSettings::read()
{
    DetectionDebugSettings settings;
    if (!isInternalMode())
        return settings;
    settings.typeOverride = debugValue("SPLTypeOverride").toBool();
    settings.type = debugValue("SPLType").toString();
    settings.shadowingOverride = debugValue("ShadowingOverride").toBool();
    settings.shadowing = debugValue("shadowing").toString();
    settings.showOrig = debugValue("showOrig").toBool();
    settings.showAverages = debugValue("showAverages").toBool();
    settings.showAveragesExtended = debugValue("showAveragesExtended").toBool();
    settings.showMinMax = debugValue("showMinMax").toBool();
    // Text that is no number converts to 0, which means no step.
    settings.stepSize = debugValue("stepSize").toDouble();
    return settings;
}

// Two steps that are both NaN count as equal. With a plain comparison such settings would differ
// from themselves and look changed at every check.
bool DetectionDebugSettings::operator==(const DetectionDebugSettings& other) const
{
    return typeOverride == other.typeOverride && type == other.type && shadowingOverride == other.shadowingOverride
           && shadowing == other.shadowing && showOrig == other.showOrig && showAverages == other.showAverages
           && showAveragesExtended == other.showAveragesExtended && showMinMax == other.showMinMax
           && (stepSize == other.stepSize || (std::isnan(stepSize) && std::isnan(other.stepSize)));
}

// Builds the word from the low bits up: type code, shadowing bit, one display bit, then the step.
// For example, showOrig with a step of 0.5 and no overrides gives 64 | 2560 = 2624.
std::int64_t DetectionDebugSettings::word() const
{
    std::int64_t word = 0;
    // The type text counts only while its override is on; a text that matches none of the cases
    // leaves the code at 0.
    if (typeOverride) {
        if (type == QLatin1String("avg"))
            word = averagesTypeBits;
        else if (type == QLatin1String("avgext"))
            word = averagesExtendedTypeBits;
        else if (type == QLatin1String("minmax"))
            word = minMaxTypeBits;
        else if (type.isEmpty())
            word = noTypeBits;
    }
    if (shadowingOverride) {
        if (shadowing == QLatin1String("old"))
            word |= oldShadowingBit;
        else if (shadowing == QLatin1String("new"))
            word |= newShadowingBit;
        else if (shadowing == QLatin1String("experimental"))
            word |= experimentalShadowingBit;
    }
    // Only the first set switch in this order enters the word, even when several are on.
    // updateVenueDetection() has no such ranking and runs a sweep for each switch that is set.
    if (showOrig)
        word |= originalBit;
    else if (showAverages)
        word |= averagesBit;
    else if (showAveragesExtended)
        word |= averagesExtendedBit;
    else if (showMinMax)
        word |= minMaxBit;
    // A step that is no number, or too large for a word, adds nothing.
    const double tenths = std::trunc(stepSize * stepTenths);
    // The bound keeps the cast to an integer defined and the product with 512 far inside 64 bits,
    // at about 2 to the power of 40.
    constexpr double limit = double(std::numeric_limits<std::int32_t>::max());
    if (std::isfinite(tenths) && std::fabs(tenths) <= limit)
        word |= std::int64_t(tenths) * stepFactor;
    return word;
}

// Falls back to NewShadowing without the override and for a text it does not know, so a mistyped
// setting behaves like no override.
int DetectionDebugSettings::shadowingMode() const
{
    if (!shadowingOverride)
        return DesignViewLineArray::NewShadowing;
    if (shadowing == QLatin1String("old"))
        return DesignViewLineArray::OldShadowing;
    if (shadowing == QLatin1String("none"))
        return DesignViewLineArray::NoShadowing;
    if (shadowing == QLatin1String("experimental"))
        return DesignViewLineArray::ExperimentalShadowing;
    return DesignViewLineArray::NewShadowing;
}

// Empties both line lists before any test, so each early return leaves nothing of an earlier
// detection to be drawn. The raw sweep lines and the processed sweeps are then filled
// independently, each only while its own display is on.
void DesignViewLineArray::updateVenueDetection()
{
    d->sweepSets.clear();
    d->sweepLines.clear();
    const LineArray& array = *d->array;
    if (array.allItemsSubwoofers() || !array.hasSteerableItem() || array.sideHangTransform().present
        || !(d->sweepLinesShown || d->venueDetectionShown) || !d->shown())
        return;
    std::vector<Venue*> venues;
    findVenues(array.getRoot(), venues);
    if (venues.empty())
        return;
    // Only the first venue found under the root is examined, even when there are more.
    const Venue& venue = *venues.front();

    const int type = array.venueDetectionMode();
    const int front = array.extendTargetCoverageTypeFront();
    const int rear = array.extendTargetCoverageTypeRear();
    // The full horizontal opening, not half of it: limits of -0.8 and 0.8 give 1.6.
    const float width = array.productCoverageMaximum() - array.productCoverageMinimum();
    // The two constants stand for no height limit. They are replaced only when the array overrides
    // the heights and its coverage does not follow the floors.
    float lowZ = noLowerHeightLimit;
    float highZ = noUpperHeightLimit;
    if (!array.coverageFollowsFloors() && array.coverageOverrideZ()) {
        lowZ = array.coverageStartZ();
        highZ = array.coverageEndZ();
    }
    // Two aims are kept apart: the array's own one, and one placed at its acoustic centre whose
    // tilt is 0 unless the hang mode has a tilt range. The unprocessed and narrow detections use
    // the first, the others the second.
    const ArrayAim arrayAim(array);
    const Point3D centre = array.acousticCentre();
    ArrayAim centreAim(array.aimAngle(), array.hangModeHasTiltRange() ? array.tiltAngle() : 0.0f, centre.x, centre.y,
                       centre.z);
    // The constructor above is given only angles and a position, so the product name has to be
    // carried over by hand.
    centreAim.productName = arrayAim.productName;
    const ArrayCoverageTarget target(array);

    if (d->sweepLinesShown) {
        const bool narrow = type == Narrow;
        const ArrayAim& aim = narrow ? arrayAim : centreAim;
        for (const SurfaceHit& hit : venue.detectSurfaces(narrow ? Narrow : Sweep, aim, target, width, lowZ, highZ)) {
            // Only the narrow detection answers in the aim's sweep frame.
            if (narrow)
                d->sweepLines.emplace_back(fromSweepFrame(aim, 0.0f, hit.start), fromSweepFrame(aim, 0.0f, hit.end));
            else
                d->sweepLines.emplace_back(hit.start, hit.end);
        }
    }
    if (!d->venueDetectionShown)
        return;

    // The array's detection mode picks the basic sweep: Wide the extended averages, Narrow the
    // unprocessed one, and other modes none. The internal switches below can add sweeps to that
    // choice but never take one away.
    bool extended = type == Wide;
    bool unprocessed = type == Narrow;
    bool averages = false;
    bool minMax = false;
    int shadowing = NewShadowing;
    const bool internal = isInternalMode();
    if (internal) {
        const DetectionDebugSettings debug = DetectionDebugSettings::read();
        unprocessed = unprocessed || debug.showOrig;
        averages = debug.showAverages;
        minMax = debug.showMinMax;
        extended = extended || debug.showAveragesExtended;
        shadowing = debug.shadowingMode();
    }
    // Hands the same aim to the detection and to the storing. They have to agree, because
    // storeSweepLines() uses the aim to bring the lines back out of its sweep frame.
    const auto run = [&](int mode, const ArrayAim& aim, int blue) {
        storeSweepLines(mode, runDetectionSweep(venue, aim, target, mode, width, lowZ, highZ, front, rear, shadowing),
                        aim, blue);
    };
    // The calls append to the stored sets, so this is also the order of the sets; a mode that does
    // not run leaves no entry.
    if (extended)
        run(AveragesExtendedSweep, centreAim, fullChannel);
    // In internal mode the set has no blue and is plain red, which tells it from the extended
    // set's magenta when both are shown; otherwise it is magenta too.
    if (unprocessed)
        run(UnprocessedSweep, arrayAim, internal ? noChannel : fullChannel);
    if (averages)
        run(AveragesSweep, centreAim, noChannel);
    if (minMax)
        run(MinMaxSweep, centreAim, fullChannel);
}

// Passes one list of samples through all stages: detection, removal of hidden hits, clipping,
// extension, and last the reduction to plain lines. The result is still relative to the aim and
// needs storeSweepLines() before it can be drawn.
std::vector<Line3D> DesignViewLineArray::runDetectionSweep(const Venue& venue, const ArrayAim& aim,
                                                           const ArrayCoverageTarget& target, int mode, float width,
                                                           float lowZ, float highZ, int frontExtension,
                                                           int rearExtension, int shadowing) const
{
    SurfaceHitList samples = venue.detectSurfaces(mode, aim, target, width, lowZ, highZ);
    SplCalcThread::shadowHits(calculationShadowing(shadowing), 0.0f, aim.z, venue, *d->array, samples);
    // Only a target given by angles clips here. The list is moved into the call and assigned again
    // from its result, so it is valid for the next step.
    if (target.kind == ArrayCoverageTarget::ByAngles)
        samples = clipHitsToTarget(std::move(samples), aim, target, lowZ, highZ);
    // Changes the samples in place and comes after the clipping, which would otherwise cut at the
    // target what the extension adds.
    extendTargetCoverage(samples, aim, frontExtension, rearExtension);
    return linesOf(samples);
}

// Expects lines in the sweep frame of the given aim and stores them in venue coordinates. Red is
// always full and green stays 0, so the blue argument alone decides between red (0) and magenta
// (255).
void DesignViewLineArray::storeSweepLines(int mode, const std::vector<Line3D>& lines, const ArrayAim& aim, int blue)
{
    SweepLineSet set;
    set.mode = mode;
    set.red = fullChannel;
    set.blue = blue;
    set.lines.reserve(lines.size());
    for (const Line3D& line : lines)
        set.lines.emplace_back(fromSweepFrame(aim, 0.0f, line.start), fromSweepFrame(aim, 0.0f, line.end));
    // A sweep that found nothing is stored too, as a set without lines.
    d->sweepSets.push_back(std::move(set));
}

} // namespace zok
