#pragma once

#include "devices/processor/services/ProcParametersI.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraSablinkLibrary.h"
#include "devices/quembra/services/QuembraPaths.h"
#include "devices/quembra/vospa/VospaPayloadListener.h"
#include "model/ModelNode.h"
#include "model/ProcessorChannel.h"

#include <QObject>
#include <QString>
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
struct QuembraPathRow;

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
    static constexpr int channelCount = 4;

    // An empty map without a file: no payloads and no channel maps.
    QuembraDataMap(std::shared_ptr<const QuembraParameterDefinitionFile> file, node::BaseNode* parent);
    // The same file and the other's values; no listener and no device.
    QuembraDataMap(const QuembraDataMap& other);
    ~QuembraDataMap() override;

    std::string typeName() const override { return "Processor Data Map"; }
    std::vector<node::BaseNode*> getChildren() const override;

    const QString& modelName() const { return modelName_; }
    const QuembraParameterDefinitionFile* definitionFile() const { return file_.get(); }
    const std::vector<QuembraPayload*>& payloads() const { return payloads_; }
    const std::vector<QuembraParameter*>& parameters() const { return parameters_; }
    const std::vector<QuembraChannelMap*>& inputChannels() const { return inputs_; }
    const std::vector<QuembraChannelMap*>& outputChannels() const { return outputs_; }
    // Deletes the channel map, which its link groups hear.
    void removeChannel(QuembraChannelMap* channel);
    const std::vector<QuembraMeters*>& meters() const { return meters_; }
    const std::map<int, QuembraParameter*>& deviceParameters() const { return deviceParameters_; }
    QuembraEnum* enumerationById(int id) const;
    QuembraSablinkLibrary& sablinkLibrary() { return library_; }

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
    // An empty map of the same class.
    virtual ProcParamMapKVQ7126* createEmpty() const;
};

} // namespace zok
