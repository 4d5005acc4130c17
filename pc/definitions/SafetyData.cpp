/*
 * Fills the safety structs from XML by matching child tags, SafetyData delegating each "stress"
 * child to SafetyStress through appendEachChild. Both readers answer true whatever they find.
 */
#include "definitions/SafetyData.h"

#include "definitions/DefinitionElements.h"

namespace zok {

using namespace definition_elements;

bool SafetyStress::read(const QDomElement& element)
{
    // A tag that does not occur leaves its member at the default, so a missing force stays 0.0 and
    // is not reported.
    forEachChild(element, [this](const QDomElement& child) {
        if (hasTag(child, "location"))
            location = pointAttributes(child);
        else if (hasTag(child, "force_magnitude"))
            force_magnitude = textNumber(child);
        else if (hasTag(child, "force_magnitude_minimum"))
            force_magnitude_minimum = textNumber(child);
        else if (hasTag(child, "show_ground_up"))
            show_ground_up = textFlag(child);
    });
    return true;
}

bool SafetyData::read(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child) {
        if (hasTag(child, "max_hang")) {
            max_hang = textInteger(child);
        } else if (hasTag(child, "stresses")) {
            appendEachChild(child, "stress", stresses);
        }
    });
    return true;
}

} // namespace zok
