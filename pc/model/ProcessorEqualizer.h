#pragma once

#include "assistant/services/EQData.h"
#include "model/ModelNode.h"

namespace zok {

// The equalizer of one amplifier channel as the document holds it. Every change of
// its settings is an undoable edit of the node.
class ProcessorEqualizer : public ModelNode, public EQData
{
public:
    ProcessorEqualizer(int peqBands, node::BaseNode* parent);
    ProcessorEqualizer(const ProcessorEqualizer& other);
    ~ProcessorEqualizer() override;

    std::string typeName() const override { return "Processor Equalizer"; }
    // The node part, then the settings of another processor equalizer through the
    // setters; any other node gives only its node part.
    void copyFrom(const node::BaseNode& other) override;

    // The "equalizer" element: the switches, the overall gain, every filter band a
    // file can name, numbered from 1 per element name, then every PEQ band.
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // Values go in through the equalizer's setters, so that whoever follows it hears
    // them. A filter band number beyond 4 or a band count beyond any equalizer's is
    // skipped; false for another element.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    using node::BaseNode::notifyChanged;
    void notifyChanged() override;
};

} // namespace zok
