#include "model/EqualizerZone.h"

#include "model/LineArray.h"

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

EqualizerZone::~EqualizerZone()
{
    beginDestruction();
    notifyRemoved();
}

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

void EqualizerZone::resolve(bool withHeights, bool withoutUndo)
{
    geometryValid_ = false;
    updateGeometry(false);
    if (withHeights && !overrideZ_) {
        updateGeometry(true);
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
    if (start == start_)
        return false;
    start_ = start;
    if (start > end_)
        setEnd(start, withoutUndo);
    else
        resolve(true, withoutUndo);
    return true;
}

bool EqualizerZone::setEnd(float end, bool withoutUndo)
{
    if (const LineArray* array = parentArray())
        end = std::max(array->coverageStart(), std::min(array->coverageEnd(), end));
    if (end == end_)
        return false;
    end_ = end;
    if (end < start_)
        setStart(end, withoutUndo);
    else
        resolve(true, withoutUndo);
    return true;
}

bool EqualizerZone::setStartZ(float z, bool withoutUndo)
{
    if (const LineArray* array = parentArray())
        z = std::min(array->coverageEndZ(), std::max(array->coverageStartZ(), z));
    if (z == startZ_)
        return false;
    startZ_ = z;
    if (z > endZ_)
        setEndZ(z, withoutUndo);
    else
        resolve(false, withoutUndo);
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
    return true;
}

bool EqualizerZone::setAngles(float start, float end)
{
    if (start == startAngle_ && end == endAngle_)
        return false;
    startAngle_ = start;
    endAngle_ = end;
    resolve(true, false);
    return true;
}

bool EqualizerZone::setRangeWithinArray(float start, float end)
{
    if (const LineArray* array = parentArray()) {
        const float low = array->verticalCoverageStartAngle();
        const float high = array->verticalCoverageEndAngle();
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
    return true;
}

void EqualizerZone::setOverrideZ(bool overrideZ)
{
    if (overrideZ == overrideZ_)
        return;
    overrideZ_ = overrideZ;
    if (!overrideZ) {
        updateGeometry(true);
        setStartZ(float(startPoint_.height), true);
        setEndZ(float(endPoint_.height), true);
    }
    notifyChanged(false, true);
}

// The points are the zone's own limits at its own heights.
void EqualizerZone::updateGeometry(bool force)
{
    if (geometryValid_ && !force)
        return;
    startPoint_ = {start_, startZ_};
    endPoint_ = {end_, endZ_};
    geometryValid_ = true;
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

} // namespace zok
