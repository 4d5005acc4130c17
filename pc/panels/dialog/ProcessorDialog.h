#pragma once

#include "core/BaseNode.h"
#include "devices/processor/Processor.h"
#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "devices/quembra/QuembraManagerListener.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/tarix/OnlineDeviceListener.h"

#include <QDialog>
#include <QPointer>

#include <initializer_list>

#include <vector>

class QScrollArea;
class QToolButton;

namespace zok {

class AudioLabelledMeter;
class AudioMeterBank;
class EqualizerView;
class HaverstrandProcessor;
class LinkGroupManager;
class OnlineDevice;
class ProcessorMetersTitleBar;
class ProcessorTabBar;
class QuembraProcessor;
class TovraProcessor;
struct AudioMeterSettings;
struct MeterLayout;

namespace processor_ui {
class AmpWidgetTovra;
class EQWidget;
class LimiterWidgetTovra;
class SablinkWidget;
class SignalRoutingWidget;
class ChannelLinkWidget;
class ChannelRoutingWidget;
class PresetsWidgetQuembra;
class SignalRoutingWidgetQuembra;
}

// The control window of one processor of the design. At most one is open per
// processor: the main window finds it in openDialogs. This form of it shows the
// processor's title, its pages and the selected channel; the family panels, meters
// and the live device come with the panels themselves. It closes and deletes
// itself when its processor leaves the document.
class ProcessorDialog : public QDialog,
                        public node::BaseNode::Listener,
                        public OnlineMeterListener,
                        public QuembraMeterListener,
                        public ParamChangeListener,
                        public QuembraManagerListener
{
    Q_OBJECT

public:
    // What a meter shows of one parameter of its channel.
    struct MeterBinding
    {
        enum Role : int { Mute = 1, Colour = 2, Name = 3, Bridge = 4, GainReduction = 5 };
        int role = 0;
        int paramId = 0;
        AudioLabelledMeter* meter = nullptr;
    };

    ProcessorDialog(QWidget* parent, Processor* processor);
    ~ProcessorDialog() override;

    // The process-wide list of open windows, one entry each.
    static const std::vector<ProcessorDialog*>& openDialogs();
    static void addOpenDialog(ProcessorDialog* dialog);
    // The open window of the processor; null when there is none.
    static ProcessorDialog* openDialogFor(const Processor* processor);

    // The process-wide warning-hiding switch, copied into every new window and
    // applied to every open one.
    static void setHideWarnings(bool hide);
    static bool hideWarningsState();
    // The connection light's warning-hiding switch.
    bool warningsHidden() const;
    void setWarningsHidden(bool hide);

    Processor* processorNode() const { return processor; }
    // Tovra processors only; null otherwise.
    EqualizerView* equalizerView() const { return eqView; }
    processor_ui::EQWidget* inputEqualizer() const { return inputEqWidget; }
    processor_ui::EQWidget* outputEqualizer() const { return outputEqWidget; }
    // The output panels of a Tovra processor; no amplifier panel for the KV72.
    processor_ui::AmpWidgetTovra* ampPanel() const { return procWidget; }
    processor_ui::LimiterWidgetTovra* limiterPanel() const { return limiterWidget; }
    // For the Tovra models that carry Sablinks; null otherwise.
    processor_ui::SablinkWidget* sablinkPanel() const { return sablinkWidget; }
    processor_ui::SignalRoutingWidget* signalRoutingPanel() const { return signalRoutingWidget; }
    // Quembra and Haverstrand processors only; null otherwise.
    processor_ui::ChannelLinkWidget* channelLinkWidget() const { return channelLink; }
    // Quembra and Haverstrand processors only; null otherwise.
    ProcessorTabBar* pageButtons() const { return tabBar; }
    QToolButton* eqToggle() const { return eqToggleButton; }
    processor_ui::PresetsWidgetQuembra* presetsPanel() const { return presetsWidget; }
    processor_ui::ChannelRoutingWidget* channelRoutingPage() const { return channelRoutingWidget; }
    AudioChannelInfo currentChannel() const { return selectedChannel; }
    // The meters of the processor's inputs and outputs in the bottom strip.
    AudioMeterBank* meterBank() const { return bank; }
    ProcessorMetersTitleBar* metersTitleBar() const { return titleBar; }
    const std::vector<MeterBinding>& meterParameterBindings() const { return meterBindings; }

    static void configureMeterScales(Processor* processor, AudioMeterBank* bank);
    static void applyMeterSettings(const QString& kind, const QString& unit, const AudioMeterSettings& fallback,
                                   bool isInput, AudioMeterBank* bank, const MeterLayout* layout);
    // The levels of the dialog's online device.
    void onlineMetersReceived(OnlineDevice* device, const OnlineMeterValues& values);
    void metersUpdated(OnlineDevice* device, const OnlineMeterValues& values) override;
    // The levels of a Quembra amplifier's status groups.
    void quembraMetersReceived(QuembraMeters* group);
    void metersUpdated(QuembraMeters* meters) override;
    // Quembra: while the window is shown it listens to the status groups.
    bool isListeningToStatus() const { return ampStatusListenerId >= 0; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    // The Quembra amplifier's comings and goings refill the presets panel.
    void devicesRemoved() override {}
    void devicesReset() override {}
    void deviceAdded(QuembraDevice* device) override;
    void deviceRemoved(QuembraDevice* device) override;
    void deviceChanged(QuembraDevice* device) override;
    // A bound parameter's new value reaches its meter.
    void paramValueChanged(int paramId, const QVariant& value);
    void valueChanged(int parameterId, const QVariant& value) override;

public slots:
    // Selects the channel's meter: the n-th of its kind, counting from 1; index 0
    // selects none.
    void selectChannel(zok::AudioChannelInfo channel);
    // Unticked, the curve takes the whole top and the controls hide.
    void toggleEQView(bool show);
    void onTabClicked(const QString& text);
    // The amplifier is busy for that long: its diagnostics show it, and this window
    // closes.
    void disableForDuration(int ms);
    // The channel's meter and the curve show the link group's number.
    void onLinkGroupChanged(zok::AudioChannelInfo chan, int groupId);
    // Edits made on the curve's handles, for the selected channel.
    void filterFreqChanged(int eqDataFilterIndex, float freq);
    void filterGainChanged(int eqDataFilterIndex, float gain);
    void filterQFactorChanged(int eqDataFilterIndex, float q);
    void filterEnabledChanged(int eqDataFilterIndex, bool enb);
    // The equalizer panels follow the units setting.
    void selectedUnitsChanged();
    // The Tovra "Input Selection", modal.
    void showInputDialog();
    // Selects the meter's channel.
    void meterSelected(zok::AudioLabelledMeter* meter);
    // The meter's mute button and name editor write their channel's parameters.
    void meterMuteToggled(zok::AudioLabelledMeter* meter);
    void meterNameChanged(zok::AudioLabelledMeter* meter);

private slots:
    // The amplifier panel shows what the new Sablinks made of its output.
    void handleSablinkDataChanged();
    // The presets panel asks for the channel of that index counting from 0.
    void onRequestChannelChange(zok::AudioChannelInfo channel);
    void onPowerButtonClicked();
    // Quembra: switches every PEQ band of the selected channel's equalizer.
    void onEnableAllEQ(bool on);

private:
    void buildForm();
    void buildPages();
    void buildTovraFrame();
    void buildTabFrame(QuembraProcessor* quembra, HaverstrandProcessor* haverstrand);
    void buildHaverstrandPages(HaverstrandProcessor* haverstrand);
    void buildQuembraPanels(QuembraProcessor* quembra);
    // The presets panel shows the amplifier's speakers anew, unless it is being edited.
    void refreshPresetsFor(QuembraDevice* device);
    void showSelectedChannel(AudioChannelInfo channel);
    void showControlAreas(bool input);
    void updateChannelSelection(AudioChannelInfo key);
    void setChannelControlsEnabled(bool on);
    void buildMeters();
    void bindQuembraMeters(QuembraProcessor* quembra);
    void startStatusListening();
    void stopStatusListening();
    // The amplifier's diagnostics window, opened through the program's opener.
    bool openQuembraDiagnostics();
    // Each Quembra input's meter shows the number of the link group it is in.
    void refreshLinkBadges();
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Ties each meter to its channel's mute, name, colour, bridge and limiter.
    void bindMeters();
    void addMeterBinding(int role, int paramId, AudioLabelledMeter* meter, bool listen);
    const MeterBinding* findBinding(int role, const AudioLabelledMeter* meter) const;
    // Follows the device the Tovra processor is bound to while it is online.
    void followMeteredDevice();
    // The curve of the selected channel and the panels of a Tovra processor.
    void buildTovraEqualizers(TovraProcessor* tovra);
    // Each area holds the panels that are there, in their order.
    static QScrollArea* fillControlArea(const char* name, const char* innerName, std::initializer_list<QWidget*> panels,
                                        QWidget* parent);
    void fitControlAreas();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void connectEqualizer(processor_ui::EQWidget* panel);
    void selectInputChannel(int index);
    void selectOutputChannel(int index);
    // Shows the channel on the panel unless it shows it already.
    static void rebind(processor_ui::EQWidget* panel, AudioChannelInfo key);

    QPointer<Processor> processor;
    QWidget* widgetTop = nullptr;
    QWidget* widgetTopLeft = nullptr;
    QWidget* topRightContainer = nullptr;
    QWidget* widgetTopRight = nullptr;
    QToolButton* eqToggleButton = nullptr;
    ProcessorTabBar* tabBar = nullptr;
    processor_ui::PresetsWidgetQuembra* presetsWidget = nullptr;
    processor_ui::SignalRoutingWidgetQuembra* quembraRouting = nullptr;
    processor_ui::ChannelRoutingWidget* channelRoutingWidget = nullptr;
    EqualizerView* eqView = nullptr;
    processor_ui::EQWidget* inputEqWidget = nullptr;
    processor_ui::EQWidget* outputEqWidget = nullptr;
    QScrollArea* outputArea = nullptr;
    QScrollArea* inputArea = nullptr;
    processor_ui::AmpWidgetTovra* procWidget = nullptr;
    processor_ui::SablinkWidget* sablinkWidget = nullptr;
    processor_ui::LimiterWidgetTovra* limiterWidget = nullptr;
    processor_ui::SignalRoutingWidget* signalRoutingWidget = nullptr;
    processor_ui::ChannelLinkWidget* channelLink = nullptr;
    QScrollArea* outputControlsArea = nullptr;
    QScrollArea* inputControlsArea = nullptr;
    AudioChannelInfo selectedChannel{AudioChannelInfo::Input, -1};
    AudioMeterBank* bank = nullptr;
    ProcessorMetersTitleBar* titleBar = nullptr;
    std::vector<MeterBinding> meterBindings;
    LinkGroupManager* linkGroupManager = nullptr;
    int ampStatusListenerId = -1;
    int speakerStatusListenerIds[4] = {-1, -1, -1, -1};
    std::vector<std::pair<int, int>> speakerIdParams;
    QPointer<OnlineDevice> meteredDevice;
    bool fitPending = false;
};

} // namespace zok
