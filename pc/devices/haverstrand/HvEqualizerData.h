#pragma once

#include "model/ProcessorChannelNode.h"

namespace zok {

// Binds the equalizer of one Haverstrand amplifier channel; owns it.
class HvEqualizerData : public ProcessorChannelNode
{
public:
    HvEqualizerData(const QString& label, int peqBands, int channelKey = InputChannelKind);

    std::string typeName() const override { return "Haverstrand Equalizer"; }
    ProcessorFamily channelFamily() const override { return ProcessorFamily::Haverstrand; }
    QString channelLabel() const override { return label_; }

private:
    QString label_;
};

} // namespace zok
