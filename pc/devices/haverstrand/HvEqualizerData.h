#pragma once

#include "model/ModelNode.h"
#include "model/ProcessorChannel.h"

namespace zok {

class ProcessorEqualizer;

// Binds the equalizer of one Haverstrand amplifier channel; owns it.
class HvEqualizerData : public ModelNode, public ProcessorChannel
{
public:
    HvEqualizerData(const QString& label, int peqBands);
    HvEqualizerData(const HvEqualizerData& other);
    ~HvEqualizerData() override;

    std::string typeName() const override { return "Haverstrand Equalizer"; }
    std::vector<node::BaseNode*> getChildren() const override;

    ProcessorFamily channelFamily() const override { return ProcessorFamily::Haverstrand; }
    ProcessorEqualizer* channelEqualizer() const override { return equalizer_; }
    QString channelLabel() const override { return label_; }

private:
    QString label_;
    ProcessorEqualizer* equalizer_;
};

} // namespace zok
