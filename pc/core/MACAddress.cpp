#include "core/MACAddress.h"

#include "core/TextFunctions.h"
#include "win/DebugOutput.h"

namespace {
constexpr int byteCount = 6;
constexpr int longestText = 17;

quint8 byteAt(quint64 address, int index)
{
    return static_cast<quint8>(address >> (8 * (byteCount - 1 - index)));
}

// The address a text names, or 0 when the text is malformed.
quint64 parseAddress(const char* text, int length)
{
    const int end = qMin(length, longestText);
    const auto charAt = [&](int i) { return i < end ? text[i] : '\0'; };

    quint64 address = 0;
    int i = 0;
    for (;;) {
        const int high = hexDigitValue(charAt(i));
        if (high < 0)
            return 0;
        const int low = hexDigitValue(charAt(i + 1));
        if (low < 0)
            return 0;
        address = (address << 8) | static_cast<quint64>(high << 4 | low);
        i += 2;
        if (charAt(i) == '\0')
            return address;
        if (charAt(i) != ':')
            return 0;
        ++i;
    }
}

} // namespace

namespace zok {

void MACAddress::set(const unsigned char* bytes, int count)
{
    if (count < 0 || count > byteCount)
        count = byteCount;
    address = 0;
    if (!bytes)
        return;
    for (int i = 0; i < count; ++i)
        address = (address << 8) | bytes[i];
}

void MACAddress::set(const char* text, int length)
{
    address = text ? parseAddress(text, length) : 0;
}

void MACAddress::set(const QString& text)
{
    const QByteArray latin1 = text.toLatin1();
    set(latin1.constData(), latin1.size());
    win::outputDebugString(
        QStringLiteral("zok::MACAddress::set(%1) = %2=>%3\n").arg(text, QString::number(address), toString()));
}

QString MACAddress::toString() const
{
    return formatMacBytes(byteAt(address, 0), byteAt(address, 1), byteAt(address, 2), byteAt(address, 3),
                          byteAt(address, 4), byteAt(address, 5));
}

QByteArray MACAddress::toBytes() const
{
    QByteArray bytes(byteCount, '\0');
    for (int i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<char>(byteAt(address, i));
    return bytes;
}

} // namespace zok

QString formatMacBytes(quint8 b0, quint8 b1, quint8 b2, quint8 b3, quint8 b4, quint8 b5)
{
    const auto hex = [](quint8 b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')); };
    return QStringLiteral("%1:%2:%3:%4:%5:%6").arg(hex(b0), hex(b1), hex(b2), hex(b3), hex(b4), hex(b5));
}
