#pragma once

#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/processor/services/ProcParametersI.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraSablinkLibrary.h"
#include "devices/quembra/services/QuembraPaths.h"
#include "devices/quembra/vospa/VospaPayloadListener.h"
#include "model/ModelNode.h"
#include "model/ProcessorChannel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace zok {

class QuembraChannelMap;
class QuembraDevice;
class QuembraEnum;
class QuembraMeterListener;
class QuembraMeters;
class QuembraParameterDefinitionFile;
class QuembraSpeakerPresets;
struct QuembraPathRow;
class SystemLibraryInfo;

// One speaker of a whole assignment: its Sablink on an input channel, for so many
// cabinets.
struct QuembraSpeakerEntry
{
    const QuembraSablinkRecord* record = nullptr;
    int channel = 0;
    int count = 1;
};

// The preset values of one input channel.
struct QuembraChannelPresets
{
    int channel = 0;
    std::vector<int> values;
};

// What a capture read of one resource of the device.
struct QuembraCapturedEntry
{
    QString path;
    QByteArray bytes;
};

// The parameter tree of one Quembra amplifier, built from its parameter-definition
// file: one payload per resource (index = resource id), the enumerations, four input
// and four output channel maps bound to the channel resources' members, and the one
// point where the resources meet the live device: observations, received payloads
// and writes. GUI thread only.
class QuembraDataMap : public QObject,
                       public ModelNode,
                       public ProcParametersI,
                       public VospaPayloadListener,
                       public DeviceNameSource
{
    Q_OBJECT

public:
    static constexpr const char* deviceNamePath = "ampli/dev_labels/device_name";
    static constexpr const char* outputModePath = "spkr/devices/output_mode";
    static constexpr const char* speakerDevicesPath = "spkr/devices";
    static constexpr const char* libraryInfoPath = "system/lib_info";
    static constexpr int channelCount = 4;
    // Set in a channel key, it names no channel.
    static constexpr uint32_t invalidChannelBit = 1u << 23;
    // How long a preset choice of a bound, reachable amplifier waits before it goes.
    static constexpr int presetSendDelayMs = 600;
    // The output modes: every channel apart, A and B joined, C and D joined, both
    // pairs joined, all four joined.
    enum OutputMode : int { SeparateOutputs = 0, JoinedAB = 1, JoinedCD = 2, JoinedPairs = 3, JoinedAll = 4 };

    // An empty map without a file: no payloads and no channel maps.
    QuembraDataMap(std::shared_ptr<const QuembraParameterDefinitionFile> file, node::BaseNode* parent);
    // The same file, the other's values, Sablinks and channel settings; no listener
    // and no device.
    QuembraDataMap(const QuembraDataMap& other);
    ~QuembraDataMap() override;
    // A copy of the same class, without parent.
    virtual QuembraDataMap* clone() const { return new QuembraDataMap(*this); }

    std::string typeName() const override { return "Processor Data Map"; }
    std::vector<node::BaseNode*> getChildren() const override;

    const QString& modelName() const { return modelName_; }
    const QuembraParameterDefinitionFile* definitionFile() const { return file_.get(); }
    const std::vector<QuembraPayload*>& payloads() const { return payloads_; }
    const std::vector<QuembraParameter*>& parameters() const { return parameters_; }
    const std::vector<QuembraChannelMap*>& inputChannels() const { return inputs_; }
    const std::vector<QuembraChannelMap*>& outputChannels() const { return outputs_; }
    // Inputs for kind 0, outputs for kind 2; null for another kind or an index
    // outside the list.
    QuembraChannelMap* channelAt(AudioChannelInfo channel) const;
    // Deletes the channel map, which its link groups hear.
    void removeChannel(QuembraChannelMap* channel);
    const std::vector<QuembraMeters*>& meters() const { return meters_; }
    const std::map<int, QuembraParameter*>& deviceParameters() const { return deviceParameters_; }
    QuembraEnum* enumerationById(int id) const;
    QuembraSablinkLibrary& sablinkLibrary() { return library_; }
    const QuembraSablinkLibrary& sablinkLibrary() const { return library_; }

    // The speaker of one input channel, with the output mode it needs: the channels it
    // then occupies besides its own lose their speakers. No record removes the
    // speaker. One write of "spkr/devices"; nothing for a channel outside A-D.
    void setSpeakerOnChannel(int channel, const QuembraSablinkRecord* record, int count);
    // The whole assignment in one write: channels without an entry lose their
    // speakers, counts are held to 1-16.
    void setSpeakerDevices(const std::vector<QuembraSpeakerEntry>& entries);
    // The channel's preset resource takes the values (0 where they run out); with a
    // positive delay it is written once the delay has passed.
    void selectPresets(QuembraChannelMap* channel, const std::vector<int>& values, int delayMs);
    // The first entry of each input channel A-D that exists; delayed while a
    // reachable device is bound.
    void selectPresetsForChannels(const std::vector<QuembraChannelPresets>& entries);
    // The channel's override, else the library's record of its speaker id; null for a
    // key that names no input channel of the amplifier.
    const QuembraSablinkRecord* channelSablink(uint32_t channelKey) const;
    // Takes ownership; replaces the override of input channel A-D.
    void setChannelSablink(int channel, std::unique_ptr<QuembraSablinkRecord> record);
    const QuembraSablinkRecord* channelSablinkOverride(int channel) const;
    // Deletes the channel's override and those of the channels its mode covers;
    // false for another key or a channel without override.
    bool clearChannelSablink(uint32_t channelKey);
    // "AB : Name Rev3" for each channel's Sablink that the device's library lacks;
    // true when none is missing. Without the device's library record nothing is.
    bool missingSablinks(const QuembraDevice* device, QStringList& out) const;
    // From the product definition's speaker presets; empty without them.
    void resetSablinkLibrary();
    // The amplifier's own speakers, matched against the product's presets.
    void rebuildSablinkLibrary(const SystemLibraryInfo& record);

    // The payload of the path, or of its parent path.
    QuembraPayload* findPayload(const QString& path) const;
    QuembraParameter* findParameter(const QString& fullPath) const;
    QuembraParameter* getParameter(const QString& fullPath) const { return findParameter(fullPath); }
    // 1-based, over every member of every payload.
    QuembraParameter* parameterByIndex(int index) const;

    // The payload id, or -1.
    int addPayloadListener(const QString& path, QuembraPayloadListener* listener);
    int removePayloadListener(int payloadId, QuembraPayloadListener* listener);
    // The first listener of attached meters observes them; -1 without meters of the id.
    int addMeterListener(int payloadId, QuembraMeterListener* listener);
    int addMeterListener(const QString& path, QuembraMeterListener* listener);
    int removeMeterListener(int payloadId, QuembraMeterListener* listener);

    QuembraDevice* device() const { return device_; }
    void setDevice(QuembraDevice* device);
    // Observes anew every payload marked observed, after a capture of the device's
    // state took the map's listener from them.
    void renewObservations();
    // The device's feature level, or the unbound one.
    int featureLevel() const;
    // The rows of the path table that apply at the feature level.
    static std::vector<const QuembraPathRow*> applicableRows(int featureLevel);
    // Under the device's own path of the payload's id; nothing without a device or
    // when its definition file has no such resource.
    void sendPayload(QuembraPayload* payload);
    void payloadReceived(int payloadId, const QByteArray& bytes) override;
    // In id order, skipping the rows the comparison leaves out; stops at the first
    // difference.
    bool compareCaptured(const std::map<int, QuembraCapturedEntry>& captured) const;

    std::unique_ptr<ProcParamIteratorI> createIterator() override;
    // The parameter at the path, ":" reading as "/"; else by the member's name.
    bool paramByName(const QString& name, ProcParamI** out) override;
    // ":" reads as "/"; the first device parameter whose path ends with the name.
    bool paramBySuffix(const QString& suffix, ProcParamI** out) override;
    bool roleParamId(eq_data::FilterT key, int role, int* outId) const override;
    bool resolveFilterOrdinal(eq_data::FilterT* key) const override;
    bool eqParam(eq_data::FilterT key, int role, ProcParamI** out) override;
    // 1-based index; nothing outside 1 .. parameter count.
    void setParamValue(int index, const QVariant& value) override;
    void setValueByIndex(int index, const QVariant& value) { setParamValue(index, value); }
    ProcessorFamily parametersFamily() const override { return ProcessorFamily::Quembra; }

    ProcessorFamily sourceFamily() const override { return ProcessorFamily::Quembra; }
    void watchDeviceName(ParamChangeListener* listener) override;
    void unwatchDeviceName(ParamChangeListener* listener) override;

public slots:
    void onDeviceMessageReceived(int payloadId, QByteArray bytes);
    void onFirmwareUpgradeStarted();
    void onFirmwareUpgradeFinished(int result);

private:
    // Channel maps copied from the source's, when there is one.
    void build(const QuembraDataMap* source);
    void bindChannelResource(QuembraPayload& payload);
    void bindDeviceResource(QuembraPayload& payload);
    void bindMetersTo(QuembraDevice* device);
    void detachDevice();
    // The product definition's speaker presets, or null.
    const QuembraSpeakerPresets* productPresets() const;

    QString modelName_;
    std::shared_ptr<const QuembraParameterDefinitionFile> file_;
    QuembraSablinkLibrary library_;
    std::array<std::unique_ptr<QuembraSablinkRecord>, channelCount> channelSablinks_;
    std::vector<QuembraPayload*> payloads_;
    std::vector<QuembraParameter*> parameters_;
    std::vector<QuembraChannelMap*> inputs_;
    std::vector<QuembraChannelMap*> outputs_;
    std::vector<QuembraMeters*> meters_;
    std::map<int, QuembraEnum*> enumerations_;
    std::map<int, QuembraParameter*> deviceParameters_;
    QuembraDevice* device_ = nullptr;
};

// The data map class of the KVQ7126 amplifier.
class ProcParamMapKVQ7126 : public QuembraDataMap
{
public:
    using QuembraDataMap::QuembraDataMap;
    ProcParamMapKVQ7126* clone() const override { return new ProcParamMapKVQ7126(*this); }
    // An empty map of the same class.
    virtual ProcParamMapKVQ7126* createEmpty() const;
};

} // namespace zok
