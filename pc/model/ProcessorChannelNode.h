#pragma once

#include "model/ModelNode.h"
#include "model/ProcessorChannel.h"

namespace zok {

// The node part of a channel map: it owns the channel's equalizer, its one child,
// when the channel has one.
class ProcessorChannelNode : public ModelNode, public ProcessorChannel
{
public:
    // The kind of channel in the low byte of a channel key; the channel's index
    // stands above it.
    enum ChannelKind { InputChannelKind = 0, OutputChannelKind = 2 };

    // A negative band count makes a channel without an equalizer.
    explicit ProcessorChannelNode(int peqBands, int channelKey = InputChannelKind);
    // A copy of the equalizer too, which keeps the other's as its stored id.
    ProcessorChannelNode(const ProcessorChannelNode& other);
    ~ProcessorChannelNode() override;

    std::vector<node::BaseNode*> getChildren() const override;
    ProcessorEqualizer* channelEqualizer() const override { return equalizer_; }

    int channelKey() const { return channelKey_; }
    bool isOutputChannel() const { return (channelKey_ & 0xff) == OutputChannelKind; }

private:
    ProcessorEqualizer* equalizer_;
    int channelKey_;
};

} // namespace zok
