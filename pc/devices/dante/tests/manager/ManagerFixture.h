#pragma once

#include "conmon/ConMonClientInternal.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/DanteManagerMessage.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/tests/DanteManagerFixture.h"
#include "devices/dante/tests/DanteRecordTestSpecifics.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace zok::managertest {

// Everything the manager told one listener, one line per call, in order.
class EventListener : public DanteManagerListener
{
public:
    explicit EventListener(const QString& tag = QString()) : prefix(tag.isEmpty() ? tag : tag + QLatin1Char(' ')) {}

    void danteStopped() override { events << prefix + QStringLiteral("stopped"); }
    void danteStarted() override { events << prefix + QStringLiteral("started"); }
    void deviceAdded(DanteDevice* device) override { events << prefix + QStringLiteral("added ") + device->name(); }
    void deviceRemoved(DanteDevice* device) override
    {
        events << prefix + QStringLiteral("removed ") + device->name();
    }
    void deviceChanged(DanteDevice* device) override
    {
        events << prefix + QStringLiteral("changed ") + device->name();
    }
    void vendorMessage(DanteDevice* device, const quint8*, quint16 length) override
    {
        events << prefix + QStringLiteral("vendor %1 %2").arg(device->name()).arg(length);
    }
    void danteError(const char* text) override { events << prefix + QStringLiteral("error ") + QString::fromUtf8(text); }

    QStringList take()
    {
        QStringList taken = events;
        events.clear();
        return taken;
    }

    QString prefix;
    QStringList events;
};

// Specifics that write what reached them into a log shared by every clone.
class LoggingSpecifics : public recordtest::BareSpecifics
{
public:
    explicit LoggingSpecifics(std::shared_ptr<QStringList> shared) : log(std::move(shared)) {}
    DanteDeviceSpecifics* clone() const override { return new LoggingSpecifics(*this); }
    void handleVendorMessage(const quint8*, int length) override
    {
        *log << QStringLiteral("specifics vendor %1").arg(length);
    }

    std::shared_ptr<QStringList> log;
};

// What the worker posted, copied on its own thread as it posted it.
struct PostedCopy
{
    quint32 type;
    QString name;
    QString defaultName;
    QString id;
    quint32 flags;
    std::vector<quint8> body;
    std::vector<quint8> sourceId;
    quint16 sourceProcess;
    int txChannels;
    QString firstTxLabel;
    size_t interfaces;
    qint64 atMs;
};

class PostedMessages
{
public:
    explicit PostedMessages(DanteManager* manager)
    {
        clock.start();
        // The copy is made before the manager's own queued slot is called,
        // which may delete the message at once on the GUI thread.
        QObject::disconnect(manager, &DanteManager::postMessage, manager, &DanteManager::handleMessage);
        connection = QObject::connect(
            manager, &DanteManager::postMessage, manager,
            [this](DanteManagerMessage* message) {
                PostedCopy copy{message->type, message->device.name(), message->device.defaultName(),
                                message->device.id(), message->changeFlags,
                                std::vector<quint8>(message->body, message->body + message->bodyLength),
                                std::vector<quint8>(message->sourceId, message->sourceId + 8),
                                message->sourceProcess, int(message->device.txChannels().size()), QString(),
                                message->interfaces.size(), clock.elapsed()};
                if (!message->device.txChannels().empty() && !message->device.txChannels()[0]->labels().empty())
                    copy.firstTxLabel = message->device.txChannels()[0]->labels()[0]->name;
                QMutexLocker locker(&mutex);
                copies.push_back(copy);
            },
            Qt::DirectConnection);
        QObject::connect(manager, &DanteManager::postMessage, manager, &DanteManager::handleMessage);
    }
    ~PostedMessages() { QObject::disconnect(connection); }

    std::vector<PostedCopy> of(quint32 type)
    {
        QMutexLocker locker(&mutex);
        std::vector<PostedCopy> found;
        for (const PostedCopy& copy : copies)
            if (copy.type == type)
                found.push_back(copy);
        return found;
    }

    size_t count()
    {
        QMutexLocker locker(&mutex);
        return copies.size();
    }

private:
    QMetaObject::Connection connection;
    QMutex mutex;
    std::vector<PostedCopy> copies;
    QElapsedTimer clock;
};

// The idle loop's ticks, at most one a second. The worker restarts its tick
// clock just before it posts a tick, and the copy takes its time a moment
// later: a busy machine can stretch that moment, so a gap may fall short of
// the second by so much (a loop that ticked on every pass would be 1 ms).
inline void expectTicksASecondApart(const std::vector<PostedCopy>& ticks)
{
    constexpr qint64 copyLagMs = 250;
    for (size_t index = 1; index < ticks.size(); ++index)
        EXPECT_GE(ticks[index].atMs - ticks[index - 1].atMs, 1000 - copyLagMs) << "tick " << index;
}

// One queued ConMon record, copied out of the context.
struct QueuedRecord
{
    std::vector<quint8> vendorId;
    quint16 kind = 0;
    QString deviceName;
    std::vector<quint8> body;
};

// A 127.0.0.1 UDP port that nothing listens on: bound, read, then closed.
inline quint16 closedLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    close(socket);
    return ntohs(address.sin_port);
}

// The manager with one event listener; tests read what would be sent from
// its ConMon context's queue.
class ManagerTest : public dantetest::DanteManagerFixture<EventListener>
{
protected:
    std::vector<QueuedRecord> queued()
    {
        QMutexLocker locker(&worker->queueMutex);
        std::vector<QueuedRecord> records;
        for (const CmcMessage* message = worker->context.messageList; message; message = message->next) {
            QueuedRecord record;
            record.vendorId.assign(message->vendorId, message->vendorId + CONMON_VENDOR_ID_BYTES);
            record.kind = message->kind;
            record.deviceName = QString::fromUtf8(message->deviceName);
            record.body.assign(message->body, message->body + message->length);
            records.push_back(record);
        }
        return records;
    }

    // A live device, as the table keeps one once it is identified.
    DanteDevice* addLiveDevice(const QString& name, const QString& id = QStringLiteral("00:1d:c1:00:00:01"))
    {
        auto* device = new DanteDevice(name, name, id);
        worker->liveTable.insert(name, device);
        return device;
    }
};

// The MAC text that the hub's "devices" listing gives a device, in the
// table's lower case; empty when the device is not listed.
inline QString listedMacText(const std::string& listing, const std::string& device)
{
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, mac;
        if (words >> name >> mac && name == device)
            return QString::fromStdString(mac).toLower();
    }
    return QString();
}

inline std::vector<quint8> bytesOf(const char* text, size_t count)
{
    return std::vector<quint8>(text, text + count);
}

} // namespace zok::managertest
