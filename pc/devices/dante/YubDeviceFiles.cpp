#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/YubParameterTransfer.h"
#include "devices/dante/wire/Crc32.h"
#include "network/services/NetworkLogWindow.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

namespace zok {

namespace {

enum : int {
    ChunkBytes = YubReplyMsgUserData::FileChunkBytes,
    PostWaitMs = 2000,
    ReadWaitMs = 2500,
    InfoPauseMs = 500,
    ProcessPauseMs = 500,
    OpenRetryPauseMs = 250,
    ClosePauseMs = 200,
    Tries = 3,
    ProcessMisses = 3,
    // A governor that had written the chunk refuses its repeat with this
    // code; so many such answers in a row still count as taken.
    OutOfSequence = 10,
    OutOfSequenceAccepted = 5,
    WriteMode = 0,
    InfoFailed = 0,
    InfoComputing = 2,
    ProcessingFailed = 0,
    ProcessingRunning = 2,
    LogCount = 3
};

const char* const logNames[LogCount] = {"ErrorLog.dat", "ImpedanceLog.dat", "TemperatureLog.dat"};

// The number is the governor's own; only these have a text.
QString openReasonText(int reason)
{
    switch (reason) {
    case 0:
        return QStringLiteral("NO REASON");
    case 1:
        return QStringLiteral("FILE LOCKED");
    case 2:
        return QStringLiteral("BAD TYPE");
    case 3:
        return QStringLiteral("BAD NAME");
    default:
        return {};
    }
}

quint32 crcOf(quint32 crc, const QByteArray& bytes)
{
    for (const char byte : bytes)
        crc = Crc32_updateByte(crc, quint8(byte));
    return crc;
}

bool pause(DanteThreadItem* worker, int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
    return !worker->isCancelled();
}

// Prints how long the read took, whatever its result.
class ElapsedLine
{
public:
    explicit ElapsedLine(const QString& label) : label(label) { timer.start(); }
    ~ElapsedLine()
    {
        qDebug().noquote() << QStringLiteral("%1: %2 s").arg(label).arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2);
    }
    ElapsedLine(const ElapsedLine&) = delete;
    ElapsedLine& operator=(const ElapsedLine&) = delete;

private:
    QString label;
    QElapsedTimer timer;
};

// An open file of the governor being read by one worker.
struct OpenRead
{
    DanteDeviceSpecificsYub::PrivateImpl& d;
    DanteThreadItem* worker;
    YubReplyMsgUserData& record;
    quint32 fileId;
};

// The file's length and CRC once the governor has them; false when it
// could not tell them.
bool readInfo(OpenRead& open, quint32& length, quint32& crc)
{
    YubReplyMsgUserData& record = open.record;
    record.infoWords[0] = record.infoWords[2] = -1;
    while (!open.worker->isCancelled()) {
        yubtransfer::MessageRoom request;
        open.d.codec.MandolinMsg_buildGetFileInfo(&request.message, open.d.nextSequence(), open.fileId);
        if (!open.d.sendAndWait(&request.message, open.worker, ReadWaitMs) || record.error != 0
            || record.infoWords[0] != InfoComputing)
            break;
        QThread::msleep(InfoPauseMs);
    }
    if (record.infoWords[0] == InfoFailed) {
        qDebug().noquote().nospace() << "GET FILE INFO error: " << record.error << ", FileID: " << open.fileId;
        return false;
    }
    if (open.worker->isCancelled() || record.infoWords[2] < 0 || record.infoWords[0] == -1) {
        qDebug().noquote() << "GET FILE INFO error, FileID" << open.fileId;
        return false;
    }
    length = quint32(record.infoWords[2]);
    crc = quint32(record.infoWords[1]);
    return true;
}

// The file's content; a cached copy whose head equals the file's first
// chunk stands for everything up to its own length.
bool readContent(OpenRead& open, quint32 length, const QByteArray& cached, QByteArray& content, bool& usedCache)
{
    usedCache = false;
    YubReplyMsgUserData& record = open.record;
    for (quint32 offset = 0; offset < length;) {
        const quint32 chunk = std::min<quint32>(ChunkBytes, length - offset);
        bool taken = false;
        for (int attempt = 0; attempt < Tries && !taken; ++attempt) {
            if (open.worker->isCancelled())
                return false;
            yubtransfer::MessageRoom request;
            open.d.codec.MandolinMsg_buildGetFile(&request.message, open.d.nextSequence(), open.fileId, length,
                                                  offset, chunk);
            taken = open.d.sendAndWait(&request.message, open.worker, ReadWaitMs) && record.error == 0;
        }
        if (!taken)
            return false;
        const QByteArray received(reinterpret_cast<const char*>(record.fileChunk), int(chunk));
        if (offset == 0 && chunk == quint32(ChunkBytes) && cached.size() > ChunkBytes && cached.startsWith(received)) {
            content = cached;
            offset = quint32(cached.size());
            usedCache = true;
        } else {
            content += received;
            offset += ChunkBytes;
        }
    }
    return true;
}

void closeRead(OpenRead& open)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        yubtransfer::MessageRoom request;
        open.d.codec.MandolinMsg_buildFileClose(&request.message, open.d.nextSequence(), open.fileId);
        if (open.worker->isCancelled()) {
            open.d.send(&request.message);
            return;
        }
        if (open.d.sendAndWait(&request.message, open.worker, ReadWaitMs))
            return;
        QThread::msleep(ClosePauseMs);
    }
}

} // namespace

QString DanteDeviceSpecificsYub::cachedFilePath(const QString& name) const
{
    const QString id = withDevice([](const DanteDevice* owner) {
        return owner ? QString(owner->id()).remove(QLatin1Char(':')) : QStringLiteral("UNKNOWN");
    });
    const QString folder =
        QFileInfo(WorkspaceSettings::instance()->settings->fileName()).absoluteDir().filePath(QStringLiteral("fileCache"));
    return QDir(folder).filePath(QStringLiteral("%1_%2").arg(id, name));
}

bool DanteDeviceSpecificsYub::postFile(QIODevice* source, const QString& name, DanteThreadItem* worker)
{
    if (!source || !worker)
        return false;
    yubtransfer::ReplyRecordScope reply(worker);
    YubReplyMsgUserData& record = reply.record;
    if (!source->isOpen() && !source->open(QIODevice::ReadOnly))
        return false;
    const QByteArray encodedName = name.toUtf8();
    {
        yubtransfer::MessageRoom request;
        d->codec.MandolinMsg_buildFileOpen(&request.message, d->nextSequence(), encodedName.constData(), WriteMode,
                                           true);
        if (!d->sendAndWait(&request.message, worker, PostWaitMs)) {
            logSyncLine(QStringLiteral("Open file failed: No Response"));
            source->close();
            return false;
        }
    }
    if (record.fileHandle < 0) {
        logSyncLine(QStringLiteral("Open file failed[%1 %2]: %3")
                        .arg(record.error)
                        .arg(record.fileError)
                        .arg(openReasonText(record.fileError)));
        source->close();
        return false;
    }
    const quint32 fileId = quint32(record.fileHandle);
    const qint64 size = source->size();
    quint32 crc = 0xFFFFFFFFu;
    qint64 offset = 0;
    int outOfSequence = 0;
    bool sent = true;
    while (offset < size) {
        const QByteArray chunk = source->read(ChunkBytes);
        if (chunk.isEmpty()) {
            sent = false;
            break;
        }
        crc = crcOf(crc, chunk);
        bool taken = false;
        for (int attempt = 0; attempt < Tries && !taken && !worker->isCancelled(); ++attempt) {
            yubtransfer::MessageRoom request;
            d->codec.MandolinMsg_buildPostFile(&request.message, d->nextSequence(), fileId, quint32(size),
                                               quint32(offset), reinterpret_cast<const uint8_t*>(chunk.constData()),
                                               quint32(chunk.size()));
            if (!d->sendAndWait(&request.message, worker, PostWaitMs))
                continue;
            if (record.error == 0) {
                outOfSequence = 0;
                taken = true;
            } else if (record.error == OutOfSequence && outOfSequence < OutOfSequenceAccepted) {
                ++outOfSequence;
                taken = true;
            }
        }
        if (!taken) {
            sent = false;
            break;
        }
        offset += chunk.size();
        worker->reportProgress(float(double(offset) / double(size)));
    }
    source->close();
    bool accepted = false;
    if (sent) {
        {
            yubtransfer::MessageRoom request;
            d->codec.MandolinMsg_buildPostFile(&request.message, d->nextSequence(), fileId, quint32(size),
                                               quint32(offset), nullptr, 0);
            d->sendAndWait(&request.message, worker, PostWaitMs);
        }
        for (;;) {
            yubtransfer::MessageRoom request;
            d->codec.MandolinMsg_buildGetFileInfo(&request.message, d->nextSequence(), fileId);
            record.infoWords[0] = -1;
            if (!d->sendAndWait(&request.message, worker, PostWaitMs))
                break;
            if (record.infoWords[0] == InfoFailed) {
                logSyncLine(QStringLiteral("GET FILE INFO error: %1").arg(record.error));
                break;
            }
            if (!pause(worker, InfoPauseMs))
                break;
            if (record.infoWords[0] == InfoComputing)
                continue;
            accepted = quint32(record.infoWords[1]) == ~crc;
            break;
        }
    }
    yubtransfer::MessageRoom close;
    d->codec.MandolinMsg_buildFileClose(&close.message, d->nextSequence(), fileId);
    const bool closed = d->sendAndWait(&close.message, worker, PostWaitMs);
    return accepted && closed;
}

bool DanteDeviceSpecificsYub::processFiles(DanteThreadItem* worker)
{
    if (!worker)
        return false;
    yubtransfer::ReplyRecordScope reply(worker);
    int missed = 0;
    bool result = false;
    for (;;) {
        yubtransfer::MessageRoom request;
        d->codec.MandolinMsg_buildProcessFiles(&request.message, d->nextSequence());
        const bool answered = d->sendAndWait(&request.message, worker, PostWaitMs);
        if (answered) {
            missed = 0;
        } else if (++missed >= ProcessMisses || worker->isCancelled()) {
            break;
        }
        if (reply.record.eventResult == ProcessingRunning) {
            worker->reportProgress(float(reply.record.eventDetail) / 100.0f);
            if (!pause(worker, ProcessPauseMs))
                break;
            continue;
        }
        if (reply.record.eventResult == ProcessingFailed)
            break;
        result = answered;
        break;
    }
    worker->reportProgress(1.0f);
    return result;
}

bool DanteDeviceSpecificsYub::saveNotes(const QString& text, DanteThreadItem* worker)
{
    if (!beginUpdate(worker)) {
        logSyncLine(QStringLiteral("UPGRADE START ERROR: "));
        return false;
    }
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    const bool posted = postFile(&buffer, QStringLiteral("diagnosticNotes.txt"), worker);
    const bool processed = posted && processFiles(worker);
    endUpdate(worker);
    return posted && processed;
}

bool DanteDeviceSpecificsYub::loadNotes(QString& text, DanteThreadItem* worker)
{
    QByteArray bytes;
    if (!getFile(QStringLiteral("diagnosticNotes.txt"), bytes, worker))
        return false;
    text += QString::fromUtf8(bytes);
    return true;
}

void DanteDeviceSpecificsYub::clearLogs(int mask)
{
    for (int bit = 0; bit < LogCount; ++bit) {
        if (!(mask & (1 << bit)))
            continue;
        sendLinuxCommand(QByteArray("dd bs=1 count=1 if=/dev/zero of=Log/") + logNames[bit]);
    }
}

bool DanteDeviceSpecificsYub::getFile(const QString& name, QByteArray& data, DanteThreadItem* worker)
{
    const ElapsedLine elapsed(QStringLiteral("getFile/%1").arg(name));
    {
        // The flag is set by an upgrade on another worker thread.
        QMutexLocker lock(&stateMutex);
        if (d->upgradeRunning || !worker || worker->isCancelled())
            return false;
    }
    const QString cachePath = cachedFilePath(name);
    QDir().mkpath(QFileInfo(cachePath).absolutePath());
    QByteArray cached;
    {
        QFile file(cachePath);
        if (file.open(QIODevice::ReadOnly))
            cached = file.readAll();
    }
    const auto failed = [&] {
        qDebug().noquote() << QStringLiteral("*** %1/getFile failed ***").arg(name);
        return false;
    };
    yubtransfer::ReplyRecordScope reply(worker);
    YubReplyMsgUserData& record = reply.record;
    const QByteArray encodedName = name.toUtf8();
    for (int attempt = 0; attempt < Tries && record.fileHandle < 0 && !worker->isCancelled(); ++attempt) {
        yubtransfer::MessageRoom request;
        d->codec.MandolinMsg_buildFileOpen(&request.message, d->nextSequence(), encodedName.constData(), 0, false);
        if (!d->sendAndWait(&request.message, worker, ReadWaitMs) || record.error != 0) {
            logSyncLine(QStringLiteral("Open file failed: No response or result error."));
        } else if (record.fileHandle < 0) {
            logSyncLine(QStringLiteral("Open file failed[%1 %2]: %3")
                            .arg(record.error)
                            .arg(record.fileError)
                            .arg(openReasonText(record.fileError)));
            QThread::msleep(OpenRetryPauseMs);
        }
    }
    if (record.fileHandle < 0 || worker->isCancelled())
        return failed();
    OpenRead open{*d, worker, record, quint32(record.fileHandle)};
    quint32 length = 0;
    quint32 expectedCrc = 0;
    QByteArray content;
    bool read = readInfo(open, length, expectedCrc);
    if (read) {
        bool usedCache = false;
        read = readContent(open, length, cached, content, usedCache);
        if (read && ~crcOf(0xFFFFFFFFu, content) != expectedCrc) {
            qDebug().noquote() << "CRC mismatch!";
            read = false;
            // The cached head matched but later bytes differ: the copy is
            // stale, and only a read from the start can pass the check.
            if (usedCache) {
                QFile::remove(cachePath);
                content.clear();
                read = readContent(open, length, QByteArray(), content, usedCache)
                       && ~crcOf(0xFFFFFFFFu, content) == expectedCrc;
            }
        }
    }
    if (read) {
        QSaveFile file(cachePath);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(content);
            file.commit();
        }
        data += content;
    }
    closeRead(open);
    return read || failed();
}

} // namespace zok
