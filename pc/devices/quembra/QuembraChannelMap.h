#pragma once

#include "model/ProcessorChannelNode.h"

namespace zok {

// Binds one channel of a Quembra amplifier; owns the channel's equalizer.
class QuembraChannelMap : public ProcessorChannelNode
{
public:
    QuembraChannelMap(const QString& label, int peqBands, int channelKey = InputChannelKind);

    std::string typeName() const override { return "Processor Channel Map"; }
    ProcessorFamily channelFamily() const override { return ProcessorFamily::Quembra; }
    QString channelLabel() const override { return label_; }

private:
    QString label_;
};

} // namespace zok
