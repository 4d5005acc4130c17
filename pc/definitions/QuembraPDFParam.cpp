#include "definitions/QuembraPDFParam.h"

#include "core/DomAttributes.h"
#include "core/StrictNumbers.h"
#include "definitions/QuembraIndexExpression.h"
#include "devices/quembra/services/QuembraUnits.h"

#include <limits>

namespace zok {

namespace {

const QString openLimit = QStringLiteral("-");

int typeCode(const QString& text)
{
    const struct {
        const char* name;
        int code;
    } types[] = {{"c8", QuembraPDFParam::C8},   {"u8", QuembraPDFParam::U8},   {"i8", QuembraPDFParam::I8},
                 {"u16", QuembraPDFParam::U16}, {"i16", QuembraPDFParam::I16}, {"u32", QuembraPDFParam::U32},
                 {"i32", QuembraPDFParam::I32}, {"float", QuembraPDFParam::Float}, {"f32", QuembraPDFParam::Float}};
    for (const auto& entry : types) {
        if (text == QLatin1String(entry.name))
            return entry.code;
    }
    return 0;
}

// "-" is the open value, not given; other text converts, given when it did.
template <typename Value, typename Convert>
void readCell(const QString& text, Value openValue, Value& cell, bool& given, Convert convert)
{
    if (text == openLimit) {
        cell = openValue;
        given = false;
        return;
    }
    bool ok = false;
    const Value value = convert(text, ok);
    cell = ok ? value : Value(0);
    given = ok;
}

qint32 toSigned(const QString& text, bool& ok)
{
    return text.toInt(&ok, 0);
}

quint32 toUnsigned(const QString& text, bool& ok)
{
    return text.toUInt(&ok, 0);
}

float toFloat(const QString& text, bool& ok)
{
    const std::optional<float> value = strictFloat(text);
    ok = value.has_value();
    return value.value_or(0.0f);
}

} // namespace

bool QuembraPDFParam::read(const QDomElement& element, const QuembraPDFReadContext& context)
{
    version = domAttributeInt(element, QStringLiteral("version"), context.version, 10);
    meter = element.tagName() == QLatin1String("Meter");
    name = domAttributeString(element, QStringLiteral("name"), QString());
    hrname = domAttributeString(element, QStringLiteral("hrname"), QString());
    unit = parseUnitName(domAttributeString(element, QStringLiteral("unit"), QString()));
    enumType = domAttributeInt(element, QStringLiteral("enum"), -1, 10);
    save = domAttributeBool(element, QStringLiteral("save"), false);

    if (!context.variable.isEmpty())
        name.replace(context.variable, QString::number(context.index));
    if (context.band)
        bandIndex = context.index;

    len = domAttributeString(element, QStringLiteral("len"), QString()) == openLimit
              ? -1
              : domAttributeInt(element, QStringLiteral("len"), 0, 10);
    if (const int code = typeCode(domAttributeString(element, QStringLiteral("type"), QString())))
        type = code;

    defaultText = domAttributeString(element, QStringLiteral("def"), QString());
    minText = domAttributeString(element, QStringLiteral("min"), QString());
    maxText = domAttributeString(element, QStringLiteral("max"), QString());
    readValues(element, context);

    path = QStringLiteral("%1/%2").arg(context.groupPath, name);
    valueStep = parseValueStep(domAttributeString(element, QStringLiteral("resol"), QString()));
    return true;
}

qint64 QuembraPDFParam::scannedCharacters(const QDomElement& element)
{
    qint64 total = 0;
    for (const char* attribute : {"version", "unit", "enum", "save", "len", "type", "def", "min", "max", "pdef", "resol"})
        total += element.attribute(QLatin1String(attribute)).size();
    return total;
}

void QuembraPDFParam::readValues(const QDomElement& element, const QuembraPDFReadContext& context)
{
    auto readSigned = [this](qint32 lowest, qint32 highest) {
        readCell(minText, lowest, lowerLimit.asSigned, lowerGiven, toSigned);
        readCell(maxText, highest, upperLimit.asSigned, upperGiven, toSigned);
    };
    auto readUnsigned = [this](quint32 highest) {
        readCell(defaultText, 0u, defaultValue.asUnsigned, defaultGiven, toUnsigned);
        readCell(minText, 0u, lowerLimit.asUnsigned, lowerGiven, toUnsigned);
        readCell(maxText, highest, upperLimit.asUnsigned, upperGiven, toUnsigned);
    };

    switch (type) {
    case C8:
        defaultValue.asSigned = ' ';
        defaultGiven = true;
        readSigned(0x20, 0x7E);
        break;
    case I8:
    case I16:
    case I32:
        readCell(defaultText, 0, defaultValue.asSigned, defaultGiven, toSigned);
        readSigned(type == I8 ? std::numeric_limits<qint8>::min()
                              : type == I16 ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min(),
                   type == I8 ? std::numeric_limits<qint8>::max()
                              : type == I16 ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max());
        break;
    case U8:
        readUnsigned(std::numeric_limits<quint8>::max());
        break;
    case U16:
        readUnsigned(std::numeric_limits<quint16>::max());
        break;
    case Float: {
        const QString pdef = QStringLiteral("pdef");
        if (element.hasAttribute(pdef)) {
            const QVariant value = evaluateIndexExpression(element.attribute(pdef), context);
            defaultValue.asFloat = value.isValid() ? value.toFloat() : 0.0f;
            defaultGiven = value.isValid();
        } else if (element.hasAttribute(QStringLiteral("def"))) {
            readCell(defaultText, 0.0f, defaultValue.asFloat, defaultGiven, toFloat);
        } else {
            defaultValue.asFloat = 0.0f;
            defaultGiven = false;
        }
        readCell(minText, std::numeric_limits<float>::lowest(), lowerLimit.asFloat, lowerGiven, toFloat);
        readCell(maxText, std::numeric_limits<float>::max(), upperLimit.asFloat, upperGiven, toFloat);
        break;
    }
    default:
        readUnsigned(std::numeric_limits<quint32>::max());
        break;
    }
}

void QuembraPDFParam::reset()
{
    *this = QuembraPDFParam();
}

void QuembraPDFParam::rename(const QString& newName)
{
    name = newName;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash < 0 ? path : path.left(slash);
    path = QStringLiteral("%1/%2").arg(parent, newName);
}

int QuembraPDFParam::valueSize() const
{
    switch (type) {
    case U16:
    case I16:
        return 2;
    case U32:
    case I32:
    case Float:
        return 4;
    default:
        return 1;
    }
}

int QuembraPDFParam::byteSize() const
{
    if (len < 0)
        return -1;
    return int(qMin<qint64>(qint64(len) * valueSize(), std::numeric_limits<int>::max()));
}

int QuembraPDFParam::maxLength() const
{
    // The most negative len has no value one below it.
    return type == C8 && len > std::numeric_limits<int>::min() ? len - 1 : len;
}

bool QuembraPDFParam::floatLimits(float& lower, float& upper, float& defaultCell) const
{
    lower = lowerLimit.asFloat;
    upper = upperLimit.asFloat;
    defaultCell = defaultValue.asFloat;
    return type == Float;
}

bool QuembraPDFParam::signedLimits(qint32& lower, qint32& upper, qint32& defaultCell) const
{
    lower = lowerLimit.asSigned;
    upper = upperLimit.asSigned;
    defaultCell = defaultValue.asSigned;
    return type == C8 || type == I8 || type == I16 || type == I32;
}

bool QuembraPDFParam::unsignedLimits(quint32& lower, quint32& upper, quint32& defaultCell) const
{
    lower = lowerLimit.asUnsigned;
    upper = upperLimit.asUnsigned;
    defaultCell = defaultValue.asUnsigned;
    return type == U8 || type == U16 || type == U32;
}

} // namespace zok
