#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zok {

// A 48-bit hardware address, its first byte in bits 47 to 40 of value().
class MACAddress
{
public:
    // The first count bytes as a big-endian number; a count above 6 or negative
    // takes six bytes, and fewer fill the low bytes.
    void set(const unsigned char* bytes, int count);

    // Reads up to 17 characters, stopping at a NUL: groups of two hexadecimal digits
    // joined by ":", as in "00:1d:c1:0a:0b:0c". Fewer than six groups fill the low
    // bytes; any malformed text gives the zero address.
    void set(const char* text, int length);

    // As above on the Latin-1 form, reporting the result on the debugger output.
    void set(const QString& text);

    quint64 value() const { return address; }

    // Lower-case, most significant byte first: "00:1d:c1:0a:0b:0c".
    QString toString() const;
    // The six bytes, most significant first.
    QByteArray toBytes() const;

private:
    quint64 address = 0;
};

} // namespace zok

// The text form of zok::MACAddress from six separate bytes.
QString formatMacBytes(quint8 b0, quint8 b1, quint8 b2, quint8 b3, quint8 b4, quint8 b5);
