/*
 * Saves and loads three bindings that add no fields of their own, so each element is just what
 * bindingElement makes and readBinding takes back.
 */
#include "model/NetworkFamilyDevices.h"

namespace zok {

std::unique_ptr<juce::XmlElement> NetworkOnlineDevice::toXml() const
{
    return bindingElement();
}

// A null element leaves the binding as it is. The result is true either way, so it does not tell
// whether anything was read.
bool NetworkOnlineDevice::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (element)
        readBinding(*element, version, errors);
    return true;
}

std::unique_ptr<juce::XmlElement> NetworkQuembraDevice::toXml() const
{
    return bindingElement();
}

bool NetworkQuembraDevice::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (element)
        readBinding(*element, version, errors);
    return true;
}

std::unique_ptr<juce::XmlElement> NetworkHaverstrandDevice::toXml() const
{
    return bindingElement();
}

bool NetworkHaverstrandDevice::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (element)
        readBinding(*element, version, errors);
    return true;
}

} // namespace zok
