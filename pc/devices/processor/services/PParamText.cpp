#include "devices/processor/services/PParam.h"

#include "core/StrictNumbers.h"
#include "devices/processor/services/ProcEnumI.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

const char* const valueAttribute = "val";

int hexDigit(juce::juce_wchar c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

// Pairs of hexadecimal digits, each pair after optional blanks; reading stops at the
// first character that is neither, and a final single digit is dropped.
QByteArray bytesOfHex(const juce::String& text)
{
    QByteArray bytes;
    auto c = text.getCharPointer();
    for (;;) {
        while (juce::CharacterFunctions::isWhitespace(*c))
            ++c;
        const int high = hexDigit(*c);
        if (high < 0)
            break;
        ++c;
        const int low = hexDigit(*c);
        if (low < 0)
            break;
        ++c;
        bytes.append(char(high << 4 | low));
    }
    return bytes;
}

// The leading decimal number of a text, as a 32-bit word (a negative number wraps);
// what follows the digits is ignored, no digits read as 0, and a number beyond the
// 32-bit range stops at its end.
uint32_t leadingNumber(const juce::String& text)
{
    auto c = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *c == '-';
    if (negative || *c == '+')
        ++c;
    const uint64_t largest = negative ? uint64_t(1) << 31 : std::numeric_limits<uint32_t>::max();
    uint64_t magnitude = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
        magnitude = std::min(magnitude * 10 + uint64_t(*c - '0'), largest);
    return negative ? uint32_t(0) - uint32_t(magnitude) : uint32_t(magnitude);
}

bool isNameStart(QChar c)
{
    return c == QLatin1Char('_') || c == QLatin1Char(':') || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isNameCharacter(QChar c)
{
    return isNameStart(c) || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

QString PParam::valueText() const
{
    const ParamValue& record = records[ValueRecord];
    switch (kind()) {
    case ParamValue::Bool:
    case ParamValue::Integer:
    case ParamValue::Enumeration:
        return QString::number(record.toUnsigned());
    case ParamValue::Float:
        return QString::number(double(record.toFloat()), 'g', 6);
    case ParamValue::String:
        return QString::fromUtf8(record.data());
    case ParamValue::Bytes: {
        QString text;
        for (const char byte : record.data())
            text += QStringLiteral(" %1").arg(uint(quint8(byte)), 2, 16, QLatin1Char('0'));
        return text;
    }
    }
    return QString();
}

QString PParam::xmlTag() const
{
    if (juce::XmlElement::isValidXmlName(juce::String(paramName.toUtf8().constData())))
        return paramName;
    QString tag;
    if (paramName.isEmpty() || !isNameStart(paramName.at(0)))
        tag += QLatin1Char('_');
    for (const QChar c : paramName)
        tag += isNameCharacter(c) ? c : QLatin1Char('_');
    return tag;
}

std::unique_ptr<juce::XmlElement> PParam::toXml() const
{
    auto element = std::make_unique<juce::XmlElement>(juce::String(xmlTag().toUtf8().constData()));
    const ParamValue& record = records[ValueRecord];
    switch (kind()) {
    case ParamValue::Float:
        // Not a number has no decimal form; it reads back as no value.
        if (std::isnan(record.toFloat()))
            element->setAttribute(valueAttribute, "nan");
        else
            element->setAttribute(valueAttribute, double(record.toFloat()));
        break;
    case ParamValue::Integer:
        element->setAttribute(valueAttribute, juce::String(record.toUnsigned()));
        break;
    case ParamValue::Enumeration:
        element->setAttribute(valueAttribute, juce::String(enumText().toUtf8().constData()));
        break;
    case ParamValue::Bool:
        element->setAttribute(valueAttribute, record.toBool() ? 1 : 0);
        break;
    case ParamValue::String:
        element->setAttribute(valueAttribute, juce::String::fromUTF8(record.data().constData(), record.data().size()));
        break;
    case ParamValue::Bytes:
        element->setAttribute(valueAttribute, juce::String(record.data().toHex(' ').constData()));
        break;
    }
    return element;
}

void PParam::fromXml(const juce::XmlElement& element)
{
    const juce::String text = element.getStringAttribute(valueAttribute);
    ParamValue& record = records[ValueRecord];
    switch (kind()) {
    case ParamValue::Integer:
        record = ParamValue::integer(leadingNumber(text));
        break;
    case ParamValue::Enumeration: {
        const ProcEnumI* items = enumeration();
        QVariant index;
        if (items && items->valueOfLabel(QString::fromUtf8(text.toRawUTF8()), index))
            record = ParamValue::enumeration(index.toUInt());
        break;
    }
    case ParamValue::Bool:
        record = ParamValue::boolean(leadingNumber(text) != 0);
        break;
    case ParamValue::Bytes:
        record = ParamValue::bytes(bytesOfHex(text));
        break;
    case ParamValue::String:
        record = ParamValue::text(QString::fromUtf8(text.toRawUTF8()));
        break;
    case ParamValue::Float:
        if (const std::optional<double> number = strictNumber(text))
            record = ParamValue::realFromDouble(*number);
        break;
    }
}

} // namespace zok
