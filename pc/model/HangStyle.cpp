#include "model/HangStyle.h"

#include "core/TextFunctions.h"
#include "definitions/DefinitionLibrary.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <algorithm>

namespace zok {

HangStyle::HangStyle(LineArrayItem* item)
    : ModelNode(item)
{
    if (const ZokDefinitionFile* definition = item ? item->definition() : nullptr) {
        modes_ = definition->hangModes;
        for (const HangMode& mode : modes_)
            modeNames_.append(mode.name);
        std::sort(modeNames_.begin(), modeNames_.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        if (!modes_.isEmpty())
            current_ = modes_.first();
    }
}

void HangStyle::dispatchNotice(const Notice& notice)
{
    if (isInsideSilencedArray(this))
        return;
    if ((notice.flags & Notice::Structural) != 0)
        if (auto* array = dynamic_cast<LineArray*>(parent() ? parent()->parent() : nullptr);
            array && !array->isDestroying()) {
            array->invalidateGeometry();
            array->notifyChanged(false, true);
        }
    ModelNode::dispatchNotice(notice);
}

void HangStyle::copyFrom(const HangStyle& other)
{
    setUpdating(true);
    copyNodeFrom(other);
    current_ = other.current_;
    angle_ = other.angle_;
    position_ = other.position_;
}

HangMode HangStyle::findHangMode(const QString& name) const
{
    for (const HangMode& mode : modes_)
        if (mode.name == name)
            return mode;
    return HangMode();
}

void HangStyle::setStyle(const QString& name)
{
    if (name == current_.name)
        return;
    const auto found =
        std::find_if(modes_.begin(), modes_.end(), [&name](const HangMode& mode) { return mode.name == name; });
    if (found == modes_.end())
        return;
    current_ = *found;
    notifyChanged(false, true);
}

std::unique_ptr<juce::XmlElement> HangStyle::toXml() const
{
    auto element = elementWithNode("hangStyle");
    element->setAttribute("curStyle", toJuceString(current_.name));
    element->setAttribute("angle", numberText(angle_));
    element->setAttribute("curPosition", toJuceString(position_));
    return element;
}

bool HangStyle::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    if (!element->hasTagName("hangStyle"))
        return false;
    const QString style = fromJuceString(element->getStringAttribute("curStyle"));
    for (const HangMode& mode : modes_)
        if (mode.name == style)
            current_ = mode;
    const double angle = element->getDoubleAttribute("angle", 0.0);
    angle_ = float(angle);
    position_ = fromJuceString(element->getStringAttribute("curPosition"));
    return true;
}

} // namespace zok
