#include "model/Venue.h"

namespace zok {

Venue::Venue(node::BaseNode* parent)
    : ModelNode(parent)
{
}

std::unique_ptr<juce::XmlElement> Venue::toXml() const
{
    return elementWithNode("venue");
}

bool Venue::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return true;
    return readNodeChild(*element, version, errors);
}

void Venue::copyFrom(const Venue& other)
{
    copyNodeFrom(other);
}

} // namespace zok
