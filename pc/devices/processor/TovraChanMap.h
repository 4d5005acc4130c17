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

    // Set while factory DSP settings are loaded onto the channel: its equalizer is
    // then theirs and is neither copied nor pasted.
    bool isSablinkLoaded() const { return sablinkLoaded_; }
    void setSablinkLoaded(bool loaded) { sablinkLoaded_ = loaded; }

private:
    int index_;
    bool input_;
    bool sablinkLoaded_ = false;
};

} // namespace zok
