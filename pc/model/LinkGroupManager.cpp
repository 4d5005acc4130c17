#include "model/LinkGroupManager.h"

namespace zok {

LinkGroupManager::LinkGroupManager(node::BaseNode* parent)
    : ModelNode(parent)
{
}

std::unique_ptr<juce::XmlElement> LinkGroupManager::toXml() const
{
    return elementWithNode("linkgroups");
}

bool LinkGroupManager::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return true;
    return readNodeChild(*element, version, errors);
}

void LinkGroupManager::copyFrom(const LinkGroupManager& other)
{
    copyNodeFrom(other);
    notifyChanged(true, false);
}

} // namespace zok
