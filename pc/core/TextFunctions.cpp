#include "core/TextFunctions.h"

#include <QByteArray>
#include <QDataStream>

#include <new>

namespace {
constexpr QDataStream::Version variantStreamVersion = QDataStream::Qt_5_15;

// True when the text is a decimal integer; read by hand so that integers too long
// for any integer type still count by their value.
bool readInteger(const QString& text, bool& nonZero)
{
    const QString number = text.trimmed();
    int i = number.startsWith('+') || number.startsWith('-') ? 1 : 0;
    if (i == number.size())
        return false;
    nonZero = false;
    for (; i < number.size(); ++i) {
        const char c = number[i].toLatin1();
        if (c < '0' || c > '9')
            return false;
        nonZero = nonZero || c != '0';
    }
    return true;
}

} // namespace

QString ipv4ToString(quint32 address)
{
    return ipv4ToString(static_cast<int>(address >> 24), static_cast<int>(address >> 16),
                        static_cast<int>(address >> 8), static_cast<int>(address));
}

QString ipv4ToString(qint32 address)
{
    return ipv4ToString(static_cast<quint32>(address));
}

QString ipv4ToString(int b0, int b1, int b2, int b3)
{
    return QStringLiteral("%1.%2.%3.%4").arg(b0 & 0xff).arg(b1 & 0xff).arg(b2 & 0xff).arg(b3 & 0xff);
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int hexDigitValueOr(char c, int fallback)
{
    const int value = hexDigitValue(c);
    return value < 0 ? fallback : value;
}

char hexDigitChar(int value)
{
    if (value < 0 || value > 15)
        return '0';
    return "0123456789abcdef"[value];
}

bool textToBool(const QString& text)
{
    bool nonZero = false;
    if (readInteger(text, nonZero))
        return nonZero;
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString boolToText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString replaceChars(QString text, const QString& from, const QString& to)
{
    const int count = qMin(from.size(), to.size());
    for (int i = 0; i < count; ++i)
        text.replace(from[i], to[i], Qt::CaseSensitive);
    return text;
}

QString variantToString(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(variantStreamVersion);
    stream << value;
    return QString::fromLatin1(bytes.toBase64());
}

QVariant variantFromString(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QVariant();
    QDataStream stream(decoded.decoded);
    stream.setVersion(variantStreamVersion);
    QVariant value;
    // Qt sizes list containers by the count a stream claims before it reads their
    // items, so a forged count throws rather than running out of data.
    try {
        stream >> value;
    } catch (const std::bad_alloc&) {
        return QVariant();
    }
    if (stream.status() != QDataStream::Ok)
        return QVariant();
    return value;
}

bool equalsLatin1(const std::string& latin1, const QString& text)
{
    return QString::fromLatin1(latin1.c_str()) == text;
}

juce::String toJuceString(const QString& text)
{
    const auto* data = reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text.utf16());
    return juce::String(juce::CharPointer_UTF16(data), juce::CharPointer_UTF16(data + text.size()));
}

QString fromJuceString(const juce::String& text)
{
    return QString::fromUtf8(text.toRawUTF8());
}

QString colorToRgbString(const QColor& color)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}
