/*
 * Holds the program's copy of a parameter's value. Writes come through setValue() or a typed
 * setter, which compares the new value with value_ and calls notifyChanged() only on a difference;
 * applyFromDevice() takes the same path with a flag raised that keeps the value out of the send
 * queue. For enumerations value_ is an item index, which value() translates through the owner's
 * enumeration. The definition is read throughout and must outlive the parameter.
 */
#include "devices/haverstrand/HvParameter.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HvEnum.h"
#include "devices/haverstrand/services/HvPDFParameter.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// How close a float write may come to the current value and still be no change.
constexpr float floatTolerance = 1e-4f;

// Gives value_ a starting type that fits the definition; an enumeration's default is taken as an
// item index. The default is neither clamped nor announced.
QVariant initialValue(const HvPDFParameter& definition)
{
    switch (definition.type) {
    case HvPDFParameter::IntegerType:
    case HvPDFParameter::EnumType:
        return definition.defaultValue.toInt();
    case HvPDFParameter::FloatType:
        return definition.defaultValue.toFloat();
    case HvPDFParameter::StringType:
        return definition.defaultValue.toString();
    default:
        return definition.defaultValue.toBool();
    }
}

QVariant asLimit(const HvPDFParameter& definition, const QVariant& limit)
{
    return definition.type == HvPDFParameter::FloatType ? QVariant(limit.toFloat()) : QVariant(limit.toInt());
}

} // namespace

HvParameter::HvParameter(HaverstrandDataMap* owner, const HvPDFParameter* definition)
    : owner_(owner)
    , definition_(definition)
    , value_(initialValue(*definition))
{
}

int HvParameter::id() const
{
    return definition_->index;
}

QVariant HvParameter::defaultValue() const
{
    return asLimit(*definition_, definition_->defaultValue);
}

QVariant HvParameter::minimum() const
{
    return asLimit(*definition_, definition_->min);
}

QVariant HvParameter::maximum() const
{
    return asLimit(*definition_, definition_->max);
}

QVariant HvParameter::value() const
{
    switch (definition_->type) {
    case HvPDFParameter::FloatType:
        return value_.toFloat();
    case HvPDFParameter::IntegerType:
        return value_.toUInt();
    case HvPDFParameter::BooleanType:
        return value_.toBool();
    case HvPDFParameter::StringType:
        return value_.toString();
    case HvPDFParameter::EnumType:
        if (const HvPDFEnumValue* item = enumItem())
            return HvEnum::valueOf(*item);
        return value_.toInt();
    default:
        return QVariant();
    }
}

QVariant HvParameter::displayValue() const
{
    if (isBool())
        return effectiveBool();
    return value();
}

uint32_t HvParameter::maxLength() const
{
    return uint32_t(definition_->length);
}

bool HvParameter::isBool() const
{
    return definition_->type == HvPDFParameter::BooleanType;
}

bool HvParameter::isInt() const
{
    return definition_->type == HvPDFParameter::IntegerType;
}

bool HvParameter::isFloat() const
{
    return definition_->type == HvPDFParameter::FloatType;
}

bool HvParameter::isString() const
{
    return definition_->type == HvPDFParameter::StringType;
}

bool HvParameter::isEnum() const
{
    return definition_->type == HvPDFParameter::EnumType;
}

HvEnum* HvParameter::hvEnum() const
{
    return owner_ ? owner_->enumeration(definition_->enumId) : nullptr;
}

ProcEnumI* HvParameter::enumeration() const
{
    return hvEnum();
}

const HvPDFEnumValue* HvParameter::enumItem() const
{
    // isEnum() goes first so that other types look up no enumeration. Without an owner there is
    // none either, and value() then falls back to the stored index.
    const HvEnum* items = isEnum() ? hvEnum() : nullptr;
    return items ? items->valueRecord(int(value_.toUInt())) : nullptr;
}

QString HvParameter::enumText() const
{
    const HvPDFEnumValue* item = enumItem();
    return item ? item->label : QString();
}

QString HvParameter::itemText() const
{
    const HvPDFEnumValue* item = enumItem();
    return item ? item->text : QString();
}

QString HvParameter::displayText() const
{
    const HvPDFEnumValue* item = enumItem();
    if (!item)
        return QString();
    return item->x.isEmpty() ? item->text : item->x;
}

int HvParameter::indexOfText(const QString& text) const
{
    const HvEnum* items = hvEnum();
    if (!items)
        return -1;
    int byText = -1;
    for (int i = 0; i < items->count(); ++i) {
        const HvPDFEnumValue* item = items->valueRecord(i);
        if (item->x == text)
            return i;
        // A match by text is only remembered, since a later x still beats it: if item 0 has the
        // text OFF and item 1 the x OFF, the answer is 1.
        if (item->text == text)
            byText = i;
    }
    return byText;
}

bool HvParameter::isPersistent() const
{
    return definition_->save;
}

QString HvParameter::name() const
{
    return definition_->fullName;
}

void HvParameter::limits(QVariant& minimumOut, QVariant& maximumOut, QVariant& defaultOut) const
{
    minimumOut = minimum();
    maximumOut = maximum();
    defaultOut = defaultValue();
}

void HvParameter::setValue(const QVariant& value)
{
    switch (definition_->type) {
    case HvPDFParameter::FloatType:
        setFloat(value.toFloat());
        break;
    case HvPDFParameter::IntegerType:
    case HvPDFParameter::BooleanType:
        setInt(value.toInt());
        break;
    case HvPDFParameter::StringType:
        setString(value.toString());
        break;
    case HvPDFParameter::EnumType: {
        const HvEnum* items = hvEnum();
        int index = -1;
        // A string is looked up as a string, anything else as an int. The lookup yields the item's
        // index, and that index, not the value, is what setInt() clamps and stores.
        const QVariant key = value.userType() == QMetaType::QString ? value : QVariant(value.toInt());
        if (items && items->indexOfValue(key, index))
            setInt(index);
        break;
    }
    default:
        break;
    }
}

void HvParameter::applyFromDevice(const QVariant& value)
{
    // notifyChanged() runs inside setValue(), so the flag has to stand around the whole call. It
    // also covers what a listener sets on this parameter in response.
    fromDevice_ = true;
    setValue(value);
    fromDevice_ = false;
}

void HvParameter::setBool(bool value)
{
    // Compared as flags, because setValue() stores a boolean as an int: 1 and true are no change.
    if (value_.toBool() == value)
        return;
    value_ = value;
    notifyChanged();
}

void HvParameter::setInt(int value)
{
    const int lower = definition_->min.toInt();
    const int upper = definition_->max.toInt();
    if (value < lower)
        value = lower;
    if (value > upper)
        value = upper;
    // Compared after clamping: with limits 0 to 10 and a current value of 10, writing 12 tells
    // nobody.
    if (value_.toInt() == value)
        return;
    value_ = value;
    notifyChanged();
}

void HvParameter::setUInt(uint value)
{
    const uint lower = uint(definition_->min.toInt());
    const uint upper = uint(definition_->max.toInt());
    if (value < lower)
        value = lower;
    if (value > upper)
        value = upper;
    if (value_.toUInt() == value)
        return;
    value_ = value;
    notifyChanged();
}

void HvParameter::setFloat(float value)
{
    // Not-a-number fails every comparison: it would pass the clamp, never count as unchanged and
    // be stored.
    if (std::isnan(value))
        return;
    const float lower = definition_->min.toFloat();
    const float upper = definition_->max.toFloat();
    value = value < lower ? lower : std::min(value, upper);
    const float current = value_.toFloat();
    // The margin scales with the smaller magnitude: from 100, a write of 100.005 is dropped and
    // 100.02 is taken. Next to 0 the margin is 0, so "<=" is needed for 0 written over 0 to be no
    // change.
    if (std::fabs(value - current) <= floatTolerance * std::min(std::fabs(value), std::fabs(current)))
        return;
    value_ = value;
    notifyChanged();
}

void HvParameter::setString(const QString& value)
{
    // left() with a negative count returns the whole string, hence the floor of 0.
    const QString cut = value.size() > definition_->length ? value.left(std::max(0, definition_->length)) : value;
    if (value_.toString() == cut)
        return;
    value_ = cut;
    notifyChanged();
}

void HvParameter::addListener(ParamChangeListener* listener)
{
    listeners_.add(listener);
}

void HvParameter::removeListener(ParamChangeListener* listener)
{
    listeners_.remove(listener);
}

void HvParameter::notifyChanged()
{
    // Setters must store value_ before calling this, as it is read back here; listeners thus get
    // an enumeration's item value, not its index.
    const QVariant current = value();
    listeners_.tell(id(), current);
    // Queued only for a change made in the program, with a device present and a definition that
    // allows setting. The queue is handed the parameter, not the value told above.
    if (owner_ && !fromDevice_ && owner_->hasDevice() && (definition_->access & HvPDFParameter::SetAccess))
        owner_->enqueueForSending(this);
}

} // namespace zok
