#include "devices/processor/Processor.h"

namespace zok {

Processor::Processor(const std::string& productId, node::BaseNode* parent)
    : ProcessorNode(parent)
    , productId_(productId)
{
}

QString Processor::displayTitle() const
{
    return QStringLiteral("%1: %2").arg(QString::fromStdString(productId_), deviceName());
}

void Processor::setDeviceName(const QString&)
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
    auto element = elementWithNode("processor");
    element->setAttribute("productid", juce::String::fromUTF8(productId_.c_str()));
    return element;
}

bool Processor::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element || !element->hasTagName("processor"))
        return false;
    return readNodeChild(*element, version, errors);
}

} // namespace zok
