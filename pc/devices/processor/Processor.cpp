#include "devices/processor/Processor.h"

namespace zok {

Processor::Processor(const std::string& productId, node::BaseNode* parent)
    : ProcessorNode(parent)
    , productId_(productId)
{
}

void Processor::activate()
{
    if (active_)
        return;
    active_ = true;
    activateFamily();
}

std::unique_ptr<juce::XmlElement> Processor::toXml() const
{
    auto element = std::make_unique<juce::XmlElement>("processor");
    element->setAttribute("productid", juce::String::fromUTF8(productId_.c_str()));
    element->addChildElement(ModelNode::toXml().release());
    return element;
}

bool Processor::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element || !element->hasTagName("processor"))
        return false;
    return ModelNode::fromXml(element->getChildByName("node"), version, errors);
}

} // namespace zok
