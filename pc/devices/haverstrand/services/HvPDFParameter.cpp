/*
 * Reads one parameter element into its definition, and fills the index into text defaults
 * afterwards. parseXML builds the full name, lets the reader for the type set limits and default,
 * then reads the remaining attributes, some of which depend on the type or on each other. Unknown
 * words and unhandled expressions fall back to a default or leave a field unset; nothing here
 * reports failure to the caller. substituteIndex is a separate later step, since only the section
 * knows the text to put in.
 */
#include "devices/haverstrand/services/HvPDFParameter.h"

#include "core/DomAttributes.h"
#include "devices/haverstrand/services/HvPDFLog.h"

#include <QDebug>

#include <utility>

namespace zok {

namespace {

// Upper or lower case does not matter. A word that is not listed gives get and set access, the
// same as a missing attribute; "gp" gives 1 | 8 = 9.
int accessOf(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper == QLatin1String("GS") || upper == QLatin1String("SG"))
        return HvPDFParameter::GetAccess | HvPDFParameter::SetAccess;
    if (upper == QLatin1String("GP") || upper == QLatin1String("PG"))
        return HvPDFParameter::GetAccess | HvPDFParameter::PresetAccess;
    if (upper == QLatin1String("S") || upper == QLatin1String("SET"))
        return HvPDFParameter::SetAccess;
    if (upper == QLatin1String("G") || upper == QLatin1String("GET"))
        return HvPDFParameter::GetAccess;
    if (upper == QLatin1String("P"))
        return HvPDFParameter::PresetAccess;
    if (upper == QLatin1String("SUB") || upper == QLatin1String("SUBSCRIBE"))
        return HvPDFParameter::SubscribeAccess;
    return HvPDFParameter::GetAccess | HvPDFParameter::SetAccess;
}

int unitOf(const QString& text)
{
    static const std::pair<const char*, int> units[] = {
        {"db", HvPDFParameter::DecibelUnit},      {"hz", HvPDFParameter::HertzUnit},
        {"sec", HvPDFParameter::SecondsUnit},     {"vpeak", HvPDFParameter::VoltsPeakUnit},
        {"pct", HvPDFParameter::PercentUnit},
    };
    const QString lower = text.toLower();
    for (const auto& [name, unit] : units)
        if (lower == QLatin1String(name))
            return unit;
    return HvPDFParameter::NoUnit;
}

// An unknown type is -1 because 0 is already BooleanType.
int typeOf(const QString& text)
{
    static const std::pair<const char*, int> types[] = {
        {"float", HvPDFParameter::FloatType},     {"integer", HvPDFParameter::IntegerType},
        {"enum", HvPDFParameter::EnumType},       {"boolean", HvPDFParameter::BooleanType},
        {"string", HvPDFParameter::StringType},
    };
    const QString lower = text.toLower();
    for (const auto& [name, type] : types)
        if (lower == QLatin1String(name))
            return type;
    return -1;
}

} // namespace

void HvPDFParameter::parseXML(const QDomElement& element, const HvPDFContext& context)
{
    name = element.attribute(QStringLiteral("name"));
    // Set before the type readers run, since logUnhandled names the parameter by it. An empty
    // prefix gives the bare name, without a leading dot.
    fullName = context.prefix.isEmpty() ? name : context.prefix + QLatin1Char('.') + name;

    const int readType = typeOf(element.attribute(QStringLiteral("type")));
    switch (readType) {
    case FloatType:
        readFloat(element, context);
        break;
    case IntegerType:
        readInteger(element, context);
        break;
    case EnumType:
        readEnum(element, context);
        break;
    case BooleanType:
        readBoolean(element, context);
        break;
    case StringType:
        readString(element);
        break;
    default:
        break;
    }
    // An unknown type keeps the boolean default of the field, but no reader has run, so min, max
    // and defaultValue stay invalid. The length and "off" steps below test this field and must
    // come after it.
    if (readType >= 0)
        type = readType;

    if (element.hasAttribute(QStringLiteral("axs")))
        access = accessOf(element.attribute(QStringLiteral("axs")));
    unit = unitOf(element.attribute(QStringLiteral("unit")));
    rmax = element.attribute(QStringLiteral("rmax"));
    dynMin = element.attribute(QStringLiteral("dyn_min"));
    dynMax = element.attribute(QStringLiteral("dyn_max"));
    // Read before "save", whose default depends on it.
    meter = domAttributeBool(element, QStringLiteral("meter"), false);

    if (type == StringType) {
        // No default of its own: a missing, malformed or oversized length is the usual one.
        bool ok = false;
        const uint read = element.attribute(QStringLiteral("length")).toUInt(&ok, 10);
        // An explicit length of 0 is kept. The upper bound keeps the conversion to int from
        // turning negative.
        length = ok && read < 0x80000000u ? int(read) : defaultStringLength;
    } else {
        length = int(domAttributeUInt(element, QStringLiteral("length"), 1, 10));
    }

    hasOff = element.hasAttribute(QStringLiteral("off"));
    if (hasOff) {
        // Only the union member that fits the type is written, so a reader of off must check type
        // first.
        if (type == FloatType)
            off.asFloat = domAttributeFloat(element, QStringLiteral("off"), 0.0f);
        else
            off.asInt = domAttributeInt(element, QStringLiteral("off"), 0, 10);
    }

    // Meters are not saved unless they say so.
    save = element.hasAttribute(QStringLiteral("save")) ? domAttributeBool(element, QStringLiteral("save"), context.save)
                                                        : context.save && !meter;
    sync = domAttributeBool(element, QStringLiteral("sync"), context.sync);
}

// A number definition's default: the "pdef" value (0 when unhandled) before the
// "def" attribute. Min and max default to it and are swapped when reversed; a default
// below the minimum is the minimum, while one above the maximum stands, as the files
// rely on.
template <typename Number, typename Attribute, typename Convert>
void HvPDFParameter::readNumber(const QDomElement& element, const HvPDFContext& context, const char* unhandled,
                                Attribute attribute, Convert convert)
{
    Number given = 0;
    // Tells a default of 0 from no default at all: with min -5 and max 5, "def" 0 gives 0, while
    // no default gives -5.
    bool hasGiven = false;
    if (element.hasAttribute(QStringLiteral("pdef"))) {
        const QString expression = element.attribute(QStringLiteral("pdef"));
        // Without an enum type, "\E" texts are unhandled here. An unhandled expression still
        // counts as a given 0, so with min -5 it gives 0 and not -5.
        const QVariant value = evaluate(expression, context, nullptr);
        if (value.isValid())
            given = convert(value);
        else
            logUnhandled(unhandled, expression);
        hasGiven = true;
    } else if (element.hasAttribute(QStringLiteral("def"))) {
        given = attribute(QStringLiteral("def"), Number(0));
        hasGiven = true;
    }
    // A lone default of 7 gives the limits 7 and 7. With min 10, max 0 and default 4, the swap
    // gives 0 to 10 and the default stays 4.
    Number lower = attribute(QStringLiteral("min"), given);
    Number upper = attribute(QStringLiteral("max"), given);
    if (upper < lower)
        std::swap(lower, upper);
    min = lower;
    max = upper;
    // With limits 0 to 10, a default of -3 becomes 0 and one of 15 stays 15.
    defaultValue = hasGiven && given >= lower ? given : lower;
}

void HvPDFParameter::readFloat(const QDomElement& element, const HvPDFContext& context)
{
    readNumber<float>(
        element, context, "Unhandled float expression:",
        [&](const QString& name, float fallback) { return domAttributeFloat(element, name, fallback); },
        [](const QVariant& value) { return value.toFloat(); });
}

void HvPDFParameter::readInteger(const QDomElement& element, const HvPDFContext& context)
{
    readNumber<int>(
        element, context, "Unhandled int expression:",
        [&](const QString& name, int fallback) { return domAttributeInt(element, name, fallback, 10); },
        [](const QVariant& value) { return value.toInt(); });
}

// Here "def" goes before "pdef", the reverse of the number types. The default is not held to the
// limits, and it stays invalid when neither attribute gives a value.
void HvPDFParameter::readEnum(const QDomElement& element, const HvPDFContext& context)
{
    const int lower = domAttributeInt(element, QStringLiteral("min"), 0, 10);
    int upper = domAttributeInt(element, QStringLiteral("max"), -1, 10);
    enumId = domAttributeInt(element, QStringLiteral("enum"), -1, 10);
    // An explicit maximum leaves the type to the index, so "\E" texts find nothing yet.
    if (upper < 0) {
        enumType = context.findEnum(enumId);
        if (enumType)
            upper = int(enumType->values.size()) - 1;
    }
    min = lower;
    max = upper;
    if (element.hasAttribute(QStringLiteral("def"))) {
        defaultValue = domAttributeInt(element, QStringLiteral("def"), lower, 10);
    } else if (element.hasAttribute(QStringLiteral("pdef"))) {
        const QString expression = element.attribute(QStringLiteral("pdef"));
        const QVariant value = evaluate(expression, context, enumType);
        if (value.isValid())
            defaultValue = value.toInt();
        else
            logUnhandled("Unhandled enum expression:", expression);
    }
}

// The default is valid in every case, false when nothing gives a value. Only "true" and "1" count
// as true in "def", in either case of letters. The expression "\I?" gives false for the first copy
// and true for the later ones.
void HvPDFParameter::readBoolean(const QDomElement& element, const HvPDFContext& context)
{
    min = false;
    max = true;
    bool given = false;
    if (element.hasAttribute(QStringLiteral("def"))) {
        const QString text = element.attribute(QStringLiteral("def")).toLower();
        given = text == QLatin1String("true") || text == QLatin1String("1");
    } else if (element.hasAttribute(QStringLiteral("pdef"))) {
        const QString expression = element.attribute(QStringLiteral("pdef"));
        const QVariant value = evaluate(expression, context, nullptr);
        if (value.isValid())
            given = value.toBool();
        else
            logUnhandled("Unhandled bool expression:", expression);
    }
    defaultValue = given;
}

// The limits become empty strings rather than invalid values. The "pdef" text is stored as written
// and does not go through evaluate.
void HvPDFParameter::readString(const QDomElement& element)
{
    min = QString();
    max = QString();
    // A "pdef" text is a template that the section fills with the copy's index.
    if (element.hasAttribute(QStringLiteral("def")))
        defaultValue = element.attribute(QStringLiteral("def"));
    else if (element.hasAttribute(QStringLiteral("pdef")))
        defaultValue = element.attribute(QStringLiteral("pdef"));
}

void HvPDFParameter::logUnhandled(const char* kind, const QString& expression) const
{
    qCDebug(hvDefinitionLog) << kind << expression << "for" << fullName;
}

// Replaces the template in defaultValue by its result, so each copy needs the unfilled template to
// start from. One pass is made and inserted text is not scanned again: with "3", "Ch $$ $" becomes
// "Ch $ 3".
void HvPDFParameter::substituteIndex(const QString& text)
{
    if (type != StringType)
        return;
    const QString templateText = defaultValue.toString();
    QString result;
    for (int i = 0; i < templateText.size(); ++i) {
        const QChar c = templateText.at(i);
        if (c != QLatin1Char('$')) {
            result += c;
        } else if (i + 1 < templateText.size() && templateText.at(i + 1) == QLatin1Char('$')) {
            result += c;
            ++i;
        } else {
            result += text;
        }
    }
    defaultValue = result;
}

} // namespace zok
