#pragma once

#include "model/ModelNode.h"

namespace zok {

// The document's equalizer and processor link groups. The groups themselves come
// with the link-group model; the document root relies on the element and the copy.
class LinkGroupManager : public ModelNode
{
public:
    explicit LinkGroupManager(node::BaseNode* parent);

    std::string typeName() const override { return "LinkGroupManager"; }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    // Takes clones of the other's groups in place of its own, with a quiet notice.
    void copyFrom(const LinkGroupManager& other);
};

} // namespace zok
