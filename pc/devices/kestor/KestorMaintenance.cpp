#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/kestor/KestorReplyMsgUserData.h"
#include "service/services/DanteThreadItem.h"
#include "service/services/ScopedReplyRecord.h"

#include <QIODevice>

#include <vector>

namespace zok {

namespace {

enum {
    SecondMs = 1000,
    SoftwareInfoTries = 62,
    MaintenanceWaitMs = 2500,
    FileWaitMs = 2000,
    LinkLocalWaitSeconds = 120,
    RoutedWaitSeconds = 20,
    RebootGoneMs = 30000,
    RebootPollMs = 100,
    ApplicationImage = 2,
    MaxBlockBytes = 8096,
    FileTries = 3,
    DescriptorWords = 16,
    FileHeaderWords = 4
};

// Four bytes as stored, the first the least significant.
uint32_t storedWord(const quint8* bytes, int count)
{
    uint32_t word = 0;
    for (int i = 0; i < 4 && i < count; ++i)
        word |= uint32_t(bytes[i]) << (8 * i);
    return word;
}

using LocalRecord = ScopedReplyRecord<KestorReplyMsgUserData>;

const char* openFailure(int result)
{
    switch (result) {
    case 0:
        return "Open file failed: invalid block size";
    case 1:
        return "Open file failed: Region error. Cannot upgrade same firmware type that is currently running.";
    case 2:
        return "Open file failed: Extended type error. Corrupt firmware file, or wrong file (CPU) for device.";
    case 3:
        return "Open file failed: CPU mismatch error. Cannot upgrade to firmware designed for another CPU type.";
    default:
        return "Open file failed: Wrong or unsupported firmware file for device.";
    }
}

} // namespace

bool DanteDeviceSpecificsKestor::waitForRunningImage(DanteThreadItem* worker, int kind, int seconds)
{
    bool connected = false;
    for (int i = 0; i < seconds && !connected; ++i) {
        connected = handshakeDone;
        priv->sleep(SecondMs);
    }
    if (!connected && !handshakeDone)
        return false;
    LocalRecord local(worker);
    local.record.softwareImageKind = 0;
    MandolinMsg message{};
    bool replied = false;
    for (int attempt = 0; attempt < SoftwareInfoTries && !replied; ++attempt) {
        priv->handlers.MandolinMsg_buildGetSoftwareInfo(&message, uint8_t(priv->nextSequence()));
        int result = 0;
        replied = priv->sendAndWait(worker, &message, &result, MaintenanceWaitMs);
    }
    return replied && (kind == 0 || kind == local.record.softwareImageKind);
}

bool DanteDeviceSpecificsKestor::reboot(DanteThreadItem* worker, int kind)
{
    uint32_t payload[2];
    MandolinMsg message{};
    message.payload = payload;
    priv->handlers.MandolinMsg_buildReboot(&message, uint8_t(priv->nextSequence()), uint32_t(kind));
    if (!worker) {
        priv->sendMessage(&message);
        return true;
    }
    int result = 0;
    return priv->sendAndWait(worker, &message, &result, MaintenanceWaitMs);
}

bool DanteDeviceSpecificsKestor::rebootInto(DanteThreadItem* worker, int kind)
{
    const int seconds = linkLocal ? LinkLocalWaitSeconds : RoutedWaitSeconds;
    if (waitForRunningImage(worker, kind, seconds))
        return true;
    reboot(worker, kind);
    for (int waited = 0; handshakeDone && waited < RebootGoneMs; waited += RebootPollMs)
        priv->sleep(RebootPollMs);
    if (priv->upgradeInProgress && kind == ApplicationImage) {
        KestorConnectionManagerMessage resolve;
        resolve.kind = KestorConnectionManagerMessage::ResolveAddress;
        resolve.deviceName = logName();
        resolve.linkLocalOnly = true;
        if (KestorConnectionManager* manager = KestorConnectionManager::instance())
            emit manager->postGUIMessage(resolve);
    }
    return waitForRunningImage(worker, kind, seconds);
}

bool DanteDeviceSpecificsKestor::beginUpdate(DanteThreadItem* worker)
{
    return updateEvent(worker, true);
}

bool DanteDeviceSpecificsKestor::endUpdate(DanteThreadItem* worker)
{
    return updateEvent(worker, false);
}

// BEGIN_UPDATE or END_UPDATE; false without a worker, which only sends it.
bool DanteDeviceSpecificsKestor::updateEvent(DanteThreadItem* worker, bool begin)
{
    uint32_t payload[2];
    MandolinMsg message{};
    message.payload = payload;
    const uint8_t sequence = uint8_t(priv->nextSequence());
    if (begin)
        priv->handlers.MandolinMsg_buildBeginUpdate(&message, sequence);
    else
        priv->handlers.MandolinMsg_buildEndUpdate(&message, sequence);
    int result = 0;
    return priv->sendAndWait(worker, &message, &result, MaintenanceWaitMs) && result == 0;
}

bool DanteDeviceSpecificsKestor::postFile(QIODevice* data, const FileDescriptor& descriptor, DanteThreadItem* worker)
{
    const uint32_t fileId = storedWord(descriptor.data(), 4);
    const uint32_t size = storedWord(descriptor.data() + 12, 4);
    if (!data || data->size() != qint64(size))
        return false;
    LocalRecord local(worker);
    KestorReplyMsgUserData& record = local.record;
    if (!data->isOpen() && !data->open(QIODevice::ReadOnly))
        return false;
    const QString name = logName();
    std::vector<uint32_t> payload(FileHeaderWords + MaxBlockBytes / 4 + 1);
    MandolinMsg message{};
    message.payload = payload.data();

    for (int i = 0; i < DescriptorWords; ++i)
        payload[std::size_t(i)] = storedWord(descriptor.data() + 4 * i, 4);
    message.id = MANDOLIN_ID_FILE_OPEN;
    message.flags = 0;
    message.length = DescriptorWords;
    MandolinMsg_finalise(&message, uint8_t(priv->nextSequence()));
    record.fileHandle = -1;
    int result = 0;
    const bool opened = priv->sendAndWait(worker, &message, &result, FileWaitMs);
    if (record.fileHandle < 0) {
        if (opened) {
            logToNetworkLog(QString::fromLatin1(openFailure(result)));
            logToNetworkLog(QStringLiteral("%1: FILE_POST: Open file failed: invalid block size").arg(name));
        } else {
            logToNetworkLog(QStringLiteral("%1: FILE_POST: Open file failed: No Response").arg(name));
        }
        data->close();
        return false;
    }

    const int blockSize = record.fileHandle;
    bool complete = false;
    if (blockSize > MaxBlockBytes) {
        logToNetworkLog(QStringLiteral("%1: FILE_POST: Internal error. Block size > 8096.").arg(name));
    } else {
        uint32_t offset = 0;
        bool failed = false;
        while (offset < size && !failed) {
            const QByteArray block = data->read(qMin<qint64>(blockSize, qint64(size - offset)));
            if (block.isEmpty())
                break;
            const auto* bytes = reinterpret_cast<const quint8*>(block.constData());
            const int words = (block.size() + 3) / 4;
            payload[0] = fileId;
            payload[1] = size;
            payload[2] = offset;
            payload[3] = uint32_t(block.size());
            for (int w = 0; w < words; ++w)
                payload[std::size_t(FileHeaderWords + w)] = storedWord(bytes + 4 * w, block.size() - 4 * w);
            bool accepted = false;
            for (int attempt = 0; attempt < FileTries && !accepted && !failed; ++attempt) {
                message.id = MANDOLIN_ID_POST_FILE;
                message.flags = 0;
                message.length = uint16_t(FileHeaderWords + words);
                MandolinMsg_finalise(&message, uint8_t(priv->nextSequence()));
                if (!priv->sendAndWait(worker, &message, &result, FileWaitMs)) {
                    logToNetworkLog(QStringLiteral("%1: FILE_POST: Reply timeout").arg(name));
                    failed = attempt + 1 == FileTries || (worker && worker->isCancelled());
                    continue;
                }
                logToNetworkLog(QStringLiteral("%1: FILE_POST: Got reply with result=%2").arg(name).arg(result));
                failed = result != 0 || (worker && worker->isCancelled());
                accepted = !failed;
            }
            if (!accepted)
                break;
            offset += uint32_t(block.size());
            if (worker)
                worker->reportProgress(float(offset) / float(size));
        }
        complete = offset == size && !failed;
    }
    data->close();

    uint32_t closePayload[2];
    MandolinMsg close{};
    close.payload = closePayload;
    priv->handlers.MandolinMsg_buildFileClose(&close, uint8_t(priv->nextSequence()), fileId);
    const bool closed = priv->sendAndWait(worker, &close, &result, FileWaitMs);
    return complete && closed;
}

} // namespace zok
