/*
 * Keeps one amplifier's identity current from its connection, runs the handshake that collects the
 * system records, and screens what the connection delivers. Two phases share handshaking_: while
 * it is set, the system information listens to the connection directly and this device's own
 * message and state slots return early. Once it is cleared, ordinary messages are checked,
 * acknowledged if confirmable, and dispatched through the registry. A command parked while the
 * link was down is sent from the state slot on the next Connected.
 */
#include "devices/quembra/QuembraDevice.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ProductCodes.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"
#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaChecksum.h"
#include "devices/quembra/vospa/VospaLogging.h"
#include "devices/quembra/vospa/VospaMetaTypes.h"
#include "devices/quembra/vospa/VospaNames.h"
#include "devices/quembra/vospa/VospaRequests.h"

#include <QTimer>
#include <tuple>

namespace zok {

QuembraDevice::QuembraDevice(VospaConnection* connection) : connection_(connection)
{
    vospa::registerMetaTypes();
    systemInfo_.addExtraRecord(std::make_unique<SystemInfoGeneric>(QString::fromLatin1(errorsPath)));
    if (!connection_)
        return;
    onConnectionDataChanged();
    connect(connection, &VospaConnection::messageReceived, this, &QuembraDevice::onMessageReceived);
    connect(connection, &VospaConnection::connectionStateChanged, this, &QuembraDevice::onConnectionChanged);
    connect(connection, &VospaConnection::connectionDataChanged, this, &QuembraDevice::onConnectionDataChanged);
}

QuembraDevice::~QuembraDevice()
{
    // Takes this device off the name parameter's listeners while it is still whole; the parameter
    // would otherwise keep a dangling pointer.
    setDataMap(nullptr);
    notifyRemoved();
}

QString QuembraDevice::displayName() const
{
    const QString model = vospa::modelName(makerCode_, modelId_);
    return model.isEmpty() ? deviceName_ : QStringLiteral("%1: %2").arg(model, deviceName_);
}

bool QuembraDevice::isOffline() const
{
    return connection_ && connection_->state() == VospaConnection::Offline;
}

bool QuembraDevice::isStale() const
{
    return connection_ && connection_->state() == VospaConnection::Stale;
}

bool QuembraDevice::isConnected() const
{
    return connection_ && connection_->state() == VospaConnection::Connected;
}

VospaConnection::State QuembraDevice::connectionState() const
{
    if (!connection_)
        return {};
    return {connection_->state(), connection_->previousState()};
}

std::shared_ptr<VospaTokenCounter> QuembraDevice::transferTokens() const
{
    return connection_ ? connection_->transferTokens() : nullptr;
}

std::shared_ptr<const QuembraParameterDefinitionFile> QuembraDevice::definitionFile() const
{
    DefinitionLibrary* library = DefinitionLibrary::instance();
    if (!library)
        return nullptr;
    const std::shared_ptr<const ZokDefinitionFile> definition =
        library->sharedByIdent(productNameFromCode(productCode_));
    if (!definition || !definition->networkData)
        return nullptr;
    return definition->networkData->quembraParameters;
}

void QuembraDevice::onConnectionDataChanged()
{
    if (!connection_)
        return;
    const VospaDiscoveryInfo& info = connection_->info();
    uid_ = info.uid;
    deviceName_ = info.nameText();
    address_ = connection_->address();
    makerCode_ = vospa::makerIdFromByte(info.makerId);
    amplifier_ = vospa::isAmplifierType(info.deviceType);
    modelId_ = vospa::modelIdFromByte(quint8(info.modelId & 0xFF));
    // Comes from a constant, not from the discovery record, so the same definition is looked up
    // whatever model was announced.
    productCode_ = productCodeFromName(QString::fromLatin1(productModelName));
    apiLevel_ = info.apiLevel;
    auxByte1_ = info.auxByte1;
    auxByte2_ = info.auxByte2;
    notifyChanged(true, false);
}

void QuembraDevice::netConnect()
{
    if (connection_)
        connection_->netConnect();
}

void QuembraDevice::netConnect(bool on)
{
    if (on)
        netConnect();
    else
        netDisconnect();
}

void QuembraDevice::unwireHandshake()
{
    QObject::disconnect(&systemInfo_, nullptr, this, nullptr);
    QObject::disconnect(this, nullptr, &systemInfo_, nullptr);
    if (connection_)
        QObject::disconnect(connection_.data(), nullptr, &systemInfo_, nullptr);
}

void QuembraDevice::netDisconnect()
{
    // The flag falls before the link is closed, so the state change that follows is relayed by
    // onConnectionChanged and does not reach the system information.
    if (handshaking_) {
        unwireHandshake();
        handshaking_ = false;
    }
    if (connection_)
        connection_->netDisconnect(false);
}

void QuembraDevice::netHandshake()
{
    if (!connection_)
        return;
    handshaking_ = true;
    // Queued, so that onHandshakeCompleted, which removes these very connections, runs from the
    // event loop and not inside the system information's emit.
    connect(&systemInfo_, &QuembraSystemInfo::completed, this, &QuembraDevice::onHandshakeCompleted,
        Qt::QueuedConnection);
    connect(connection_.data(), &VospaConnection::messageReceived, &systemInfo_, &QuembraSystemInfo::onMessageReceived);
    connect(connection_.data(), &VospaConnection::connectionStateChanged, &systemInfo_,
        &QuembraSystemInfo::onConnectionChanged);
    systemInfo_.clearPending();
    // The wiring and the fetch come before netConnect, so the system information sees the new
    // link's first state change and messages.
    if (const auto file = definitionFile())
        systemInfo_.fetch(file.get(), connection_.data());
    connection_->netConnect();
}

bool QuembraDevice::isPartnerLibraryOfMainMaker() const
{
    const auto* revision = systemInfo_.record<SystemFirmwareRev>(QStringLiteral("system/rev"));
    const auto* library = systemInfo_.record<SystemLibraryInfo>(QStringLiteral("system/lib_info"));
    if (!revision || !revision->valid || !library || !library->valid)
        return false;
    const VersionNumber& application = revision->revisions[0];
    // Tuples compare part by part: 22.40.0 and 23.11.29 are older than 23.11.30, while 23.11.30
    // itself and 23.12.0 are not.
    const auto older = std::make_tuple(application.major, application.minor, application.build) <
                       std::make_tuple(quint16(partnerMakerMajor), quint16(partnerMakerMinor), quint16(partnerMakerPatch));
    return older && (library->presets().makerId() & vospa::makerIdZok) != 0;
}

void QuembraDevice::onHandshakeCompleted()
{
    // netDisconnect clears handshaking_ and the wiring first, so normal handling is back before
    // listeners hear of the completion. State changes were held back during the handshake, hence
    // connectionChanged is emitted here to bring them up to date.
    netDisconnect();
    if (makerCode_ == vospa::makerIdPartner && isPartnerLibraryOfMainMaker())
        makerCode_ = vospa::makerIdZok;
    emit handshakeCompleted();
    emit connectionChanged(connectionState());
    notifyChanged(false, true);
}

// Echoing the message keeps its message id and token, and CoAP matches an acknowledgement by the
// id. The caller must have checked connection_.
void QuembraDevice::acknowledge(const QByteArray& message)
{
    QByteArray answer = message;
    COAPMessage::setRawType(answer, COAPMessage::Acknowledgement);
    connection_->sendACKMessage(answer);
}

void QuembraDevice::onMessageReceived(QByteArray message)
{
    if (handshaking_ || message.isEmpty())
        return;
    const quint64 token = COAPMessage::rawToken(message);
    const bool confirmable = COAPMessage::rawType(message) == COAPMessage::Confirmable;
    // Messages of the firmware worker's observation are acknowledged here and go no further: no
    // checksum test and no dispatch.
    if (firmwareToken_ != 0 && confirmable && token == firmwareToken_) {
        if (connection_)
            acknowledge(message);
        return;
    }
    QByteArray payload;
    // The checksum is tested before the acknowledgement, so a damaged confirmable message stays
    // unacknowledged and a CoAP sender will repeat it.
    if (vospa::extractCheckedPayload(message, payload, true) == vospa::payloadRejected) {
        qCWarning(vospaLog) << "QuembraDevice: failed CRC" << COAPMessage(message);
        return;
    }
    if (connection_) {
        if (confirmable)
            acknowledge(message);
        else if (COAPMessage::rawType(message) == COAPMessage::Acknowledgement && COAPMessage::rawCode(message) == COAPMessage::codeChanged &&
                 pendingPowerToken_ != 0 && token == pendingPowerToken_) {
            // The amplifier has accepted a power command sent under the token of the power path's
            // observation. Reading the path back under that same token brings the new value to the
            // observation's listeners; clearing the token limits this to one read per command.
            connection_->sendMessage(vospa::buildResourceGet(pendingPowerToken_, pendingPowerPath_, vospa::observeNone));
            pendingPowerToken_ = 0;
        }
    }
    registry_.dispatch(token, payload, payloadListeners_);
    emit messageReceived(message);
}

void QuembraDevice::onConnectionChanged(VospaConnection::State state)
{
    qCDebug(vospaLog).nospace() << "QuembraDevice::onConnectionChanged(" << state << ")";
    if (handshaking_)
        return;
    if (state.current == VospaConnection::Connected && connection_) {
        registry_.renewAll(*connection_);
        // A CoAP version 1 header starts at 0x40 or above, so the four zero bytes that stand for
        // no pending message fail this test.
        if (pendingQuietMs_ > 0 && !pendingMessage_.isEmpty() && quint8(pendingMessage_[0]) > 0x3F) {
            emit doNotDisturb(pendingQuietMs_);
            sendMessage(pendingMessage_);
            // The delay gives the command time to leave before the link closes; with this as
            // context, the timer lapses if the device is destroyed first.
            QTimer::singleShot(commandDisconnectDelayMs, this, qOverload<>(&QuembraDevice::netDisconnect));
            pendingMessage_ = QByteArray(4, '\0');
        }
        pendingQuietMs_ = 0;
    }
    emit connectionChanged(state);
}

void QuembraDevice::sendMessage(QByteArray message)
{
    if (connection_)
        connection_->sendMessage(message);
}

} // namespace zok
