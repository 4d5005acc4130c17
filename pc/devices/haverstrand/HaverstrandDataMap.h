#pragma once

#include "devices/haverstrand/HvEnum.h"
#include "devices/haverstrand/HvParameter.h"
#include "model/ModelNode.h"
#include "model/ProcessorChannel.h"

#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace zok {

class HaverstrandDevice;
class HvEqualizerData;
class HvPDFParameter;

// The parameters of one Haverstrand amplifier, by dotted name, and the equalizers
// of its channels.
class HaverstrandDataMap : public ModelNode, public DeviceNameSource
{
public:
    static constexpr const char* deviceNameParameter = "SETUP.SYSTEM.DEVICE_NAME";

    explicit HaverstrandDataMap(node::BaseNode* parent);
    // The parameter values and copies of the channels; no listener is copied.
    HaverstrandDataMap(const HaverstrandDataMap& other);
    ~HaverstrandDataMap() override;

    std::string typeName() const override { return "Haverstrand Data Map"; }
    std::vector<node::BaseNode*> getChildren() const override;

    static constexpr int sendDelayMs = 100;
    // A block of "SET" lines goes out once it is at least this long.
    static constexpr int sendBlockLength = 512;

    // One parameter of the definition, which stays the definition file's; its enum
    // type joins the enumerations unless one of its id is there already.
    HvParameter* addParameter(const HvPDFParameter* definition);
    HvParameter* getParameter(const QString& name) const;
    // Null for an id the map has no enumeration of.
    HvEnum* enumeration(int enumId) const;

    // The amplifier the changes go to; null for none. A device that is deleted
    // counts as none.
    void attachDevice(HaverstrandDevice* device);
    bool hasDevice() const { return !device_.isNull(); }
    // Each parameter once until the queue goes out, sendDelayMs after the first.
    void enqueueForSending(HvParameter* parameter);
    const std::set<HvParameter*>& sendQueue() const { return sendQueue_; }
    // The queued parameters as "SET" lines, in blocks of sendBlockLength or more.
    void flushSendQueue();

    // Takes ownership.
    void addChannel(HvEqualizerData* channel);
    const std::vector<HvEqualizerData*>& channels() const { return channels_; }
    // Deletes the channel and its equalizer.
    void removeChannel(HvEqualizerData* channel);

    ProcessorFamily sourceFamily() const override { return ProcessorFamily::Haverstrand; }
    void watchDeviceName(ParamChangeListener* listener) override;
    void unwatchDeviceName(ParamChangeListener* listener) override;

private:
    void initSendTimer();

    std::vector<std::unique_ptr<HvParameter>> parameters_;
    std::map<int, std::unique_ptr<HvEnum>> enums_;
    std::vector<HvEqualizerData*> channels_;
    QPointer<HaverstrandDevice> device_;
    std::set<HvParameter*> sendQueue_;
    QTimer sendTimer_;
};

} // namespace zok
