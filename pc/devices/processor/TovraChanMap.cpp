#include "devices/processor/TovraChanMap.h"

#include "model/ProcessorEqualizer.h"

namespace zok {

TovraChanMap::TovraChanMap(int index, bool input, int peqBands)
    : index_(index)
    , input_(input)
    , equalizer_(new ProcessorEqualizer(peqBands, this))
{
}

TovraChanMap::TovraChanMap(const TovraChanMap& other)
    : ModelNode(other)
    , ProcessorChannel()
    , index_(other.index_)
    , input_(other.input_)
    , equalizer_(new ProcessorEqualizer(*other.equalizer_))
{
    equalizer_->node::BaseNode::setParent(this);
}

TovraChanMap::~TovraChanMap()
{
    beginDestruction();
    delete equalizer_;
}

std::vector<node::BaseNode*> TovraChanMap::getChildren() const
{
    return {equalizer_};
}

QString TovraChanMap::channelLabel() const
{
    return QString(QChar((input_ ? 'A' : '1') + index_));
}

} // namespace zok
