#include "model/ProcessorChannelNode.h"

#include "model/ProcessorEqualizer.h"

namespace zok {

ProcessorChannelNode::ProcessorChannelNode(int peqBands, int channelKey)
    : equalizer_(peqBands >= 0 ? new ProcessorEqualizer(peqBands, this) : nullptr)
    , channelKey_(channelKey)
{
}

ProcessorChannelNode::ProcessorChannelNode(const ProcessorChannelNode& other)
    : ModelNode(other)
    , ProcessorChannel()
    , equalizer_(other.equalizer_ ? new ProcessorEqualizer(*other.equalizer_) : nullptr)
    , channelKey_(other.channelKey_)
{
    if (equalizer_)
        equalizer_->node::BaseNode::setParent(this);
}

ProcessorChannelNode::~ProcessorChannelNode()
{
    beginDestruction();
    // A link group may hold the map itself and must hear it go. The class's own
    // name is gone by now, so the notice says what goes.
    sendNotice(Notice::Removed, Notice::UndoableEdit, "remove channel map");
    delete equalizer_;
}

std::vector<node::BaseNode*> ProcessorChannelNode::getChildren() const
{
    if (!equalizer_)
        return {};
    return {equalizer_};
}

} // namespace zok
