#include "model/ProcessorChannelNode.h"

#include "model/ProcessorEqualizer.h"

namespace zok {

ProcessorChannelNode::ProcessorChannelNode(int peqBands, int channelKey)
    : equalizer_(new ProcessorEqualizer(peqBands, this))
    , channelKey_(channelKey)
{
}

ProcessorChannelNode::ProcessorChannelNode(const ProcessorChannelNode& other)
    : ModelNode(other)
    , ProcessorChannel()
    , equalizer_(new ProcessorEqualizer(*other.equalizer_))
    , channelKey_(other.channelKey_)
{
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
    return {equalizer_};
}

} // namespace zok
