#pragma once

#include "devices/processor/Processor.h"
#include "devices/quembra/QuembraManagerListener.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/vospa/VospaConnection.h"

#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace zok {

class AudioMeterBankI;
class QuembraChannelMap;
class QuembraDataMap;
class QuembraDevice;
class QuembraDeviceState;
class QuembraMeterListener;
class QuembraParameter;
struct QuembraChannelPresets;
struct QuembraSpeakerEntry;

// A Quembra amplifier of the document: the parameter tree its product definition
// gives, bound to the live amplifier its network-device node names once the Quembra
// manager knows it. The panels, the network view and link groups reach the
// parameters through the processor operations, by slash path, by channel key and by
// the 1-based index over every parameter. Copies keep the parameters and start
// offline, without device or capture. GUI thread only.
class QuembraProcessor : public Processor, public QuembraManagerListener, public QuembraPayloadListener
{
    Q_OBJECT

public:
    static constexpr const char* powerUpModePath = "ampli/pwron_sett/mode";
    static constexpr const char* ampStatusPath = "status/ampli/base";
    // "$" stands for the channel digit.
    static constexpr const char* speakerStatusPath = "status/spkr/$/ext";

    QuembraProcessor(const std::string& productId, node::BaseNode* parent);
    QuembraProcessor(const QuembraProcessor& other);
    ~QuembraProcessor() override;

    std::string typeName() const override { return "Quembra Processor"; }
    // The binding, then the parameters.
    std::vector<node::BaseNode*> getChildren() const override;
    // A copy without the network view's position.
    Processor* clone() const override;
    bool isQuembraFamily() const override { return true; }

    // Nothing without the product's definition.
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // False for another product than the KVQ7126 or without its parameter file.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    // The saved parameters grouped by payload, one element per payload path.
    void writeParamsXml(juce::XmlElement& parent, ProcParamIteratorI& parameters) const override;
    // Input channel 0-3's routing, gains, polarities and backup settings.
    std::unique_ptr<juce::XmlElement> sourceToXml(int channel) const;
    // From the first "source" child of the input element that holds any.
    void sourceFromXml(const juce::XmlElement& input, int channel);

    // The network section's device kind and binding node, and the parameter tree of
    // its Quembra parameter file with the product's Sablinks.
    void bindDefinition();
    // Takes ownership in place of the one the definition gave.
    void setDataMap(QuembraDataMap* map);
    QuembraDataMap* dataMap() const { return map_; }
    // Null without parameters or without one at the path.
    QuembraParameter* getParameter(const QString& path) const;

    QuembraDevice* device() const;
    // Binds the live amplifier, or none; the data map follows it once in step.
    void setDevice(QuembraDevice* device);
    bool isOffline() const { return offline_; }

    // The device-name parameter trimmed; empty without it.
    QString deviceName() const override;
    // Stored as given when it differs from the trimmed parameter, with an undo step;
    // nothing without the parameter.
    void setDeviceName(const QString& name) override;
    void reconnectDevice() override;
    void goOffline() override;
    void goOnline() override;
    void updateDeviceBinding() override;

    // The parameter by its 1-based index; the channel plays no part.
    void setChannelParamBool(AudioChannelInfo channel, int paramId, bool value) override;
    void toggleChannelParam(int paramId, AudioChannelInfo channel) override;
    void setChannelParamText(int paramId, AudioChannelInfo channel, const QString& text) override;
    EQData* channelEQ(AudioChannelInfo channel) override;
    void setFilterFrequency(AudioChannelInfo channel, int eqDataFilterIndex, float freq) override;
    void setFilterGain(AudioChannelInfo channel, int eqDataFilterIndex, float gain) override;
    void setFilterQ(AudioChannelInfo channel, int eqDataFilterIndex, float q) override;
    void setFilterEnabled(AudioChannelInfo channel, int eqDataFilterIndex, bool enb) override;
    // The parameter at the slash path; the channel plays no part.
    bool paramInfoByName(AudioChannelInfo channel, const QString& name, ProcParamInfo* out) override;
    bool channelParamInfo(AudioChannelInfo channel, int paramId, ProcParamInfo* out) override;
    // A filter key with low byte 0 names the channel's own parameters, any other the
    // band in bits 16-29.
    bool filterParamInfo(AudioChannelInfo channel, int filterKey, int paramCode, ProcParamInfo* out) override;
    // Kind 1 the input's zone name, kind 2 the channel's mute.
    bool channelLabelInfo(AudioChannelInfo channel, int kind, ProcParamInfo* out) override;
    void addParamListener(int paramId, ParamChangeListener* listener) override;
    void removeParamListener(ParamChangeListener* listener) override;
    void pullOnNextSync() override;

    // Compares a connected device with the design once, or follows it at once after
    // a pull was asked for; a device not yet connected is asked to connect first.
    void startSync();
    // The capture of the device's state; null while none runs.
    QuembraDeviceState* deviceState() const { return deviceState_; }
    // Ends the capture, closing its question; deleted later.
    void closeDeviceState();
    // Unbinds after a capture that timed out and tells the user.
    int reportSyncFailure();

    // The meter listener hears the amplifier's status meters; the payload id, or -1
    // without them.
    int addAmpStatusListener(QuembraMeterListener* listener);
    // The same for the speaker status of the channel.
    int addSpeakerStatusListener(int channel, QuembraMeterListener* listener);
    // The outputs the channel drives under the output mode ("AB"); for a channel the
    // amplifier lacks, the letter of its index.
    QString channelName(uint32_t channelKey) const;
    // The same for a channel of either list; another kind gives the letter too.
    QString channelLabel(AudioChannelInfo channel) const { return channelName(channel.bits); }

    // The meter bank under an output mode 0-4: joined inputs hidden behind the one
    // that feeds them, the outputs labelled and coloured like their inputs. Another
    // mode leaves the bank as it is.
    void setRoutingMode(AudioMeterBankI* bank, int mode) const;
    // After the speaker of an input changed: the input and the outputs it feeds take
    // its colour (none when value is 0), then the routing is shown anew.
    void applyOutputMode(AudioMeterBankI* bank, int channel, int value) const;
    // The labels of outputs A-D for the spans of inputs A and C.
    static std::array<QString, 4> outputLabels(int spanA, int spanC);

    // QuembraManagerListener.
    void devicesRemoved() override {}
    void devicesReset() override {}
    void deviceAdded(QuembraDevice* device) override;
    void deviceRemoved(QuembraDevice* device) override;
    void deviceChanged(QuembraDevice* device) override;

    // Every change of a path-table resource marks the document.
    void payloadChanged(QuembraPayload* payload) override;

    void nodeChanged(const Notice& notice) override;

signals:
    // The bound device asks to be left alone for so long.
    void deviceBusyForDuration(int durationMs);

private slots:
    void onConnectionChanged(zok::VospaConnection::State state);
    void onDeviceStateCaptured(bool success);
    // Waits while a mouse button is down.
    void handleSynchroOperations();
    void handleSynchroOperations2();

private:
    void dropDevice();
    bool readBody(const juce::XmlElement& element, const QString& version, LoadErrors& errors);
    void readSpeakerPreset(const juce::XmlElement& preset, int channel, std::vector<QuembraSpeakerEntry>& speakers,
                           std::vector<QuembraChannelPresets>& presets);
    // Null for a key that names no channel of the map.
    QuembraChannelMap* channelMapForKey(AudioChannelInfo channel) const;
    QuembraParameter* parameterById(int paramId) const;
    bool describe(const QuembraParameter* parameter, ProcParamInfo* out) const;
    void setFilterRole(AudioChannelInfo channel, int eqDataFilterIndex, int role, const QVariant& value);
    void listenToPathTable(QuembraDataMap& map);
    void forgetPathTable(QuembraDataMap& map);
    void resetMeters();
    void listenToVenue();

    QuembraDataMap* map_ = nullptr;
    // The manager deletes its devices without a word when it goes itself.
    QPointer<QuembraDevice> device_;
    QuembraDeviceState* deviceState_ = nullptr;
    bool pullOnNextSync_ = false;
    bool offline_ = false;
    // While the project file is read.
    bool loading_ = false;
};

// The KVQ7126 amplifier, the product the factory builds a Quembra processor for.
class AmplifierKVQ7126 : public QuembraProcessor
{
    Q_OBJECT

public:
    using QuembraProcessor::QuembraProcessor;

    // A copy that keeps every view metadata entry.
    Processor* clone() const override;
    bool isQuembra() const override { return true; }
    bool isAmplifier() const override { return true; }
    bool hasLiveMeters() const override { return true; }
};

// The Quembra family's class for the product table: the KVQ7126.
void registerQuembraProcessorClasses();

} // namespace zok
