#pragma once

#include "devices/processor/Processor.h"
#include "devices/processor/SablinkProcessorI.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "devices/processor/services/ParamManagerI.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceListener.h"
#include "devices/tarix/OnlineDeviceManagerListener.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace zok {

struct OEMBlob;
namespace OnDevState {
class StateGetter;
}
class OnlineDevice;
class PParam;
class OnlineDeviceState;
class Sablink;
class TovraChanMap;
class TovraParamMap;
class Venue;

// An amplifier or processor of the Tovra family in the document: the product's
// parameter map with one channel map per input and output, the loudspeakers placed on
// its channels, and the binding to the live Tarix device its network-device node
// names. Before it binds, a capture of the device's parameters runs so that the
// document and the device can be compared; a copy never captures. The panels reach
// the parameters through the processor, which forwards to its map and sends every
// project change to the bound device. GUI thread only.
class TovraProcessor : public Processor,
                       public ParamManagerI,
                       public ParamChangeListener,
                       public OnlineDeviceListener,
                       public OnlineDeviceManagerListener,
                       public SablinkProcessorI
{
    Q_OBJECT

public:
    TovraProcessor(node::BaseNode* parent, const QString& productName);
    // The other's map copied; no device, no capture, no Sablinks, offline: it binds the
    // device its node names once a document takes it online.
    TovraProcessor(const TovraProcessor& other);
    ~TovraProcessor() override;

    // A copy without the network view's position.
    Processor* clone() const override;
    int sablinkCount() const override;
    bool isTovra() const override { return true; }
    // The "DeviceName" parameter as text; empty without one.
    QString deviceName() const override;
    // Stored with an undo step when it differs; the bound device is asked to take it.
    void setDeviceName(const QString& name) override;
    // The product definition's type; false without one.
    bool isAmplifier() const override;
    void goOffline() override;
    void goOnline() override;
    void updateDeviceBinding() override;

    // The Tovra family toggles: the stored value is inverted, whatever is asked.
    void setChannelParamBool(AudioChannelInfo channel, int paramId, bool value) override;
    void toggleChannelParam(int paramId, AudioChannelInfo channel) override;
    // Written unchanged unless it equals the stored text trimmed.
    void setChannelParamText(int paramId, AudioChannelInfo channel, const QString& text) override;
    EQData* channelEQ(AudioChannelInfo channel) override;
    void setFilterFrequency(AudioChannelInfo channel, int eqDataFilterIndex, float freq) override;
    void setFilterGain(AudioChannelInfo channel, int eqDataFilterIndex, float gain) override;
    // The slope of a shelf, the Q of any other band.
    void setFilterQ(AudioChannelInfo channel, int eqDataFilterIndex, float q) override;
    void setFilterEnabled(AudioChannelInfo channel, int eqDataFilterIndex, bool enb) override;
    bool paramInfoByName(AudioChannelInfo channel, const QString& name, ProcParamInfo* out) override;
    bool channelParamInfo(AudioChannelInfo channel, int paramId, ProcParamInfo* out) override;
    // The channel's own parameter whose code is the parameter code; the band is not
    // consulted.
    bool filterParamInfo(AudioChannelInfo channel, int filterKey, int paramCode, ProcParamInfo* out) override;
    bool channelLabelInfo(AudioChannelInfo channel, int kind, ProcParamInfo* out) override;
    void addParamListener(int paramId, ParamChangeListener* listener) override;
    void removeParamListener(ParamChangeListener* listener) override;

    // Binds the device: the map follows it and the panels hear onlineDeviceChanged.
    virtual void attachOnlineDevice(OnlineDevice* device);
    void detachOnlineDevice();
    // Told once the map exists.
    virtual void paramMapCreated();

    // Null for another kind, a negative or too large index, or without a map.
    TovraChanMap* chanMapForKey(AudioChannelInfo channel) const;
    // False for a parameter the channel lacks.
    bool fillParamInfo(TovraChanMap& channel, int key, ProcParamInfo* out) const;

    // The node goes below the processor; outputs its legs drive carry a Sablink.
    void addSablink(Sablink* sablink);
    // Every Sablink deleted, its channels given back their own settings.
    void clearSablinks();
    const std::vector<Sablink*>& sablinks() const { return sablinkList; }
    void updateAirConditions(const Venue* venue);
    // The skeleton, "device", "sablinks" with the values that bound each Sablink, then
    // "input" and "output" per channel; null without a product.
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // Asks whether to go on without the Sablinks this computer lacks; false when the
    // user cancels or the product has no definition.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    // The channel forms where a Sablink owns parameters: what it bounds is kept with it.
    static void writeSablinkInputParamsXml(ProcParamIteratorI& parameters, juce::XmlElement& element);
    static void writeSablinkOutputParamsXml(ProcParamIteratorI& parameters, juce::XmlElement& element,
                                            const juce::XmlElement& leg);

    // The next binding takes the device's settings, when its blob can be read.
    void pullOnNextSync() override;
    // Bound to a connected device: a fresh capture first, the files once it is in.
    void exportSettings(const QString& path) override;
    // "<path><product>-<name>.txt", and "-online.txt" with the captured values when
    // an export waited for a capture. The path is a prefix, not a folder.
    void exportText(const QString& path);
    // The prefix joined to the file name, with what could leave the folder replaced;
    // empty for a name that is "." or "..".
    QString exportFileBase(const QString& prefix) const;
    // One line per parameter and the equalizers' lines, device, inputs, outputs.
    static QString settingsText(TovraParamMap* parameters);
    // Big-endian floats, then what is left as " EXTRABYTES" and the bytes.
    static QString blobFloatsText(const QByteArray& bytes);
    // The device's captured "OEMDataBlob", when its firmware and the blob's version
    // can carry Sablinks.
    bool readDeviceOEMBlob(int* outId, OEMBlob* outBlob) const;
    // The blob's installed Sablinks with the captured values that bound them.
    void applyDeviceSablinks(const OEMBlob& blob);
    // The Sablinks into "DeviceSettingsOEMDataBlob", for the device.
    void storeSablinksInOEMBlob();

    // Starts the capture of a device the node names; the binding waits for it.
    void startSynchro(OnlineDevice* device);

    // The factor between a PEQ band's stored width and the Q its user sees, for the
    // band's gain in dB.
    static float tovraQCorrection(float gain);

    TovraParamMap* paramMap() const { return map.get(); }
    OnlineDevice* onlineDevice() const { return device; }
    OnlineDeviceState* deviceState() const { return state; }
    int deviceNameParamId() const { return deviceNameId; }
    bool isOffline() const { return offline; }

    // ParamManagerI: forwarded to the map; without one, false, null or nothing.
    bool setParam(int id, const QVariant& value, int source, bool force) override;
    bool setParamAnywhere(int id, const QVariant& value, int source, bool force) override;
    bool getParam(int id, QVariant* out, int source) const override;
    bool getParamAnywhere(int id, QVariant* out, int source) const override;
    ProcParamI* param(int id) override;
    ProcParamI* paramAnywhere(int id) override;
    // The bound device answers the listener; false while unbound.
    bool requestParamFromDevice(int id, OnlineDeviceListener* listener) override;
    using node::BaseNode::addListener;
    // The processor subscribes itself; nobody else is put onto every parameter.
    void addListener(ParamChangeListener* listener) override;
    bool requestSubscription(int id, ParamChangeListener* listener, bool subscribe) override;
    void releaseListener(ParamChangeListener* listener) override;
    void releaseParam(int id, ParamChangeListener* listener) override;
    void requestAllFromDevice() override {}
    void setSynced(bool) override {}

    // ParamChangeListener: a kept parameter's change marks the document and goes to
    // the bound device.
    void valueChanged(int parameterId, const QVariant& value) override;
    bool wantsRawValues() const override { return true; }

    // OnlineDeviceListener: the bound device's value goes into the project without
    // being sent back.
    void parameterValue(OnlineDevice* device, int id, const QVariant& value) override;

    // OnlineDeviceManagerListener.
    void stopped() override {}
    void started() override {}
    void deviceAdded(OnlineDevice*) override {}
    void deviceRemoved(OnlineDevice* device) override;
    void deviceChanged(OnlineDevice*) override {}
    void deviceGoConnected(OnlineDevice* device) override;
    void deviceGoDisconnecting(OnlineDevice* device) override;
    void deviceGoDisconnected(OnlineDevice* device) override;

    // SablinkProcessorI.
    Sablink* sablinkAt(int position) const override;
    void addSablinkNode(Sablink* node) override;
    void removeSablinkNode(int position) override;
    bool hasBuiltInAmplifier() const override { return isAmplifier(); }
    QString productName() const override { return Processor::productName(); }
    TovraParamMap* sablinkParamMap() const override { return map.get(); }
    node::BaseNode* sablinkOwnerNode() override { return this; }

    void nodeChanged(const Notice& notice) override;

    // Compares the completed capture with the project and pushes, brings into line or
    // pulls, asking the user when they differ and no pull was requested.
    void performSynchro();
    // Unbinds and clears the node's binding, so that it stays unbound.
    void abortSynchro();
    // Unbinds after a capture that fell silent, and says so.
    void reportSyncFailure();
    // The push-and-pull question; a device change closes it as cancelled.
    int showSynchroDialog(bool pullOffered, const OEMBlob& blob);
    // The device's Sablinks this computer lacks, by the blob's own name table.
    static std::vector<QByteArray> missingSablinkNames(const OEMBlob& blob);
    OnDevState::StateGetter* stateGetter() const { return getter; }
    bool isLoading() const { return loading; }

public slots:
    // After the capture: the failure message, the waiting export or the decision; put
    // off while a mouse button is held or a file is read.
    void handleSynchroOperations();
    void handleDeviceStateParamsSynchronized();
    // The pull's values are in (or not): they go into the project.
    void stateAcquireDone(bool success);

private:
    void initialise();
    // The product's map, with the processor listening to it, in place of any other.
    void makeParamMap();
    void createDeviceState();
    // The first "processor" definition of the library for a processor made without
    // product.
    void chooseDefaultProduct();
    // The device state stops waiting for and listening to its device.
    void releaseDeviceState();
    PParam* channelParam(AudioChannelInfo channel, int paramId) const;
    // The role's parameter of the band at the flat index of the channel's equalizer;
    // nothing for a channel or band that is not there.
    void setFilterRole(AudioChannelInfo channel, int eqDataFilterIndex, int role, const QVariant& value);
    void listenToVenue();
    bool isBoundDevice(const OnlineDevice* candidate) const { return candidate && candidate == device; }
    // The device the network-device node names; null when it names none or the
    // manager knows no such device.
    OnlineDevice* namedDevice() const;

    int deviceNameId = -1;
    QPointer<OnlineDevice> device;
    std::unique_ptr<TovraParamMap> map;
    // The product the map was made for.
    QString mapModelKey;
    std::vector<Sablink*> sablinkList;
    // Deleted through the event loop: it may be the one telling.
    OnlineDeviceState* state = nullptr;
    bool offline = true;
    // Set while the project element is read.
    bool loading = false;
    OnDevState::StateGetter* getter = nullptr;
    // The id whose value the device is reporting just now, so that it is not asked again.
    int receivingId = -1;
};

} // namespace zok
