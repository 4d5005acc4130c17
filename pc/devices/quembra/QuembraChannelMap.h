#pragma once

#include "model/ModelNode.h"
#include "model/ProcessorChannel.h"

namespace zok {

class ProcessorEqualizer;

// Binds one channel of a Quembra amplifier; owns the channel's equalizer.
class QuembraChannelMap : public ModelNode, public ProcessorChannel
{
public:
    QuembraChannelMap(const QString& label, int peqBands);
    QuembraChannelMap(const QuembraChannelMap& other);
    ~QuembraChannelMap() override;

    std::string typeName() const override { return "Processor Channel Map"; }
    std::vector<node::BaseNode*> getChildren() const override;

    ProcessorFamily channelFamily() const override { return ProcessorFamily::Quembra; }
    ProcessorEqualizer* channelEqualizer() const override { return equalizer_; }
    QString channelLabel() const override { return label_; }

private:
    QString label_;
    ProcessorEqualizer* equalizer_;
};

} // namespace zok
