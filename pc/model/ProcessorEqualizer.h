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

    using node::BaseNode::notifyChanged;
    void notifyChanged() override;
};

} // namespace zok
