#pragma once

#include "model/AbstractLineArray.h"

namespace zok {

// Several line array columns aimed together.
class LineArrayGroup : public AbstractLineArray
{
public:
    explicit LineArrayGroup(node::BaseNode* parent = nullptr);

    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    AbstractLineArray* clone() const override;
    bool isSolo() const override { return solo_; }
    // Nothing when unchanged or outside a document.
    void setSolo(bool solo);
    std::string name() const override { return name_; }
    void setName(const std::string& name) override;

    void copyFrom(const LineArrayGroup& other);

private:
    std::string name_ = "Array";
    bool solo_ = false;
};

} // namespace zok
