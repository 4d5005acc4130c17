/*
 * Ties a processor node to its parameter map and to the online device its network node names.
 * Construction creates the capture state, settles the product, builds the map and only then looks
 * for a device, which is first captured and later attached. While attached, a program change runs
 * from the map through valueChanged to the device, and a report runs through parameterValue into
 * the map, with receivingId keeping it from being sent back. Going offline, losing the device or
 * clearing its id all end in detachOnlineDevice. Many methods must cope with a missing map, since
 * a product without network data has none.
 */
#include "devices/processor/TovraProcessor.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/TovraDeviceLink.h"
#include "devices/processor/TovraLog.h"
#include "devices/processor/TovraMapBuilders.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/services/TovraQCorrection.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <QTimer>

namespace zok {

using Notice = node::BaseNode::Notice;

TovraProcessor::TovraProcessor(node::BaseNode* parent, const QString& productName)
    : Processor(productName, parent)
{
    initialise();
}

TovraProcessor::TovraProcessor(const TovraProcessor& other)
    : Processor(other)
    , ParamManagerI()
    , ParamChangeListener()
    , OnlineDeviceListener()
    , OnlineDeviceManagerListener()
    , SablinkProcessorI()
    , deviceNameId(other.deviceNameId)
{
    copyFrom(other);
    if (other.map)
        map.reset(other.map->clone());
    mapModelKey = other.mapModelKey;
    // The clone's parameters have to be told of this processor, otherwise their changes would
    // never reach its valueChanged. The copied deviceNameId holds for the clone because ids are
    // kept.
    if (map)
        map->addListener(static_cast<ParamChangeListener*>(this));
    if (Model* model = findModel(); model && model->venue())
        model->venue()->addListener(this);
    OnlineDeviceManager::instance()->addListener(this);
}

TovraProcessor::~TovraProcessor()
{
    beginDestruction();
    notifyRemoved();
    // Asks for an existing manager so that destroying a processor late does not create one anew.
    if (OnlineDeviceManager* manager = OnlineDeviceManager::existingInstance())
        manager->removeListener(this);
    // The device goes while the map still exists, so the map can end its subscriptions. In a
    // destructor the virtual call runs this class's attachOnlineDevice, not an override.
    detachOnlineDevice();
    // Their overrides are hooked into the map's parameters.
    for (Sablink* sablink : sablinkList)
        delete sablink;
    sablinkList.clear();
    if (map) {
        map->releaseListener(static_cast<ParamChangeListener*>(this));
        map.reset();
    }
    if (state) {
        // The state outlives this object until the event loop deletes it, so its signals are cut
        // off first.
        QObject::disconnect(state, nullptr, this, nullptr);
        state->setDevice(nullptr);
        state->deleteLater();
        state = nullptr;
    }
}

void TovraProcessor::initialise()
{
    if (!state)
        createDeviceState();
    if (productCode() == 0)
        chooseDefaultProduct();
    const ZokDefinitionFile* found = definition();
    if (found && found->networkData) {
        setDeviceKind(int32_t(found->networkData->deviceType()));
        renewNetworkDevice();
        makeParamMap();
    }
    listenToVenue();
    OnlineDeviceManager::instance()->addListener(this);
    // Comes last because it may start a capture or attach a device, and both rely on the state and
    // the map made above.
    updateDeviceBinding();
}

void TovraProcessor::makeParamMap()
{
    // The old map lets go of this listener before it is replaced. The name id is reset as well,
    // since an id of the old map means nothing in the new one.
    if (map)
        map->releaseListener(static_cast<ParamChangeListener*>(this));
    map.reset(createParamMap(productName()));
    mapModelKey = productName();
    deviceNameId = -1;
    if (!map)
        return;
    map->addListener(static_cast<ParamChangeListener*>(this));
    // Reached from the constructor, this runs the empty version below and not a derived class's.
    paramMapCreated();
    int id = -1;
    if (map->findParamId(&id, QStringLiteral("DeviceName"), 0, 0))
        deviceNameId = id;
}

void TovraProcessor::chooseDefaultProduct()
{
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    if (!library)
        return;
    // The first definition of processor type in the library's order is taken; if there is none,
    // the product stays unset.
    for (const auto& [ident, candidate] : library->definitions()) {
        if (!candidate->acousticData || candidate->acousticData->type != AcousticType::Processor)
            continue;
        setProductName(ident);
        qCDebug(tovraLog) << "TODO: New processors created without product ID are assigned the first in the ZOKDF "
                             "Manager.";
        qCDebug(tovraLog) << "TODO: ... chose product ID" << ident;
        return;
    }
}

void TovraProcessor::createDeviceState()
{
    state = new OnlineDeviceState;
    state->setTimeoutMs(OnlineDeviceState::defaultTimeoutMs);
    connect(state, &OnlineDeviceState::notifyParamsSynchronized, this,
            &TovraProcessor::handleDeviceStateParamsSynchronized);
    // A timeout leads to the same slot as success, so a capture that never completes is followed
    // up too.
    connect(state, &OnlineDeviceState::notifySyncTimeout, this, &TovraProcessor::handleDeviceStateParamsSynchronized);
}

void TovraProcessor::listenToVenue()
{
    Model* model = findModel();
    Venue* venue = model ? model->venue() : nullptr;
    if (!venue)
        return;
    venue->addListener(this);
    updateAirConditions(venue);
}

Processor* TovraProcessor::clone() const
{
    auto* copy = new TovraProcessor(*this);
    copy->removeViewMetadata(networkPositionKey);
    return copy;
}

QString TovraProcessor::deviceName() const
{
    // Without a name parameter to keep one, the device followed is all that names it.
    if (!map || deviceNameId < 0)
        return device ? device->deviceName() : QString();
    QVariant value;
    if (!map->getParam(deviceNameId, &value, FromProgram))
        return QString();
    return value.toString();
}

void TovraProcessor::setDeviceName(const QString& name)
{
    if (!map)
        return;
    // An equal name is not stored again and reports no change. With no name parameter the id is
    // -1, setParam refuses it, and the name still goes to the device below.
    if (deviceName() != name && map->setParam(deviceNameId, name, FromProgram, false))
        notifyChanged(false, true);
    if (device)
        device->setDeviceName(name);
}

bool TovraProcessor::isAmplifier() const
{
    const ZokDefinitionFile* found = definition();
    return found && found->acousticData && found->acousticData->type == AcousticType::Amplifier;
}

void TovraProcessor::goOffline()
{
    if (offline)
        return;
    // Set before anything is released, so that a startSynchro called meanwhile returns at once.
    offline = true;
    // A capture still running would bind the device behind the document's back.
    releaseDeviceState();
    detachOnlineDevice();
}

void TovraProcessor::goOnline()
{
    if (!offline)
        return;
    offline = false;
    updateDeviceBinding();
}

OnlineDevice* TovraProcessor::namedDevice() const
{
    const AbstractNetworkDevice* binding = networkDevice();
    if (!binding || binding->id().empty())
        return nullptr;
    return OnlineDeviceManager::instance()->findTarixDevice(QString::fromStdString(binding->id()));
}

void TovraProcessor::updateDeviceBinding()
{
    const AbstractNetworkDevice* binding = networkDevice();
    if (!binding)
        return;
    // An empty id means the node names no device: both a running capture and an attached device
    // are given up.
    if (binding->id().empty()) {
        releaseDeviceState();
        detachOnlineDevice();
        return;
    }
    if (!device)
        startSynchro(namedDevice());
}

void TovraProcessor::releaseDeviceState()
{
    if (state && state->device())
        state->setDevice(nullptr);
}

void TovraProcessor::startSynchro(OnlineDevice* candidate)
{
    if (offline || !candidate || isBoundDevice(candidate))
        return;
    // A copy has no capture: it follows the device its node names as it stands.
    if (!state) {
        attachOnlineDevice(candidate);
        return;
    }
    state->setDevice(candidate);
    if (state->status() != OnlineDeviceState::Synchronized)
        state->startRequest();
}

void TovraProcessor::handleDeviceStateParamsSynchronized()
{
    // Deferred to the next turn of the event loop, so the state has finished emitting before its
    // result is worked on. With this as context, Qt drops the call if the processor is destroyed
    // first.
    if (state)
        QTimer::singleShot(0, this, &TovraProcessor::handleSynchroOperations);
}

void TovraProcessor::attachOnlineDevice(OnlineDevice* candidate)
{
    if (candidate == device)
        return;
    // The old device must lose this listener before the pointer changes, or its reports would keep
    // arriving here.
    if (device) {
        device->removeParameterListener(this);
        device->forgetListener(this);
        device->removeListener(this);
    }
    device = candidate;
    if (map)
        map->setDevice(candidate);
    if (candidate)
        candidate->addListener(this);
    // Emitted last, when the map and the listeners already belong to the new device, so that a
    // slot finds everything in place. Attaching the same device again returns above and emits
    // nothing.
    emit onlineDeviceChanged();
}

void TovraProcessor::detachOnlineDevice()
{
    // Goes through the virtual attach, so derived classes see the detachment as a null device.
    if (device)
        attachOnlineDevice(nullptr);
}

void TovraProcessor::paramMapCreated() {}

void TovraProcessor::updateAirConditions(const Venue* venue)
{
    if (!venue || !map)
        return;
    const auto follow = [this](const char* suffix, float wanted) {
        int id = -1;
        QVariant current;
        // Written only when it differs, so a venue change that leaves the temperature alone causes
        // no parameter change. A model without the parameter is passed over.
        if (map->findParamId(&id, QLatin1String(suffix), 0, 0) && map->getParam(id, &current, FromProgram) &&
            current.toFloat() != wanted)
            map->setParam(id, wanted, FromProgram, false);
    };
    follow("AirTemperature", venue->temperature());
    follow("AirHumidity", venue->humidity());
}

float TovraProcessor::tovraQCorrection(float gain)
{
    return tovraQCorrectionFactor(gain);
}

void TovraProcessor::nodeChanged(const Notice& notice)
{
    // Three notices matter: a structural removal of the attached device, a structural change of
    // the venue, which carries new air values, and a plain change of the network node, whose id
    // may now name a device or none.
    const bool structural = (notice.flags & Notice::Structural) != 0;
    if (structural && notice.kind == Notice::Removed && device &&
        notice.source == static_cast<node::BaseNode*>(device.data())) {
        detachOnlineDevice();
        return;
    }
    if (notice.kind != Notice::Changed)
        return;
    Model* model = findModel();
    Venue* venue = model ? model->venue() : nullptr;
    if (structural && venue && notice.source == venue)
        updateAirConditions(venue);
    else if (!structural && networkDevice() && notice.source == networkDevice())
        updateDeviceBinding();
}

void TovraProcessor::valueChanged(int parameterId, const QVariant& value)
{
    const ProcParamI* parameter = map ? map->param(parameterId) : nullptr;
    if (!parameter)
        return;
    // Comes before the device test, so a persistent value marks the document changed whether it
    // was set here or reported, and with or without a device.
    if (parameter->isPersistent())
        notifyChanged(true, false);
    // While a report for id 40 is being stored, the change of 40 stops here; if a listener changes
    // 41 in response, that one is still sent.
    if (!device || parameterId == receivingId)
        return;
    device->setParameter(parameterId, value);
    // The name is asked for again after it is sent, so that the map ends up with the name as the
    // device holds it.
    if (parameterId == deviceNameId)
        device->requestParameter(parameterId, this);
}

void TovraProcessor::parameterValue(OnlineDevice* reporting, int id, const QVariant& value)
{
    // A late report from a device that is no longer attached is dropped here.
    if (!isBoundDevice(reporting) || !map)
        return;
    bool stored = false;
    receivingId = id;
    TovraDeviceLink::storeReported(reporting, id, [&] { stored = map->setParamAnywhere(id, value, FromDevice, false); });
    // Back to -1 as soon as the value is stored; left set, later program changes of this id would
    // not reach the device.
    receivingId = -1;
    // The name as the map keeps it: a value of another type names nothing.
    if (stored && id == deviceNameId && device)
        device->setDeviceName(deviceName());
}

void TovraProcessor::deviceRemoved(OnlineDevice* gone)
{
    if (isBoundDevice(gone))
        detachOnlineDevice();
}

void TovraProcessor::deviceGoConnected(OnlineDevice* connected)
{
    // A device already attached is kept, and a newcomer is taken only if it is the one the network
    // node names.
    if (device || !connected || !networkDevice())
        return;
    if (namedDevice() == connected)
        startSynchro(connected);
}

void TovraProcessor::deviceGoDisconnecting(OnlineDevice* leaving)
{
    // Detaching starts as soon as the device begins to leave. The later disconnected call then
    // finds nothing attached and has no effect.
    deviceGoDisconnected(leaving);
}

void TovraProcessor::deviceGoDisconnected(OnlineDevice* gone)
{
    if (isBoundDevice(gone))
        detachOnlineDevice();
}

} // namespace zok
