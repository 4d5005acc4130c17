#include "devices/processor/OnDevStateGetter.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/services/ParamManagerI.h"
#include "devices/processor/services/ProcParamI.h"
#include "devices/tarix/OnlineDevice.h"

namespace zok {

namespace {

using Entry = OnDevState::ParmVec::Entry;

// Whether the parameter may be written to the device.
bool isWritable(const ProcParamI* parameter)
{
    return parameter && parameter->access() != ProcParamI::Readable;
}

} // namespace

void OnlineDeviceState::queryState(OnDevState::StateGetter& getter)
{
    getter.beginCollection();
    if (device_) {
        forEachLevel([&](const OnDevState::ParmVec& values) {
            for (const Entry& entry : values.entries) {
                getter.await(entry.id);
                device_->requestParameter(entry.id, &getter);
            }
        });
    }
    getter.endCollection();
}

void OnlineDeviceState::applyAll(TovraParamMap& map, OnDevState::StateGetter* getter)
{
    apply(&map, deviceValues_, getter);
    for (size_t i = 0; i < inputValues_.size(); ++i)
        apply(map.input(int(i)), inputValues_[i], getter);
    for (size_t i = 0; i < outputValues_.size(); ++i)
        apply(map.output(int(i)), outputValues_[i], getter);
}

void OnlineDeviceState::apply(ParamManagerI* manager, OnDevState::ParmVec& values, OnDevState::StateGetter* getter)
{
    if (!manager)
        return;
    manager->setSynced(true);
    for (Entry& entry : values.entries) {
        if (entry.mode == OnDevState::ParmVec::ProcessorOwned) {
            QVariant local;
            if (device_ && isWritable(manager->param(entry.id)) &&
                manager->getParam(entry.id, &local, ParamManagerI::FromDevice))
                device_->setParameter(entry.id, local);
        } else if (getter) {
            const auto found = getter->awaited().find(entry.id);
            if (found != getter->awaited().end() && found->second.received)
                manager->setParam(entry.id, found->second.value, ParamManagerI::FromDevice, false);
        } else if (entry.value.isValid()) {
            const bool always = entry.mode == OnDevState::ParmVec::DeviceOwned || entry.pullAlways;
            if (always || entry.pullOnce) {
                manager->setParam(entry.id, entry.value, ParamManagerI::FromDevice, false);
                if (!always)
                    entry.pullOnce = false;
            }
        }
    }
    manager->setSynced(false);
}

void OnlineDeviceState::reconcile(ParamManagerI* manager, OnDevState::ParmVec& values)
{
    if (!manager)
        return;
    for (Entry& entry : values.entries) {
        const ProcParamI* parameter = manager->param(entry.id);
        if (!parameter)
            continue;
        const QVariant local = parameter->value();
        if (entry.mode == OnDevState::ParmVec::ProcessorOwned) {
            if (device_ && isWritable(parameter) && (!entry.value.isValid() || entry.value != local))
                device_->setParameter(entry.id, local);
        } else if (entry.value.isValid()) {
            const bool deviceOwned = entry.mode == OnDevState::ParmVec::DeviceOwned;
            if ((deviceOwned || entry.pullOnce) && entry.value != local)
                manager->setParam(entry.id, entry.value, ParamManagerI::FromDevice, false);
            if (!deviceOwned)
                entry.pullOnce = false;
        }
    }
}

} // namespace zok
