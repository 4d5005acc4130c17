#include "devices/quembra/vospa/VospaUID.h"

#include "core/TextFunctions.h"

namespace zok::vospa {

namespace {

constexpr QChar pairSeparator = QLatin1Char(':');

quint32 littleEndianWord(const QByteArray& bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | (offset + i < bytes.size() ? quint8(bytes[offset + i]) : 0);
    return value;
}

int hexDigitAt(const QString& text, int index)
{
    if (index >= text.size() || text[index].unicode() > 0x7F)
        return -1;
    return hexDigitValue(char(text[index].unicode()));
}

} // namespace

UID::UID(const QByteArray& bytes) : QByteArray(bytes.left(uidLength))
{
    if (size() < uidLength)
        append(uidLength - int(size()), '\0');
}

UID uidFromHex(const QString& text)
{
    QByteArray bytes;
    int at = 0;
    for (int pair = 0; pair < uidLength; ++pair) {
        if (pair > 0) {
            if (at >= text.size() || text[at] != pairSeparator)
                return {};
            ++at;
        }
        const int high = hexDigitAt(text, at);
        const int low = hexDigitAt(text, at + 1);
        if (high < 0 || low < 0)
            return {};
        bytes.append(char(high << 4 | low));
        at += 2;
    }
    if (at < text.size() && text[at] == pairSeparator)
        return {};
    return UID(bytes);
}

bool isNullUid(const QByteArray& uid)
{
    for (const char byte : uid) {
        if (byte != 0)
            return false;
    }
    return true;
}

QString uidDecimalText(const QByteArray& uid)
{
    return QStringLiteral("%1-%2-%3")
        .arg(littleEndianWord(uid, 8))
        .arg(littleEndianWord(uid, 4))
        .arg(littleEndianWord(uid, 0));
}

} // namespace zok::vospa
