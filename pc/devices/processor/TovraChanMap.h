#pragma once

#include "model/ProcessorChannelNode.h"

namespace zok {

// The parameter map of one channel of a Tovra amplifier; owns the channel's
// equalizer.
class TovraChanMap : public ProcessorChannelNode
{
public:
    TovraChanMap(int index, bool input, int peqBands);

    std::string typeName() const override { return "Tovra Channel Map"; }
    ProcessorFamily channelFamily() const override { return ProcessorFamily::Tovra; }
    // One character: inputs are lettered from "A", outputs numbered from "1".
    QString channelLabel() const override;

private:
    int index_;
    bool input_;
};

} // namespace zok
