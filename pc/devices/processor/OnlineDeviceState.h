#pragma once

#include "core/BaseNode.h"
#include "devices/tarix/OnlineDeviceListener.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <vector>

class QTimer;

namespace zok {

class OnlineDevice;
class OnlineDeviceState;
class ParamManagerI;
class TovraParamMap;

namespace OnDevState {

class StateGetter;

// The captured values of one level of a device (the device itself, or one input or
// output channel): the parameters that matter to the processor and what the device
// answered for each.
class ParmVec : public OnlineDeviceListener
{
public:
    // Who owns a value.
    enum Mode : int {
        // The device's value is taken only when a pull flag says so.
        Ordinary = 0,
        // The processor's value is written to the device.
        ProcessorOwned = 1,
        // The device's value is always taken into the map.
        DeviceOwned = 2
    };

    struct Entry
    {
        int id = 0;
        // Invalid until the device answered.
        QVariant value;
        int mode = Ordinary;
        // Answered since the last request.
        bool received = false;
        // Take the device's value whenever it is valid.
        bool pullAlways = false;
        // Take it once, then clear the flag.
        bool pullOnce = false;
    };

    // An answer for an id no entry holds is ignored; a repeated answer counts once
    // towards the owner's pending answers.
    void parameterValue(OnlineDevice* device, int id, const QVariant& value) override;

    OnlineDeviceState* owner = nullptr;
    std::vector<Entry> entries;
};

} // namespace OnDevState

// What a Tovra processor knows of the device it is bound to: per level, the device
// parameters that matter to it, asked for all at once. It reports when every value has
// arrived or when the device fell silent, and then moves values between the device and
// the processor's parameter maps, whichever side owns them. Lives on the GUI thread,
// where the device delivers its answers and the timer fires.
class OnlineDeviceState : public QObject, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    enum Status : int { Idle = 0, Requested = 1, Synchronized = 2 };

    static constexpr int defaultTimeoutMs = 5000;

    explicit OnlineDeviceState(QObject* parent = nullptr);
    // A bound device forgets every level first, so that no answer reaches a freed one.
    ~OnlineDeviceState() override;
    OnlineDeviceState(const OnlineDeviceState&) = delete;
    OnlineDeviceState& operator=(const OnlineDeviceState&) = delete;

    // Nothing for the bound device. Otherwise the old one (when there is one) forgets
    // the levels and is no longer watched, and the new one is watched for its removal.
    void setDevice(OnlineDevice* device);
    OnlineDevice* device() const { return device_; }

    // Empties every level. A bound device forgets the levels first: their places move.
    void setChannelCounts(int inputs, int outputs);
    void addEntry(OnDevState::ParmVec& values, int id, int mode);
    // Asks the device for every entry, device level first, then the inputs, then the
    // outputs; nothing while a request runs. A device that is not connected is asked
    // to connect first.
    void startRequest();
    // The bound device forgets every level; the state is idle again.
    void forget();
    // The first entry of the id, searched at the device level, then the inputs, then
    // the outputs; invalid when it holds no valid value or no entry has the id.
    QVariant value(int id) const;

    // Asks the device for every entry again, this time for the getter.
    void queryState(OnDevState::StateGetter& getter);
    // apply for the device level with the map, and for each channel with the map's
    // channel of that index (none when the map lacks it).
    void applyAll(TovraParamMap& map, OnDevState::StateGetter* getter);
    // The processor's values go to the device; the device's values that a mode, a flag
    // or the getter says to take go into the map.
    void apply(ParamManagerI* manager, OnDevState::ParmVec& values, OnDevState::StateGetter* getter);
    // Like apply without a getter, but only what differs: a processor's value the
    // device holds otherwise, a device's value the map holds otherwise.
    void reconcile(ParamManagerI* manager, OnDevState::ParmVec& values);

    int status() const { return status_; }
    int pending() const { return pending_; }
    bool isTimedOut() const { return timedOut_; }
    int timeoutMs() const { return timeoutMs_; }
    void setTimeoutMs(int milliseconds) { timeoutMs_ = milliseconds; }
    QTimer* timer() const { return timer_; }

    // A text the processor keeps with each binding; the state does not read it.
    const QString& label() const { return label_; }
    bool hasLabel() const { return labelSet_; }
    void setLabel(const QString& label);

    // Set by the processor: take the device's settings at the next binding.
    bool isPullRequested() const { return pullRequested_; }
    void setPullRequested(bool requested) { pullRequested_ = requested; }
    // Set by the processor: the capture feeds a settings export to the path prefix.
    bool isExportPending() const { return exportPending_; }
    const QString& exportPath() const { return exportPath_; }
    void setExport(bool pending, const QString& path)
    {
        exportPending_ = pending;
        exportPath_ = path;
    }

    OnDevState::ParmVec& deviceValues() { return deviceValues_; }
    const OnDevState::ParmVec& deviceValues() const { return deviceValues_; }
    std::vector<OnDevState::ParmVec>& inputValues() { return inputValues_; }
    const std::vector<OnDevState::ParmVec>& inputValues() const { return inputValues_; }
    std::vector<OnDevState::ParmVec>& outputValues() { return outputValues_; }
    const std::vector<OnDevState::ParmVec>& outputValues() const { return outputValues_; }

    // A removal notice of the bound device's node unbinds it.
    void nodeChanged(const node::BaseNode::Notice& notice) override;

signals:
    void onlineDeviceChanged();
    void notifyParamsSynchronized();
    void notifySyncTimeout();

public slots:
    void handleSyncTimeout();

private:
    friend class OnDevState::ParmVec;

    // A level's first valid answer for one of its entries.
    void firstAnswerArrived();
    // Stops the timer, stops watching the device, forgets, and tells.
    void unbind();
    template <typename Visit>
    void forEachLevel(Visit visit);
    template <typename Visit>
    void forEachLevel(Visit visit) const;

    QPointer<OnlineDevice> device_;
    int status_ = Idle;
    int pending_ = 0;
    QString label_;
    bool labelSet_ = false;
    bool timedOut_ = false;
    bool pullRequested_ = false;
    bool exportPending_ = false;
    QString exportPath_;
    QTimer* timer_ = nullptr;
    int timeoutMs_ = defaultTimeoutMs;
    OnDevState::ParmVec deviceValues_;
    std::vector<OnDevState::ParmVec> inputValues_;
    std::vector<OnDevState::ParmVec> outputValues_;
};

template <typename Visit>
inline void OnlineDeviceState::forEachLevel(Visit visit)
{
    visit(deviceValues_);
    for (OnDevState::ParmVec& values : inputValues_)
        visit(values);
    for (OnDevState::ParmVec& values : outputValues_)
        visit(values);
}

template <typename Visit>
inline void OnlineDeviceState::forEachLevel(Visit visit) const
{
    visit(deviceValues_);
    for (const OnDevState::ParmVec& values : inputValues_)
        visit(values);
    for (const OnDevState::ParmVec& values : outputValues_)
        visit(values);
}

} // namespace zok
