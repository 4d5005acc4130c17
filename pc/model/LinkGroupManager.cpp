#include "model/LinkGroupManager.h"

namespace zok {

LinkGroupManager::LinkGroupManager(node::BaseNode* parent)
    : ModelNode(parent)
{
}

std::unique_ptr<juce::XmlElement> LinkGroupManager::toXml() const
{
    auto element = std::make_unique<juce::XmlElement>("linkgroups");
    element->addChildElement(ModelNode::toXml().release());
    return element;
}

bool LinkGroupManager::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return true;
    return ModelNode::fromXml(element->getChildByName("node"), version, errors);
}

void LinkGroupManager::copyFrom(const LinkGroupManager& other)
{
    copyNodeState(other);
    BaseNode::copyFrom(other);
    notifyChanged(true, false);
}

} // namespace zok
