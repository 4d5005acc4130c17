#include "devices/dante/DanteDeviceSpecifics.h"

#include "core/WorkspaceSettings.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DanteVersions.h"
#include "platform/dante/DanteDeviceStatus.h"
#include "platform/dante/DanteUpgradeKit.h"
#include "platform/dante/TftpPackets.h"
#include "service/services/DanteThreadItem.h"

#include <QHostAddress>
#include <QIODevice>
#include <QRandomGenerator>
#include <QReadLocker>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zok {

namespace {

enum : int {
    RequestTries = 3,
    RequestPortBase = 57343,
    TransferPortBase = 61439,
    PortCounterMask = 0x7FF,
    // The counters start at random below this.
    PortCounterSpread = 512,
    MaxUnexpected = 5,
    StatusSilenceLimit = 3,
    RebootPasses = 4,
    RebootRequestsPerBurst = 3,
    AckPollMs = 1,
    BindAttempts = 8
};

const char ultimoPrefix[] = "Ultimo";

// Process-wide, so that uploads in a row, of any device, never reuse the
// ports of one whose datagrams may still be on their way.
struct PortCounters
{
    std::once_flag started;
    std::atomic<quint16> request{0};
    std::atomic<quint16> transfer{0};
};

PortCounters& portCounters()
{
    static PortCounters counters;
    std::call_once(counters.started, [] {
        const auto spread = [] {
            return quint16((quint64(QRandomGenerator::global()->generate()) * PortCounterSpread) >> 32);
        };
        counters.request = spread();
        counters.transfer = spread();
    });
    return counters;
}

bool pauseOn(DanteThreadItem* worker, int ms)
{
    for (int waited = 0; waited < ms; waited += 10) {
        if (worker->isCancelled())
            return false;
        QThread::msleep(static_cast<unsigned long>(std::min(10, ms - waited)));
    }
    return !worker->isCancelled();
}

// The worker's reply record for the life of the object; the former one
// is put back afterwards.
class ControlRecordScope
{
public:
    explicit ControlRecordScope(DanteThreadItem* worker) : worker(worker), former(worker->replyUserData())
    {
        worker->setReplyUserData(&record);
    }
    ~ControlRecordScope() { worker->setReplyUserData(former); }
    ControlRecordScope(const ControlRecordScope&) = delete;
    ControlRecordScope& operator=(const ControlRecordScope&) = delete;

    ReplyMsgUserData record;

private:
    DanteThreadItem* worker;
    ReplyMsgUserData* former;
};

// The PC's IPv4 address as the ConMon client's first interface holds it.
void pcAddress(quint8* address)
{
    std::fill(address, address + 4, quint8(0));
    DanteManager::PrivateImpl* worker = DanteManager::instance()->worker();
    if (!worker)
        return;
    QReadLocker lock(&worker->tableLock);
    if (!worker->interfaceList.empty())
        std::copy(worker->interfaceList.front().ipv4, worker->interfaceList.front().ipv4 + 4, address);
}

bool readUpgradeReply(const ReplyMsgUserData& record, dante_upgrade_status& status)
{
    return dante_upgrade_status_read(record.reply, record.length, &status);
}

} // namespace

bool DanteDeviceSpecifics::uploadDanteFirmwareFile(QIODevice* image, const QString& fileName, DanteThreadItem* worker,
                                                   quint64 manufacturerOverride, quint64 modelOverride, bool restart)
{
    DanteDeviceRebootGuard guard;
    return uploadDanteFirmware(image, fileName, worker, manufacturerOverride, modelOverride, restart, guard);
}

bool DanteDeviceSpecifics::uploadDanteFirmware(QIODevice* image, const QString& fileName, DanteThreadItem* worker,
                                               quint64 manufacturerOverride, quint64 modelOverride, bool restart,
                                               DanteDeviceRebootGuard& guard)
{
    if (!image || !worker)
        return false;
    const ModuleUploadTiming timing = moduleUploadTiming;
    QString deviceName;
    bool ultimo = false;
    quint32 deviceAddress = 0;
    withDevice([&](const DanteDevice* owner) {
        if (!owner)
            return;
        deviceName = owner->name();
        const DanteVersions* versions = owner->versions();
        ultimo = versions && (versions->modelId >> 16) == (packedAsciiCode(QByteArray(ultimoPrefix)) >> 16);
        const DanteInterface* networkInterface = owner->networkInterface();
        if (networkInterface && !networkInterface->ports().empty())
            deviceAddress = networkInterface->ports().front()->address;
    });
    if (deviceName.isEmpty())
        return false;
    DanteManager* manager = DanteManager::instance();

    bool succeeded = false;
    {
        ControlRecordScope reply(worker);
        PortCounters& counters = portCounters();
        QUdpSocket requestSocket;
        QUdpSocket transferSocket;
        quint16 requestPort = 0;
        // A port another program holds would hand the module's datagrams to
        // it: the counters move on to the next pair.
        bool bound = false;
        for (int attempt = 0; attempt < BindAttempts && !bound; ++attempt) {
            requestPort = quint16(RequestPortBase + (counters.request++ & PortCounterMask));
            const quint16 transferPort = quint16(TransferPortBase + (counters.transfer++ & PortCounterMask));
            requestSocket.close();
            transferSocket.close();
            bound = requestSocket.bind(QHostAddress::AnyIPv4, requestPort)
                    && transferSocket.bind(QHostAddress::AnyIPv4, transferPort);
        }
        if (!bound)
            return false;

        const QByteArray latinName = fileName.toLatin1();
        if (!image->isOpen() && !image->open(QIODevice::ReadOnly))
            return false;
        const QByteArray content = image->readAll();
        image->close();

        dante_upgrade_request request{};
        request.manufacturerOverride = manufacturerOverride;
        request.modelOverride = modelOverride;
        request.withBlock = true;
        request.transferKind = DANTE_UPGRADE_TRANSFER_TFTP;
        request.port = requestPort;
        pcAddress(request.address);
        request.length = quint32(content.size());
        request.name = latinName.constData();
        quint8 message[DANTE_UPGRADE_MESSAGE_MAX];
        const int requestBytes = dante_upgrade_request_write(message, sizeof message, &request);
        if (requestBytes == 0)
            return false;

        bool accepted = false;
        for (int attempt = 0; attempt < RequestTries && !accepted && !worker->isCancelled(); ++attempt) {
            manager->sendKitMessage(deviceName, message, requestBytes);
            dante_upgrade_status status{};
            accepted = awaitControlReply(worker, DANTE_STATUS_UPGRADE, timing.acceptWaitMs)
                       && readUpgradeReply(reply.record, status) && status.status == DANTE_UPGRADE_ACCEPTED;
            if (!accepted && !pauseOn(worker, timing.acceptRetryMs))
                break;
        }
        succeeded = accepted && !worker->isCancelled()
                    && serveImage(worker, requestSocket, transferSocket, content, latinName, deviceAddress, ultimo)
                    && followModuleStatus(worker, deviceName, ultimo);
    }
    if (restart && succeeded && guard.enabled)
        rebootAndWait(worker, guard, ultimo);
    return succeeded;
}

bool DanteDeviceSpecifics::serveImage(DanteThreadItem* worker, QUdpSocket& requestSocket, QUdpSocket& transferSocket,
                                      const QByteArray& content, const QByteArray& name, quint32 deviceAddress,
                                      bool ultimo)
{
    const ModuleUploadTiming timing = moduleUploadTiming;
    if (isInternalMode())
        worker->reportMessage(QStringLiteral("Waiting for Dante Device"));
    QHostAddress peer;
    quint16 peerPort = 0;
    bool readRequest = false;
    for (int pass = 0; pass < timing.readRequestPasses && !readRequest; ++pass) {
        bool pending = false;
        for (int waited = 0; waited < timing.readRequestPassMs && !pending; waited += timing.readRequestPollMs) {
            if (worker->isCancelled())
                return false;
            pending = requestSocket.hasPendingDatagrams() || requestSocket.waitForReadyRead(timing.readRequestPollMs);
        }
        for (int polls = 0; !pending && polls <= timing.readRequestPolls; ++polls) {
            if (worker->isCancelled())
                return false;
            pending = requestSocket.waitForReadyRead(timing.readRequestPollMs);
        }
        while (requestSocket.hasPendingDatagrams() && !readRequest) {
            QByteArray datagram(int(requestSocket.pendingDatagramSize()), '\0');
            QHostAddress sender;
            quint16 senderPort = 0;
            requestSocket.readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
            tftp_read_request parsed{};
            // The server listens on the network: only the device, asking
            // for the image it was told of, is served.
            const bool fromDevice = deviceAddress == 0 || sender.toIPv4Address() == qFromBigEndian(deviceAddress);
            if (datagram.size() <= 2
                || !tftp_read_request_read(reinterpret_cast<const quint8*>(datagram.constData()),
                                           size_t(datagram.size()), &parsed)
                || !fromDevice || name != parsed.name)
                continue;
            if (ultimo && (restartName.isEmpty() || !DanteManager::instance()->getDevice(restartName)))
                continue;
            readRequest = true;
            peer = sender;
            peerPort = senderPort;
        }
    }
    if (!readRequest)
        return false;
    upgradeStatus = UpgradeNone;
    upgradeProgress = 0.0f;

    worker->reportMessage(QStringLiteral("Sending Dante FW"));
    const qint64 length = content.size();
    int unexpected = 0;
    // Block numbers wrap at 16 bits, as TFTP peers expect of long images.
    for (qint64 count = 1;; ++count) {
        const quint16 block = quint16(count);
        const qint64 start = (count - 1) * TFTP_BLOCK_BYTES;
        if (start > length)
            return true;
        const bool last = count * TFTP_BLOCK_BYTES > length;
        quint8 packet[TFTP_PACKET_MAX];
        const size_t packetBytes =
            tftp_data_write(packet, sizeof packet, block, reinterpret_cast<const quint8*>(content.constData()) + start,
                            size_t(std::min<qint64>(TFTP_BLOCK_BYTES, length - start)));
        bool acknowledged = false;
        int sends = 0;
        while (!acknowledged) {
            if (worker->isCancelled())
                return false;
            if (sends == timing.blockSends)
                return count * TFTP_BLOCK_BYTES >= length || (ultimo && upgradeProgress >= 1.0f);
            transferSocket.writeDatagram(reinterpret_cast<const char*>(packet), qint64(packetBytes), peer, peerPort);
            ++sends;
            bool answered = false;
            for (int polls = 0; polls <= timing.ackPolls && !answered; ++polls) {
                if (worker->isCancelled())
                    return false;
                answered = transferSocket.hasPendingDatagrams() || transferSocket.waitForReadyRead(AckPollMs);
            }
            if (!answered) {
                if (ultimo && upgradeProgress >= 1.0f)
                    return true;
                continue;
            }
            QByteArray answer(int(transferSocket.pendingDatagramSize()), '\0');
            QHostAddress sender;
            quint16 senderPort = 0;
            transferSocket.readDatagram(answer.data(), answer.size(), &sender, &senderPort);
            if (sender.toIPv4Address() != peer.toIPv4Address() || senderPort != peerPort)
                continue;
            quint16 ackBlock = 0;
            const bool ack = tftp_ack_read(reinterpret_cast<const quint8*>(answer.constData()), size_t(answer.size()),
                                           &ackBlock);
            if (ack && ackBlock == block) {
                acknowledged = true;
            } else if (answer.size() == TFTP_ACK_BYTES || !ultimo || !last) {
                if (++unexpected > MaxUnexpected)
                    return false;
                sends = 0;
                continue;
            } else {
                acknowledged = true;
            }
            unexpected = 0;
            worker->reportProgress(float(double(count * TFTP_BLOCK_BYTES) / double(std::max<qint64>(length, 1)))
                                   * 0.5f);
            if (last)
                return true;
        }
    }
}

bool DanteDeviceSpecifics::followModuleStatus(DanteThreadItem* worker, const QString& deviceName, bool ultimo)
{
    const ModuleUploadTiming timing = moduleUploadTiming;
    DanteManager* manager = DanteManager::instance();
    dante_upgrade_request statusRequest{};
    quint8 message[DANTE_UPGRADE_HEADER_BYTES];
    const int requestBytes = dante_upgrade_request_write(message, sizeof message, &statusRequest);
    int silent = 0;
    for (;;) {
        if (ultimo && upgradeProgress >= 1.0f) {
            const quint16 status = upgradeStatus;
            if (status == UpgradeDone) {
                worker->reportProgress(1.0f);
                return true;
            }
            if (status == UpgradeInProgress)
                worker->reportProgress(upgradeProgress * 0.5f + 0.5f);
            return false;
        }
        manager->sendKitMessage(deviceName, message, requestBytes);
        if (awaitControlReply(worker, DANTE_STATUS_UPGRADE, timing.statusWaitMs)) {
            silent = 0;
            dante_upgrade_status status{};
            if (!readUpgradeReply(*worker->replyUserData(), status) || status.status == DANTE_UPGRADE_FAILED)
                return false;
            if (status.status == DANTE_UPGRADE_DONE) {
                worker->reportProgress(1.0f);
                return true;
            }
            if (status.status == DANTE_UPGRADE_IN_PROGRESS && status.total > 0)
                worker->reportProgress(float(status.done) * 0.5f / float(status.total) + 0.5f);
        } else if (worker->isCancelled()) {
            return false;
        } else if (++silent > StatusSilenceLimit) {
            // An Ultimo module restarts on its own once it has the image.
            return ultimo;
        }
        if (!pauseOn(worker, timing.statusPauseMs))
            return false;
    }
}

void DanteDeviceSpecifics::rebootAndWait(DanteThreadItem* worker, DanteDeviceRebootGuard& guard,
                                         bool waitForDisappearance)
{
    if (!worker)
        return;
    const ModuleUploadTiming timing = moduleUploadTiming;
    ControlRecordScope reply(worker);
    bool gone = restartName.isEmpty();
    const auto requestReboots = [this] {
        for (int i = 0; i < RebootRequestsPerBurst; ++i)
            withDevice([](DanteDevice* owner) {
                if (owner)
                    owner->requestReboot();
            });
    };
    // The first pass always asks: a device with no restart name to await
    // must still be restarted.
    for (int pass = 0; pass < RebootPasses; ++pass) {
        guard.beforeReboot();
        requestReboots();
        QThread::msleep(static_cast<unsigned long>(timing.rebootPauseMs));
        requestReboots();
        guard.afterReboot();
        for (int check = 0; waitForDisappearance && check < timing.goneChecks && !gone; ++check) {
            QThread::msleep(static_cast<unsigned long>(timing.goneCheckMs));
            gone = DanteManager::instance()->getDevice(restartName) == nullptr;
        }
        if (gone)
            break;
    }
}

} // namespace zok
