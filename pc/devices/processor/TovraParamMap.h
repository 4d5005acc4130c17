#pragma once

#include "devices/processor/TovraDeviceLink.h"
#include "devices/processor/services/PParam.h"
#include "devices/processor/services/ParamManagerI.h"
#include "devices/processor/services/ParamSubscriptions.h"
#include "devices/processor/services/ProcParametersI.h"
#include "devices/tarix/OnlineDeviceListener.h"

#include <juce_core/juce_core.h>

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace zok {

class OnlineDeviceState;
class TovraChanMap;

// The parameter model of one Tovra amplifier or processor: its device-level
// parameters, one channel map per input and per output, and the subscriptions it
// holds at the online device it is attached to. Every parameter of the device is
// reached through it, by id, by name ending or by channel key. The processor owns
// it; it owns its channels. Lives on the GUI thread.
class TovraParamMap : public ParamManagerI, public OnlineDeviceListener, public ProcParametersI
{
public:
    using Params = std::map<int, PParam>;

    // A channel key: the kind in the low byte, the index in bits 8 to 22; bit 23
    // addresses nothing.
    static constexpr int InputKind = 0;
    static constexpr int OutputKind = 2;
    static constexpr int NoChannelBit = 1 << 23;

    TovraParamMap();
    TovraParamMap& operator=(const TovraParamMap&) = delete;
    // Leaves the device, then deletes the channels.
    ~TovraParamMap() override;

    // Device-level parameters only; the value's kind decides nothing, the
    // parameter's does.
    bool setParam(int id, const QVariant& value, int source, bool force) override;
    // The device level, then each input, then each output.
    bool setParamAnywhere(int id, const QVariant& value, int source, bool force) override;
    bool getParam(int id, QVariant* out, int source) const override;
    bool getParamAnywhere(int id, QVariant* out, int source) const override;
    // The device level, then each input, then each output.
    ProcParamI* param(int id) override;
    ProcParamI* paramAnywhere(int id) override { return param(id); }
    bool requestParamFromDevice(int id, OnlineDeviceListener* listener) override;
    void addListener(ParamChangeListener* listener) override;
    // A device-level id here, any other at the first channel that holds it.
    bool requestSubscription(int id, ParamChangeListener* listener, bool subscribe) override;
    // Device-level parameters only.
    void releaseParam(int id, ParamChangeListener* listener) override;
    // Everywhere: the device level and every channel.
    void releaseListener(ParamChangeListener* listener) override;
    void setSynced(bool synced) override { synced_ = synced; }

    // A map of the same class with copies of the parameters and channels, attached
    // to no device and holding no subscription. Its channels are its own and their
    // equalizers reach their parameters.
    virtual TovraParamMap* clone() const;
    // "device": the device-level parameters a project keeps, then "input" and
    // "output" for each channel, numbered from 1 within each.
    virtual std::unique_ptr<juce::XmlElement> toXml() const;

    void releaseSubscription(int id, ParamChangeListener* listener);
    // Moves every subscription of the map and of its channels to the device; null
    // ends them at the device, keeping the tables for the next one.
    void setDevice(OnlineDevice* device);
    OnlineDevice* device() const { return link_.device(); }
    void setSyncedAll(bool synced);
    void setSuspended(bool suspended);
    bool isSynced() const { return synced_; }
    bool isSuspended() const { return suspended_; }
    // The first parameter whose name ends with the suffix: group 0 the device level,
    // 1 the input, 2 the output of that index.
    bool findParamId(int* outId, const QString& suffix, int group, int index) const;
    TovraChanMap* chanMapForKey(int key) const;
    // Null for an index outside the channels.
    TovraChanMap* input(int i) const;
    TovraChanMap* output(int i) const;
    int inputCount() const { return int(inputs_.size()); }
    int outputCount() const { return int(outputs_.size()); }
    bool hasOutput(const TovraChanMap* channel) const;

    const QString& boundName() const { return boundName_; }
    void setBoundName(const QString& name) { boundName_ = name; }

    // What the builders fill.
    void insertParam(const PParam& parameter);
    TovraChanMap* appendInput(std::unique_ptr<TovraChanMap> channel);
    TovraChanMap* appendOutput(std::unique_ptr<TovraChanMap> channel);
    const Params& params() const { return params_; }
    const ParamSubscriptions& subscriptions() const { return subscriptions_; }

    // Whether the device holds the program's values, by the state it captured: the
    // device level and each channel the state has. Every entry that differs gets its
    // pullAlways flag, so that applying the state takes the device's value. Logs each
    // difference to the network log when the setting "internal" is true or "logging"
    // is above 1 (checkChannelSync), else checks quietly.
    bool checkSync(OnlineDeviceState& state) const;
    // Also clears pullAlways of every entry that matches.
    bool checkSyncQuiet(OnlineDeviceState& state) const;

    std::unique_ptr<ProcParamIteratorI> createIterator() override;
    bool paramBySuffix(const QString& suffix, ProcParamI** out) override;
    ProcessorFamily parametersFamily() const override { return ProcessorFamily::Tovra; }
    // The device level has no equalizer: these three answer false.
    bool roleParamId(eq_data::FilterT key, int role, int* outId) const override;
    bool resolveFilterOrdinal(eq_data::FilterT* key) const override;
    bool eqParam(eq_data::FilterT key, int role, ProcParamI** out) override;
    void setParamValue(int id, const QVariant& value) override;

    // Stored with the id blocked on the reporting device, so that the value is not
    // sent back to it.
    void parameterValue(OnlineDevice* device, int id, const QVariant& value) override;

protected:
    TovraParamMap(const TovraParamMap& other);

private:
    PParam* find(int id);
    const PParam* find(int id) const;
    template <typename Visit>
    void forEachChannel(Visit visit) const;
    // Each channel with the state's values of the same index, while both have one.
    template <typename CheckChannel>
    bool checkChannels(OnlineDeviceState& state, CheckChannel check) const;

    ParamSubscriptions subscriptions_;
    TovraDeviceLink link_;
    bool synced_ = false;
    bool suspended_ = false;
    QString boundName_;
    Params params_;
    std::vector<std::unique_ptr<TovraChanMap>> inputs_;
    std::vector<std::unique_ptr<TovraChanMap>> outputs_;
};

// The map of the ZPT72 processor.
class ProcParamMapZPT72 : public TovraParamMap
{
public:
    ProcParamMapZPT72() = default;
    TovraParamMap* clone() const override { return new ProcParamMapZPT72(*this); }

protected:
    ProcParamMapZPT72(const ProcParamMapZPT72& other) = default;
};

// The map of the KV72 processor and the KVQ amplifiers, whose PEQ widths are coupled
// to their gains.
class ProcParamMapKV : public TovraParamMap
{
public:
    ProcParamMapKV() = default;
    TovraParamMap* clone() const override { return new ProcParamMapKV(*this); }

protected:
    ProcParamMapKV(const ProcParamMapKV& other) = default;
};

} // namespace zok
