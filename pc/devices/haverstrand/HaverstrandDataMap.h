#pragma once

#include "devices/haverstrand/HaverstrandMeterFrame.h"
#include "devices/haverstrand/HaverstrandTrackedMessage.h"
#include "devices/haverstrand/HvChannelInfo.h"
#include "devices/haverstrand/HvEnum.h"
#include "devices/haverstrand/HvParameter.h"
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"
#include "devices/processor/services/ProcParametersI.h"
#include "model/ModelNode.h"
#include "model/ProcessorChannel.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace zok {

class HaverstrandDevice;
class HaverstrandDeviceState;
class HaverstrandParameterDefinitionFile;
class HvChannelMap;
class HvEqualizerData;
class HvInputMap;
class HvOutputMap;
class HvPDFParameter;
class HvSourceRoutingMonitor;
class HvZoneMap;

// The parameter model of one Haverstrand amplifier in the project: one parameter per
// definition of the model's file, the channel maps with their equalizers, the meter
// table, the enumerations and the routing monitor.
class HaverstrandDataMap : public QObject, public ModelNode, public DeviceNameSource, public ProcParametersI
{
    Q_OBJECT

public:
    static constexpr const char* deviceNameParameter = "SETUP.SYSTEM.DEVICE_NAME";
    static constexpr const char* routingParameter = "ZONE-A.PRIMARY_SRC";
    static constexpr int fallbackChannelCount = 4;
    // Zones are named by one letter.
    static constexpr int maximumChannelCount = 26;

    using DefinitionFile = std::shared_ptr<const HaverstrandParameterDefinitionFile>;

    // Everything from the model's definition file; the model code is the map's name.
    HaverstrandDataMap(DefinitionFile definitions, const QString& modelCode, node::BaseNode* parent);
    // A map without definition file, filled through addParameter and addChannel.
    explicit HaverstrandDataMap(node::BaseNode* parent);
    // The parameter values and the channels; no listener is copied.
    HaverstrandDataMap(const HaverstrandDataMap& other);
    ~HaverstrandDataMap() override;

    // A model of the three, by the case-insensitive start of the code, whose product
    // definition holds a Haverstrand definition file; else null.
    static HaverstrandDataMap* createForModel(const QString& modelCode, node::BaseNode* parent);
    virtual HaverstrandDataMap* clone() const { return new HaverstrandDataMap(*this); }

    std::string typeName() const override { return "Processor Data Map"; }
    std::vector<node::BaseNode*> getChildren() const override;
    // The element "device": the saved system parameters, by their dotted names.
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // Every value through the parameter's own write; the element's own attributes
    // are not read.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    // The values of the element and its children under the dotted prefix.
    void readValues(const juce::XmlElement& element, const QString& prefix);

    // The comparison of a capture with the model: true when every synchronised
    // parameter agrees. Each difference is reported in the network log and sets
    // the flags of its access tag.
    bool compare(const HaverstrandDeviceState& state, bool report, bool& getFlag, bool& setFlag) const;
    // The same test without report, stopping at the first difference.
    bool isInSync(const HaverstrandDeviceState& state) const;
    // "GS", "GP", "G", "S", "P" or "-" by the definition's access; a tag with G
    // sets the get flag, one with S or P the set flag.
    static QString syncTag(const HvPDFParameter& definition, bool& getFlag, bool& setFlag);

    static constexpr int sendDelayMs = 100;
    // A block of "SET" lines goes out once it is at least this long.
    static constexpr int sendBlockLength = 512;

    // One parameter of the definition, which stays the definition file's; its enum
    // type joins the enumerations unless one of its id is there already.
    HvParameter* addParameter(const HvPDFParameter* definition);
    // Null, with a debug line, for a name the definition file lacks.
    HvParameter* getParameter(const QString& name) const;
    // The same without the log line, for parameters an amplifier may lack.
    HvParameter* findParameter(const QString& name) const;
    HvParameter* getChannelParameter(HvChannelInfo channel, const QString& key) const;
    // By definition index; null for 0, gaps and beyond the list.
    HvParameter* parameterAt(int index) const;
    void setParamValue(int index, const QVariant& value) override;
    // Null for an id the map has no enumeration of.
    HvEnum* enumeration(int enumId) const;
    const std::map<int, std::unique_ptr<HvEnum>>& enumerations() const { return enums_; }

    const QString& modelName() const { return name_; }
    const HaverstrandParameterDefinitionFile* definitions() const { return definitions_.get(); }
    const std::vector<HvInputMap*>& inputs() const { return inputs_; }
    const std::vector<HvZoneMap*>& zones() const { return zones_; }
    const std::vector<HvOutputMap*>& outputs() const { return outputs_; }
    HvChannelMap* findChannelMap(HvChannelInfo channel) const;
    int inputCount(int bank) const;
    const std::vector<HvMeterRange>& meterTable() const { return meterTable_; }
    const std::vector<std::pair<HvParameter*, HvParameter*>>& meterPairs() const { return meterPairs_; }
    // The meter-table row of the channel name; -1 for none.
    int indexOfName(const QString& channelName) const;
    const std::map<int, HvParameter*>& systemParameters() const { return systemParameters_; }
    HvSourceRoutingMonitor* routingMonitor() const { return routingMonitor_.get(); }
    const HaverstrandPresetLibrary& presetLibrary() const { return presetLibrary_; }
    bool isInternal() const { return internal_; }
    // Takes the listener off every parameter.
    void forgetListener(ParamChangeListener* listener);

    // The amplifier the changes go to; null for none. A device that is deleted
    // counts as none. Binding moves the meter listeners to the device's connection,
    // takes in what the device reports and fetches its preset library.
    void attachDevice(HaverstrandDevice* device);
    bool hasDevice() const { return !device_.isNull(); }
    HaverstrandDevice* device() const;
    // Each parameter once until the queue goes out, sendDelayMs after the first.
    void enqueueForSending(HvParameter* parameter);
    const std::set<HvParameter*>& sendQueue() const { return sendQueue_; }
    // The queued parameters as "SET" lines, in blocks of sendBlockLength or more.
    void flushSendQueue();

    // The senders do nothing without a bound device.
    void sendText(const QString& text);
    void setPower(bool on);
    // The queued changes first, so that they reach the amplifier before it reports.
    void subscribe();
    // One "GET" text per get-only synchronisation pattern, in table order.
    void requestValues();
    // The same for every synchronisation pattern.
    void requestAllValues();
    // Writes the design's values for what a capture found on the amplifier: "SET" for
    // what both sides may set, a preset request for a channel's preset, "GET" for
    // what may only be read.
    void pushValues(const HaverstrandDeviceState& state);
    // Posts a request to "jrpc"; params is a JSON object's text, its outer braces
    // optional. Anything else is refused: false, and nothing is sent.
    bool sendJsonRpc(const QString& method, const QString& params);
    // Applies the preset library's preset to an output channel (1 to 7); an empty
    // presetId clears the channel.
    void uploadPreset(const QString& presetId, int channel);
    // Back to the package's library, as after its definitions were read again.
    void reloadPresetLibrary();
    const HaverstrandPresetLibrary& devicePresetLibrary() const { return devicePresetLibrary_; }

    // Once each, in order; mirrored on the bound device's connection.
    void addMeterListener(HaverstrandMeterListener* listener);
    void removeMeterListener(HaverstrandMeterListener* listener);
    const std::vector<HaverstrandMeterListener*>& meterListeners() const { return meterListeners_; }

    // The equalizer channels: those of the channel maps, then any added. Takes
    // ownership of an added one.
    void addChannel(HvEqualizerData* channel);
    const std::vector<HvEqualizerData*>& channels() const { return channels_; }
    // Deletes an added channel and its equalizer.
    void removeChannel(HvEqualizerData* channel);

    ProcessorFamily sourceFamily() const override { return ProcessorFamily::Haverstrand; }
    void watchDeviceName(ParamChangeListener* listener) override;
    void unwatchDeviceName(ParamChangeListener* listener) override;

    std::unique_ptr<ProcParamIteratorI> createIterator() override;
    // Of the system parameters: ':' stands for '/', and the full name ends with it.
    bool paramBySuffix(const QString& suffix, ProcParamI** out) override;
    bool roleParamId(eq_data::FilterT, int, int*) const override { return false; }
    bool resolveFilterOrdinal(eq_data::FilterT*) const override { return false; }
    bool eqParam(eq_data::FilterT, int, ProcParamI**) override { return false; }
    ProcessorFamily parametersFamily() const override { return ProcessorFamily::Haverstrand; }

signals:
    void sigPresetLibraryChanged();

public slots:
    // With a delay, asks again after that many milliseconds.
    void getPresetLibraryFromDevice(int delay = 0);
    void slotReceiveFile(int id, bool success, const QByteArray& data);
    // Values the amplifier reports reach the listeners and are not sent back; one
    // waiting to be sent keeps its own.
    void handleDeviceMessage(const zok::HaverstrandTrackedMessage& message);

private slots:
    void onSendTimerTimout();

private:
    void initSendTimer();
    void postRequest(const QByteArray& body);
    void build();
    void addMeter(HvParameter* parameter);
    void countBanks(int counts[HvChannelInfo::lastBank + 1]) const;
    int channelCount(const char* name) const;
    void collectSystemParameters();
    void takePresetLibrary();
    void copyValuesFrom(const HaverstrandDataMap& other);
    void rebuildChannelList();

    QString name_;
    DefinitionFile definitions_;
    std::vector<HvInputMap*> inputs_;
    std::vector<HvZoneMap*> zones_;
    std::vector<HvOutputMap*> outputs_;
    std::vector<std::pair<HvParameter*, HvParameter*>> meterPairs_;
    std::vector<HvMeterRange> meterTable_;
    std::unique_ptr<HvSourceRoutingMonitor> routingMonitor_;
    std::vector<std::unique_ptr<HvParameter>> parameters_;
    std::map<int, std::unique_ptr<HvEnum>> enums_;
    std::map<int, HvParameter*> systemParameters_;
    std::vector<HvEqualizerData*> channels_;
    std::vector<std::unique_ptr<HvEqualizerData>> addedChannels_;
    QPointer<HaverstrandDevice> device_;
    std::set<HvParameter*> sendQueue_;
    QTimer sendTimer_;
    HaverstrandPresetLibrary presetLibrary_;
    HaverstrandPresetLibrary devicePresetLibrary_;
    int libraryRequestId_ = -1;
    std::vector<HaverstrandMeterListener*> meterListeners_;
    bool internal_ = false;
};

// The data maps of the three models, apart only in their class and their clone.
class ProcParamMapKVQ7111 : public HaverstrandDataMap
{
    Q_OBJECT

public:
    using HaverstrandDataMap::HaverstrandDataMap;
    HaverstrandDataMap* clone() const override { return new ProcParamMapKVQ7111(*this); }
};

class ProcParamMapKVQ7113 : public HaverstrandDataMap
{
    Q_OBJECT

public:
    using HaverstrandDataMap::HaverstrandDataMap;
    HaverstrandDataMap* clone() const override { return new ProcParamMapKVQ7113(*this); }
};

class ProcParamMapKVQ7217 : public HaverstrandDataMap
{
    Q_OBJECT

public:
    using HaverstrandDataMap::HaverstrandDataMap;
    HaverstrandDataMap* clone() const override { return new ProcParamMapKVQ7217(*this); }
};

} // namespace zok
