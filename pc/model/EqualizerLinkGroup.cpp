/*
 * Narrows a link group to Equalizer nodes and does the copying that keeps linked ones alike.
 * canLink and addNode test the type before they ask the base class, so a node of another type is
 * refused without reaching it. Removal needs no such test and goes straight to the base.
 */
#include "model/EqualizerLinkGroup.h"

#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"

namespace zok {

LinkGroup* EqualizerLinkGroup::clone(node::BaseNode* parent) const
{
    auto* copy = new EqualizerLinkGroup(*this);
    copy->setParent(parent);
    return copy;
}

QString EqualizerLinkGroup::memberLabel(const node::BaseNode* node) const
{
    if (isMember(node) && dynamic_cast<const Equalizer*>(node)) {
        const node::BaseNode* parent = node->parent();
        if (const auto* array = dynamic_cast<const LineArray*>(parent))
            return QString::fromStdString(array->name());
        if (const auto* group = dynamic_cast<const LineArrayGroup*>(parent))
            return QString::fromStdString(group->name());
    }
    return QStringLiteral("Invalid");
}

bool EqualizerLinkGroup::canLink(const node::BaseNode* node) const
{
    return dynamic_cast<const Equalizer*>(node) && LinkGroup::canLink(node);
}

bool EqualizerLinkGroup::addNode(node::BaseNode* node)
{
    return dynamic_cast<Equalizer*>(node) && LinkGroup::addNode(node);
}

bool EqualizerLinkGroup::removeNode(node::BaseNode* node)
{
    return LinkGroup::removeNode(node);
}

void EqualizerLinkGroup::syncNode(node::BaseNode* source, node::BaseNode* target)
{
    const auto* from = dynamic_cast<const Equalizer*>(source);
    auto* to = dynamic_cast<Equalizer*>(target);
    // The qualified name runs EQData's own copyFrom rather than a version Equalizer may supply. If
    // either cast gave null, nothing is copied.
    if (from && to)
        to->EQData::copyFrom(*from);
}

std::unique_ptr<juce::XmlElement> EqualizerLinkGroup::toXml() const
{
    return groupElement(type);
}

} // namespace zok
