#include "model/LineArray.h"

#include "model/Model.h"

namespace zok {

LineArray::LineArray(node::BaseNode* parent)
    : AbstractLineArray(parent)
{
}

std::unique_ptr<juce::XmlElement> LineArray::toXml() const
{
    return arrayElement("linearray", name_);
}

bool LineArray::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    name_ = readArrayElement(*element, version, errors);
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
    AbstractLineArray::copyFrom(other);
    name_ = other.name_;
}

} // namespace zok
