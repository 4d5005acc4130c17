#include "devices/processor/OnlineDeviceState.h"

#include "devices/tarix/OnlineDevice.h"

#include <QTimer>

#include <algorithm>

namespace zok {

namespace OnDevState {

void ParmVec::parameterValue(OnlineDevice*, int id, const QVariant& value)
{
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [id](const Entry& candidate) { return candidate.id == id; });
    if (entry == entries.end())
        return;
    entry->received = true;
    const bool firstValid = !entry->value.isValid() && value.isValid();
    entry->value = value;
    if (firstValid && owner)
        owner->firstAnswerArrived();
}

} // namespace OnDevState

OnlineDeviceState::OnlineDeviceState(QObject* parent) : QObject(parent), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    // A coarse timer may end the wait up to a twentieth early.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &OnlineDeviceState::handleSyncTimeout);
    deviceValues_.owner = this;
}

OnlineDeviceState::~OnlineDeviceState()
{
    if (device_)
        unbind();
    timer_->stop();
    timer_->disconnect();
}

void OnlineDeviceState::setDevice(OnlineDevice* device)
{
    if (device == device_)
        return;
    timer_->stop();
    if (device_) {
        device_->removeListener(this);
        forget();
    }
    device_ = device;
    if (device_)
        device_->addListener(this);
    emit onlineDeviceChanged();
}

void OnlineDeviceState::setChannelCounts(int inputs, int outputs)
{
    if (device_) {
        timer_->stop();
        forget();
    }
    inputValues_.resize(size_t(std::max(inputs, 0)));
    outputValues_.resize(size_t(std::max(outputs, 0)));
    forEachLevel([this](OnDevState::ParmVec& values) {
        values.entries.clear();
        values.owner = this;
    });
}

void OnlineDeviceState::addEntry(OnDevState::ParmVec& values, int id, int mode)
{
    OnDevState::ParmVec::Entry entry;
    entry.id = id;
    entry.mode = mode;
    values.entries.push_back(entry);
}

void OnlineDeviceState::startRequest()
{
    if (status_ == Requested)
        return;
    status_ = Idle;
    if (!device_)
        return;
    status_ = Requested;
    if (!device_->isConnected())
        device_->connectDevice();
    pending_ = 0;
    forEachLevel([this](OnDevState::ParmVec& values) {
        for (OnDevState::ParmVec::Entry& entry : values.entries) {
            entry.value = QVariant();
            entry.pullAlways = false;
            ++pending_;
        }
    });
    forEachLevel([this](OnDevState::ParmVec& values) {
        for (OnDevState::ParmVec::Entry& entry : values.entries) {
            entry.received = false;
            device_->requestParameter(entry.id, &values);
        }
    });
    timedOut_ = false;
    // A model without parameter tables has nothing to ask: the capture is complete as it
    // stands, where waiting for answers that cannot come would report a failure.
    if (status_ == Requested && pending_ == 0) {
        status_ = Synchronized;
        emit notifyParamsSynchronized();
        return;
    }
    // A device that answered everything during the requests has been heard out.
    if (status_ == Requested)
        timer_->start(timeoutMs_);
}

void OnlineDeviceState::firstAnswerArrived()
{
    --pending_;
    if (pending_ <= 0) {
        status_ = Synchronized;
        timer_->stop();
        emit notifyParamsSynchronized();
        return;
    }
    timer_->start(timeoutMs_);
}

void OnlineDeviceState::forget()
{
    if (device_)
        forEachLevel([this](OnDevState::ParmVec& values) { device_->forgetListener(&values); });
    status_ = Idle;
}

QVariant OnlineDeviceState::value(int id) const
{
    const OnDevState::ParmVec::Entry* found = nullptr;
    forEachLevel([&](const OnDevState::ParmVec& values) {
        for (const OnDevState::ParmVec::Entry& entry : values.entries) {
            if (!found && entry.id == id)
                found = &entry;
        }
    });
    return found ? found->value : QVariant();
}

void OnlineDeviceState::setLabel(const QString& label)
{
    label_ = label;
    labelSet_ = true;
}

void OnlineDeviceState::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (device_ && notice.kind == node::BaseNode::Notice::Removed &&
        notice.source == static_cast<node::BaseNode*>(device_.data()))
        unbind();
}

void OnlineDeviceState::unbind()
{
    timer_->stop();
    device_->removeListener(this);
    forget();
    device_ = nullptr;
    emit onlineDeviceChanged();
}

void OnlineDeviceState::handleSyncTimeout()
{
    timedOut_ = true;
    forget();
    emit notifySyncTimeout();
}

} // namespace zok
