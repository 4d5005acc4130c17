#include "devices/tarix/WEXADiscoveryService.h"

#include "core/MACAddress.h"
#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "devices/tarix/TarixLibrary.h"
#include "devices/tarix/WEXAWorker.h"
#include "devices/tarix/WexaIdentity.h"
#include "devices/tarix/WexaReply.h"
#include "devices/tarix/services/TarixLog.h"
#include "win/IpHelper.h"

#include <QThread>

#include <mutex>

namespace zok {

namespace {

constexpr int tickMs = 2700;
constexpr double checkAgeSeconds = 6.0;
constexpr double removeAgeSeconds = 16.0;
constexpr double noConnectionAge = 1000000.0;
// The weight of the first four requests, and of all five.
constexpr int firstRequestsWeight = 27;
constexpr int basicRequestsWeight = 28;

std::mutex instanceMutex;
WEXADiscoveryService* service = nullptr;

} // namespace

WEXADiscoveryService* WEXADiscoveryService::instance()
{
    {
        std::lock_guard<std::mutex> lock(instanceMutex);
        if (service)
            return service;
        service = new WEXADiscoveryService;
    }
    initTarixLibrary();
    return service;
}

void WEXADiscoveryService::deleteInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex);
    delete service;
    service = nullptr;
}

WEXADiscoveryService::WEXADiscoveryService()
{
    connect(&timer, &QTimer::timeout, this, &WEXADiscoveryService::tick);
}

WEXADiscoveryService::~WEXADiscoveryService()
{
    stopDiscovery();
}

bool WEXADiscoveryService::isRunning() const
{
    return worker != nullptr;
}

void WEXADiscoveryService::startDiscovery()
{
    stopDiscovery();
    WorkspaceSettings* settings = WorkspaceSettings::instance();
    const QHostAddress group(settings->value(QStringLiteral("wexa/group")).toString());
    const auto port = quint16(settings->value(QStringLiteral("wexa/port")).toUInt());
    const QStringList interfaces = settings->value(QStringLiteral("wexa/interfaces"))
                                       .toString()
                                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
    workerThread = new QThread;
    workerThread->setObjectName(QStringLiteral("WEXAWorker"));
    worker = new WEXAWorker(group, port, interfaces);
    worker->moveToThread(workerThread);
    connect(this, &WEXADiscoveryService::discoverDevices, worker, &WEXAWorker::tick);
    connect(worker, &WEXAWorker::deviceDiscovered, this, &WEXADiscoveryService::deviceDiscovered);
    workerThread->start(QThread::InheritPriority);
    timer.start(tickMs);
}

void WEXADiscoveryService::stopDiscovery()
{
    if (worker) {
        // The sockets are closed on the worker's own thread, before it ends.
        worker->handOver().send([this] {
            QMetaObject::invokeMethod(
                worker,
                [closing = worker] {
                    closing->handOver().send([closing] {
                        closing->closeSockets();
                        QThread::currentThread()->quit();
                    });
                },
                Qt::QueuedConnection);
        });
        workerThread->wait();
        worker->handOver().receive();
        delete workerThread;
        workerThread = nullptr;
        delete worker;
        worker = nullptr;
    }
    QList<QPointer<TarixDeviceT>> endpoints;
    {
        QMutexLocker lock(&mutex);
        for (const Entry& entry : qAsConst(devices))
            endpoints.append(entry.device);
        devices.clear();
    }
    for (const QPointer<TarixDeviceT>& endpoint : endpoints)
        delete endpoint.data();
}

TarixDeviceT* WEXADiscoveryService::identifiedDevice(const QString& name) const
{
    QMutexLocker lock(&mutex);
    const auto found = devices.constFind(name);
    return found != devices.cend() && found->pendingWeight <= 0 ? found->device.data() : nullptr;
}

TarixDeviceT* WEXADiscoveryService::identifiedDeviceByMac(const QString& mac) const
{
    QMutexLocker lock(&mutex);
    for (const Entry& entry : devices) {
        if (entry.pendingWeight <= 0 && entry.device && entry.device->macAddress().compare(mac, Qt::CaseInsensitive) == 0)
            return entry.device.data();
    }
    return nullptr;
}

QStringList WEXADiscoveryService::deviceNames() const
{
    QMutexLocker lock(&mutex);
    return devices.keys();
}

void WEXADiscoveryService::deviceDiscovered(const WEXApacket& packet)
{
    if (worker)
        worker->handOver().receive();
    const tarix::WexaReply reply = tarix::WexaReply::read(packet.bytes());
    QMutexLocker lock(&mutex);
    const auto known = devices.constFind(reply.name);
    if (known != devices.cend()) {
        if (known->device && known->device->connection()) {
            known->device->connection()->updateResponseTime();
            known->device->connection()->checkResponseTime();
        }
        return;
    }
    unsigned char mac[6] = {};
    win::ULONG length = sizeof mac;
    MACAddress address;
    if (win::SendARP(reply.deviceAddress, reply.localAddress, mac, &length) == win::NO_ERROR)
        address.set(mac, 6);
    auto* connection = new TarixConnection(reply.handleWord, reply.port, reply.deviceAddress, reply.localAddress,
                                           quint32(address.value()), quint16(address.value() >> 32), reply.name,
                                           reply.family);
    auto* device = new TarixDeviceT(connection, this);
    connect(device, &QObject::destroyed, this, &WEXADiscoveryService::devDestroyed);
    connect(device, &TarixDeviceT::goConnected, this, &WEXADiscoveryService::devConnected);
    devices.insert(reply.name, Entry{device, 1});
    qCInfo(tarixLog).noquote() << "Discovery: device found =>" << reply.name
                               << QStringLiteral("(node=\"%1\"").arg(reply.family) << "|id" << address.toString()
                               << "|ip" << ipv4ToString(reply.deviceAddress) << ")";
    connection->updateResponseTime();
    connection->checkResponseTime();
    lock.unlock();
    device->openConnection();
}

void WEXADiscoveryService::tick()
{
    if (worker)
        worker->handOver().send([this] { emit discoverDevices(); });
    QList<QPointer<TarixDeviceT>> check;
    QList<QPointer<TarixDeviceT>> remove;
    {
        QMutexLocker lock(&mutex);
        for (auto entry = devices.begin(); entry != devices.end();) {
            if (!entry->device) {
                entry = devices.erase(entry);
                continue;
            }
            const double age = entry->device->connection() ? entry->device->responseAge() : noConnectionAge;
            if (age >= removeAgeSeconds) {
                remove.append(entry->device);
                entry = devices.erase(entry);
                continue;
            }
            if (age >= checkAgeSeconds)
                check.append(entry->device);
            ++entry;
        }
    }
    for (const QPointer<TarixDeviceT>& device : check) {
        if (device && device->connection())
            device->connection()->checkResponseTime();
    }
    for (const QPointer<TarixDeviceT>& device : remove) {
        if (!device)
            continue;
        if (device->connection())
            device->connection()->socketDisconnect();
        emit deviceRemoved(device);
        delete device.data();
    }
    QMutexLocker lock(&mutex);
    if (!worker && devices.isEmpty())
        timer.stop();
}

void WEXADiscoveryService::devDestroyed(QObject* device)
{
    QMutexLocker lock(&mutex);
    for (auto entry = devices.begin(); entry != devices.end();) {
        if (!entry->device || entry->device.data() == device)
            entry = devices.erase(entry);
        else
            ++entry;
    }
}

void WEXADiscoveryService::request(TarixDeviceT* device, int object, int methodIndex)
{
    const tarix::IdentityRequest* request = tarix::identityRequest(object, methodIndex);
    device->txGetParam(tarix::DataType::ty(request->dataType), object, methodIndex);
}

void WEXADiscoveryService::devConnected(TarixDeviceT* device)
{
    QMutexLocker lock(&mutex);
    if (!device->connection())
        return;
    const auto found = devices.find(device->connection()->name());
    if (found == devices.end() || found->device != device)
        return;
    connect(device, &TarixDeviceT::rxMessage, this, &WEXADiscoveryService::rxMessage, Qt::UniqueConnection);
    found->pendingWeight = firstRequestsWeight;
    for (int methodIndex : {1, 2, 4, 20})
        request(device, 1, methodIndex);
    found->pendingWeight = basicRequestsWeight;
    request(device, 2, 0);
}

int WEXADiscoveryService::requestByModel(TarixDeviceT* device, const TarixDeviceIdentity& identity)
{
    QVector<tarix::IdentityRequest> further;
    if (!tarix::modelRequests(identity.modelNumber, identity.firmwareVersion, further))
        qCInfo(tarixLog).noquote() << "UNKNOWN MODEL: " + QString::number(identity.modelNumber);
    int weight = 0;
    for (const tarix::IdentityRequest& request : qAsConst(further)) {
        device->txGetParam(tarix::DataType::ty(request.dataType), request.object, request.methodIndex);
        weight += request.weight;
    }
    return weight;
}

void WEXADiscoveryService::rxMessage(tarix::MethodCode::ty code, TarixObjRef reference, uint16_t methodIndex,
                                     const TaVal& value)
{
    auto* device = qobject_cast<TarixDeviceT*>(sender());
    if (!device || !device->connection() || code != tarix::MethodCode::SetParam)
        return;
    TarixConnection* connection = device->connection();
    QMutexLocker lock(&mutex);
    const auto found = devices.find(connection->name());
    if (found == devices.end() || found->device != device)
        return;
    const int object = tarix::objectHandleOf(reference);
    const tarix::IdentityRequest* request = tarix::identityRequest(object, methodIndex);
    if (!request)
        return;
    TarixDeviceIdentity& identity = connection->identity();
    tarix::storeIdentityAnswer(*request, value, identity);
    found->pendingWeight -= request->weight;
    const bool modelAnswer = object == 1 && methodIndex == 1;
    const bool firmwareAnswer = object == 1 && methodIndex == 2;
    if ((modelAnswer && identity.firmwareVersion != 0) || (firmwareAnswer && identity.modelNumber != 0))
        found->pendingWeight += requestByModel(device, identity);
    if (found->pendingWeight > 0)
        return;
    const QString name = found.key();
    devices.erase(found);
    lock.unlock();
    identified(name, device);
}

void WEXADiscoveryService::identified(const QString& name, TarixDeviceT* device)
{
    disconnect(device, nullptr, this, nullptr);
    {
        QMutexLocker lock(&mutex);
        devices.insert(name, Entry{device, 0});
    }
    device->closeConnection();
    TarixConnection* connection = device->connection();
    if (!connection)
        return;
    for (const QString& line : tarix::identityBlock(*connection))
        qCInfo(tarixLog).noquote() << line;
    if (tarix::isSupportedModel(connection->identity().modelNumber))
        emit deviceAdded(device);
}

} // namespace zok
