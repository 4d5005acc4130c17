#pragma once

#include "model/AbstractLineArray.h"

namespace zok {

// One column of stacked loudspeaker modules.
class LineArray : public AbstractLineArray
{
public:
    explicit LineArray(node::BaseNode* parent = nullptr);

    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    AbstractLineArray* clone() const override;
    // Held in its document's solo set; false outside a document.
    bool isSolo() const override;
    std::string name() const override { return name_; }
    void setName(const std::string& name) override;

    void copyFrom(const LineArray& other);

private:
    std::string name_ = "Array";
};

} // namespace zok
