#include "devices/processor/services/PParam.h"

#include "devices/processor/services/ParamChangeListener.h"
#include "devices/processor/services/ProcEnumI.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

bool isSignedInteger(int type)
{
    return type == QMetaType::Int || type == QMetaType::Long || type == QMetaType::Short || type == QMetaType::Char;
}

bool isUnsignedInteger(int type)
{
    return type == QMetaType::UInt || type == QMetaType::ULong || type == QMetaType::UShort ||
           type == QMetaType::UChar;
}

// Cut after whole characters: a lone high surrogate would not survive UTF-8.
QString truncatedText(const QString& text, uint32_t largest)
{
    if (uint64_t(text.size()) <= largest)
        return text;
    int length = int(largest);
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QByteArray truncatedBytes(const QByteArray& bytes, uint32_t largest)
{
    return uint64_t(bytes.size()) <= largest ? bytes : bytes.left(int(largest));
}

} // namespace

PParam::PParam()
{
    records[MaximumRecord] = ParamValue::boolean(true);
}

PParam::PParam(const QString& name, int id, uint32_t number, uint32_t minimum, uint32_t maximum)
    : paramId(id), paramName(name)
{
    records[ValueRecord] = records[DefaultRecord] = records[StoredRecord] = ParamValue::integer(number);
    records[MinimumRecord] = ParamValue::integer(minimum);
    records[MaximumRecord] = ParamValue::integer(maximum);
}

PParam::PParam(const QString& name, int id, const QString& text, uint32_t minimum, uint32_t maximum)
    : PParam(name, id, 0u, minimum, maximum)
{
    records[ValueRecord] = records[DefaultRecord] = records[StoredRecord] = ParamValue::text(text);
}

PParam::PParam(const QString& name, int id, const QByteArray& bytes, uint32_t minimum, uint32_t maximum)
    : PParam(name, id, 0u, minimum, maximum)
{
    records[ValueRecord] = records[DefaultRecord] = records[StoredRecord] = ParamValue::bytes(bytes);
}

PParam::PParam(const PParam& other)
    : ProcParamI(other), paramId(other.paramId), paramName(other.paramName), enumerationId(other.enumerationId),
      enumerationList(other.enumerationList), enumerationIndex(other.enumerationIndex),
      accessFlags(other.accessFlags), off(other.off), persistent(other.persistent), group(other.group),
      hidden(other.hidden), enabled(other.enabled), toleranceValue(other.toleranceValue),
      relative(other.relative), master(other.master), couplingFlag(other.couplingFlag)
{
    std::copy(std::begin(other.records), std::end(other.records), std::begin(records));
    sablink = other.sablink;
}

PParam& PParam::operator=(const PParam& other)
{
    if (&other == this)
        return *this;
    ProcParamI::operator=(other);
    paramId = other.paramId;
    paramName = other.paramName;
    std::copy(std::begin(other.records), std::end(other.records), std::begin(records));
    enumerationId = other.enumerationId;
    enumerationList = other.enumerationList;
    enumerationIndex = other.enumerationIndex;
    accessFlags = other.accessFlags;
    off = other.off;
    persistent = other.persistent;
    group = other.group;
    hidden = other.hidden;
    enabled = other.enabled;
    overrideObject = nullptr;
    toleranceValue = other.toleranceValue;
    relative = other.relative;
    sablink = other.sablink;
    master = other.master;
    couplingFlag = other.couplingFlag;
    return *this;
}

PParam::~PParam()
{
    overrideObject = nullptr;
}

QVariant PParam::variantOf(Record which) const
{
    const ParamValue& record = records[which];
    const bool limit = which == MinimumRecord || which == MaximumRecord;
    switch (kind()) {
    case ParamValue::Bool:
        return record.toBool();
    case ParamValue::Integer:
    case ParamValue::Enumeration:
        return record.toUnsigned();
    case ParamValue::Float:
        return record.toFloat();
    case ParamValue::String:
        if (limit)
            return record.toUnsigned();
        return QString::fromUtf8(record.data());
    case ParamValue::Bytes:
        if (limit)
            return QVariant();
        return record.data();
    }
    return QVariant();
}

QVariant PParam::defaultValue() const
{
    return variantOf(DefaultRecord);
}

QVariant PParam::minimum() const
{
    return variantOf(MinimumRecord);
}

QVariant PParam::maximum() const
{
    return variantOf(MaximumRecord);
}

QVariant PParam::value() const
{
    return variantOf(ValueRecord);
}

QVariant PParam::displayValue() const
{
    return showsStoredValue() ? storedValue() : value();
}

QVariant PParam::storedValue() const
{
    if (kind() == ParamValue::String || kind() == ParamValue::Bytes)
        return QVariant();
    return variantOf(StoredRecord);
}

uint32_t PParam::maxLength() const
{
    return kind() == ParamValue::String || kind() == ParamValue::Bytes ? largestLength() : 1;
}

ProcEnumI* PParam::enumeration() const
{
    if (enumerationIndex < 0 || size_t(enumerationIndex) >= enumerationList.size())
        return nullptr;
    return enumerationList[size_t(enumerationIndex)];
}

PParam::ParamValue PParam::integerRecord(uint32_t number) const
{
    return kind() == ParamValue::Enumeration ? ParamValue::enumeration(number) : ParamValue::integer(number);
}

uint32_t PParam::clampedNumber(uint32_t number) const
{
    const uint32_t low = records[MinimumRecord].toUnsigned();
    const uint32_t high = records[MaximumRecord].toUnsigned();
    if (low <= high)
        return number < low ? low : std::min(number, high);
    // Limits that make no unsigned range are a signed one (a 16-bit integer from
    // -10 to 10, say): compared unsigned, every number would become the minimum.
    const int32_t signedNumber = int32_t(number);
    return uint32_t(std::clamp(signedNumber, int32_t(low), int32_t(high)));
}

float PParam::clampedFloat(float number) const
{
    const float low = records[MinimumRecord].toFloat();
    const float high = records[MaximumRecord].toFloat();
    // Not a number is no setting a device can take: it becomes the minimum.
    if (std::isnan(number) || number < low)
        return low;
    return std::min(number, high);
}

QString PParam::limitedText(const QString& text) const
{
    return truncatedText(text, largestLength());
}

bool PParam::recordOf(const QVariant& value, ParamValue& out) const
{
    const int type = value.userType();
    switch (kind()) {
    case ParamValue::Bool:
        if (type != QMetaType::Bool)
            return false;
        out = ParamValue::boolean(value.toBool());
        return true;
    case ParamValue::Integer:
    case ParamValue::Enumeration:
        if (isSignedInteger(type))
            out = integerRecord(uint32_t(value.toInt()));
        else if (isUnsignedInteger(type))
            out = integerRecord(value.toUInt());
        else
            return false;
        return true;
    case ParamValue::Float:
        if (type == QMetaType::Float)
            out = ParamValue::real(value.toFloat());
        else if (type == QMetaType::Double)
            out = ParamValue::realFromDouble(value.toDouble());
        else
            return false;
        return true;
    case ParamValue::String:
        if (type != QMetaType::QString)
            return false;
        out = ParamValue::text(truncatedText(value.toString(), largestLength()));
        return true;
    case ParamValue::Bytes:
        if (type != QMetaType::QByteArray)
            return false;
        out = ParamValue::bytes(truncatedBytes(value.toByteArray(), largestLength()));
        return true;
    }
    return false;
}

void PParam::setValue(bool suppressRaw, const QVariant& value)
{
    ParamValue record;
    if (!recordOf(value, record))
        return;
    switch (record.kind()) {
    case ParamValue::Bool:
        setBool(record.toBool(), suppressRaw);
        break;
    case ParamValue::Integer:
    case ParamValue::Enumeration:
        setUnsigned(clampedNumber(record.toUnsigned()), suppressRaw);
        break;
    case ParamValue::Float:
        setFloat(clampedFloat(record.toFloat()), suppressRaw);
        break;
    case ParamValue::String:
        setString(QString::fromUtf8(record.data()), suppressRaw);
        break;
    case ParamValue::Bytes:
        setBytes(record.data(), suppressRaw);
        break;
    }
}

void PParam::setStoredValue(const QVariant& value)
{
    ParamValue record;
    if (recordOf(value, record))
        records[StoredRecord] = record;
}

void PParam::setBool(bool flag, bool suppressRaw)
{
    records[ValueRecord] = ParamValue::boolean(flag);
    notifyValue(suppressRaw, flag);
}

void PParam::setFloat(float number, bool suppressRaw)
{
    records[ValueRecord] = ParamValue::real(clampedFloat(number));
    notifyValue(suppressRaw, number);
}

void PParam::setUnsigned(uint32_t number, bool suppressRaw)
{
    records[ValueRecord] = integerRecord(clampedNumber(number));
    notifyValue(suppressRaw, number);
}

void PParam::setString(const QString& text, bool suppressRaw)
{
    const QString stored = truncatedText(text, largestLength());
    records[ValueRecord] = ParamValue::text(stored);
    notifyValue(suppressRaw, stored);
}

void PParam::setBytes(const QByteArray& bytes, bool suppressRaw)
{
    const QByteArray stored = truncatedBytes(bytes, largestLength());
    records[ValueRecord] = ParamValue::bytes(stored);
    notifyValue(suppressRaw, stored);
}

template <typename Call>
void PParam::tellListeners(Call call) const
{
    // A listener may leave, or take others with it, while it is told.
    const std::set<ParamChangeListener*> current = listenerSet;
    for (ParamChangeListener* listener : current)
        if (listenerSet.count(listener))
            call(listener);
}

void PParam::notifyValue(bool suppressRaw, const QVariant& newValue) const
{
    const QVariant shown = showsStoredValue() ? storedValue() : newValue;
    tellListeners([&](ParamChangeListener* listener) {
        if (!listener->wantsRawValues())
            listener->valueChanged(paramId, shown);
        else if (!suppressRaw)
            listener->valueChanged(paramId, newValue);
    });
}

void PParam::setHidden(bool hide)
{
    if (hide == hidden)
        return;
    hidden = hide;
    tellListeners([&](ParamChangeListener* listener) { listener->hiddenChanged(paramId, hide); });
}

void PParam::setEnabled(bool enable)
{
    if (enable == enabled)
        return;
    enabled = enable;
    tellListeners([&](ParamChangeListener* listener) { listener->enabledChanged(paramId, enable); });
}

void PParam::notifyRangeChanged()
{
    sablink.rangeOverride = false;
    if (!isFloat())
        return;
    const QVariant low = records[MinimumRecord].toFloat();
    const QVariant high = records[MaximumRecord].toFloat();
    tellListeners([&](ParamChangeListener* listener) { listener->rangeChanged(paramId, low, high); });
}

void PParam::overrideRange(float minimum, float maximum)
{
    sablink.rangeOverride = true;
    sablink.rangeOverrideMin = minimum;
    sablink.rangeOverrideMax = maximum;
    const QVariant low = minimum;
    const QVariant high = maximum;
    tellListeners([&](ParamChangeListener* listener) { listener->rangeChanged(paramId, low, high); });
}

bool PParam::equals(const QVariant& other) const
{
    const ParamValue& stored = records[ValueRecord];
    switch (kind()) {
    case ParamValue::Float:
        return withinTolerance(stored.toFloat(), other.toFloat());
    case ParamValue::Integer:
    case ParamValue::Enumeration:
        return other.toUInt() == stored.toUnsigned();
    case ParamValue::Bool:
        return other.toBool() == stored.toBool();
    case ParamValue::String:
        return other.toString().trimmed() == QString::fromUtf8(stored.data()).trimmed();
    case ParamValue::Bytes:
        return other.toByteArray() == stored.data();
    }
    return false;
}

bool PParam::withinTolerance(float a, float b) const
{
    if (!isFloat())
        return false;
    float difference = a - b;
    if (relative)
        difference /= std::min(std::fabs(a), std::fabs(b));
    return !std::isnan(difference) && toleranceValue >= std::fabs(difference);
}

QString PParam::stringValue() const
{
    return isString() ? QString::fromUtf8(records[ValueRecord].data()) : QString();
}

QByteArray PParam::bytes() const
{
    return records[ValueRecord].data();
}

void PParam::addListener(ParamChangeListener* listener)
{
    if (listener)
        listenerSet.insert(listener);
}

void PParam::removeListener(ParamChangeListener* listener)
{
    listenerSet.erase(listener);
}

void PParam::setShelfAddress(bool valid, int shelfOrdinal, int bandIndex, int code)
{
    eqKey = eq_data::FilterT();
    eqKey.setIndex(valid ? uint32_t(bandIndex) : 0u);
    eqRole = valid ? code : GainCode;
    uint8_t kind = eq_data::InvalidKind;
    uint8_t subtype = 0;
    if (shelfOrdinal < 0 || !eq_data::FilterT::shelfKey(uint32_t(shelfOrdinal), &kind, &subtype)) {
        kind = eq_data::InvalidKind;
        subtype = 0;
    }
    eqKey.setKind(kind);
    eqKey.setSubtype(subtype);
    eqBound = true;
}

void PParam::setTolerance(float tolerance, bool relativeToValue)
{
    toleranceValue = tolerance;
    relative = relativeToValue;
}

void PParam::setCoupling(int32_t coupledFlag, bool isMaster)
{
    couplingFlag = coupledFlag;
    master = isMaster;
}

} // namespace zok
