/*
 * Holds typed 32-bit values with a default and limits, and tells listeners when a value changes.
 * The typed setters check the tag, then pass through setClamped, which applies the limits, and
 * storeIfChanged, which stores and notifies. setValue and reset skip the limits and notify on
 * their own. Changing a limit can pull the value along by the same clamping path.
 */
#include "assistant/services/Param.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace zok {

ParamValue ParamValue::fromInt(uint32_t value)
{
    return ParamValue{value, IntTag};
}

// Copies the bits rather than converting, so 1.0f is stored as 0x3F800000; memcpy does this
// without breaking the aliasing rules.
ParamValue ParamValue::fromFloat(float value)
{
    ParamValue result{0, FloatTag};
    std::memcpy(&result.payload, &value, sizeof value);
    return result;
}

ParamValue ParamValue::fromBool(bool value)
{
    return ParamValue{value ? 1u : 0u, BoolTag};
}

ParamValue::Tag ParamValue::kind() const
{
    if (tag == FloatTag)
        return FloatTag;
    if (tag == BoolTag)
        return BoolTag;
    return IntTag;
}

float ParamValue::floatPayload() const
{
    float value;
    std::memcpy(&value, &payload, sizeof value);
    return value;
}

int ParamValue::toInt() const
{
    switch (kind()) {
    case FloatTag: {
        const float value = floatPayload();
        if (std::isnan(value))
            return 0;
        // Saturate instead of overflowing for floats outside the integer range.
        if (value >= float(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (value <= float(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(value);
    }
    case BoolTag:
        return boolPayload() ? 1 : 0;
    case IntTag:
        break;
    }
    return int(payload);
}

float ParamValue::toFloat() const
{
    switch (kind()) {
    case FloatTag:
        return floatPayload();
    case BoolTag:
        return boolPayload() ? 1.0f : 0.0f;
    case IntTag:
        break;
    }
    // The payload counts as unsigned here, while toInt() turns the same bits into a signed number:
    // 0xFFFFFFFF gives about 4.29e9 here and -1 there.
    return float(double(payload));
}

bool ParamValue::toBool() const
{
    switch (kind()) {
    case FloatTag:
        return floatPayload() != 0.0f;
    case BoolTag:
        return boolPayload();
    case IntTag:
        break;
    }
    return payload != 0;
}

// Floats are compared as numbers, not bits, so 0.0 equals -0.0 and a NaN does not equal itself. A
// stored NaN therefore counts as changed whenever it is set again.
bool ParamValue::operator==(const ParamValue& other) const
{
    switch (kind()) {
    case FloatTag:
        return floatPayload() == other.floatPayload();
    case BoolTag:
        return (payload & 0xFFu) == (other.payload & 0xFFu);
    case IntTag:
        break;
    }
    return payload == other.payload;
}

bool ParamValue::lessThan(const ParamValue& other) const
{
    switch (kind()) {
    case FloatTag:
        return floatPayload() < other.floatPayload();
    case BoolTag:
        return (payload & 0xFFu) < (other.payload & 0xFFu);
    case IntTag:
        break;
    }
    return payload < other.payload;
}

std::string ParamValue::toStdString() const
{
    std::ostringstream out;
    // The classic locale keeps the decimal separator a point whatever the global locale is.
    // Booleans come out as 0 or 1.
    out.imbue(std::locale::classic());
    switch (kind()) {
    case FloatTag:
        out << floatPayload();
        break;
    case BoolTag:
        out << boolPayload();
        break;
    case IntTag:
        out << payload;
        break;
    }
    return out.str();
}

// Makes a float parameter. Its equal limits put no bound on the value, while setInt and setBool
// are refused by the tag.
Param::Param()
    : Param(0.0f, 0.0f, 0.0f, 0.0f)
{
}

Param::Param(uint32_t value, uint32_t defaultValue, uint32_t minimum, uint32_t maximum)
    : m_value(ParamValue::fromInt(value))
    , m_default(ParamValue::fromInt(defaultValue))
    , m_minimum(ParamValue::fromInt(minimum))
    , m_maximum(ParamValue::fromInt(maximum))
{
}

// The starting value is taken as given, without being held to the limits; clamping begins with
// later sets.
Param::Param(float value, float defaultValue, float minimum, float maximum)
    : m_value(ParamValue::fromFloat(value))
    , m_default(ParamValue::fromFloat(defaultValue))
    , m_minimum(ParamValue::fromFloat(minimum))
    , m_maximum(ParamValue::fromFloat(maximum))
{
}

Param::Param(bool value, bool defaultValue, bool minimum, bool maximum)
    : m_value(ParamValue::fromBool(value))
    , m_default(ParamValue::fromBool(defaultValue))
    , m_minimum(ParamValue::fromBool(minimum))
    , m_maximum(ParamValue::fromBool(maximum))
{
}

Param::Param(const Param& other)
{
    *this = other;
}

// Copies values and limits but not listeners: the target keeps its own, and they are told if its
// value changes. Limits and tag must be in place before the value, because setClamped reads both.
// A source holding 12 with limits 0 to 10 arrives as 10 in a fresh copy.
Param& Param::operator=(const Param& other)
{
    if (this == &other)
        return *this;
    m_minimum = other.m_minimum;
    m_maximum = other.m_maximum;
    m_default = other.m_default;
    m_value.tag = other.m_value.tag;
    switch (m_value.tag) {
    case ParamValue::IntTag:
    case ParamValue::FloatTag:
        setClamped(other.m_value);
        break;
    case ParamValue::BoolTag:
        setBool(other.m_value.boolPayload());
        break;
    default:
        m_value.payload = other.m_value.payload;
        break;
    }
    return *this;
}

// The type of a parameter is fixed by its tag, so a setter of another type returns false instead
// of converting.
bool Param::setInt(uint32_t value)
{
    if (m_value.kind() != ParamValue::IntTag)
        return false;
    return setClamped(ParamValue::fromInt(value));
}

bool Param::setFloat(float value)
{
    if (m_value.kind() != ParamValue::FloatTag)
        return false;
    return setClamped(ParamValue::fromFloat(value));
}

bool Param::setBool(bool value)
{
    if (m_value.kind() != ParamValue::BoolTag)
        return false;
    return setClamped(ParamValue::fromBool(value));
}

// Requires the very same tag and stores the value without clamping, so the caller must keep to the
// limits.
bool Param::setValue(ParamValue value)
{
    if (value.tag != m_value.tag || m_value == value)
        return false;
    m_value = value;
    notifyListeners();
    return true;
}

void Param::reset()
{
    if (m_default == m_value)
        return;
    m_value = m_default;
    notifyListeners();
}

// With limits 0 to 10 and a stored 10, setting 12 is clamped to 10; storeIfChanged then finds no
// change, returns false and notifies nobody.
bool Param::setClamped(ParamValue candidate)
{
    // Gives the candidate the stored tag, so that the comparisons on either side read the payload
    // in the same way.
    candidate.tag = m_value.tag;
    if (m_value == candidate)
        return false;
    if (m_minimum != m_maximum) {
        // Written so that a NaN float passes both tests unchanged.
        if (m_maximum.lessThan(candidate))
            candidate.payload = m_maximum.payload;
        else if (candidate.lessThan(m_minimum))
            candidate.payload = m_minimum.payload;
    }
    return storeIfChanged(candidate);
}

bool Param::storeIfChanged(ParamValue candidate)
{
    if (m_value == candidate)
        return false;
    m_value.payload = candidate.payload;
    notifyListeners();
    return true;
}

// The new minimum must lie strictly below the maximum, or it is ignored. To move a range from 0-10
// to 20-30, raise the maximum first, since a minimum of 20 is refused while the maximum is 10.
// Listeners hear of it only if the value had to be raised.
void Param::applyMinimum(ParamValue candidate)
{
    if (candidate.kind() != m_value.kind() || candidate == m_minimum || !candidate.lessThan(m_maximum))
        return;
    m_minimum.payload = candidate.payload;
    if (m_value.lessThan(candidate))
        setClamped(candidate);
}

// Mirrors applyMinimum: to move a range downwards, lower the minimum first. A value above the new
// maximum is pulled down to it and announced.
void Param::applyMaximum(ParamValue candidate)
{
    if (candidate.kind() != m_value.kind() || candidate == m_maximum || !m_minimum.lessThan(candidate))
        return;
    m_maximum.payload = candidate.payload;
    if (candidate.lessThan(m_value))
        setClamped(candidate);
}

// A default outside the limits is ignored rather than clamped. The current value stays as it is
// until reset().
void Param::applyDefault(ParamValue candidate)
{
    if (candidate.kind() != m_value.kind() || candidate.lessThan(m_minimum) || m_maximum.lessThan(candidate))
        return;
    m_default.payload = candidate.payload;
}

void Param::setMinimum(uint32_t value) { applyMinimum(ParamValue::fromInt(value)); }
void Param::setMinimum(float value) { applyMinimum(ParamValue::fromFloat(value)); }
void Param::setMinimum(bool value) { applyMinimum(ParamValue::fromBool(value)); }
void Param::setMaximum(uint32_t value) { applyMaximum(ParamValue::fromInt(value)); }
void Param::setMaximum(float value) { applyMaximum(ParamValue::fromFloat(value)); }
void Param::setMaximum(bool value) { applyMaximum(ParamValue::fromBool(value)); }
void Param::setDefault(uint32_t value) { applyDefault(ParamValue::fromInt(value)); }
void Param::setDefault(float value) { applyDefault(ParamValue::fromFloat(value)); }
void Param::setDefault(bool value) { applyDefault(ParamValue::fromBool(value)); }

// Null and duplicates are dropped, so a listener is told once per change. The pointer is not owned
// and must be removed before its object is destroyed.
void Param::addListener(ParamListener* listener)
{
    if (listener && !hasListener(listener))
        m_listeners.push_back(listener);
}

void Param::removeListener(ParamListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool Param::hasListener(const ParamListener* listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void Param::notifyListeners()
{
    // Index-based from the back, so a listener that removes itself shifts only
    // entries that have been told already.
    for (size_t i = m_listeners.size(); i > 0;) {
        --i;
        // A callback may remove several listeners at once, so the index is checked against the
        // current size. If the last of three empties the list, the remaining steps do nothing.
        if (i < m_listeners.size() && m_listeners[i])
            m_listeners[i]->paramChanged(this);
    }
}

} // namespace zok
