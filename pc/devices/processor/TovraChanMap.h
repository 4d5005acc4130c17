#pragma once

#include "model/ModelNode.h"
#include "model/ProcessorChannel.h"

namespace zok {

class ProcessorEqualizer;

// The parameter map of one channel of a Tovra amplifier; owns the channel's
// equalizer.
class TovraChanMap : public ModelNode, public ProcessorChannel
{
public:
    TovraChanMap(int index, bool input, int peqBands);
    TovraChanMap(const TovraChanMap& other);
    ~TovraChanMap() override;

    std::string typeName() const override { return "Tovra Channel Map"; }
    std::vector<node::BaseNode*> getChildren() const override;

    ProcessorFamily channelFamily() const override { return ProcessorFamily::Tovra; }
    ProcessorEqualizer* channelEqualizer() const override { return equalizer_; }
    // One character: inputs are lettered from "A", outputs numbered from "1".
    QString channelLabel() const override;

private:
    int index_;
    bool input_;
    ProcessorEqualizer* equalizer_;
};

} // namespace zok
