/*
 * Holds a zone's limits and keeps them consistent with the array's coverage, the venue geometry
 * and the owning equalizer. A limit setter clamps its value, stores it, moves the opposite limit
 * if the two have crossed, and has resolve refresh the derived points. Only then does announce
 * update the owner's module weights and send the signal for the zone's bands. The distance setters
 * also pull the heights along, unless these are overridden.
 */
#include "model/EqualizerZone.h"

#include "model/LineArray.h"
#include "model/ZoneEqualizer.h"

#include <algorithm>

namespace zok {

namespace {

constexpr float zoneQuarterTurn = 1.5707964f;

} // namespace

EqualizerZone::EqualizerZone(node::BaseNode* parent, int number, int band)
    : ModelNode(parent)
    , number_(number)
    , bands_{band}
    , startAngle_(-zoneQuarterTurn)
    , endAngle_(zoneQuarterTurn)
{
}

// Both calls stand in this destructor's body, while bands_ and the other members still exist.
EqualizerZone::~EqualizerZone()
{
    beginDestruction();
    notifyRemoved();
}

// The cached points travel together with geometryValid_, so a valid cache stays valid in the copy
// and is not recomputed until a resolve or a forced update. Values are taken as they are, without
// clamping to the new parent's array.
void EqualizerZone::copyFrom(const EqualizerZone& other)
{
    copyNodeFrom(other);
    number_ = other.number_;
    bands_ = other.bands_;
    start_ = other.start_;
    end_ = other.end_;
    startZ_ = other.startZ_;
    endZ_ = other.endZ_;
    modifier_ = other.modifier_;
    resolvedStart_ = other.resolvedStart_;
    resolvedEnd_ = other.resolvedEnd_;
    startAngle_ = other.startAngle_;
    endAngle_ = other.endAngle_;
    overrideZ_ = other.overrideZ_;
    geometryValid_ = other.geometryValid_;
    startPoint_ = other.startPoint_;
    endPoint_ = other.endPoint_;
    lowestAudience_ = other.lowestAudience_;
    highestAudience_ = other.highestAudience_;
    resolvedStartAngle_ = other.resolvedStartAngle_;
    resolvedEndAngle_ = other.resolvedEndAngle_;
    borderValue1_ = other.borderValue1_;
    borderValue2_ = other.borderValue2_;
    moduleWeights_ = other.moduleWeights_;
    spare_ = other.spare_;
}

ZoneEqualizer* EqualizerZone::parentZoneEqualizer() const
{
    return dynamic_cast<ZoneEqualizer*>(parent());
}

template <typename Emit>
void EqualizerZone::announce(Emit emitFor)
{
    ZoneEqualizer* owner = parentZoneEqualizer();
    if (!owner)
        return;
    // The weights come first, so that a slot called by the signal finds them up to date. Bands the
    // owner does not have are skipped: with five bands, 4 is announced and 5 is not.
    owner->updateModuleWeights();
    for (const int band : bands_)
        if (band >= 0 && band < owner->peqBandCount())
            emitFor(*owner, band);
}

LineArray* EqualizerZone::parentArray() const
{
    return findParentLineArray(this);
}

bool EqualizerZone::usesAngleMethod() const
{
    const LineArray* array = parentArray();
    return array && array->verticalCoverageAngle();
}

// The heights are set through their own setters, which call resolve again, but with withHeights
// false, so the nesting ends there. They pass withoutUndo as true, which leaves the undo step, if
// one is wanted, to the last notification here.
void EqualizerZone::resolve(bool withHeights, bool withoutUndo)
{
    geometryValid_ = false;
    updateGeometry(false);
    if (withHeights && !overrideZ_) {
        updateGeometry(true);
        // If the venue is not met, the points carry startZ_ and endZ_ themselves, so the heights
        // stay as they are apart from clamping.
        setStartZ(float(startPoint_.height), true);
        setEndZ(float(endPoint_.height), true);
    }
    updateGeometry(false);
    resolvedStart_ = {float(startPoint_.distance), float(startPoint_.height)};
    resolvedEnd_ = {float(endPoint_.distance), float(endPoint_.height)};
    notifyChanged(false, !withoutUndo);
}

bool EqualizerZone::setStart(float start, bool withoutUndo)
{
    if (const LineArray* array = parentArray())
        start = std::min(array->coverageEnd(), std::max(array->coverageStart(), start));
    // Compared after clamping: with coverage from 5 to 60 and start_ already 60, a request for 80
    // returns false and notifies nobody.
    if (start == start_)
        return false;
    // Stored before setEnd is called, because that compares against start_. With a range of 10 to
    // 30, setStart(50) calls setEnd(50), which finds the limits equal, does the resolving for both
    // and signals the end; the start signal follows.
    start_ = start;
    if (start > end_)
        setEnd(start, withoutUndo);
    else
        resolve(true, withoutUndo);
    announce([this](ZoneEqualizer& owner, int band) { emit owner.peqZoneStartChanged(band, start_); });
    return true;
}

bool EqualizerZone::setEnd(float end, bool withoutUndo)
{
    if (const LineArray* array = parentArray())
        end = std::max(array->coverageStart(), std::min(array->coverageEnd(), end));
    if (end == end_)
        return false;
    // The mirror case: with 10 to 30, setEnd(5) stores 5 and has setStart(5) resolve, if the
    // coverage reaches down that far.
    end_ = end;
    if (end < start_)
        setStart(end, withoutUndo);
    else
        resolve(true, withoutUndo);
    announce([this](ZoneEqualizer& owner, int band) { emit owner.peqZoneEndChanged(band, end_); });
    return true;
}

bool EqualizerZone::setStartZ(float z, bool withoutUndo)
{
    if (const LineArray* array = parentArray())
        z = std::min(array->coverageEndZ(), std::max(array->coverageStartZ(), z));
    if (z == startZ_)
        return false;
    startZ_ = z;
    // The resolve here must leave the heights alone; with withHeights true it would replace the
    // value just given by the venue's height.
    if (z > endZ_)
        setEndZ(z, withoutUndo);
    else
        resolve(false, withoutUndo);
    announce([this](ZoneEqualizer& owner, int band) { emit owner.peqZoneStartChangedZ(band, startZ_); });
    return true;
}

bool EqualizerZone::setEndZ(float z, bool withoutUndo)
{
    if (const LineArray* array = parentArray())
        z = std::max(array->coverageStartZ(), std::min(array->coverageEndZ(), z));
    if (z == endZ_)
        return false;
    endZ_ = z;
    if (z < startZ_)
        setStartZ(z, withoutUndo);
    else
        resolve(false, withoutUndo);
    announce([this](ZoneEqualizer& owner, int band) { emit owner.peqZoneEndChangedZ(band, endZ_); });
    return true;
}

// The angles are taken without limits or an order check; setRangeWithinArray supplies both. One
// signal per band, carrying the end distance, stands for a change of either angle.
bool EqualizerZone::setAngles(float start, float end)
{
    if (start == startAngle_ && end == endAngle_)
        return false;
    startAngle_ = start;
    endAngle_ = end;
    resolve(true, false);
    announce([this](ZoneEqualizer& owner, int band) { emit owner.peqZoneEndChanged(band, end_); });
    return true;
}

bool EqualizerZone::setRangeWithinArray(float start, float end)
{
    if (const LineArray* array = parentArray()) {
        const float low = array->verticalCoverageStartAngle();
        const float high = array->verticalCoverageEndAngle();
        // The start is limited first, since the end is then held against it. With coverage from
        // -0.5 to 0.3, a request of -0.8 to 0.6 becomes -0.5 to 0.3, and 0.1 to -0.2 becomes 0.1
        // to 0.1.
        start = start < low ? low : std::min(high, start);
        end = end < start ? start : std::min(high, end);
    }
    return setAngles(start, end);
}

bool EqualizerZone::setModifier(float modifier)
{
    if (modifier == modifier_)
        return false;
    modifier_ = modifier;
    resolve(false, false);
    announce([this](ZoneEqualizer& owner, int band) { emit owner.peqZoneModifierChanged(band, modifier_); });
    return true;
}

void EqualizerZone::setOverrideZ(bool overrideZ)
{
    if (overrideZ == overrideZ_)
        return;
    // Stored first, because updateGeometry reads the flag to choose the height limits. Switching
    // the override off gives the heights back to the venue, so the cached points must be
    // recomputed by force.
    overrideZ_ = overrideZ;
    if (!overrideZ) {
        updateGeometry(true);
        setStartZ(float(startPoint_.height), true);
        setEndZ(float(endPoint_.height), true);
    }
    if (ZoneEqualizer* owner = parentZoneEqualizer())
        for (const int band : bands_)
            if (band >= 0 && band < owner->peqBandCount())
                emit owner->peqZoneZOverrideChanged(band, overrideZ_);
    notifyChanged(false, true);
}

ZonePoint EqualizerZone::startPoint()
{
    updateGeometry(false);
    return startPoint_;
}

ZonePoint EqualizerZone::endPoint()
{
    updateGeometry(false);
    return endPoint_;
}

void EqualizerZone::setResolvedStart(double distance, double height)
{
    // Narrowed to float as in resolve; a double 0.1 would differ from the stored rounded value and
    // report a change where there is none.
    const ZonePoint point{float(distance), float(height)};
    if (point == resolvedStart_)
        return;
    resolvedStart_ = point;
    notifyChanged(false, false);
}

void EqualizerZone::setResolvedEnd(double distance, double height)
{
    const ZonePoint point{float(distance), float(height)};
    if (point == resolvedEnd_)
        return;
    resolvedEnd_ = point;
    notifyChanged(false, false);
}

void EqualizerZone::setResolvedAngles(float start, float end)
{
    if (start == resolvedStartAngle_ && end == resolvedEndAngle_)
        return;
    resolvedStartAngle_ = start;
    resolvedEndAngle_ = end;
    notifyChanged(false, false);
}

void EqualizerZone::setBorderValue1(float value)
{
    if (value == borderValue1_)
        return;
    borderValue1_ = value;
    notifyChanged(false, false);
}

void EqualizerZone::setBorderValue2(float value)
{
    if (value == borderValue2_)
        return;
    borderValue2_ = value;
    notifyChanged(false, false);
}

// Stores without notifying, unlike the setters above; a second call for the same pair replaces the
// factor.
void EqualizerZone::setModuleWeight(int module, int source, float weight)
{
    moduleWeights_[{module, source}] = weight;
}

void EqualizerZone::clearModuleWeights()
{
    moduleWeights_.clear();
}

} // namespace zok
