#pragma once

#include "devices/quembra/vospa/COAPOption.h"

#include <QByteArray>
#include <QDebug>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace zok {

// One CoAP message (RFC 7252 framing, with Observe and Block1) in decoded form.
// Between objects and threads a message travels encoded, as a QByteArray that
// the meta-type system also knows by the name "COAPMessage"; the decoded form is
// built from those bytes when a field is needed and encoded back to be sent.
class COAPMessage
{
public:
    enum Type { Confirmable = 0, NonConfirmable = 1, Acknowledgement = 2, Reset = 3 };

    static constexpr quint8 codeGet = 0x01;
    static constexpr quint8 codePost = 0x02;
    static constexpr quint8 codePut = 0x03;
    static constexpr quint8 codeValid = 0x43;
    static constexpr quint8 codeChanged = 0x44;
    static constexpr quint8 codeContent = 0x45;
    static constexpr quint8 codeContinue = 0x5F;
    static constexpr quint8 payloadMarker = 0xFF;
    static constexpr int headerLength = 4;
    static constexpr int maximumTokenLength = 8;

    // Version 0 and every field zero: encodes to four zero bytes.
    COAPMessage() = default;
    // Version 1, no token, message id 0, no options, no payload.
    COAPMessage(Type type, quint8 code);
    // Decodes the bytes; the result is invalid when bytes are missing or an option is malformed.
    explicit COAPMessage(const QByteArray& bytes);

    bool valid = true;
    // Version in bits 7-6, type in bits 5-4, token length in bits 3-0.
    quint8 header = 0;
    // Class in bits 7-5, detail in bits 4-0.
    quint8 code = 0;
    quint16 messageId = 0;
    // Only the low token-length bytes go on the wire.
    quint64 token = 0;
    // Ascending by number; options of one number in the order they were added.
    std::vector<COAPOption> options;
    QByteArray payload;

    int version() const { return header >> 6; }
    Type type() const { return Type(header >> 4 & 0x03); }
    int tokenLength() const { return header & 0x0F; }

    // A length of 0 to 8 stores the token; a longer one changes nothing.
    void setToken(quint64 value, int length);
    // One Uri-Path option per piece between "/" (empty pieces included), as
    // Latin-1; a piece too long for the option is left out.
    void setUriPath(const QString& path);
    // Inserts after the last option whose number is not greater; false for an invalid option.
    bool addOption(const COAPOption& option);
    // Observe with the low byte of the value (one byte, also for 0).
    void addObserve(quint32 value);

    QByteArray toByteArray() const;
    QByteArray encode() const { return toByteArray(); }
    QString toString(bool compact) const;

    // Operations on encoded messages, without decoding them. Missing bytes read as zero.
    static quint16 rawMessageId(const QByteArray& bytes);
    // Confirmable for an empty array.
    static Type rawType(const QByteArray& bytes);
    // The type bits of the first byte; nothing for an empty array.
    static void setRawType(QByteArray& bytes, Type type);
    static quint8 rawCode(const QByteArray& bytes);
    // Pads a short array with zero bytes to the 4-byte header first.
    static void setRawMessageId(QByteArray& bytes, quint16 id);
    static quint64 rawToken(const QByteArray& bytes);
    // Resizes the token area behind the header to the length (clamped to 0..8),
    // writes the low bytes of the value into it and the length into byte 0.
    static void setRawToken(QByteArray& bytes, quint64 value, int length);
    // Two lower-case hex digits per byte, the separator between bytes.
    static QString hexString(const QByteArray& bytes, char separator);
};

// The verbose debug text, unquoted.
QDebug operator<<(QDebug debug, const COAPMessage& message);

} // namespace zok
