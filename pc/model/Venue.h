#pragma once

#include "model/ModelNode.h"

namespace zok {

// The room of a document. Its surfaces, spot measures, meshes and drawings are
// added by the venue model; the document root relies on the element and the copy.
class Venue : public ModelNode
{
public:
    explicit Venue(node::BaseNode* parent);

    std::string typeName() const override { return "Venue"; }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    // Makes this venue equal to the other in place: the object survives.
    void copyFrom(const Venue& other);
};

} // namespace zok
