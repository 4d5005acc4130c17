#pragma once

#include "devices/processor/TovraProcessor.h"

#include <vector>

namespace zok {

class OnlineDeviceState;

// Fills the state's lists with the model's parameters that travel together (groups 1
// to 3 as modes 0 to 2), level by level; nothing for a model without a table.
void prepareDeviceStateLists(const QString& modelName, OnlineDeviceState* state);

// The channel a Tovra model's panels work on; binding a device selects input 0 when
// none is selected.
class TovraChannelSelection
{
public:
    explicit TovraChannelSelection(AudioChannelInfo initial)
        : current(initial)
    {
    }
    AudioChannelInfo channel() const { return current; }
    // Channels are the same by kind and index.
    void select(AudioChannelInfo channel);
    AudioChannelInfo whenBound() const;

private:
    AudioChannelInfo current;
};

// The bridge switch of an even output and the load type it chooses the range of.
struct AmpBridgeLink
{
    int ampBridgeId = -1;
    int driverLoadTypeId = -1;
    bool active = true;
    AudioChannelInfo channel;
};

// A Tovra amplifier: while an even output's "AmpBridge" is on, its "DriverLoadType"
// offers its bridged range.
class TovraAmplifier : public TovraProcessor
{
    Q_OBJECT

public:
    TovraAmplifier(node::BaseNode* parent, const QString& productName);
    // Its links are the copy's own, so that a restored copy still couples the ranges.
    TovraAmplifier(const TovraAmplifier& other);

    Processor* clone() const override;
    bool isAmplifier() const override { return true; }
    void selectChannel(AudioChannelInfo channel) override;
    AudioChannelInfo selectedChannel() const { return selection.channel(); }
    void attachOnlineDevice(OnlineDevice* device) override;
    void valueChanged(int parameterId, const QVariant& value) override;
    const std::vector<AmpBridgeLink>& ampBridgeLinks() const { return links; }

private:
    void linkAmpBridges();

    TovraChannelSelection selection{AudioChannelInfo::input(0)};
    std::vector<AmpBridgeLink> links;
};

class AmplifierKVQ7116 : public TovraAmplifier
{
    Q_OBJECT

public:
    explicit AmplifierKVQ7116(node::BaseNode* parent, const QString& productName = QStringLiteral("KVQ7116"))
        : TovraAmplifier(parent, productName)
    {
    }
    Processor* clone() const override { return new AmplifierKVQ7116(*this); }
};

class AmplifierKVQ7120 : public TovraAmplifier
{
    Q_OBJECT

public:
    explicit AmplifierKVQ7120(node::BaseNode* parent, const QString& productName = QStringLiteral("KVQ7120"))
        : TovraAmplifier(parent, productName)
    {
    }
    Processor* clone() const override { return new AmplifierKVQ7120(*this); }
};

class AmplifierKVQ7220 : public TovraAmplifier
{
    Q_OBJECT

public:
    explicit AmplifierKVQ7220(node::BaseNode* parent, const QString& productName = QStringLiteral("KVQ7220"))
        : TovraAmplifier(parent, productName)
    {
    }
    Processor* clone() const override { return new AmplifierKVQ7220(*this); }
};

// The KV72 processor: no channel is selected until a device is bound.
class ProcessorKV72 : public TovraProcessor
{
    Q_OBJECT

public:
    explicit ProcessorKV72(node::BaseNode* parent, const QString& productName = QStringLiteral("KV72"));
    ProcessorKV72(const ProcessorKV72& other) = default;

    Processor* clone() const override { return new ProcessorKV72(*this); }
    void selectChannel(AudioChannelInfo channel) override;
    AudioChannelInfo selectedChannel() const { return selection.channel(); }
    void attachOnlineDevice(OnlineDevice* device) override;

private:
    TovraChannelSelection selection{AudioChannelInfo::input(-1)};
};

} // namespace zok
