#pragma once

#include "core/BaseNode.h"
#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "devices/quembra/QuembraManagerListener.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/quembra/QuembraPayload.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <utility>
#include <vector>

namespace zok {
class QuembraDataMap;
class QuembraParameter;
class QuembraProcessor;
} // namespace zok

namespace zok::processor_ui {

class SignalRoutingDiagram;
class SingleChannelWidget;
class TinyMeter;

// The "Routing" tab of a Quembra amplifier: the four channel strips side by side and,
// on demand, one channel's large routing diagram beside its strip. It keeps the
// strips' lists in step with the device, follows the output mode and feeds every
// meter of the tab from the amplifier's status group while connected.
class ChannelRoutingWidget : public QWidget,
                             public ParamChangeListener,
                             public QuembraMeterListener,
                             public QuembraManagerListener,
                             public QuembraPayloadListener,
                             public node::BaseNode::Listener
{
    Q_OBJECT

public:
    static constexpr int stripCount = 4;
    // A list entry: its text and the input value.
    using InputItem = std::pair<QString, int>;

    ChannelRoutingWidget(QuembraProcessor* processor, AudioChannelInfo channel);
    ~ChannelRoutingWidget() override;

    void setMainPageDiagram(SignalRoutingDiagram* compact);
    void applyOutputMode(unsigned mode);
    void moveShownChannel(int from, int to);
    void stepShownChannel(int from, int step);
    void setConnected(bool on);
    // Joins or leaves the amplifier's status group; the window joins it only while it
    // is seen, so the amplifier sends levels nobody looks at to nobody.
    void setStatusListening(bool on);
    bool isListeningToStatus() const { return statusListening; }
    bool isConnected() const { return connected; }
    void updateDigitalInputs();
    void updateInputLists();
    // The candidates of the input lists as the device's state has them now.
    std::vector<InputItem> inputItems() const;

    SingleChannelWidget* strip(int index) const { return strips[size_t(index)].strip; }
    QWidget* stripContainer(int index) const { return strips[size_t(index)].container; }
    SignalRoutingDiagram* routingDiagram() const { return diagram; }
    const std::vector<TinyMeter*>& tabMeters() const { return meters; }
    int statusGroup() const { return statusGroupId; }
    int routedSignalPosition() const { return routedSignalIndex; }
    // The strip whose diagram is shown, or -1.
    int shownStrip() const;

    void valueChanged(int parameterId, const QVariant& value) override;
    void metersUpdated(QuembraMeters* meters) override;
    void devicesRemoved() override;
    void devicesReset() override {}
    void deviceAdded(QuembraDevice* device) override;
    void deviceRemoved(QuembraDevice* device) override;
    void deviceChanged(QuembraDevice* device) override;
    void payloadChanged(QuembraPayload* payload) override;
    // The processor's removal: everything bound lets go while the parameters exist.
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    QuembraProcessor* boundProcessor() const;

public slots:
    void onChannelRoutingShowClicked(const QString& text);
    void onNextChannelClicked();
    void onPrevChannelClicked();

private:
    struct StripSlot
    {
        SingleChannelWidget* strip = nullptr;
        QWidget* container = nullptr;
    };

    QuembraDataMap* dataMap() const;
    void leaveDataMap();
    void fillRoutingModes(QuembraDataMap& map);
    void followDevice(QuembraDevice* device);
    void feedRoutedSignal(SignalRoutingDiagram* target, QuembraMeters& levels);
    int stripOf(QObject* object) const;
    bool digitalInputsOn() const;

    QPointer<QuembraProcessor> processor;
    QPointer<QuembraDataMap> map;
    std::array<StripSlot, stripCount> strips{};
    std::vector<TinyMeter*> meters;
    int routedSignalIndex = -1;
    QuembraParameter* digitalInputsParam = nullptr;
    QuembraParameter* outputModeParam = nullptr;
    SignalRoutingDiagram* diagram = nullptr;
    QPointer<SignalRoutingDiagram> mainPageDiagram;
    int statusGroupId = -1;
    int labelsPayloadId = -1;
    bool connected = false;
    bool statusListening = false;
};

} // namespace zok::processor_ui
