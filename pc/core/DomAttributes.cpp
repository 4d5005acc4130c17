#include "core/DomAttributes.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"

namespace zok {

namespace {

template <typename Value, typename Convert>
Value convertAttribute(const QDomElement& element, const QString& name, Value defaultValue, Convert convert)
{
    if (!element.hasAttribute(name))
        return defaultValue;
    bool ok = false;
    const Value value = convert(element.attribute(name), ok);
    return ok ? value : defaultValue;
}

} // namespace

QString domAttributeString(const QDomElement& element, const QString& name, const QString& defaultValue)
{
    return element.hasAttribute(name) ? element.attribute(name) : defaultValue;
}

int domAttributeInt(const QDomElement& element, const QString& name, int defaultValue, int base)
{
    return convertAttribute(element, name, defaultValue,
                            [base](const QString& text, bool& ok) { return text.toInt(&ok, base); });
}

uint domAttributeUInt(const QDomElement& element, const QString& name, uint defaultValue, int base)
{
    return convertAttribute(element, name, defaultValue,
                            [base](const QString& text, bool& ok) { return text.toUInt(&ok, base); });
}

float domAttributeFloat(const QDomElement& element, const QString& name, float defaultValue)
{
    return element.hasAttribute(name) ? strictFloat(element.attribute(name)).value_or(defaultValue) : defaultValue;
}

bool domAttributeBool(const QDomElement& element, const QString& name, bool defaultValue)
{
    return element.hasAttribute(name) ? textToBool(element.attribute(name)) : defaultValue;
}

} // namespace zok
