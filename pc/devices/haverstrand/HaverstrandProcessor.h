#pragma once

#include "devices/haverstrand/HaverstrandDeviceManagerListener.h"
#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/Processor.h"
#include "devices/processor/services/ParamChangeListener.h"

#include <QAbstractSocket>
#include <QPointer>

#include <string>

namespace zok {

class HaverstrandDataMap;
class HaverstrandDevice;
class HaverstrandDeviceState;
class HvChannelMap;
class HvEqualizerData;
class HvParameter;

// A Haverstrand amplifier of the document: the parameter model its product's
// definition file gives, stored in the project file, and bound by serial number to
// the live amplifier the Haverstrand manager knows. When the bound amplifier
// connects, its state is captured and compared with the design, and the user
// decides which side wins. Copies start offline, without device or capture. GUI
// thread only.
class HaverstrandProcessor : public Processor, public HaverstrandDeviceManagerListener, public ParamChangeListener
{
    Q_OBJECT

public:
    // A held mouse button or a file being read puts the synchronisation off by so long.
    static constexpr int busyRetryMs = 300;
    // An unbound amplifier is disconnected once it answered "UNSUBSCRIBE", or after so long.
    static constexpr int unsubscribeWaitMs = 1000;
    // The results of the synchronisation: as the push and pull question answers,
    // and one for a design and an amplifier that agree.
    enum SyncResult : int { SyncCancelled = 0, SyncPushed = 1, SyncPulled = 2, SyncInStep = 3 };

    HaverstrandProcessor(const std::string& productId, node::BaseNode* parent);
    // The node part, product, binding and parameter values of the other, offline: no
    // device until a document takes it online.
    HaverstrandProcessor(const HaverstrandProcessor& other);
    ~HaverstrandProcessor() override;

    std::string typeName() const override { return "Haverstrand Processor"; }
    // The binding, the data map and the data map's children.
    std::vector<node::BaseNode*> getChildren() const override;
    // A copy without the network view's position.
    Processor* clone() const override;
    bool isHaverstrand() const override { return true; }

    HaverstrandDataMap* dataMap() const { return map_; }
    HaverstrandDevice* device() const;
    // Binds the live amplifier, or none; nothing for the one bound already.
    void bindDevice(HaverstrandDevice* device);
    HaverstrandDeviceState* deviceState() const { return deviceState_; }
    bool isForcePull() const { return forcePull_; }
    bool isOffline() const { return offline_; }
    // Offline, no device is bound; online, the binding's device once the manager knows it.
    void goOffline() override;
    void goOnline() override;

    // The data map's device-name parameter; empty without it.
    QString deviceName() const override;
    void setDeviceName(const QString& name) override;
    // The input channel maps, all banks together; 4 without parameters.
    int channelCount() const override;
    // The input channel maps of the bank; 4 without parameters.
    int inputCount(int bank) const;

    // The parameter by its definition index; the channel plays no part.
    void setChannelParamBool(AudioChannelInfo channel, int paramId, bool value) override;
    void toggleChannelParam(int paramId, AudioChannelInfo channel) override;
    // Only for a channel the key names.
    void setChannelParamText(int paramId, AudioChannelInfo channel, const QString& text) override;
    EQData* channelEQ(AudioChannelInfo channel) override;
    void setFilterFrequency(AudioChannelInfo channel, int eqDataFilterIndex, float freq) override;
    void setFilterGain(AudioChannelInfo channel, int eqDataFilterIndex, float gain) override;
    void setFilterQ(AudioChannelInfo channel, int eqDataFilterIndex, float q) override;
    void setFilterEnabled(AudioChannelInfo channel, int eqDataFilterIndex, bool enb) override;
    // The parameter of the full name; the channel plays no part.
    bool paramInfoByName(AudioChannelInfo channel, const QString& name, ProcParamInfo* out) override;
    bool channelParamInfo(AudioChannelInfo channel, int paramId, ProcParamInfo* out) override;
    bool filterParamInfo(AudioChannelInfo channel, int filterKey, int paramCode, ProcParamInfo* out) override;
    // Kind 1 the name of zone 0-3, kind 2 the channel's mute.
    bool channelLabelInfo(AudioChannelInfo channel, int kind, ProcParamInfo* out) override;
    void addParamListener(int paramId, ParamChangeListener* listener) override;
    void removeParamListener(ParamChangeListener* listener) override;
    // The next connection takes the amplifier's values without comparing, unless a
    // capture runs already.
    void pullOnNextSync() override;

    // Nothing for a product the definition library lacks.
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // False for a product the definition library lacks, or without parameters.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // HaverstrandDeviceManagerListener.
    void networkDisconnected() override {}
    void networkConnected() override {}
    void deviceAdded(HaverstrandDevice* device) override;
    void deviceRemoved(HaverstrandDevice* device) override;
    void deviceChanged(HaverstrandDevice* device) override;

    void nodeChanged(const Notice& notice) override;
    // The device name changed.
    void valueChanged(int id, const QVariant& value) override;

    // Compares a connected device with the design, or follows it at once after a pull
    // was asked for; a device not yet connected is asked to connect first.
    void onConnect();
    // Attaches at once when the capture agrees with the design, else asks the user.
    void compareAndSync();
    // Unbinds after a capture that timed out and tells the user.
    void failedSync();

public slots:
    void onDeviceStateCaptured(bool success);
    // Waits while a mouse button is held or the project is read.
    void handleSynchroOperations();
    void handleSynchroOperations2();
    void onConnectionChanged(QAbstractSocket::SocketState state);
    void onSynchroDialogClosed(int result);

private:
    void buildFromDefinition();
    // Disconnects the device once the exchange of the serial is answered, unless it is
    // bound again by then.
    void disconnectAfter(HaverstrandDevice* device, int serial);
    void setDataMap(HaverstrandDataMap* map);
    void listenToVenue();
    // Detaches the capture from its device and lets it go, now or later.
    void dropDeviceState(bool later);
    HvChannelMap* channelMapForKey(AudioChannelInfo channel) const;
    HvEqualizerData* equalizerForKey(AudioChannelInfo channel) const;
    HvParameter* parameterById(int paramId) const;
    bool describe(const HvParameter* parameter, ProcParamInfo* out) const;
    void readChannels(const juce::XmlElement& element, const QString& version, LoadErrors& errors);

    HaverstrandDataMap* map_ = nullptr;
    // The manager deletes its devices later; one gone meanwhile reads as none.
    QPointer<HaverstrandDevice> device_;
    bool loading_ = false;
    HaverstrandDeviceState* deviceState_ = nullptr;
    bool forcePull_ = false;
    bool offline_ = false;
    HvParameterPtr deviceNameHandle_;
};

// The three amplifier models: their copies keep every view metadata entry.
class AmplifierKVQ7111 : public HaverstrandProcessor
{
    Q_OBJECT

public:
    explicit AmplifierKVQ7111(node::BaseNode* parent, const std::string& productId = "KVQ7111")
        : HaverstrandProcessor(productId, parent)
    {
    }
    Processor* clone() const override { return new AmplifierKVQ7111(*this); }
    bool isAmplifier() const override { return true; }
};

class AmplifierKVQ7113 : public HaverstrandProcessor
{
    Q_OBJECT

public:
    explicit AmplifierKVQ7113(node::BaseNode* parent, const std::string& productId = "KVQ7113")
        : HaverstrandProcessor(productId, parent)
    {
    }
    Processor* clone() const override { return new AmplifierKVQ7113(*this); }
    bool isAmplifier() const override { return true; }
};

class AmplifierKVQ7217 : public HaverstrandProcessor
{
    Q_OBJECT

public:
    explicit AmplifierKVQ7217(node::BaseNode* parent, const std::string& productId = "KVQ7217")
        : HaverstrandProcessor(productId, parent)
    {
    }
    Processor* clone() const override { return new AmplifierKVQ7217(*this); }
    bool isAmplifier() const override { return true; }
};

// The Haverstrand family's classes for the product table: the KVQ7111, KVQ7113 and
// KVQ7217 with their "D" variants.
void registerHaverstrandProcessorClasses();

} // namespace zok
