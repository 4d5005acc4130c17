/*
 * Joins the node and the settings of an equalizer: a settings change that reaches the
 * notifyChanged without arguments goes to EQData first and then, unless the node is updating, out
 * as a node notice.
 */
#include "model/ProcessorEqualizer.h"

namespace zok {

ProcessorEqualizer::ProcessorEqualizer(int peqBands, node::BaseNode* parent)
    : ModelNode(parent)
    , EQData(peqBands, false)
{
}

ProcessorEqualizer::ProcessorEqualizer(const ProcessorEqualizer& other)
    : ModelNode(other)
    , EQData(other)
{
}

ProcessorEqualizer::~ProcessorEqualizer()
{
    beginDestruction();
    notifyRemoved();
}

void ProcessorEqualizer::copyFrom(const node::BaseNode& other)
{
    const auto* equalizer = dynamic_cast<const ProcessorEqualizer*>(&other);
    if (!equalizer) {
        node::BaseNode::copyFrom(other);
        return;
    }
    // The updating flag covers the node part only. It is lowered before the settings are copied,
    // so that their changes still raise node notices.
    setUpdating(true);
    copyNodeFrom(*equalizer);
    setUpdating(false);
    EQData::copyFrom(*equalizer);
}

void ProcessorEqualizer::notifyChanged()
{
    EQData::notifyChanged();
    if (!isUpdating())
        notifyChanged(false, true);
}

} // namespace zok
