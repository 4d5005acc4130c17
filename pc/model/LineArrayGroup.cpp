#include "model/LineArrayGroup.h"

#include "model/Model.h"

namespace zok {

LineArrayGroup::LineArrayGroup(node::BaseNode* parent)
    : AbstractLineArray(parent)
{
}

std::unique_ptr<juce::XmlElement> LineArrayGroup::toXml() const
{
    auto element = std::make_unique<juce::XmlElement>("linearraygroup");
    element->addChildElement(ModelNode::toXml().release());
    element->setAttribute("name", juce::String::fromUTF8(name_.c_str()));
    return element;
}

bool LineArrayGroup::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    ModelNode::fromXml(element->getChildByName("node"), version, errors);
    name_ = element->getStringAttribute("name").toStdString();
    if (name_.empty())
        name_ = "Array";
    return true;
}

AbstractLineArray* LineArrayGroup::clone() const
{
    auto* copy = new LineArrayGroup();
    copy->copyFrom(*this);
    copy->removeViewMetadata(networkPositionKey);
    return copy;
}

void LineArrayGroup::setSolo(bool solo)
{
    if (solo == solo_ || !findModel())
        return;
    solo_ = solo;
    notifyChanged(false, true);
}

void LineArrayGroup::setName(const std::string& name)
{
    if (name == name_)
        return;
    name_ = name;
    notifyChanged(false, true);
}

void LineArrayGroup::copyFrom(const LineArrayGroup& other)
{
    setUpdating(true);
    copyNodeState(other);
    BaseNode::copyFrom(other);
    name_ = other.name_;
}

} // namespace zok
