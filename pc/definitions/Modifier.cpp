/*
 * Reads a Modifier, a named option with a curve of frequency points, from XML, and can also turn
 * one into a "None" entry. read takes the attributes first, then the children, and leaves the
 * points in ascending frequency.
 */
#include "definitions/OperatingMode.h"

#include "definitions/DefinitionElements.h"

#include <cmath>

#include <algorithm>

namespace zok {

using namespace definition_elements;

namespace {

// "true" in any case, or digits only with at least one that is not 0.
bool defaultFlag(const QString& text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.isEmpty())
        return false;
    // Checks characters instead of converting, so a long row of digits can't overflow. "010"
    // counts as true, "00" and "-1" as false.
    bool nonZero = false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        nonZero = nonZero || c != QLatin1Char('0');
    }
    return nonZero;
}

} // namespace

bool Modifier::read(const QDomElement& element)
{
    type = attribute(element, "type");
    if (type.isEmpty())
        type = QStringLiteral("switch");
    key = attribute(element, "key");
    value = attribute(element, "value");
    const QString rangeText = attribute(element, "range");
    // A range child element, read further down, replaces this one.
    if (!rangeText.isEmpty())
        range = parseOptionRange(rangeText, QLatin1Char(':'));
    isDefault = defaultFlag(attribute(element, "default"));

    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (hasTag(child, "band")) {
            // Stops at the first incomplete band; the fields and points read so far stay in the
            // object, still unsorted.
            if (!hasAttribute(child, "frequency") || !hasAttribute(child, "db") || !hasAttribute(child, "phase"))
                return false;
            ModifierPoint point;
            point.frequency = numberAttribute(child, "frequency", 0.0);
            point.db = numberAttribute(child, "db", 0.0);
            point.phase = numberAttribute(child, "phase", 0.0);
            points.append(point);
        } else if (hasTag(child, "name")) {
            name = text(child);
        } else if (hasTag(child, "range")) {
            range = parseOptionRange(text(child), QLatin1Char(':'));
        }
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const ModifierPoint& a, const ModifierPoint& b) { return a.frequency < b.frequency; });
    // A modifier without a name is reported as failed, although its other fields are filled.
    return !name.isEmpty();
}

void Modifier::makeNone()
{
    name = QStringLiteral("None");
    points.clear();
    // Gives 31 points, three per doubling: i = 0 is 20, i = 3 is 40 and i = 30 is 20480. Each is
    // computed from i, so rounding errors don't build up, and the order is ascending, as read
    // leaves it.
    for (int i = 0; i <= 30; ++i) {
        ModifierPoint point;
        point.frequency = 20.0 * std::pow(2.0, i / 3.0);
        points.append(point);
    }
}

} // namespace zok
