/*
 * Turns CoAP messages into datagrams and back, and supplies the checksum and the scramble that
 * work on raw bytes. Encoding writes the framing by hand from the message's fields, while decoding
 * hands the bytes to libcoap and copies the result out, so the two directions share no framing
 * code. The encoder sends only the difference between successive option numbers and so relies on
 * the ascending order that addOption keeps. The codec applies neither checksum nor scramble; that
 * is left to the caller.
 */
#include "sim/quembra/SimQuembraWire.h"

#include <coap3/coap.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>

namespace sim {

namespace {

// The amplifiers' copy of the protocol's table.
constexpr std::array<uint8_t, 64> scrambleTable = {
    0x04, 0x10, 0xac, 0x33, 0x85, 0x1b, 0x01, 0x3e,
    0xa3, 0x2b, 0x58, 0xe9, 0x94, 0xdc, 0x1b, 0xc1,
    0x9f, 0x80, 0x8b, 0x05, 0x32, 0xda, 0xa0, 0x77,
    0x57, 0x40, 0x32, 0x63, 0x35, 0x04, 0x16, 0xfe,
    0xb6, 0x0e, 0x96, 0x8b, 0xda, 0xc8, 0x38, 0x65,
    0x5d, 0x24, 0x8c, 0xdd, 0xb4, 0x83, 0x27, 0xe4,
    0x1d, 0x51, 0x02, 0x66, 0xb2, 0xaa, 0x6c, 0x9a,
    0x43, 0x44, 0x9b, 0x74, 0x19, 0xb5, 0x24, 0xf4,
};

constexpr int uriPathOption = 11;

// A nibble and its extension bytes, as RFC 7252 frames option deltas and lengths.
int nibble(int value, QByteArray& extension)
{
    // Below 13 the nibble holds the value itself; 13 announces one extension byte and 14 two. So
    // 11 gives 11 alone, 60 gives 13 and the byte 47, and 300 gives 14 and the bytes 0 and 31.
    if (value < 13)
        return value;
    if (value < 269) {
        extension.append(char(value - 13));
        return 13;
    }
    extension.append(char((value - 269) >> 8));
    extension.append(char(value - 269));
    return 14;
}

} // namespace

// The first match wins. An absent option and one with an empty value both come back empty;
// hasOption tells them apart.
QByteArray SimCoapMessage::option(int number) const
{
    for (const auto& entry : options) {
        if (entry.first == number)
            return entry.second;
    }
    return {};
}

bool SimCoapMessage::hasOption(int number) const
{
    return std::any_of(options.begin(), options.end(), [number](const auto& entry) { return entry.first == number; });
}

void SimCoapMessage::addOption(int number, const QByteArray& value)
{
    // Inserting before the first greater number keeps repeated options in the order they were
    // added, which path() needs for its segments.
    const auto after = std::find_if(options.begin(), options.end(), [number](const auto& entry) { return entry.first > number; });
    options.emplace(after, number, value);
}

QString SimCoapMessage::path() const
{
    QStringList segments;
    for (const auto& entry : options) {
        if (entry.first == uriPathOption)
            segments << QString::fromUtf8(entry.second);
    }
    return segments.join(QLatin1Char('/'));
}

QByteArray simEncode(const SimCoapMessage& message)
{
    QByteArray bytes;
    // Version 1 in the top two bits, then the type, then the token length: type 0 with a four-byte
    // token gives 0x44.
    bytes.append(char(0x40 | (message.type & 3) << 4 | (message.token.size() & 0x0F)));
    bytes.append(char(message.code));
    bytes.append(char(message.messageId >> 8));
    bytes.append(char(message.messageId));
    bytes.append(message.token);
    int previous = 0;
    // Options 11, 11 and 60 go out as deltas 11, 0 and 49. The delta's extension bytes must
    // precede the length's, hence the order of the two calls.
    for (const auto& entry : message.options) {
        QByteArray extension;
        const int delta = nibble(entry.first - previous, extension);
        const int length = nibble(int(entry.second.size()), extension);
        bytes.append(char(delta << 4 | length));
        bytes.append(extension);
        bytes.append(entry.second);
        previous = entry.first;
    }
    // CoAP treats a marker with nothing after it as a format error, so an empty payload gets no
    // marker.
    if (!message.payload.isEmpty()) {
        bytes.append(char(0xFF));
        bytes.append(message.payload);
    }
    return bytes;
}

bool simDecode(const QByteArray& bytes, SimCoapMessage& message)
{
    static std::once_flag started;
    std::call_once(started, [] {
        coap_startup();
        coap_set_log_level(LOG_EMERG);
    });
    // Type, code and id are placeholders here; parsing replaces them with the datagram's own.
    coap_pdu_t* pdu = coap_pdu_init(COAP_MESSAGE_CON, COAP_EMPTY_CODE, 0, size_t(bytes.size()) + 16);
    if (!pdu)
        return false;
    const bool parsed =
        coap_pdu_parse(COAP_PROTO_UDP, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), pdu);
    // The caller's message changes only after a successful parse. Token, option values and payload
    // are copied because libcoap's pointers lead into the PDU, which is deleted below.
    if (parsed) {
        message = SimCoapMessage();
        message.type = coap_pdu_get_type(pdu);
        message.code = coap_pdu_get_code(pdu);
        message.messageId = quint16(coap_pdu_get_mid(pdu));
        const coap_bin_const_t token = coap_pdu_get_token(pdu);
        message.token = QByteArray(reinterpret_cast<const char*>(token.s), int(token.length));
        coap_opt_iterator_t iterator;
        coap_option_iterator_init(pdu, &iterator, COAP_OPT_ALL);
        while (coap_opt_t* option = coap_option_next(&iterator))
            message.options.emplace_back(iterator.number,
                QByteArray(reinterpret_cast<const char*>(coap_opt_value(option)), int(coap_opt_length(option))));
        size_t length = 0;
        const uint8_t* data = nullptr;
        if (coap_get_data(pdu, &length, &data))
            message.payload = QByteArray(reinterpret_cast<const char*>(data), int(length));
    }
    coap_delete_pdu(pdu);
    return parsed;
}

// For empty input zlib returns 0, so the result is 0xFFFFFFFF, the register's starting value.
quint32 simCrc32Raw(const QByteArray& bytes)
{
    // zlib's value is the complement of the register the amplifiers keep.
    return ~quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// XOR undoes itself, so a second call restores the datagram. The table index restarts at 0 on each
// call, so pass whole datagrams, not pieces.
void simScramble(QByteArray& datagram)
{
    for (int i = 0; i < datagram.size(); ++i)
        datagram[i] = char(uint8_t(datagram[i]) ^ scrambleTable[size_t(i) % scrambleTable.size()]);
}

} // namespace sim
