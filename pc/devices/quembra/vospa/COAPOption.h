#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace zok {

class VospaByteReader;

// One CoAP option. Number 0 marks an invalid option: every factory returns one
// (number 0, format Empty, no value) when it refuses its input, and a message
// never takes one.
class COAPOption
{
public:
    enum Format { Empty = 0, Opaque = 1, UInt = 2, String = 3 };

    // The option numbers the codec knows; Size2 (28) is not among them.
    enum Number : quint16 {
        IfMatch = 1,
        UriHost = 3,
        ETag = 4,
        IfNoneMatch = 5,
        Observe = 6,
        UriPort = 7,
        LocationPath = 8,
        UriPath = 11,
        ContentFormat = 12,
        MaxAge = 14,
        UriQuery = 15,
        Accept = 17,
        LocationQuery = 20,
        Block2 = 23,
        Block1 = 27,
        ProxyUri = 35,
        ProxyScheme = 39,
        Size1 = 60,
    };

    quint16 number = 0;
    Format format = Empty;
    QByteArray value;

    bool isValid() const { return number != 0; }

    // A known number with a value length inside its row's bounds; the format is the row's.
    static COAPOption fromBytes(quint16 number, const QByteArray& bytes);
    // The UTF-8 form of the text, for options of format String only.
    static COAPOption fromText(quint16 number, const QString& text);
    // A known number whose row allows an empty value.
    static COAPOption emptyOption(quint16 number);
    // Observe holding the low byteCount (0 to 3) bytes of the value, most significant first.
    static COAPOption observe(quint32 value, int byteCount);
    // Block1: the block number shifted left by 4, the more flag (0x08) and the size
    // exponent in the low 3 bits, in 1, 2 or 3 bytes as the number needs.
    static COAPOption block1(quint32 blockNumber, bool more, int sizeExponent);
    // Size1 in the fewest big-endian bytes; a size of 0 gives an empty value.
    static COAPOption size1(quint32 size);

    // The value read as an unsigned big-endian number.
    quint64 uintValue() const;

    QString toString(bool compact) const;

    // Decodes options from the reader until the payload marker or the end of the
    // bytes, appending them in wire order. On a malformed option the reader's
    // validity flag is cleared, error says why when a text applies, and the
    // result is false.
    static bool parse(VospaByteReader& reader, std::vector<COAPOption>& options, QString& error);
};

} // namespace zok
