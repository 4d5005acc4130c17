/*
 * Saves the system parameters as XML below a device element and loads them back. Writing collects
 * the names in a tree that lays them out as elements; reading descends through the elements and
 * joins their tags with dots until a full parameter name results. Both directions rely on
 * HvNameTree for the names.
 */
#include "devices/haverstrand/HaverstrandDataMap.h"

#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/HvNameTree.h"
#include "devices/haverstrand/services/HvPDFParameter.h"

#include <juce_core/juce_core.h>

// The system parameters' values in the project file.

namespace zok {

namespace {

QString qtext(const juce::String& text)
{
    return QString::fromUtf8(text.toRawUTF8());
}

} // namespace

std::unique_ptr<juce::XmlElement> HaverstrandDataMap::toXml() const
{
    auto element = elementWithNode("device");
    HvNameTree names;
    for (const auto& [id, parameter] : systemParameters_)
        // A secret stays out of the project file whatever its definition says.
        if (parameter->definition()->save && !parameter->eqBound && !haverstrandSecretName(parameter->name()))
            names.insert(parameter->name(), parameter);
    names.writeInto(*element);
    return element;
}

bool HaverstrandDataMap::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    for (const juce::XmlElement* child : element->getChildIterator()) {
        if (child->hasTagName("node"))
            ModelNode::fromXml(child, version, errors);
        else
            readValues(*child, QString());
    }
    // Names without a parameter do not fail the load: getParameter logs them and the rest is still
    // read.
    return true;
}

void HaverstrandDataMap::readValues(const juce::XmlElement& element, const QString& prefix)
{
    const QString tag = HvNameTree::parameterName(qtext(element.getTagName()));
    const QString name = prefix.isEmpty() ? tag : prefix + QLatin1Char('.') + tag;
    // An element with a value attribute is a leaf, so its other attributes and its children are
    // not read.
    if (element.hasAttribute("value")) {
        if (HvParameter* parameter = getParameter(name))
            parameter->setFromText(qtext(element.getStringAttribute("value")));
        return;
    }
    for (int i = 0; i < element.getNumAttributes(); ++i) {
        // Each attribute stands for one parameter below this element: where parameterName leaves
        // the tags unchanged, DHCP on LAN inside SETUP sets SETUP.LAN.DHCP.
        const QString attribute = HvNameTree::parameterName(qtext(element.getAttributeName(i)));
        if (HvParameter* parameter = getParameter(name + QLatin1Char('.') + attribute))
            parameter->setFromText(qtext(element.getAttributeValue(i)));
    }
    for (const juce::XmlElement* child : element.getChildIterator())
        readValues(*child, name);
}

} // namespace zok
