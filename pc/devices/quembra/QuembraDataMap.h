#pragma once

#include "devices/quembra/QuembraPayload.h"
#include "model/ModelNode.h"
#include "model/ProcessorChannel.h"

#include <memory>
#include <vector>

namespace zok {

class QuembraChannelMap;

// The parameters of one Quembra amplifier, by slash path, and its channel maps.
class QuembraDataMap : public ModelNode, public DeviceNameSource
{
public:
    static constexpr const char* deviceNamePath = "ampli/dev_labels/device_name";

    explicit QuembraDataMap(node::BaseNode* parent);
    // The parameter values and copies of the channels; no listener is copied.
    QuembraDataMap(const QuembraDataMap& other);
    ~QuembraDataMap() override;

    std::string typeName() const override { return "Processor Data Map"; }
    std::vector<node::BaseNode*> getChildren() const override;

    // Adds the parameter to the payload of its parent path.
    QuembraParameter* addParameter(const QString& path);
    QuembraParameter* getParameter(const QString& path) const;
    QuembraPayload* findPayload(const QString& path) const;

    // Takes ownership.
    void addChannel(QuembraChannelMap* channel);
    const std::vector<QuembraChannelMap*>& channels() const { return channels_; }
    // Deletes the channel and its equalizer.
    void removeChannel(QuembraChannelMap* channel);

    ProcessorFamily sourceFamily() const override { return ProcessorFamily::Quembra; }
    void watchDeviceName(ParamChangeListener* listener) override;
    // The payload stops observing the device once nobody listens to the name.
    void unwatchDeviceName(ParamChangeListener* listener) override;

private:
    std::vector<std::unique_ptr<QuembraPayload>> payloads_;
    std::vector<QuembraChannelMap*> channels_;
    int nextId_ = 1;
};

} // namespace zok
