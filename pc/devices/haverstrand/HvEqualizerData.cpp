#include "devices/haverstrand/HvEqualizerData.h"

#include "model/ProcessorEqualizer.h"

namespace zok {

HvEqualizerData::HvEqualizerData(const QString& label, int peqBands)
    : label_(label)
    , equalizer_(new ProcessorEqualizer(peqBands, this))
{
}

HvEqualizerData::HvEqualizerData(const HvEqualizerData& other)
    : ModelNode(other)
    , ProcessorChannel()
    , label_(other.label_)
    , equalizer_(new ProcessorEqualizer(*other.equalizer_))
{
    equalizer_->node::BaseNode::setParent(this);
}

HvEqualizerData::~HvEqualizerData()
{
    beginDestruction();
    delete equalizer_;
}

std::vector<node::BaseNode*> HvEqualizerData::getChildren() const
{
    return {equalizer_};
}

} // namespace zok
