#include "model/LineArrayGroup.h"

#include "model/Model.h"

namespace zok {

LineArrayGroup::LineArrayGroup(node::BaseNode* parent)
    : AbstractLineArray(parent)
{
}

std::unique_ptr<juce::XmlElement> LineArrayGroup::toXml() const
{
    return arrayElement("linearraygroup", name_);
}

bool LineArrayGroup::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    name_ = readArrayElement(*element, version, errors);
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
    AbstractLineArray::copyFrom(other);
    name_ = other.name_;
    // Taken as it is: a copy is soloed with its source, and the document's solo set
    // is left alone.
    solo_ = other.solo_;
}

} // namespace zok
