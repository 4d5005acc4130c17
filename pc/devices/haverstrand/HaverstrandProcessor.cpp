#include "devices/haverstrand/HaverstrandProcessor.h"

#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandDeviceState.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/processor/ProcessorRegistry.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <QTimer>

namespace zok {

HaverstrandProcessor::HaverstrandProcessor(const std::string& productId, node::BaseNode* parent)
    : Processor(QString::fromStdString(productId), parent)
{
    setDeviceKind(HaverstrandKind);
    if (productCode() == 0)
        return;
    buildFromDefinition();
    listenToVenue();
    HaverstrandDeviceManager::instance()->addListener(this);
}

HaverstrandProcessor::HaverstrandProcessor(const HaverstrandProcessor& other)
    : Processor(other)
    , HaverstrandDeviceManagerListener()
    , ParamChangeListener()
{
    // A copy held for undo keeps the design's values and leaves the live amplifier
    // alone: it binds only once a document takes it online.
    offline_ = true;
    copyFrom(other);
    if (other.map_) {
        HaverstrandDataMap* map = other.map_->clone();
        map->node::BaseNode::setParent(this);
        setDataMap(map);
    }
    HaverstrandDeviceManager::instance()->addListener(this);
}

HaverstrandProcessor::~HaverstrandProcessor()
{
    beginDestruction();
    notifyRemoved();
    if (HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance())
        manager->removeListener(this);
    bindDevice(nullptr);
    dropDeviceState(true);
    deviceNameHandle_.reset();
    delete map_;
    map_ = nullptr;
}

namespace {

template <typename Model>
void registerHaverstrandClass(ProcessorModel model)
{
    registerProcessorClass(model, [](const QString& productName, node::BaseNode* parent) -> Processor* {
        return new Model(parent, productName.toStdString());
    });
}

} // namespace

void registerHaverstrandProcessorClasses()
{
    registerHaverstrandClass<AmplifierKVQ7111>(ProcessorModel::KVQ7111);
    registerHaverstrandClass<AmplifierKVQ7113>(ProcessorModel::KVQ7113);
    registerHaverstrandClass<AmplifierKVQ7217>(ProcessorModel::KVQ7217);
}

void HaverstrandProcessor::buildFromDefinition()
{
    const ZokDefinitionFile* found = definition();
    if (!found || !found->networkData)
        return;
    setDeviceKind(int32_t(found->networkData->deviceType()));
    renewNetworkDevice();
    if (found->networkData->haverstrandParameters)
        setDataMap(HaverstrandDataMap::createForModel(productName(), this));
}

void HaverstrandProcessor::setDataMap(HaverstrandDataMap* map)
{
    deviceNameHandle_.reset();
    delete map_;
    map_ = map;
    if (map_)
        deviceNameHandle_.reset(map_->getParameter(QLatin1String(HaverstrandDataMap::deviceNameParameter)), this);
}

void HaverstrandProcessor::listenToVenue()
{
    if (Model* model = findModel(); model && model->venue())
        model->venue()->addListener(this);
}

std::vector<node::BaseNode*> HaverstrandProcessor::getChildren() const
{
    std::vector<node::BaseNode*> children = Processor::getChildren();
    if (map_) {
        children.push_back(map_);
        for (node::BaseNode* child : map_->getChildren())
            children.push_back(child);
    }
    return children;
}

Processor* HaverstrandProcessor::clone() const
{
    auto* copy = new HaverstrandProcessor(*this);
    copy->removeViewMetadata(networkPositionKey);
    return copy;
}

QString HaverstrandProcessor::deviceName() const
{
    return deviceNameHandle_.toString(QString());
}

void HaverstrandProcessor::setDeviceName(const QString& name)
{
    deviceNameHandle_.setValue(name);
}

void HaverstrandProcessor::valueChanged(int, const QVariant&)
{
    notifyChanged(false, true);
}

HaverstrandDevice* HaverstrandProcessor::device() const
{
    return device_.data();
}

void HaverstrandProcessor::dropDeviceState(bool later)
{
    if (!deviceState_)
        return;
    HaverstrandDeviceState* capture = deviceState_;
    deviceState_ = nullptr;
    capture->detach();
    QObject::disconnect(capture, nullptr, this, nullptr);
    // A question still open about it has no answer left to give.
    emit capture->closeMessageBox();
    if (later)
        capture->deleteLater();
    else
        delete capture;
}

void HaverstrandProcessor::bindDevice(HaverstrandDevice* device)
{
    if (device == device_)
        return;
    if (HaverstrandDevice* old = device_.data()) {
        QObject::disconnect(old, nullptr, this, nullptr);
        old->removeListener(this);
        if (map_ && map_->device()) {
            HaverstrandDevice* attached = map_->device();
            HaverstrandDeviceConnection& connection = attached->connection();
            const int unsubscribe = connection.sendText(QStringLiteral("UNSUBSCRIBE"));
            connection.clearMeterListeners();
            map_->attachDevice(nullptr);
            disconnectAfter(attached, unsubscribe);
            if (attached != old)
                old->netDisconnect();
        } else {
            old->netDisconnect();
        }
    }
    dropDeviceState(true);
    device_ = device;
    if (device) {
        device->addListener(this);
        connect(device, &HaverstrandDevice::connectionStateChanged, this, &HaverstrandProcessor::onConnectionChanged);
        onConnect();
    }
    notifyChanged(false, true);
}

namespace {

// Whether a processor, this one again or another (one restored by undo, say), follows
// the device.
bool isFollowedByAProcessor(HaverstrandDevice* device)
{
    for (node::BaseNode::Listener* listener : device->listeners()) {
        auto* processor = dynamic_cast<HaverstrandProcessor*>(listener);
        if (processor && processor->device() == device)
            return true;
    }
    return false;
}

} // namespace

void HaverstrandProcessor::disconnectAfter(HaverstrandDevice* device, int serial)
{
    // A disconnect at once would end the session before the text has left.
    const QPointer<HaverstrandDevice> guarded(device);
    auto* waiter = new QObject(device);
    const auto finish = [guarded, waiter] {
        if (guarded && !isFollowedByAProcessor(guarded))
            guarded->netDisconnect();
        waiter->deleteLater();
    };
    connect(device, &HaverstrandDevice::rxMsg, waiter, [serial, finish](const HaverstrandTrackedMessage& message) {
        if (message.serial == serial)
            finish();
    });
    QTimer::singleShot(unsubscribeWaitMs, waiter, finish);
}

void HaverstrandProcessor::goOffline()
{
    if (offline_)
        return;
    offline_ = true;
    bindDevice(nullptr);
}

void HaverstrandProcessor::goOnline()
{
    if (!offline_)
        return;
    offline_ = false;
    const AbstractNetworkDevice* binding = networkDevice();
    const HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance();
    if (!device_ && binding && binding->hasDevice() && manager)
        deviceAdded(manager->findDevice(QString::fromLatin1(binding->id().c_str())));
}

void HaverstrandProcessor::deviceAdded(HaverstrandDevice* device)
{
    const AbstractNetworkDevice* binding = networkDevice();
    if (device && !offline_ && binding && binding->hasDevice() && QString::fromLatin1(binding->id().c_str()) == device->serial())
        bindDevice(device);
}

void HaverstrandProcessor::deviceRemoved(HaverstrandDevice* device)
{
    if (device && device == device_)
        bindDevice(nullptr);
}

void HaverstrandProcessor::deviceChanged(HaverstrandDevice* device)
{
    if (!device_)
        deviceAdded(device);
}

void HaverstrandProcessor::nodeChanged(const Notice& notice)
{
    const AbstractNetworkDevice* binding = networkDevice();
    if (notice.kind == Notice::Changed && binding && notice.source == binding) {
        if (map_)
            map_->reloadPresetLibrary();
        const HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance();
        const QString serial = QString::fromLatin1(binding->id().c_str());
        bindDevice(!serial.isEmpty() && manager && !offline_ ? manager->findDevice(serial) : nullptr);
        return;
    }
    if (notice.kind == Notice::Removed && device_ && notice.source == static_cast<node::BaseNode*>(device_.data()))
        bindDevice(nullptr);
}

void HaverstrandProcessor::onConnectionChanged(QAbstractSocket::SocketState state)
{
    qCDebug(haverstrandLog) << "HaverstrandProcessor::onConnectionChanged =>" << state;
    if (!device_)
        return;
    if (state == QAbstractSocket::ConnectedState) {
        onConnect();
        return;
    }
    if (device_->connection().isRunning())
        device_->netConnect();
    else
        dropDeviceState(true);
}

} // namespace zok
