#include "devices/quembra/QuembraChannelMap.h"

#include "model/ProcessorEqualizer.h"

namespace zok {

QuembraChannelMap::QuembraChannelMap(const QString& label, int peqBands)
    : label_(label)
    , equalizer_(new ProcessorEqualizer(peqBands, this))
{
}

QuembraChannelMap::QuembraChannelMap(const QuembraChannelMap& other)
    : ModelNode(other)
    , ProcessorChannel()
    , label_(other.label_)
    , equalizer_(new ProcessorEqualizer(*other.equalizer_))
{
    equalizer_->node::BaseNode::setParent(this);
}

QuembraChannelMap::~QuembraChannelMap()
{
    beginDestruction();
    delete equalizer_;
}

std::vector<node::BaseNode*> QuembraChannelMap::getChildren() const
{
    return {equalizer_};
}

} // namespace zok
