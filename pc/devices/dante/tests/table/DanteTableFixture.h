/*
 * Lets a test play the worker's part: status bodies are written, wrapped in a DanteManagerMessage
 * and handed straight to the manager. The outcome can be read from the listener's event lines,
 * from the call log of the poll specifics and from the requests queued in the worker's context.
 * The two take helpers empty what they return, so a call reports what has happened since the one
 * before.
 */
#pragma once

#include "conmon/ConMonClientInternal.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/DanteManagerMessage.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/tests/DanteManagerFixture.h"
#include "devices/dante/tests/DanteRecordTestSpecifics.h"
#include "platform/dante/DanteDeviceStatus.h"

#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace zok::tabletest {

// What the manager told its listeners, one line per call: "added Name",
// "removed Name", "changed Name", "status Name".
class RecordingListener : public DanteManagerListener
{
public:
    void danteStopped() override { events << QStringLiteral("stopped"); }
    void danteStarted() override { events << QStringLiteral("started"); }
    // The name is copied into the line during the call, so the record stays readable after the
    // device is gone.
    void deviceAdded(DanteDevice* device) override { events << QStringLiteral("added ") + device->name(); }
    void deviceRemoved(DanteDevice* device) override { events << QStringLiteral("removed ") + device->name(); }
    void deviceChanged(DanteDevice* device) override { events << QStringLiteral("changed ") + device->name(); }
    // Body and length are dropped: the line proves that a status arrived for this device, not what
    // it held.
    void danteStatusMessage(DanteDevice* device, const quint8*, quint16) override
    {
        events << QStringLiteral("status ") + device->name();
    }

    QStringList events;
};

// What the poll asked of a device's specifics, shared by every clone.
struct PollCalls
{
    // In call order. Numbers are not padded: setDeviceTime(2024, 1, 5, 9, 3, 0) is logged as "time
    // 2024-1-5 9:3:0".
    QStringList calls;
};

class PollSpecifics : public recordtest::BareSpecifics
{
public:
    // The copy constructor copies the pointer to the log but the value of the flag. Calls on a
    // clone therefore show up in the original's log, while a later change of the original's flag
    // does not reach a clone already made.
    DanteDeviceSpecifics* clone() const override { return new PollSpecifics(*this); }
    bool setDeviceTime(int year, int month, int day, int hour, int minute, int second) override
    {
        log->calls << QStringLiteral("time %1-%2-%3 %4:%5:%6").arg(year).arg(month).arg(day).arg(hour).arg(minute).arg(second);
        return true;
    }
    void pollStatus() override { log->calls << QStringLiteral("status"); }
    void requestDiagnostics() override { log->calls << QStringLiteral("diagnostics"); }
    bool isSubwoofer() override { return subwoofer; }

    std::shared_ptr<PollCalls> log = std::make_shared<PollCalls>();
    // Set it before the object is cloned, since each clone keeps its own copy.
    bool subwoofer = false;
};

// A governor loudspeaker of one model. Attached to records directly: the
// process-wide registry never learns of it.
class ModelSpecifics : public DanteDeviceSpecificsYub
{
public:
    // Inside the initializer's parentheses `model` is the parameter, which hides the field of the
    // same name; the field receives the packed 64-bit code.
    explicit ModelSpecifics(const char* model) : model(packedAsciiCode(QByteArray(model))) {}
    DanteDeviceSpecifics* clone() const override { return new ModelSpecifics(*this); }
    quint64 modelId64() const override { return model; }
    // Both ids are ignored: the new object keeps the model given at construction, whatever the
    // caller asks for.
    DanteDeviceSpecifics* create(quint64, quint64) override { return new ModelSpecifics(*this); }
    QString productName() const override { return QStringLiteral("Model test"); }
    bool supportsInputType(int) override { return false; }
    QSet<int> dspChannels(int) const override { return {}; }
    IMicSweep* createMicSweep(CMeasurementParams*) override { return nullptr; }
    int driverCount(int) const override { return 0; }

    quint64 model;
};

using Body = std::vector<quint8>;

inline quint32 versionWord(quint32 major, quint32 minor, quint32 patch)
{
    // Major takes the top byte, minor the next and patch the low 16 bits: 4, 2, 1 gives
    // 0x04020001. Nothing is masked, so minor must stay below 256 and patch below 65536 or they
    // run into the field above.
    return major << 24 | minor << 16 | patch;
}

inline QString macText(quint8 last)
{
    // Two lowercase hex digits, padded with zero: 10 gives "00:1d:c1:0a:0b:0a". This is the
    // address interfaceBody() gives its first port for the same last byte.
    return QStringLiteral("00:1d:c1:0a:0b:%1").arg(last, 2, 16, QLatin1Char('0'));
}

// Bodies as a Dante module writes them, through the kit's own writers.
inline Body interfaceBody(quint8 lastMacByte)
{
    dante_status_interfaces status{};
    status.flags = 3;
    status.mode = 1;
    status.count = 2;
    status.ports[0] = {DANTE_STATUS_PORT_LINK_UP, 1000, {0x00, 0x1d, 0xc1, 0x0a, 0x0b, lastMacByte},
                       {192, 168, 1, 20}, {255, 255, 255, 0}, {192, 168, 1, 1}, {192, 168, 1, 254}};
    // The second port has no link-up flag and differs from the first in the fifth address byte,
    // 0x0c instead of 0x0b, so the two cannot be confused.
    status.ports[1] = {0, 100, {0x00, 0x1d, 0xc1, 0x0a, 0x0c, lastMacByte}, {169, 254, 3, 4}, {255, 255, 0, 0},
                       {}, {}};
    // The buffer starts at the largest body the kit allows, and the length the writer returns then
    // cuts it down to the bytes really written. The other two body functions do the same.
    Body body(CONMON_MESSAGE_MAX_BODY_SIZE);
    body.resize(dante_status_interfaces_write(body.data(), static_cast<uint16_t>(body.size()), &status));
    return body;
}

inline Body versionsBody(quint32 firmwareVersion, quint32 firmwareBuild)
{
    dante_status_versions status{};
    // Six characters without a terminator; the rest of the field is zero from the initialization
    // above.
    std::memcpy(status.modelId, "Bklyn3", 6);
    std::strcpy(status.model, "Brooklyn 3");
    status.softwareVersion = versionWord(4, 2, 1);
    status.softwareBuild = 17;
    status.firmwareVersion = firmwareVersion;
    status.firmwareBuild = firmwareBuild;
    status.capabilities = 0x9041;
    status.apiVersion = versionWord(1, 5, 0);
    status.bootLoaderVersion = versionWord(2, 0, 7);
    status.upgradeVersion = versionWord(1, 1, 0);
    status.preferredLinkSpeed = 1000;
    Body body(CONMON_MESSAGE_MAX_BODY_SIZE);
    body.resize(dante_status_versions_write(body.data(), static_cast<uint16_t>(body.size()), &status));
    return body;
}

// By default the ids of the record-test prototype, so that the report
// chooses its specifics.
inline Body manfVersionsBody(const char* manufacturerId = "RECTEST", const char* modelId = "SPEC1")
{
    dante_status_manf_versions status{};
    // At most eight characters are taken. "RECTEST" has seven, so the eighth byte stays zero,
    // while an id of eight or more leaves no terminator.
    std::memcpy(status.manufacturerId, manufacturerId, std::min<size_t>(std::strlen(manufacturerId), 8));
    std::strcpy(status.manufacturer, "Record Test Works");
    std::memcpy(status.modelId, modelId, std::min<size_t>(std::strlen(modelId), 8));
    std::strcpy(status.model, "Record One");
    std::strcpy(status.serialId, "SN-0042");
    status.softwareVersion = versionWord(1, 3, 0);
    status.softwareBuild = 12;
    status.firmwareVersion = versionWord(1, 3, 2);
    status.firmwareBuild = 8;
    status.capabilities = 0x1000;
    status.upgradeVersion = versionWord(1, 2, 0);
    Body body(CONMON_MESSAGE_MAX_BODY_SIZE);
    body.resize(dante_status_manf_versions_write(body.data(), static_cast<uint16_t>(body.size()), &status));
    return body;
}

// Drives the real manager singleton through its GUI-thread slot, as the
// worker's queued messages reach it.
class DanteTableTest : public dantetest::DanteManagerFixture<RecordingListener>
{
protected:
    // The handler is called directly, so it has run by the time this returns. Nothing here uses or
    // deletes the message afterwards, so `fill` must not keep a reference to it.
    void post(quint32 type, const std::function<void(DanteManagerMessage&)>& fill)
    {
        auto* message = new DanteManagerMessage(type);
        fill(*message);
        manager->handleMessage(message);
    }

    void browse(const QString& name, const QString& id = QString())
    {
        post(DanteManagerMessage::DeviceFound, [&](DanteManagerMessage& message) {
            message.device.setName(name);
            // Made different from the current name, so a test can tell which of the two was used:
            // "Hall" comes with "Hall-factory".
            message.device.setDefaultName(name + QStringLiteral("-factory"));
            message.device.setId(id);
        });
    }

    void gone(const QString& name)
    {
        post(DanteManagerMessage::DeviceGone, [&](DanteManagerMessage& message) { message.device.setName(name); });
    }

    // The body must fit into the message, as it is copied whole; a source id is cut to the size of
    // its field.
    void status(const QString& name, const Body& body, const Body& sourceId = Body())
    {
        post(DanteManagerMessage::StatusMessage, [&](DanteManagerMessage& message) {
            message.device.setName(name);
            // An empty body or source has no storage to copy from, which memcpy may not be given.
            std::copy(body.begin(), body.end(), message.body);
            message.bodyLength = static_cast<quint16>(body.size());
            std::copy_n(sourceId.begin(), std::min<size_t>(sourceId.size(), sizeof message.sourceId), message.sourceId);
        });
    }

    void tick()
    {
        post(DanteManagerMessage::PollTick, [](DanteManagerMessage&) {});
    }

    // The device-control requests queued for the kit: "Name opcode"; the
    // queue is emptied and keeps taking records.
    QStringList takeRequests()
    {
        QStringList requests;
        {
            QMutexLocker locker(&worker->queueMutex);
            // Name and opcode are turned into text here because the messages themselves are freed
            // below.
            for (const CmcMessage* message = worker->context.messageList; message; message = message->next)
                requests << QStringLiteral("%1 %2")
                                .arg(QString::fromUtf8(message->deviceName))
                                .arg(dante_control_opcode(message->body, message->length));
        }
        cmc_free_queues(&worker->context);
        acceptRecords();
        return requests;
    }

    QStringList takeEvents()
    {
        QStringList events = listener.events;
        // The copy taken above keeps its lines: clearing one QStringList does not touch another
        // that shared its data.
        listener.events.clear();
        return events;
    }
};

} // namespace zok::tabletest
