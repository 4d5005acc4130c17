#include "model/Venue.h"

namespace zok {

Venue::Venue(node::BaseNode* parent)
    : ModelNode(parent)
{
}

std::unique_ptr<juce::XmlElement> Venue::toXml() const
{
    auto element = std::make_unique<juce::XmlElement>("venue");
    element->addChildElement(ModelNode::toXml().release());
    return element;
}

bool Venue::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return true;
    return ModelNode::fromXml(element->getChildByName("node"), version, errors);
}

void Venue::copyFrom(const Venue& other)
{
    copyNodeState(other);
    BaseNode::copyFrom(other);
}

} // namespace zok
