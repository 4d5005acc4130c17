#include "model/LineArray.h"

#include "model/Model.h"

namespace zok {

LineArray::LineArray(node::BaseNode* parent)
    : AbstractLineArray(parent)
{
}

std::unique_ptr<juce::XmlElement> LineArray::toXml() const
{
    auto element = std::make_unique<juce::XmlElement>("linearray");
    element->addChildElement(ModelNode::toXml().release());
    element->setAttribute("name", juce::String::fromUTF8(name_.c_str()));
    return element;
}

bool LineArray::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    ModelNode::fromXml(element->getChildByName("node"), version, errors);
    name_ = element->getStringAttribute("name").toStdString();
    if (name_.empty())
        name_ = "Array";
    return true;
}

AbstractLineArray* LineArray::clone() const
{
    auto* copy = new LineArray();
    copy->copyFrom(*this);
    copy->removeViewMetadata(networkPositionKey);
    return copy;
}

bool LineArray::isSolo() const
{
    const Model* model = findModel();
    return model && model->isArraySoloed(this);
}

void LineArray::setName(const std::string& name)
{
    if (name == name_)
        return;
    name_ = name;
    notifyChanged(false, true);
}

void LineArray::copyFrom(const LineArray& other)
{
    setUpdating(true);
    copyNodeState(other);
    BaseNode::copyFrom(other);
    name_ = other.name_;
}

} // namespace zok
