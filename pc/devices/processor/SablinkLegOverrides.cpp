/*
 * Keeps the legs of one loudspeaker in step: a gain, delay or low-pass frequency set at one leg is
 * adjusted and then written to all listed legs whose maps still exist. The writes include the leg
 * where the change began, so input() returns false afterwards. The nested calls they cause find
 * busy_ set and return true, which lets the adjusted value through.
 */
#include "devices/processor/SablinkLegOverrides.h"

#include <QMetaType>

#include <algorithm>

namespace zok {

void DeltaFloatParamOverride::add(TovraChanMap* map, int id, float offset)
{
    const bool known = std::any_of(entries_.begin(), entries_.end(),
                                   [&](const Entry& entry) { return entry.map == map && entry.id == id; });
    if (!known)
        entries_.push_back({id, map, offset});
}

void DeltaFloatParamOverride::setMinimum(bool on, float value)
{
    minOn_ = on;
    min_ = value;
}

void DeltaFloatParamOverride::setMaximum(bool on, float value)
{
    maxOn_ = on;
    max_ = value;
}

// The legs get the same value; the offsets count only in testing the bounds. With offsets 0 and -3
// and a minimum of -60, a value of -59 would put the lowest leg at -62, so it is raised by 2 and
// both legs get -57.
bool DeltaFloatParamOverride::input(TovraChanMap*, PParam&, QVariant& value, int source)
{
    const int type = value.userType();
    if (type != QMetaType::Float && type != QMetaType::Double)
        return false;
    if (busy_)
        return true;
    BusyScope busy(busy_);
    float common = value.toFloat();
    if (minOn_ || maxOn_) {
        float hi = 0.0f;
        float lo = 0.0f;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const float shifted = common + entries_[i].offset;
            hi = i == 0 ? shifted : std::max(hi, shifted);
            lo = i == 0 ? shifted : std::min(lo, shifted);
        }
        // The raise is added to hi before the maximum is tested. If the legs are too far apart to
        // satisfy both bounds, the maximum therefore wins.
        const float up = minOn_ && min_ > lo ? min_ - lo : 0.0f;
        hi += up;
        const float down = maxOn_ && hi > max_ ? max_ - hi : 0.0f;
        common += up + down;
    }
    for (const Entry& entry : entries_)
        if (entry.map)
            entry.map->setParam(entry.id, common, source, false);
    return false;
}

void LPFParamOverride::add(TovraChanMap* map, int frequencyId, int typeId)
{
    entries_.push_back({frequencyId, typeId, map});
}

// boundA_ limits the frequency and boundB_ decides the type, so the two must stay equal for a
// limited frequency to be recognised as being at the bound.
void LPFParamOverride::setBound(float bound)
{
    boundA_ = bound;
    boundB_ = bound;
}

void LPFParamOverride::setTypes(const QVariant& atBound, const QVariant& beyond)
{
    typeAtBound_ = atBound;
    typeBeyond_ = beyond;
}

void LPFParamOverride::setEveryType(const QVariant& type, int source)
{
    for (const Entry& entry : entries_)
        if (entry.map)
            entry.map->setParam(entry.typeId, type, source, false);
}

bool LPFParamOverride::input(TovraChanMap* owner, PParam& parameter, QVariant& value, int source)
{
    if (busy_)
        return true;
    BusyScope busy(busy_);
    // Read before the loop below overwrites it: the old value shows whether the filter is leaving
    // the bound.
    const float old = parameter.value().toFloat();
    const float x = parameter.clampedFloat(value.toFloat());
    float r = x;
    if (x != boundA_ && (x > boundA_ || parameter.withinTolerance(x, boundA_)))
        r = boundA_;

    const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.frequencyId == parameter.id() && e.map == owner;
    });
    QVariant type;
    const bool typeRead = entry != entries_.end() && owner && owner->getParam(entry->typeId, &type,
                                                                               ParamManagerI::FromProgram);
    QVariant chosen;
    // The type changes only where it disagrees with the new frequency. With a bound of 120, going
    // from 120 to 100 replaces the type at the bound with the one beyond it.
    if (typeRead && type.toUInt() == typeAtBound_.toUInt()) {
        if (r != boundB_)
            chosen = typeBeyond_;
    } else if (typeRead && type.toUInt() == typeBeyond_.toUInt()) {
        if (r == boundB_)
            chosen = typeAtBound_;
    } else if (typeRead) {
        // A type that is neither of the two survives moves below the bound, such as 90 to 100 with
        // a bound of 120. Reaching or leaving the bound replaces it.
        if (r == boundB_)
            chosen = typeAtBound_;
        else if (old == boundB_)
            chosen = typeBeyond_;
    } else if (old == boundB_) {
        chosen = typeBeyond_;
    } else if (r == boundB_) {
        chosen = typeAtBound_;
    }
    if (chosen.isValid())
        setEveryType(chosen, source);

    value = r;
    for (const Entry& e : entries_)
        if (e.map)
            e.map->setParam(e.frequencyId, r, source, false);
    return false;
}

} // namespace zok
