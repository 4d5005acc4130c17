/*
 * Checks and converts what the update server sends. The text readers keep no state and can be
 * called in any order; the size, status and signature readers report malformed input as none or
 * false. Signing and checking share digestOf, so both turn the manifest's bytes into the same
 * number.
 */
#include "shell/UpdateManifest.h"

namespace updates {

namespace {

// "2021-03-04T05:06:07": year to second.
constexpr int guideDateLength = 19;

// The digest's first byte becomes the number's lowest eight bits, as JUCE loads memory blocks. The
// number's hexadecimal text thus shows the digest's bytes in reverse order, which matters to any
// other tool that signs a manifest.
juce::BigInteger digestOf(const QByteArray& bytes)
{
    const juce::SHA256 digest(bytes.constData(), size_t(bytes.size()));
    juce::BigInteger value;
    value.loadFromMemoryBlock(digest.getRawData());
    return value;
}

} // namespace

bool isPlainComponent(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Separators would let the name reach another folder, a colon could name a drive, and a zero
    // character would end the name early where it is passed on as a C string.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0)
            return false;
    return true;
}

std::optional<qint64> parseFileSize(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    // Checked by hand because toLongLong would also take a sign, as in "-5" or "+5".
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // With digits alone left, this fails only above 9223372036854775807.
    const qint64 size = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return size;
}

std::optional<int> parseHttpStatus(const QString& line)
{
    const int http = line.indexOf(QLatin1String("HTTP"));
    if (http < 0)
        return std::nullopt;
    // For "HTTP/1.1 404 Not Found" the first loop passes "/1.1", the second the blank, and the
    // digits give 404.
    int i = http + 4;
    const auto blank = [&line](int at) {
        return at < line.size() && (line.at(at) == QLatin1Char(' ') || line.at(at) == QLatin1Char('\t'));
    };
    while (i < line.size() && !blank(i))
        ++i;
    while (blank(i))
        ++i;
    // Three digits are all a status has; more would only overflow.
    constexpr int maxDigits = 3;
    int status = 0;
    int digits = 0;
    while (i < line.size() && digits < maxDigits && line.at(i) >= QLatin1Char('0') && line.at(i) <= QLatin1Char('9')) {
        status = status * 10 + (line.at(i).unicode() - '0');
        ++i;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return status;
}

int responseStatus(juce::WebInputStream& stream)
{
    const juce::StringPairArray headers = stream.getResponseHeaders();
    // A header whose name holds "HTTP" but gives no status is passed over and the search goes on.
    for (const juce::String& key : headers.getAllKeys())
        if (key.contains("HTTP"))
            if (const std::optional<int> status = parseHttpStatus(QString::fromStdString(key.toStdString())))
                return *status;
    return stream.getStatusCode();
}

bool isManifestSignatureValid(const QByteArray& manifest, const QByteArray& signature, const QString& publicKey)
{
    const juce::String keyText = juce::String(publicKey.toStdString()).trim();
    if (keyText.isEmpty() || !keyText.containsChar(','))
        return false;
    const juce::RSAKey key(keyText);
    if (!key.isValid())
        return false;
    const juce::String signatureText = juce::String(signature.toStdString()).trim();
    // BigInteger's parser skips characters that are no digits, so without this test a signature
    // with stray characters would be read as a number all the same.
    if (signatureText.isEmpty() || !signatureText.containsOnly("0123456789abcdefABCDEF"))
        return false;
    juce::BigInteger value;
    value.parseString(signatureText, 16);
    // The public key is applied in place: afterwards the value is the digest the signer started
    // from, if the key and the manifest match.
    if (value.isZero() || !key.applyToValue(value))
        return false;
    const juce::BigInteger expected = digestOf(manifest);
    return !expected.isZero() && value == expected;
}

QByteArray signManifest(const QByteArray& manifest, const juce::RSAKey& privateKey)
{
    juce::BigInteger value = digestOf(manifest);
    if (!privateKey.applyToValue(value))
        return {};
    // Leading zeros are not written; the check compares numbers, so they make no difference.
    return QByteArray::fromStdString(value.toString(16).toStdString());
}

QString guideDateVersion(const QString& xmpDate)
{
    // "2021-03-04T05:06:07+01:00" loses its time zone here and ends as "2021.03.04.05.06.07".
    QString date = xmpDate.left(guideDateLength);
    for (const char* separator : {":", "-", "T"})
        date.replace(QLatin1String(separator), QLatin1String("."));
    return date;
}

} // namespace updates
