#include "devices/tarix/TarixDevice.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "devices/tarix/TarixOneShotParameter.h"

#include <QPointer>

#include <algorithm>

namespace zok {

namespace {

// The program keeps frequencies in Hz; the device's kHz values are in kHz.
constexpr double hertzPerKilohertz = 1000.0;

} // namespace

const TovraParameterXML* TarixDevice::parameterTable()
{
    if (!table) {
        const DefinitionLibrary* library = DefinitionLibrary::instance();
        const ZokDefinitionFile* definition = library ? library->findByIdent(modelName()) : nullptr;
        const NetworkData* network = definition ? definition->networkData.get() : nullptr;
        // Nothing is kept without a table, so that the next operation looks again.
        if (network && network->deviceType() == NetworkDeviceType::Tarix && !network->tarixParameters.isEmpty())
            table = network->tarixParameters;
    }
    return table ? &*table : nullptr;
}

bool TarixDevice::addressOf(int id, Address& address)
{
    const TovraParameterXML* parameters = parameterTable();
    return parameters && parameters->paramAt(id, address.object, address.methodIndex, address.dataType);
}

bool TarixDevice::hasListenerEntry(int id, const OnlineDeviceListener* listener) const
{
    const auto list = parameterListeners.find(id);
    return list != parameterListeners.end() &&
           std::any_of(list->second.begin(), list->second.end(),
                       [listener](const ListenerEntry& entry) { return entry.listener == listener; });
}

bool TarixDevice::addListenerEntry(int id, OnlineDeviceListener* listener, bool oneShotEntry)
{
    std::vector<ListenerEntry>& list = parameterListeners[id];
    for (ListenerEntry& entry : list) {
        if (entry.listener != listener)
            continue;
        if (!entry.oneShot || oneShotEntry)
            return false;
        entry.oneShot = false;
        return true;
    }
    list.push_back({listener, oneShotEntry});
    return true;
}

void TarixDevice::removeListenerEntries(int id, const OnlineDeviceListener* listener)
{
    const auto list = parameterListeners.find(id);
    if (list == parameterListeners.end())
        return;
    auto& entries = list->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [listener](const ListenerEntry& entry) { return entry.listener == listener; }),
                  entries.end());
    if (entries.empty())
        parameterListeners.erase(list);
}

void TarixDevice::setParameterBlocked(int id, bool blocked)
{
    if (blocked)
        blockedIds.insert(id);
    else
        blockedIds.remove(id);
}

void TarixDevice::setParameter(int id, const QVariant& value)
{
    if (blockedIds.contains(id))
        return;
    Address address;
    if (!addressOf(id, address))
        return;
    const QVariant sent =
        address.dataType == tarix::DataType::kHz ? QVariant(value.toDouble() / hertzPerKilohertz) : value;
    if (link)
        link->txMessage(tarix::MethodCode::SetParam, uint16_t(address.object), uint16_t(address.methodIndex),
                        TovraParameterXML::valueFromVariant(address.dataType, sent));
}

void TarixDevice::requestParameter(int id, OnlineDeviceListener* listener)
{
    Address address;
    if (!addressOf(id, address) || !link)
        return;
    link->txGetParam(tarix::DataType::ty(address.dataType), address.object, address.methodIndex);
    // Answers come back under the address, which a later parameter may have taken over.
    const int answered = table->indexOf(address.object, address.methodIndex, address.dataType);
    if (answered >= 0)
        addListenerEntry(answered, listener, true);
}

bool TarixDevice::subscribeParameter(OnlineDeviceListener* listener, int id)
{
    Address address;
    if (!addressOf(id, address))
        return false;
    if (!link)
        return true;
    const int answered = table->indexOf(address.object, address.methodIndex, address.dataType);
    if (answered >= 0 && addListenerEntry(answered, listener, false))
        link->plantAssign(uint16_t(address.object), uint16_t(address.object), tarix::DataType::ty(address.dataType),
                          uint16_t(address.methodIndex), 0, 0);
    return true;
}

void TarixDevice::unsubscribeParameter(int id, OnlineDeviceListener* listener)
{
    Address address;
    if (!addressOf(id, address))
        return;
    const int answered = table->indexOf(address.object, address.methodIndex, address.dataType);
    removeListenerEntries(answered, listener);
    // Also for a listener that was never there: the device then pushes to nobody.
    if (link && parameterListeners.find(answered) == parameterListeners.end())
        link->flushAssign(uint16_t(address.object), uint16_t(address.object), tarix::DataType::ty(address.dataType),
                          uint16_t(address.methodIndex));
}

void TarixDevice::removeParameterListener(OnlineDeviceListener* listener)
{
    std::vector<int> ids;
    for (const auto& [id, entries] : parameterListeners) {
        if (hasListenerEntry(id, listener))
            ids.push_back(id);
    }
    for (int id : ids)
        unsubscribeParameter(id, listener);
}

void TarixDevice::forgetListener(OnlineDeviceListener* listener)
{
    std::vector<int> ids;
    for (const auto& [id, entries] : parameterListeners)
        ids.push_back(id);
    for (int id : ids)
        removeListenerEntries(id, listener);
}

void TarixDevice::setParameterOneShot(int id, const QVariant& value, OnlineDeviceListener* listener)
{
    if (blockedIds.contains(id))
        return;
    if (isConnected()) {
        setParameter(id, value);
        requestParameter(id, listener);
        return;
    }
    if (oneShot->isActive()) {
        // Only one exchange waits for the link at a time; this one cannot start.
        if (listener)
            listener->requestTimedOut(this);
        return;
    }
    oneShot->arm(id, value, listener);
    connectDevice();
}

void TarixDevice::deliverValue(int id, const QVariant& value)
{
    const auto list = parameterListeners.find(id);
    if (list == parameterListeners.end())
        return;
    const QPointer<TarixDevice> alive(this);
    const std::vector<ListenerEntry> entries = list->second;
    for (const ListenerEntry& entry : entries) {
        // A listener called before may have dropped this one.
        const auto live = parameterListeners.find(id);
        if (live == parameterListeners.end())
            return;
        const auto current = std::find_if(live->second.begin(), live->second.end(),
                                          [&](const ListenerEntry& e) { return e.listener == entry.listener; });
        if (current == live->second.end())
            continue;
        // Gone before the call, so that a listener may ask again from inside it.
        if (current->oneShot)
            removeListenerEntries(id, entry.listener);
        entry.listener->parameterValue(this, id, value);
        if (!alive)
            return;
    }
}

void TarixDevice::rxMessage(tarix::MethodCode::ty, TarixObjRef reference, uint16_t methodIndex, TaVal value)
{
    const int object = tarix::objectHandleOf(reference);
    if (feedMeter(object, methodIndex, value))
        return;
    const QPointer<TarixDevice> alive(this);
    const TovraParameterXML* parameters = parameterTable();
    const int id = parameters ? parameters->indexOf(object, methodIndex, value.type()) : -1;
    QVariant received = TovraParameterXML::valueToVariant(value);
    if (received.userType() == QMetaType::Double)
        received = QVariant(received.toFloat());
    if (value.type() == tarix::DataType::kHz)
        received = QVariant(float(received.toFloat() * hertzPerKilohertz));
    if (id >= 0)
        deliverValue(id, received);
    if (!alive)
        return;
    if (oneShot->isActive()) {
        if (id == oneShot->parameterId()) {
            // Answered: what is left of the exchange is leaving the link.
            oneShot->disarm();
            disconnectDevice();
        } else {
            oneShot->restartWait();
        }
    }
    emit messageReceived();
    countTraffic(receivedTraffic);
}

} // namespace zok
