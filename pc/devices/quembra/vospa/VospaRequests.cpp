#include "devices/quembra/vospa/VospaRequests.h"

#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaByteWriter.h"
#include "devices/quembra/vospa/VospaUriPath.h"

namespace zok::vospa {

namespace {

template <int N>
QByteArray bytesOf(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

// Confirmable GET with Uri-Path ".vospa", "discovery" and Uri-Query "writable=1".
const QByteArray& discoveryTemplate()
{
    static const QByteArray bytes = bytesOf("\x40\x01\x00\x00"
                                            "\xb6.vospa"
                                            "\x09"
                                            "discovery"
                                            "\x4a"
                                            "writable=1");
    return bytes;
}

// Confirmable GET with Observe, Uri-Path ".vospa", "writers"; bytes 2-3 are
// always overwritten by the message id.
const QByteArray& writersTemplate()
{
    static const QByteArray bytes = bytesOf("\x40\x01\xc4\x06"
                                            "\x61\x00"
                                            "\x56.vospa"
                                            "\x07"
                                            "writers");
    return bytes;
}

// Confirmable GET with Observe, Uri-Path ".vospa", "firmware", "lock".
const QByteArray& firmwareLockTemplate()
{
    static const QByteArray bytes = bytesOf("\x40\x01\x00\x00"
                                            "\x61\x00"
                                            "\x56.vospa"
                                            "\x08"
                                            "firmware"
                                            "\x04"
                                            "lock");
    return bytes;
}

// Confirmable POST with Uri-Path ".vospa", "reboot" and a 2-byte payload.
const QByteArray& rebootTemplate()
{
    static const QByteArray bytes = bytesOf("\x40\x02\x00\x00"
                                            "\xb6.vospa"
                                            "\x06"
                                            "reboot"
                                            "\xff\x00\x00");
    return bytes;
}

constexpr int observeValueOffset = 5;
constexpr int rebootValueOffset = 19;

} // namespace

QByteArray buildFromTemplate(const QByteArray& messageTemplate, quint16 messageId, quint64 token, int tokenLength)
{
    if (tokenLength < 0 || tokenLength > COAPMessage::maximumTokenLength)
        return {};
    QByteArray bytes = messageTemplate.left(COAPMessage::headerLength);
    COAPMessage::setRawMessageId(bytes, messageId);
    if (tokenLength > 0) {
        bytes[0] = char(quint8(bytes[0]) | tokenLength);
        VospaByteWriter(bytes, VospaByteOrder::BigEndian).writeBytesOf(token, tokenLength);
    }
    bytes.append(messageTemplate.mid(COAPMessage::headerLength));
    return bytes;
}

QByteArray buildDiscoveryRequest(quint16 messageId, quint64 token, int tokenLength)
{
    return buildFromTemplate(discoveryTemplate(), messageId, token, tokenLength);
}

QByteArray buildWritersObserve(quint16 messageId, quint64 token, int tokenLength, quint8 observeValue)
{
    QByteArray bytes = writersTemplate();
    bytes[observeValueOffset] = char(observeValue);
    return buildFromTemplate(bytes, messageId, token, tokenLength);
}

QByteArray buildFirmwareLockObserve(quint8 observeValue)
{
    QByteArray bytes = firmwareLockTemplate();
    bytes[observeValueOffset] = char(observeValue);
    return buildFromTemplate(bytes, 0, 0, 0);
}

QByteArray buildRebootRequest(quint16 value)
{
    QByteArray bytes = rebootTemplate();
    bytes[rebootValueOffset] = char(value >> 8);
    bytes[rebootValueOffset + 1] = char(value);
    return buildFromTemplate(bytes, 0, 0, 0);
}

QByteArray buildResourceGet(quint32 token, const QString& path, int observeValue)
{
    constexpr int tokenLength = 4;
    COAPMessage request(COAPMessage::Confirmable, COAPMessage::codeGet);
    request.setToken(token, tokenLength);
    UriPath(path).appendTo(request);
    if (observeValue != observeNone)
        request.addObserve(quint32(observeValue));
    return request.toByteArray();
}

} // namespace zok::vospa
