#pragma once

#include "devices/haverstrand/HvParameter.h"
#include "model/ModelNode.h"
#include "model/ProcessorChannel.h"

#include <memory>
#include <vector>

namespace zok {

class HvEqualizerData;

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

    HvParameter* addParameter(const QString& name);
    HvParameter* getParameter(const QString& name) const;

    // Takes ownership.
    void addChannel(HvEqualizerData* channel);
    const std::vector<HvEqualizerData*>& channels() const { return channels_; }
    // Deletes the channel and its equalizer.
    void removeChannel(HvEqualizerData* channel);

    ProcessorFamily sourceFamily() const override { return ProcessorFamily::Haverstrand; }
    void watchDeviceName(ParamChangeListener* listener) override;
    void unwatchDeviceName(ParamChangeListener* listener) override;

private:
    std::vector<std::unique_ptr<HvParameter>> parameters_;
    std::vector<HvEqualizerData*> channels_;
};

} // namespace zok
