#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace zok::vospa {

constexpr int uidLength = 12;

// The unique id of one Quembra device: 12 bytes, compared bytewise, the key of
// every device map. A default one is the null UID, 12 zero bytes, which names no
// device.
class UID : public QByteArray
{
public:
    UID() : QByteArray(uidLength, '\0') {}
    // The first 12 bytes; missing ones are zero.
    explicit UID(const QByteArray& bytes);
};

// From twelve two-digit hex pairs (either case) joined by ":"; any other text
// gives the null UID. Text after the twelfth pair is ignored unless it starts
// another pair with ":".
UID uidFromHex(const QString& text);
// True when every byte is zero, also for an empty array.
bool isNullUid(const QByteArray& uid);
// Bytes 8-11, 4-7 and 0-3, each read as a little-endian number, joined by "-".
QString uidDecimalText(const QByteArray& uid);

} // namespace zok::vospa

Q_DECLARE_METATYPE(zok::vospa::UID)
