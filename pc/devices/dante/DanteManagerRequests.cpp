#include "devices/dante/DanteManager.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteManagerEvents.h"
#include "devices/dante/DanteManagerInternal.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/IRDAQuery.h"
#include "platform/dante/DanteDeviceStatus.h"

#include <QReadLocker>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <functional>

namespace zok {

namespace {

// Every device-control request starts with this protocol word.
const quint16 controlProtocol = DANTE_CONTROL_VERSION;
const quint32 controlValue = 1000000;

void enqueue(CmcContext& context, const uint8_t* vendorId, const QString& deviceName, const quint8* bytes,
             int length)
{
    if (length < 0 || length > CMC_BODY_MAX)
        return;
    QByteArray name = deviceName.toUtf8();
    CmcMessage message;
    message.vendorId = vendorId;
    message.kind = CMC_KIND_CONTROL;
    message.deviceName = name.data();
    std::memcpy(message.body, bytes, size_t(length));
    message.length = quint16(length);
    message.next = nullptr;
    cmc_enqueue_message(&context, &message);
}

} // namespace

void DanteManager::sendVendorMessage(const QString& deviceName, const quint8* bytes, int length)
{
    // A worker object on another thread holds the read lock until it has
    // decided, so the record cannot go away under it.
    QReadLocker locker(danteTableLockOffGuiThread(*this));
    const DanteDevice* device = impl->lookupTable().value(deviceName, nullptr);
    if (!device || length < 0)
        return;
    const DanteDeviceSpecifics* specifics = device->specifics();
    const std::function<void()> post =
        specifics ? specifics->directLinkPost(deviceName, bytes, length) : std::function<void()>();
    if (post) {
        locker.unlock();
        post();
        return;
    }
    locker.unlock();
    enqueue(impl->context, danteOwnVendorId, deviceName, bytes, length);
}

void DanteManager::sendKitMessage(const QString& deviceName, const quint8* bytes, int length)
{
    enqueue(impl->context, CONMON_VENDOR_ID_AUDINATE, deviceName, bytes, length);
}

void sendDanteShortRequest(DanteManager& manager, const QString& deviceName, quint16 opcode)
{
    quint8 request[8];
    qToBigEndian<quint16>(controlProtocol, request);
    qToBigEndian<quint16>(opcode, request + 2);
    qToBigEndian<quint32>(controlValue, request + 4);
    manager.sendKitMessage(deviceName, request, sizeof request);
}

void DanteManager::queryVersions(const QString& deviceName)
{
    sendDanteShortRequest(*this, deviceName, DANTE_QUERY_VERSIONS);
}

void DanteManager::queryManfVersions(const QString& deviceName)
{
    sendDanteShortRequest(*this, deviceName, DANTE_QUERY_MANF_VERSIONS);
}

void DanteManager::queryInterface(const QString& deviceName)
{
    quint8 request[16] = {};
    qToBigEndian<quint16>(controlProtocol, request);
    qToBigEndian<quint16>(DANTE_QUERY_INTERFACE, request + 2);
    sendKitMessage(deviceName, request, sizeof request);
}

void DanteManager::requestReboot(const QString& deviceName)
{
    quint8 request[12] = {};
    qToBigEndian<quint16>(controlProtocol, request);
    qToBigEndian<quint16>(DANTE_REQUEST_REBOOT, request + 2);
    qToBigEndian<quint32>(controlValue, request + 4);
    qToBigEndian<quint16>(0x0001, request + 8);
    sendKitMessage(deviceName, request, sizeof request);
}

void DanteManager::subscribeChannel(const QString& rxDevice, const QString& rxChannel, const QString& txChannel,
                                    const QString& txDevice)
{
    PrivateImpl::DanteTask task;
    task.kind = PrivateImpl::DanteTask::Subscribe;
    task.texts[0] = rxDevice;
    task.texts[1] = rxChannel;
    task.texts[2] = txChannel;
    task.texts[3] = txDevice;
    impl->queueTask(task);
}

void DanteManager::ensureMulticastFlow(const QString& deviceName, quint32 txChannelId)
{
    {
        QReadLocker locker(danteTableLockOffGuiThread(*this));
        const DanteDevice* device = impl->lookupTable().value(deviceName, nullptr);
        if (!device)
            return;
        if (const DanteRoutingInfo* routing = device->routingInfo()) {
            for (const DanteRoutingTxFlow& flow : routing->flows) {
                const std::vector<quint32>& channels = flow.slotChannels;
                if (flow.multicast && std::find(channels.begin(), channels.end(), txChannelId) != channels.end())
                    return;
            }
        }
    }
    PrivateImpl::DanteTask task;
    task.kind = PrivateImpl::DanteTask::MulticastFlow;
    task.texts[2] = deviceName;
    task.channelIds.push_back(txChannelId);
    impl->queueTask(task);
}

int DanteManager::txChannelId(const QString& deviceName, const QString& displayName) const
{
    QReadLocker locker(danteTableLockOffGuiThread(*this));
    const DanteDevice* device = impl->lookupTable().value(deviceName, nullptr);
    if (!device)
        return -1;
    for (const DanteTxChannel* channel : device->txChannels())
        if (channel->displayName() == displayName)
            return channel->id;
    return -1;
}

void DanteManager::refreshNeighbours(bool reset)
{
    if (isDebugDeviceListEnabled())
        return;
    if (reset) {
        for (DanteDevice* device : impl->liveTable) {
            if (!device->clearNeighbors())
                continue;
            for (DanteManagerListener* listener : listeners())
                listener->deviceChanged(device);
        }
    }
    impl->irdaQuery->setResetFirst(reset);
    impl->irdaQuery->restart();
}

} // namespace zok
