#include "devices/tarix/TarixDevice.h"

#include "devices/tarix/TarixOneShotParameter.h"

#include <QTimer>

namespace zok {

namespace {

// The models and the firmware they are driven from.
enum Model : quint16 { ModelA = 3547, ModelB = 3549, ModelC = 3550 };
constexpr quint16 firmwareA = 1444;
constexpr quint16 firmwareFromA = 1638;
constexpr quint16 firmwareC = 1463;
constexpr quint16 firmwareFromC = 1545;

} // namespace

TarixDevice::TarixDevice(TarixDeviceT* endpoint)
    : OnlineDevice(endpoint ? endpoint->modelName() : QString()), link(endpoint),
      oneShot(new TarixOneShotParameter(this))
{
    connect(oneShot, &TarixOneShotParameter::oneShotTimeout, this, &TarixDevice::oneShotTimedout);
    if (!link)
        return;
    connect(link, &QObject::destroyed, this, &TarixDevice::deviceDestroyed);
    connect(link, &TarixDeviceT::goChange, this, &TarixDevice::deviceChanged);
    connect(link, &TarixDeviceT::goConnecting, this, &TarixDevice::deviceGoConnecting);
    connect(link, &TarixDeviceT::goConnected, this, &TarixDevice::deviceGoConnected);
    connect(link, &TarixDeviceT::goDisconnecting, this, &TarixDevice::deviceGoDisconnecting);
    connect(link, &TarixDeviceT::goDisconnected, this, &TarixDevice::deviceGoDisconnected);
    connect(link, &TarixDeviceT::rxMessage, this, &TarixDevice::rxMessage);
    connect(link, &TarixDeviceT::socketNetMsgRcv, this, &TarixDevice::rxNetMessage);
    connect(link, &TarixDeviceT::messageSent, this, &TarixDevice::handleMessageSent);
    connect(link, &TarixDeviceT::messageSent, this, &OnlineDevice::messageSent);
}

TarixDevice::~TarixDevice()
{
    beginDestruction();
    if (link) {
        // A device on its way out announces no link states of its own.
        disconnect(link, nullptr, this, nullptr);
        if (isConnected())
            link->closeConnection();
        link = nullptr;
    }
    oneShot->disarm();
    abortTransfers();
    notifyRemoved();
}

bool TarixDevice::hasMacAddress() const
{
    return link && link->hasMacAddress();
}

QString TarixDevice::macAddress() const
{
    return link ? link->macAddress() : QString();
}

QString TarixDevice::displayName() const
{
    return link ? link->displayName() : QString();
}

QString TarixDevice::deviceName() const
{
    return link ? link->deviceName() : QString();
}

void TarixDevice::setDeviceName(const QString& name)
{
    if (link)
        link->setDeviceName(name);
}

QString TarixDevice::modelName() const
{
    return link ? link->modelName() : QString();
}

QString TarixDevice::deviceLabel() const
{
    return deviceName();
}

QString TarixDevice::family() const
{
    return link && link->connection() ? link->connection()->family() : QString();
}

quint64 TarixDevice::reservedId() const
{
    return 0;
}

quint16 TarixDevice::modelNumber() const
{
    return link && link->connection() ? link->connection()->identity().modelNumber : 0;
}

quint16 TarixDevice::firmwareVersion() const
{
    return link && link->connection() ? link->connection()->identity().firmwareVersion : 0;
}

quint16 TarixDevice::hardwareLevel() const
{
    return link && link->connection() ? link->connection()->identity().hardwareLevel : 0;
}

QString TarixDevice::danteId() const
{
    return link ? link->danteId() : QString();
}

bool TarixDevice::isConnected() const
{
    return link && link->isConnected();
}

bool TarixDevice::isDisconnecting() const
{
    return disconnecting;
}

bool TarixDevice::isOnline() const
{
    return link && link->isOnline();
}

QString TarixDevice::discoveryName() const
{
    return link && link->connection() ? link->connection()->name() : QString();
}

bool TarixDevice::isSameEndpoint(const TarixDevice* other) const
{
    return other && (other == this || (link && other->link == link));
}

bool TarixDevice::isFirmwareSupported() const
{
    const quint16 firmware = firmwareVersion();
    switch (modelNumber()) {
    case ModelA:
    case ModelB:
        return firmware == firmwareA || firmware >= firmwareFromA;
    case ModelC:
        return firmware == firmwareC || firmware >= firmwareFromC;
    default:
        return false;
    }
}

bool TarixDevice::isPackageUsable(const QString& path) const
{
    return isOnline() && isPackageForDevice(path, modelName(), modelNumber());
}

void TarixDevice::connectDevice()
{
    if (link)
        link->openConnection();
}

void TarixDevice::disconnectDevice()
{
    if (link)
        link->closeConnection();
}

void TarixDevice::copyFromTarix(const TarixDevice& other)
{
    copyFrom(other);
    if (link)
        disconnect(link, nullptr, this, nullptr);
    table = other.table;
    link = other.link;
    if (!link)
        return;
    connect(link, &QObject::destroyed, this, &TarixDevice::deviceDestroyed);
    connect(link, &TarixDeviceT::rxMessage, this, &TarixDevice::rxMessage);
}

void TarixDevice::announce(void (TarixDevice::*signal)(TarixDevice*))
{
    emit(this->*signal)(this);
    notifyChanged(false, true);
}

void TarixDevice::stopUpdateTimer()
{
    if (updateTimer())
        updateTimer()->stop();
}

void TarixDevice::deviceDestroyed()
{
    link = nullptr;
}

void TarixDevice::deviceGoConnecting(TarixDeviceT*)
{
    stopUpdateTimer();
    announce(&TarixDevice::goConnecting);
}

void TarixDevice::deviceGoConnected(TarixDeviceT*)
{
    if (oneShot->isActive()) {
        // The link is up only for the exchange: write, read back, and leave.
        oneShot->restartWait();
        const int id = oneShot->parameterId();
        OnlineDeviceListener* listener = oneShot->listener();
        setParameter(id, oneShot->value());
        requestParameter(id, listener);
        return;
    }
    if (updateTimer())
        updateTimer()->start();
    announce(&TarixDevice::goConnected);
}

void TarixDevice::deviceGoDisconnecting(TarixDeviceT*)
{
    disconnecting = true;
    // An exchange still armed here lost its link before the answer came.
    if (oneShot->isActive()) {
        OnlineDeviceListener* listener = oneShot->listener();
        oneShot->disarm();
        if (listener)
            listener->requestTimedOut(this);
    }
    stopUpdateTimer();
    announce(&TarixDevice::goDisconnecting);
    disconnecting = false;
}

void TarixDevice::deviceGoDisconnected(TarixDeviceT*)
{
    if (oneShot->isActive()) {
        OnlineDeviceListener* listener = oneShot->listener();
        oneShot->disarm();
        if (listener)
            listener->requestTimedOut(this);
        return;
    }
    stopUpdateTimer();
    announce(&TarixDevice::goDisconnected);
}

void TarixDevice::deviceChanged(TarixDeviceT*)
{
    announce(&TarixDevice::goChange);
}

void TarixDevice::rxNetMessage(char)
{
    emit messageReceived();
}

void TarixDevice::oneShotTimedout()
{
    if (!oneShot->isActive())
        return;
    OnlineDeviceListener* listener = oneShot->listener();
    if (listener)
        listener->requestTimedOut(this);
    oneShot->disarm();
    disconnectDevice();
}

} // namespace zok
