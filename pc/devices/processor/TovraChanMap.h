#pragma once

#include "assistant/services/EQData.h"
#include "devices/processor/TovraDeviceLink.h"
#include "devices/processor/services/PParam.h"
#include "devices/processor/services/ParamManagerI.h"
#include "devices/processor/services/ParamSubscriptions.h"
#include "devices/processor/services/ProcParametersI.h"
#include "devices/tarix/OnlineDeviceListener.h"
#include "model/ProcessorChannelNode.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zok {

class InputParamOverride;
class TovraParamMap;

namespace OnDevState {
class ParmVec;
}

// The parameters of one input or output channel of a Tovra amplifier or processor,
// by parameter id, and the channel's equalizer, which mirrors the parameters bound
// to it in both directions: a parameter's value moves its band, a change made in the
// equalizer becomes the parameter's value. Holds the channel's subscriptions at the
// online device, which the parameter map moves from device to device. Panels, the
// processor, the factory settings and the sync check reach channel parameters only
// through it. Lives on the GUI thread.
class TovraChanMap : public QObject,
                     public ProcessorChannelNode,
                     public EQData::DataListener,
                     public ParamManagerI,
                     public OnlineDeviceListener,
                     public ProcParametersI
{
    Q_OBJECT

public:
    using Params = std::map<int, PParam>;

    // A band and a role one of its parameters plays, ordered by the band's kind, its
    // index, then the role.
    struct RoleKey
    {
        eq_data::FilterT band;
        int role = 0;
        bool operator<(const RoleKey& other) const;
    };
    using RoleIds = std::map<RoleKey, int>;

    // A channel of the owner (none for a stand-alone one) with an equalizer of that
    // many PEQ bands; the channel key places it among the owner's channels: the index
    // above the kind in its low byte.
    TovraChanMap(TovraParamMap* owner, int bandCount, int channelKey = InputChannelKind);
    // The parameters, roles, filter bands and equalizer of another channel, without
    // its subscriptions and flags; it neither listens to the copied equalizer nor is
    // connected to it (connectEqSignals does that).
    TovraChanMap(const TovraChanMap& other);
    TovraChanMap& operator=(const TovraChanMap&) = delete;
    // Leaves the device first, which forgets it.
    ~TovraChanMap() override;

    std::string typeName() const override { return "Processor Data Map"; }
    ProcessorFamily channelFamily() const override { return ProcessorFamily::Tovra; }
    // One character: inputs are lettered from "A", outputs numbered from "1".
    QString channelLabel() const override;

    // Set while factory DSP settings are loaded onto the channel: its equalizer is
    // then theirs and is neither copied nor pasted.
    bool isSablinkLoaded() const { return sablinkLoaded_; }
    void setSablinkLoaded(bool loaded) { sablinkLoaded_ = loaded; }
    // Sets the mark and emits updateSablinkLoaded.
    void announceSablinkLoaded(bool loaded);

    using node::BaseNode::addListener;

    bool setParam(int id, const QVariant& value, int source, bool force) override;
    // Through the owner, which finds the map that holds the id.
    bool setParamAnywhere(int id, const QVariant& value, int source, bool force) override;
    // A coupled parameter gives the value its user sees unless the device asks.
    bool getParam(int id, QVariant* out, int source) const override;
    bool getParamAnywhere(int id, QVariant* out, int source) const override;
    ProcParamI* param(int id) override;
    // Searches the whole device through the owner; null without one.
    ProcParamI* paramAnywhere(int id) override;
    bool requestParamFromDevice(int id, OnlineDeviceListener* listener) override;
    void addListener(ParamChangeListener* listener) override;
    bool requestSubscription(int id, ParamChangeListener* listener, bool subscribe) override;
    void releaseListener(ParamChangeListener* listener) override;
    void releaseParam(int id, ParamChangeListener* listener) override;
    void requestAllFromDevice() override;
    void setSynced(bool synced) override { synced_ = synced; }
    EQData* eqData() override;

    std::unique_ptr<ProcParamIteratorI> createIterator() override;
    bool paramBySuffix(const QString& suffix, ProcParamI** out) override;
    ProcessorFamily parametersFamily() const override { return ProcessorFamily::Tovra; }
    bool roleParamId(eq_data::FilterT key, int role, int* outId) const override;
    // Filter families group as the equalizer's band type codes do; the two shelf
    // kinds count together, each shelf type apart.
    bool resolveFilterOrdinal(eq_data::FilterT* key) const override;
    bool eqParam(eq_data::FilterT key, int role, ProcParamI** out) override;
    void setParamValue(int id, const QVariant& value) override;

    // Stored with the id blocked on the reporting device, so that the value is not
    // sent back to it.
    void parameterValue(OnlineDevice* device, int id, const QVariant& value) override;

    // Whether the device's values of the channel match the channel's, as the parameter
    // map's sync check has it; the verbose form logs each difference after the prefix
    // and sets pullAlways of the entries that differ, the quiet form sets or clears it.
    bool checkChannelSync(const QString& prefix, OnDevState::ParmVec& values) const;
    bool checkChannelSyncQuiet(OnDevState::ParmVec& values) const;

    // The first parameter, in id order, of the channel band (kind 0) and the role,
    // bound or not.
    bool paramValueById(int role, int* outId) const;
    // The first parameter of that special kind.
    bool paramByKey(int key, int* outId) const;
    bool findParamBySuffix(const QString& suffix, int* outId) const;
    Params::iterator findParamObjectBySuffix(const QString& suffix);
    bool copyParamBySuffix(const QString& suffix, PParam* out) const;
    bool copyEqParam(eq_data::FilterT key, int role, PParam* out) const;
    // roleParamId of the band the key names by its ordinal.
    bool roleParamIdByOrdinal(eq_data::FilterT key, int role, int* outId) const;
    // The frequency parameter of the band the key names by its ordinal.
    bool copyFilterFreqParam(eq_data::FilterT key, PParam* out) const;
    void setParamVisible(int id, bool visible);
    // False for an id the channel does not hold.
    bool setParamOverride(int id, InputParamOverride* override);
    // Ends the parameter's factory bound at the level; the signal goes out for any id.
    void setSablinkLevel(int id, float level);
    // Gives a parameter that factory settings bounded its own range and offset back:
    // the range override, the flag and the level are cleared and the listeners told
    // the parameter's limits. Nothing for an absent id.
    void clearSablinkRange(int id);
    // One of the owner's outputs; without an owner, an equalizer of 8 PEQ bands.
    bool isOutput() const;

    // The channel's element: "number" when it is 0 or more, then every persistent,
    // writable parameter not bound to the equalizer, in id order, then the equalizer.
    std::unique_ptr<juce::XmlElement> toChannelXml(const QString& tag, int number) const;
    // Reads such an element back: the equalizer from "equalizer", every other child
    // into the parameter whose element has its tag, as the program sets it. Unknown
    // tags and unreadable values change nothing.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // A change made in the equalizer, for the parameter of the band and role; a
    // band position of an enumerated parameter is looked up by its item's value.
    void setEqParam(eq_data::FilterT key, int role, const QVariant& value);
    // Every filter band switched off and on and hidden and shown, then every
    // parameter with a role back at its default, enabled and shown.
    void resetEqParams();
    // A coupled Q from the program as the device holds it: the band's width in
    // octaves for the band's gain, +infinity for a negative Q. Any other value is
    // the device's form already.
    QVariant toDeviceForm(int source, const PParam& parameter, const QVariant& value) const;
    // After a coupling master's gain changed: the device's width stays and the user's
    // Q follows while synced, the other way round otherwise.
    void onCoupledGainChanged(const PParam& master);
    // Takes the value of every coupled parameter as its user's and stores its
    // device form beside it.
    void refreshCoupledValues();
    // The equalizer's signals to the channel's slots.
    static void connectEqSignals(TovraChanMap* channel);

    // What the builders fill.
    void insertParam(const PParam& parameter);
    // Kept unless the band already has a parameter for the role.
    void addRoleId(eq_data::FilterT band, int role, int id);
    // Kept unless the band is listed already.
    void addFilterKey(eq_data::FilterT key);
    // A subscription the channel keeps when every listener has gone; reaches the
    // device once one is attached.
    void subscribePermanently(int id);

    const Params& params() const { return params_; }
    const RoleIds& roleIds() const { return roleIds_; }
    const std::vector<eq_data::FilterT>& filterKeys() const { return filterKeys_; }
    const ParamSubscriptions& subscriptions() const { return subscriptions_; }
    TovraParamMap* owner() const { return owner_; }
    void setOwner(TovraParamMap* owner) { owner_ = owner; }
    OnlineDevice* device() const { return link_.device(); }
    // Leaves the old device, which forgets the channel, and subscribes every id of
    // the table at the new one.
    void attachDevice(OnlineDevice* device);
    bool isSynced() const { return synced_; }
    bool isSuspended() const { return suspended_; }
    // While suspended every value is refused.
    void setSuspended(bool suspended) { suspended_ = suspended; }

signals:
    void updateSablinkEnabled(int id, bool enabled, float level);
    void updateSablinkLoaded(bool loaded);

public slots:
    void filterTypeChanged(eq_data::FilterT ft, uint32_t type, uint32_t subtype);
    void filterSubtypeChanged(eq_data::FilterT ft, uint32_t subtype);
    void filterFreqChanged(eq_data::FilterT ft, float freq);
    void filterGainChanged(eq_data::FilterT ft, float gain);
    void filterQFactorChanged(eq_data::FilterT ft, float q);
    void filterEnabledChanged(eq_data::FilterT ft, bool enabled);
    void filterHiddenChanged(eq_data::FilterT ft, bool hidden);
    void eqGainChanged(float gain);
    void eqDelayChanged(float delay);
    void eqPolarityChanged(bool invert);
    void eqMuteChanged(bool muted);
    void eqPolarityEnabled(bool enabled);
    void eqDelayEnabled(bool enabled);
    void eqPolarityHidden(bool hidden);
    void eqDelayHidden(bool hidden);

private:
    void onPEQBandChanged(EQData* data, int peqIndex) override;
    void onEnabledChanged(EQData* data) override;
    void onPEQAllEnabledChanged(EQData* data) override;
    void onMutedChanged(EQData* data) override;
    void onGainChanged(EQData* data) override;
    void onDelayChanged(EQData* data) override;
    void onFilterBandChanged(EQData* data, eq_data::FilterT key) override;
    void onInvertChanged(EQData* data) override;

    PParam* find(int id);
    const PParam* find(int id) const;
    const PParam* firstParam(const std::function<bool(const PParam&)>& matches) const;
    // The coupled parameter's band gain, when the band has a gain parameter.
    bool bandGain(const PParam& parameter, float* gain) const;
    // The value as the parameter's kind holds it, in its limits; false for a value
    // that is no value of that kind.
    bool coerce(const PParam& parameter, const QVariant& value, QVariant* out) const;
    void applyToEqualizer(const PParam& parameter, const QVariant& value);
    void sendPeqBand(int peqIndex);
    void setRoleHidden(eq_data::FilterT ft, std::initializer_list<int> roles, bool hidden);
    template <typename Apply>
    void applyToChannelRole(int role, Apply apply);

    ParamSubscriptions subscriptions_;
    TovraDeviceLink link_;
    TovraParamMap* owner_ = nullptr;
    Params params_;
    RoleIds roleIds_;
    std::vector<eq_data::FilterT> filterKeys_;
    bool synced_ = false;
    bool suspended_ = false;
    bool sablinkLoaded_ = false;
};

} // namespace zok
