/*
 * Builds and sends what goes out to the amplifier, and follows the data map's name parameter.
 * Reads are entered in the request registry under their token before the GET leaves, so that a
 * reply can be matched to its listener. Payload writes go straight to the connection, whereas a
 * command issued without a link is parked and sent by onConnectionChanged. Device-init files are
 * handed to the installed sender.
 */
#include "devices/quembra/QuembraDevice.h"

#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaByteWriter.h"
#include "devices/quembra/vospa/VospaLogging.h"
#include "devices/quembra/vospa/VospaPayloadListener.h"
#include "devices/quembra/vospa/VospaRequests.h"
#include "devices/quembra/vospa/VospaUriPath.h"

#include <algorithm>

namespace zok {

namespace {

QuembraDeviceInitSender* installedDeviceInitSender = nullptr;

// PowerOn and Standby share path and code and differ in payload and quiet time, so rows are looked
// up by command, not by path.
struct CommandRow
{
    QuembraDevice::Command command;
    quint8 code;
    const char* path;
    int quietMs;
};

// What each device command sends and how long the amplifier is busy afterwards.
constexpr CommandRow commandRows[] = {
    {QuembraDevice::FactoryReset, COAPMessage::codePost, ".vospa/fact_reset", 15000},
    {QuembraDevice::Reboot, COAPMessage::codePost, ".vospa/reboot", 8000},
    {QuembraDevice::PowerOn, COAPMessage::codePut, QuembraDevice::powerCommandPath, 8500},
    {QuembraDevice::Standby, COAPMessage::codePut, QuembraDevice::powerCommandPath, 6000},
};

// Reboot carries 16 bits, so 300 (0x012C) goes out as 2C 01. FactoryReset has an empty payload.
QByteArray commandPayload(QuembraDevice::Command command, const QVariant& value)
{
    QByteArray payload;
    switch (command) {
    case QuembraDevice::Reboot:
        // Low byte first, unlike the firmware upgrade's own reboot request.
        VospaByteWriter(payload, VospaByteOrder::LittleEndian).write16(quint16(value.toInt()));
        break;
    case QuembraDevice::PowerOn:
        payload.append(char(1));
        break;
    case QuembraDevice::Standby:
        payload.append(char(0));
        break;
    case QuembraDevice::FactoryReset:
        break;
    }
    return payload;
}

} // namespace

void QuembraDevice::setDeviceInitSender(QuembraDeviceInitSender* sender)
{
    installedDeviceInitSender = sender;
}

QuembraDeviceInitSender* QuembraDevice::deviceInitSender()
{
    return installedDeviceInitSender;
}

bool QuembraDevice::subscribe(int groupId, VospaPayloadListener* listener, int mode)
{
    const auto file = definitionFile();
    // group points into the definition file, so the local shared pointer has to live until observe
    // has returned.
    const QuembraPDFGroup* group = file ? file->groupById(groupId) : nullptr;
    return group && observe(group->path, groupId, listener, mode);
}

void QuembraDevice::unsubscribe(int groupId, VospaPayloadListener* listener)
{
    const auto file = definitionFile();
    if (const QuembraPDFGroup* group = file ? file->groupById(groupId) : nullptr)
        observe(group->path, groupId, listener, Deregister);
}

bool QuembraDevice::observe(const QString& path, int groupId, VospaPayloadListener* listener, int mode)
{
    if (!connection_)
        return false;
    switch (mode) {
    case Register: {
        // When the registry already holds an observation for the group, the listener joins it and
        // no second request is sent.
        if (registry_.addObservationListener(groupId, listener))
            return true;
        const quint32 token = connection_->nextRequestToken();
        // Recorded before sending: if the link is down, sendGet answers false, yet the entry stays
        // in the registry for renewAll on the next Connected.
        registry_.addObservation(token, path, groupId, listener);
        return sendGet(connection_.data(), token, path, Register);
    }
    case Deregister:
        // The registry decides whether a deregistering GET is due; if not, dropping the listener
        // alone counts as success.
        if (registry_.removeObservationListener(groupId, listener))
            return sendGet(connection_.data(), connection_->nextRequestToken(), path, Deregister);
        return true;
    default: {
        const quint32 token = connection_->nextRequestToken();
        registry_.addPendingRequest(token, path, groupId, listener);
        return sendGet(connection_.data(), token, path, OneShot);
    }
    }
}

bool QuembraDevice::sendGet(VospaConnection* connection, quint32 token, const QString& path, int mode)
{
    if (!connection || token == 0 || connection->state() != VospaConnection::Connected)
        return false;
    const int observeValue = mode == Register     ? vospa::observeRegister
                             : mode == Deregister ? vospa::observeDeregister
                                                  : vospa::observeNone;
    connection->sendMessage(vospa::buildResourceGet(token, path, observeValue));
    return true;
}

// The write is addressed by path; payloadId serves the log alone. The fresh token is not entered
// in the registry, so no listener waits for the answer.
void QuembraDevice::setPayload(const QString& path, const QByteArray& payload, int payloadId)
{
    if (!connection_)
        return;
    qCDebug(vospaLog) << "SET PAYLOAD:" << path << payload.toHex(' ') << payloadId;
    COAPMessage request(COAPMessage::Confirmable, COAPMessage::codePut);
    request.setToken(connection_->nextRequestToken(), VospaConnection::tokenLength);
    vospa::UriPath(path).appendTo(request);
    request.payload = payload;
    sendMessage(request.toByteArray());
}

void QuembraDevice::sendCommand(Command command, const QVariant& value)
{
    const auto row = std::find_if(std::begin(commandRows), std::end(commandRows),
        [command](const CommandRow& candidate) { return candidate.command == command; });
    if (row == std::end(commandRows))
        return;
    quint32 token = 0;
    if (command == PowerOn || command == Standby) {
        // Reusing the token of the running observation lets onMessageReceived recognise the
        // acknowledgement and read the new power state back. Without an observation the command
        // gets a fresh token and no such read follows.
        token = registry_.tokenOfPath(QString::fromLatin1(powerCommandPath));
        if (token != 0) {
            pendingPowerToken_ = token;
            pendingPowerPath_ = QString::fromLatin1(powerCommandPath);
        }
    }
    if (token == 0 && connection_)
        token = connection_->nextRequestToken();
    COAPMessage request(COAPMessage::Confirmable, row->code);
    request.setToken(token, VospaConnection::tokenLength);
    request.setUriPath(QString::fromLatin1(row->path));
    request.payload = commandPayload(command, value);
    const QByteArray bytes = request.toByteArray();
    if (isConnected()) {
        emit doNotDisturb(row->quietMs);
        sendMessage(bytes);
        return;
    }
    // There is one slot for a parked command, so a later one replaces an earlier: Reboot and then
    // PowerOn before the link is up sends PowerOn alone, with a quiet time of 8500 ms.
    pendingQuietMs_ = row->quietMs;
    pendingMessage_ = bytes;
    if (connection_)
        connection_->netConnect();
}

void QuembraDevice::sendDeviceInit(const DeviceInitInfo& info)
{
    if (!info.isComplete())
        return;
    if (!installedDeviceInitSender) {
        qCWarning(vospaLog) << "QuembraDevice: no device-init sender for" << displayName();
        return;
    }
    // The transfer is handed over before the link is requested, so the sender has to cope with a
    // device that is not yet Connected.
    installedDeviceInitSender->startTransfer(*this, QString::fromLatin1(deviceInitPath), info.toSetupFile());
    if (!isConnected())
        netConnect();
}

void QuembraDevice::addPayloadListener(VospaPayloadListener* listener)
{
    if (listener && std::find(payloadListeners_.begin(), payloadListeners_.end(), listener) == payloadListeners_.end())
        payloadListeners_.push_back(listener);
}

void QuembraDevice::removePayloadListener(VospaPayloadListener* listener)
{
    payloadListeners_.erase(std::remove(payloadListeners_.begin(), payloadListeners_.end(), listener),
                            payloadListeners_.end());
}

void QuembraDevice::setDataMap(QuembraDataMap* map)
{
    if (map == dataMap_)
        return;
    const QString path = QString::fromLatin1(QuembraDataMap::deviceNamePath);
    // The old map is still used here, so it must be detached with setDataMap(nullptr) before it is
    // destroyed.
    if (dataMap_) {
        if (QuembraParameter* name = dataMap_->getParameter(path))
            name->removeListener(this);
    }
    dataMap_ = map;
    deviceNameParameterId_ = -1;
    if (!dataMap_)
        return;
    if (QuembraParameter* name = dataMap_->getParameter(path)) {
        deviceNameParameterId_ = name->id();
        name->addListener(this);
        // Listening reports later changes, so the present value is taken over at once.
        takeDeviceName(name->value().toString());
    }
}

void QuembraDevice::takeDeviceName(const QString& name)
{
    // An empty name field (a new design's, or a device's payload that holds none) names
    // nothing: the device keeps the name it announces.
    if (name.trimmed().isEmpty() || name == deviceName_)
        return;
    // Trimming served the test alone; the name is stored with its spaces.
    deviceName_ = name;
    notifyChanged(true, false);
}

void QuembraDevice::valueChanged(int parameterId, const QVariant& value)
{
    // -1 stands for no name parameter; the range test keeps a change reported under -1 from
    // renaming the device.
    if (parameterId == deviceNameParameterId_ && deviceNameParameterId_ >= 0)
        takeDeviceName(value.toString());
}

// Request 1 is answered with 3 on an open link; otherwise with 4, after which the link is opened.
// Other values are ignored.
void QuembraDevice::firmwareMessageRx(int value)
{
    if (value != 1)
        return;
    if (isConnected()) {
        emit firmwareMessageTx(3);
        return;
    }
    emit firmwareMessageTx(4);
    if (connection_)
        connection_->netConnect();
}

} // namespace zok
