#pragma once

#include "model/LinkGroup.h"

namespace zok {

// Links the equalizers of arrays: editing one edits all.
class EqualizerLinkGroup : public LinkGroup
{
public:
    static constexpr const char* type = "equalizerLinkGroup";

    using LinkGroup::LinkGroup;

    LinkGroup* clone(node::BaseNode* parent) const override;
    // The name of the member's array; "Invalid" for anything else.
    QString memberLabel(const node::BaseNode* node) const override;
    // Equalizers only.
    bool canLink(const node::BaseNode* node) const override;
    bool addNode(node::BaseNode* node) override;
    bool removeNode(node::BaseNode* node) override;
    // The target takes every setting and band of the source.
    void syncNode(node::BaseNode* source, node::BaseNode* target) override;

    std::unique_ptr<juce::XmlElement> toXml() const override;
};

} // namespace zok
