#pragma once

#include "model/ModelNode.h"
#include "model/ProcessorChannel.h"

namespace zok {

// The node part of a channel map: it owns the channel's equalizer, its one child.
class ProcessorChannelNode : public ModelNode, public ProcessorChannel
{
public:
    explicit ProcessorChannelNode(int peqBands);
    // A copy of the equalizer too, which keeps the other's as its stored id.
    ProcessorChannelNode(const ProcessorChannelNode& other);
    ~ProcessorChannelNode() override;

    std::vector<node::BaseNode*> getChildren() const override;
    ProcessorEqualizer* channelEqualizer() const override { return equalizer_; }

private:
    ProcessorEqualizer* equalizer_;
};

} // namespace zok
