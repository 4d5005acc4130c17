#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zok::vospa {

// The Observe values of the writers and firmware-lock observations.
constexpr quint8 observeRegister = 0;
constexpr quint8 observeDeregister = 1;

// The fixed requests, each one complete CoAP datagram before scrambling. A token
// longer than 8 bytes gives an empty array.

// The template's 4-byte header with the token length ORed in, the token's low
// bytes, the message id in bytes 2-3, then the rest of the template.
QByteArray buildFromTemplate(const QByteArray& messageTemplate, quint16 messageId, quint64 token, int tokenLength);

// GET .vospa/discovery?writable=1.
QByteArray buildDiscoveryRequest(quint16 messageId, quint64 token, int tokenLength);
// GET .vospa/writers with Observe: the heartbeat observation of a device link.
QByteArray buildWritersObserve(quint16 messageId, quint64 token, int tokenLength, quint8 observeValue);
// GET .vospa/firmware/lock with Observe; its sender fills in the id and the token.
QByteArray buildFirmwareLockObserve(quint8 observeValue);
// POST .vospa/reboot with the value as its 2-byte payload, high byte first; its
// sender fills in the id and the token.
QByteArray buildRebootRequest(quint16 value);

// No Observe option on a resource GET.
constexpr int observeNone = -1;
// Confirmable GET of a resource: the 4-byte token, one Uri-Path option per
// non-empty segment and, unless observeNone, Observe with the value; its sender
// fills in the message id.
QByteArray buildResourceGet(quint32 token, const QString& path, int observeValue);

} // namespace zok::vospa
