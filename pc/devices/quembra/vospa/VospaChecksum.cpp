/*
 * Computes a raw CRC-32 on top of zlib and uses it to test the payload of an encoded message.
 * extractCheckedPayload() walks the options by hand, adding up their deltas to know each number,
 * picks out the checksum on the way and takes what follows the marker as the payload.
 */
#include "devices/quembra/vospa/VospaChecksum.h"

#include "devices/quembra/vospa/COAPMessage.h"

#include <zlib.h>

namespace zok::vospa {

namespace {

constexpr quint32 checksumOption = COAPOption::ETag;
constexpr int checksumLength = 4;

// A cursor that reports running past the end instead of reading zeros.
class OptionWalk
{
public:
    explicit OptionWalk(const QByteArray& bytes) : bytes_(bytes) {}

    int position = 0;

    bool atEnd() const { return position >= bytes_.size(); }
    bool has(int count) const { return count <= bytes_.size() - position; }
    quint8 take() { return quint8(bytes_[position++]); }
    quint32 takeBigEndian(int count)
    {
        quint32 value = 0;
        while (count-- > 0)
            value = value << 8 | take();
        return value;
    }
    // Widens a nibble by its extension bytes; false for nibble 15 or missing bytes.
    bool extend(quint32& nibble)
    {
        if (nibble == 15)
            return false;
        const int extra = nibble == 13 ? 1 : nibble == 14 ? 2 : 0;
        if (!has(extra))
            return false;
        // Nibble 13 with the byte 5 gives 18; nibble 14 with the bytes 01 00 gives 269 + 256 =
        // 525.
        nibble = extra == 1 ? 13 + take() : extra == 2 ? 269 + takeBigEndian(2) : nibble;
        return true;
    }

private:
    const QByteArray& bytes_;
};

} // namespace

quint32 crc32Raw(quint32 start, const char* bytes, qsizetype length)
{
    // zlib inverts the register on the way in and on the way out; undoing both
    // leaves the raw register the amplifiers compute.
    uLong crc = ~start & 0xFFFFFFFFu;
    const auto* data = reinterpret_cast<const Bytef*>(bytes);
    while (length > 0) {
        // zlib takes the length as a uInt, so a longer array is fed in pieces of at most 1 GiB.
        const uInt chunk = uInt(qMin<qsizetype>(length, 1 << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        length -= chunk;
    }
    return quint32(~crc);
}

quint32 crc32Raw(quint32 start, const QByteArray& bytes)
{
    return crc32Raw(start, bytes.constData(), bytes.size());
}

PayloadCheck extractCheckedPayload(const QByteArray& message, QByteArray& payload, bool checkCrc)
{
    payload.clear();
    OptionWalk walk(message);
    // The low nibble of the first byte is the token length; the options start after header and
    // token.
    walk.position = COAPMessage::headerLength + (message.isEmpty() ? 0 : quint8(message[0]) & 0x0F);
    quint32 number = 0;
    quint32 expected = 0;
    bool checksumInvalid = false;
    bool sawMarker = false;
    while (!walk.atEnd()) {
        const quint8 first = walk.take();
        if (first == COAPMessage::payloadMarker) {
            sawMarker = true;
            break;
        }
        quint32 delta = first >> 4;
        quint32 length = first & 0x0F;
        // The delta's extension bytes come before the length's, so the order of these two calls
        // matters.
        if (!walk.extend(delta) || !walk.extend(length))
            return payloadRejected;
        number += delta;
        if (checkCrc && number == checksumOption) {
            if (length != checksumLength || expected != 0) {
                // The walk goes on after a bad checksum option, so the payload is still stored
                // although the result is a rejection.
                checksumInvalid = true;
            } else {
                if (!walk.has(checksumLength))
                    return payloadRejected;
                expected = walk.takeBigEndian(checksumLength);
                // The value has been consumed already; the skip below would pass over it twice.
                continue;
            }
        }
        if (!walk.has(int(length)))
            break;
        walk.position += int(length);
    }
    if (sawMarker)
        payload = message.mid(walk.position);
    if (!checkCrc)
        return payloadUnchecked;
    if (checksumInvalid)
        return payloadRejected;
    // Tested before the zero check, so a payload whose checksum really is 0 counts as checked. An
    // empty payload leaves 0xFFFFFFFF, so with no checksum it ends as unchecked.
    if (crc32Raw(crcStart, payload) == expected)
        return payloadChecked;
    if (expected == 0)
        return payloadUnchecked;
    return payloadRejected;
}

} // namespace zok::vospa
