/*
 * Reads text and attributes of XML elements with names matched regardless of case, and turns them
 * into numbers and flags without reporting errors. The text and attribute readers share
 * leadingNumber and leadingInteger, which use the number at the start of a string and give 0 when
 * there is none. A caller's default applies only when an attribute is absent, not when its value
 * is unreadable.
 */
#include "definitions/DefinitionElements.h"

#include <QDomNamedNodeMap>
#include <QLocale>
#include <QRegularExpression>

#include <limits>

namespace zok::definition_elements {

namespace {

// Compares names one by one because QDom's own lookup is case-sensitive. A null attribute means
// not found, which callers test with isNull.
QDomAttr findAttribute(const QDomElement& element, const char* name)
{
    const QLatin1String wanted(name);
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        if (attribute.name().compare(wanted, Qt::CaseInsensitive) == 0)
            return attribute;
    }
    return QDomAttr();
}

} // namespace

bool hasTag(const QDomElement& element, const char* tag)
{
    return element.tagName().compare(QLatin1String(tag), Qt::CaseInsensitive) == 0;
}

QString text(const QDomElement& element)
{
    return element.text();
}

double textNumber(const QDomElement& element)
{
    return leadingNumber(element.text());
}

qint32 textInteger(const QDomElement& element)
{
    return leadingInteger(element.text());
}

// Only the word true counts, in any case and without surrounding blanks; "1" and "yes" are false
// here, though booleanAttribute accepts them.
bool textFlag(const QDomElement& element)
{
    return element.text().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool hasAttribute(const QDomElement& element, const char* name)
{
    return !findAttribute(element, name).isNull();
}

QString attribute(const QDomElement& element, const char* name, const QString& defaultValue)
{
    const QDomAttr found = findAttribute(element, name);
    return found.isNull() ? defaultValue : found.value();
}

double numberAttribute(const QDomElement& element, const char* name, double defaultValue)
{
    const QDomAttr found = findAttribute(element, name);
    return found.isNull() ? defaultValue : leadingNumber(found.value());
}

qint32 integerAttribute(const QDomElement& element, const char* name, qint32 defaultValue)
{
    const QDomAttr found = findAttribute(element, name);
    return found.isNull() ? defaultValue : leadingInteger(found.value());
}

bool booleanAttribute(const QDomElement& element, const char* name, bool defaultValue)
{
    const QDomAttr found = findAttribute(element, name);
    if (found.isNull())
        return defaultValue;
    const QString value = found.value().trimmed();
    // The first character decides: "1", "True" and "yes" are true, "0" and "no" are false. The
    // empty check guards the access to character 0.
    return !value.isEmpty() && QStringLiteral("1tTyY").contains(value.at(0));
}

// An absent axis becomes 0, and each value is narrowed from double to float.
Point3D pointAttributes(const QDomElement& element)
{
    return Point3D(float(numberAttribute(element, "x", 0.0)), float(numberAttribute(element, "y", 0.0)),
                   float(numberAttribute(element, "z", 0.0)));
}

// Accepts trailing text: "12.5 mm" gives 12.5, while "12,5" stops at the comma and gives 12. The C
// locale keeps the result independent of the user's regional settings.
double leadingNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    bool ok = false;
    const double value = QLocale::c().toDouble(match.captured(0).trimmed(), &ok);
    return ok ? value : 0.0;
}

// Stops at the first character that is not a digit, so "3.9" gives 3 and "1e3" gives 1.
qint32 leadingInteger(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+"));
    const QRegularExpressionMatch match = integer.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    // Parsed in 64 bits so that a value such as 3000000000 can be recognised as too large and
    // limited to 2147483647 instead of wrapping round.
    const qlonglong value = QLocale::c().toLongLong(match.captured(0).trimmed(), &ok);
    if (!ok)
        return 0;
    // Digits beyond the range keep the nearest representable count.
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

} // namespace zok::definition_elements
