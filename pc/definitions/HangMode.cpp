/*
 * Fills a hang mode and its rigging holes from XML child elements. HangMode::read matches the tag
 * of each child to one field and hands the holes and the horizontal setting to helpers. Children
 * that are absent leave their fields unchanged, and both read functions return true whatever they
 * find.
 */
#include "definitions/HangMode.h"

#include "definitions/DefinitionElements.h"

namespace zok {

using namespace definition_elements;

namespace {

qint32 orientationOf(const QDomElement& horizontal, qint32 current)
{
    // A horizontal element switched off by "enable" keeps the current orientation; one without
    // that attribute counts as enabled.
    if (hasAttribute(horizontal, "enable") && !booleanAttribute(horizontal, "enable", true))
        return current;
    // The value is lowercased first, so "CCW" gives CounterClockwise. A missing or unknown value
    // gives NoOrientation, which also resets an earlier setting.
    const QString orientation = attribute(horizontal, "orientation", QStringLiteral("disable")).toLower();
    if (orientation == QLatin1String("cw"))
        return HangMode::Clockwise;
    if (orientation == QLatin1String("ccw"))
        return HangMode::CounterClockwise;
    return HangMode::NoOrientation;
}

} // namespace

bool HangMode::Hole::read(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child) {
        if (hasTag(child, "name"))
            name = text(child);
        else if (hasTag(child, "location"))
            location = pointAttributes(child);
        else if (hasTag(child, "force_magnitude"))
            force_magnitude = textNumber(child);
    });
    return true;
}

bool HangMode::read(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child) {
        if (hasTag(child, "name")) {
            name = text(child);
        } else if (hasTag(child, "num_holes_used")) {
            num_holes_used = textInteger(child);
        } else if (hasTag(child, "tilt_min")) {
            tilt_min = textNumber(child);
        } else if (hasTag(child, "tilt_max")) {
            tilt_max = textNumber(child);
        } else if (hasTag(child, "invert_flybar")) {
            invert_flybar = textFlag(child);
        } else if (hasTag(child, "invert_speakers")) {
            invert_speakers = textFlag(child);
        } else if (hasTag(child, "buildup")) {
            buildup = textFlag(child);
        } else if (hasTag(child, "pullback")) {
            pullback = textFlag(child);
        } else if (hasTag(child, "allow_column_connections")) {
            allow_column_connections = textFlag(child);
        } else if (hasTag(child, "horizontal")) {
            // The current value is passed in so that a disabled element can hand it back
            // unchanged.
            orientation = orientationOf(child, orientation);
        } else if (hasTag(child, "holes")) {
            appendEachChild(child, "hole", holes);
        }
    });
    return true;
}

} // namespace zok
