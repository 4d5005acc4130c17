#include "model/Speaker.h"

#include "model/Equalizer.h"
#include "model/LineArray.h"

namespace zok {

Speaker::Speaker(node::BaseNode* parent)
    : ModelNode(parent)
    , equalizer_(new Equalizer(this))
{
}

Speaker::~Speaker()
{
    beginDestruction();
    notifyRemoved();
    delete equalizer_;
}

std::vector<node::BaseNode*> Speaker::getChildren() const
{
    return {equalizer_};
}

void Speaker::dispatchNotice(const Notice& notice)
{
    if (isInsideSilencedArray(this))
        return;
    ModelNode::dispatchNotice(notice);
}

void Speaker::copyFrom(const Speaker& other)
{
    setUpdating(true);
    copyNodeFrom(other);
    equalizer_->copyFrom(*other.equalizer_);
}

std::unique_ptr<juce::XmlElement> Speaker::toXml() const
{
    auto element = elementWithNode("speaker");
    element->addChildElement(equalizer_->toXml().release());
    return element;
}

bool Speaker::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    if (const juce::XmlElement* equalizer = element->getChildByName("equalizer"))
        return equalizer_->fromXml(equalizer, version, errors);
    return true;
}

} // namespace zok
