#pragma once

#include "core/BaseNode.h"
#include "devices/processor/services/AudioChannelInfo.h"
#include "panels/SignalRoutingWidget.h"

#include <QPointer>

namespace zok {

class QuembraProcessor;

namespace processor_ui {

class SignalRoutingDiagram;

// The main page's "Signal Routing" panel of a Quembra amplifier: a bold heading over
// the compact routing diagram of the dialog's channel. When the processor leaves the
// document the diagram keeps its last texts.
class SignalRoutingWidgetQuembra : public SignalRoutingWidget, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // Without a processor the panel stays empty.
    SignalRoutingWidgetQuembra(QuembraProcessor* processor, QWidget* parent);
    ~SignalRoutingWidgetQuembra() override;

    void setChannel(AudioChannelInfo shown);
    // The channel by its key.
    void setChannel(int key) override;
    AudioChannelInfo currentChannel() const { return channel; }
    // Null without a processor at construction.
    SignalRoutingDiagram* routingDiagram() const { return diagram; }
    QuembraProcessor* boundProcessor() const;

    void nodeChanged(const node::BaseNode::Notice& notice) override;

private:
    AudioChannelInfo channel{AudioChannelInfo::Input, 0};
    QPointer<QuembraProcessor> processor;
    SignalRoutingDiagram* diagram = nullptr;
};

} // namespace processor_ui
} // namespace zok
