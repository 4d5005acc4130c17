#include "devices/quembra/QuembraParameter.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "definitions/QuembraPDFParam.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraEnum.h"
#include "devices/quembra/QuembraPayload.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zok {

namespace {

float asFloat(quint32 bits)
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// A narrow signed element holds its value in its own width only.
qint32 signExtended(quint32 element, int width)
{
    if (width >= 4)
        return qint32(element);
    const int shift = 32 - 8 * width;
    return qint32(element << shift) >> shift;
}

} // namespace

QuembraParameter::QuembraParameter(const QuembraPDFParam* definition, QuembraPayload* payload)
    : VospaParameterValue(definition)
    , payload_(payload)
{
}

int QuembraParameter::id() const
{
    return definition() ? definition()->id : 0;
}

QVariant QuembraParameter::defaultValue() const
{
    if (isFloat())
        return asFloat(defaultWord());
    if (isUnsigned())
        return defaultWord();
    if (isSigned())
        return qint32(defaultWord());
    if (isString() && definition())
        return definition()->defaultText;
    return QVariant();
}

QVariant QuembraParameter::minimum() const
{
    if (isFloat())
        return asFloat(VospaParameterValue::minimum());
    if (isUnsigned())
        return VospaParameterValue::minimum();
    return qint32(VospaParameterValue::minimum());
}

QVariant QuembraParameter::maximum() const
{
    if (isFloat())
        return asFloat(VospaParameterValue::maximum());
    if (isUnsigned())
        return VospaParameterValue::maximum();
    return qint32(VospaParameterValue::maximum());
}

QVariant QuembraParameter::value() const
{
    if (isFloat())
        return floatAt(0);
    if (isUnsigned())
        return uintAt(0);
    if (isString())
        return toString();
    return signExtended(uintAt(0), width());
}

uint32_t QuembraParameter::maxLength() const
{
    if (!definition())
        return 0;
    return uint32_t(qMax(0, definition()->type == QuembraPDFParam::C8 ? definition()->len - 1 : definition()->len));
}

bool QuembraParameter::isBool() const
{
    return isInt() && definition() && minimum().toLongLong() == 0 && maximum().toLongLong() == 1;
}

bool QuembraParameter::isInt() const
{
    return isSigned() || isUnsigned();
}

bool QuembraParameter::isEnum() const
{
    return isInt() && definition() && payload_ && definition()->enumType >= 0;
}

QuembraEnum* QuembraParameter::quembraEnum() const
{
    if (!isEnum() || !payload_->dataMap())
        return nullptr;
    return payload_->dataMap()->enumerationById(definition()->enumType);
}

ProcEnumI* QuembraParameter::enumeration() const
{
    return quembraEnum();
}

bool QuembraParameter::isPersistent() const
{
    return definition() && definition()->save;
}

QString QuembraParameter::name() const
{
    return definition() ? definition()->name : QString();
}

QString QuembraParameter::path() const
{
    return definition() ? definition()->path : QString();
}

void QuembraParameter::setValue(const QVariant& value)
{
    if (isFloat())
        setFloat(0, value.toFloat());
    else if (isUnsigned())
        setUInt(0, quint32(qBound<qint64>(0, value.toLongLong(), 0xFFFFFFFFll)));
    else if (isString())
        setText(value.toString());
    else
        setInt(0, qint32(qBound<qint64>(INT32_MIN, value.toLongLong(), INT32_MAX)));
}

void QuembraParameter::limits(QVariant& lower, QVariant& upper, QVariant& defaultCell) const
{
    const QuembraPDFParam* d = definition();
    if (!d) {
        lower = upper = defaultCell = QVariant();
        return;
    }
    if (isFloat()) {
        lower = d->lowerLimit.asFloat;
        upper = d->upperLimit.asFloat;
        defaultCell = d->defaultValue.asFloat;
    } else if (isUnsigned()) {
        lower = d->lowerLimit.asUnsigned;
        upper = d->upperLimit.asUnsigned;
        defaultCell = d->defaultValue.asUnsigned;
    } else {
        lower = d->lowerLimit.asSigned;
        upper = d->upperLimit.asSigned;
        defaultCell = d->defaultValue.asSigned;
    }
}

void QuembraParameter::addListener(ParamChangeListener* listener)
{
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        return;
    listeners_.push_back(listener);
    if (listeners_.size() == 1 && payload_ && !payload_->isObserved())
        payload_->setObserved(true);
}

void QuembraParameter::removeListener(ParamChangeListener* listener)
{
    const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found == listeners_.end())
        return;
    listeners_.erase(found);
    if (listeners_.empty() && payload_)
        payload_->setObserved(false);
}

int QuembraParameter::indexInPayload() const
{
    if (!payload_)
        return -1;
    const std::vector<QuembraParameter>& members = payload_->members();
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].id() == id())
            return int(i);
    return -1;
}

void QuembraParameter::tellListeners()
{
    const QVariant current = value();
    const QByteArray told = bytes();
    // A listener may leave while it hears the value.
    const std::vector<ParamChangeListener*> listeners = listeners_;
    for (ParamChangeListener* listener : listeners) {
        // A listener that wrote another value (a control rounding it) had every
        // listener told of that one: the rest must not hear the older value after it.
        if (bytes() != told)
            return;
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->valueChanged(id(), current);
    }
}

void QuembraParameter::changedLocally()
{
    tellListeners();
    if (payload_)
        payload_->localChange();
}

void QuembraParameter::changedFromDevice()
{
    tellListeners();
}

void QuembraParameter::writeValue(juce::XmlElement& element, const QString& attribute) const
{
    const juce::Identifier name(toJuceString(attribute.isEmpty() ? this->name() : attribute));
    if (isFloat()) {
        // Not a number (a device may send one) has no decimal form; read back, the
        // text is not a number again.
        if (std::isnan(floatAt(0)))
            element.setAttribute(name, "nan");
        else
            element.setAttribute(name, double(floatAt(0)));
        return;
    }
    if (isInt()) {
        const qint64 number = isUnsigned() ? qint64(uintAt(0)) : qint64(signExtended(uintAt(0), width()));
        if (const QuembraEnum* items = quembraEnum()) {
            int index = -1;
            if (items->indexOfValue(QVariant(number), index)) {
                const ProcEnumI::Item item = items->item(index);
                // The short label is what files carry; the long one stands in when it is empty.
                element.setAttribute(name, toJuceString(item.description.isEmpty() ? item.label : item.description));
                return;
            }
        }
        element.setAttribute(name, juce::String(juce::int64(number)));
        return;
    }
    element.setAttribute(name, toJuceString(isString() ? toString() : QString()));
}

void QuembraParameter::readValue(const juce::XmlElement& element, const QString& attribute)
{
    const juce::Identifier name(toJuceString(attribute.isEmpty() ? this->name() : attribute));
    if (!element.hasAttribute(name))
        return;
    const QString text = fromJuceString(element.getStringAttribute(name));
    if (isString()) {
        setValue(text);
        return;
    }
    if (isFloat()) {
        if (const std::optional<float> number = strictFloat(text))
            setValue(*number);
        return;
    }
    if (const QuembraEnum* items = quembraEnum()) {
        QVariant item;
        if (items->valueOfLabel(text, item)) {
            setValue(item);
            return;
        }
    }
    bool ok = false;
    qint64 number = text.toLongLong(&ok);
    if (!ok)
        return;
    if (isSigned() && width() < 4) {
        const qint64 span = qint64(1) << (8 * width());
        if (number >= span / 2 && number < span)
            number -= span;
    }
    setValue(number);
}

QString QuembraParameter::xmlTag() const
{
    if (eqBound) {
        switch (eqRole) {
        case GainId:
            return QStringLiteral("gain");
        case MuteId:
            return QStringLiteral("mute");
        case PolarityId:
            return QStringLiteral("polarity");
        case DelayId:
            return QStringLiteral("delay");
        default:
            break;
        }
    }
    return QString(path()).replace(QLatin1Char('/'), QLatin1Char(':'));
}

std::unique_ptr<juce::XmlElement> QuembraParameter::toXml(bool valueForm) const
{
    if (!eqBound && specialKind == MainInputRole)
        return nullptr;
    const QString tag = xmlTag();
    std::unique_ptr<juce::XmlElement> element;
    if (valueForm) {
        element = std::make_unique<juce::XmlElement>("value");
        element->setAttribute("name", toJuceString(tag.section(QLatin1Char(':'), -1)));
    } else {
        element = std::make_unique<juce::XmlElement>(toJuceString(tag));
    }
    writeValue(*element, QStringLiteral("val"));
    return element;
}

std::unique_ptr<juce::XmlElement> QuembraParameter::toXml() const
{
    return toXml(false);
}

} // namespace zok
