#pragma once

#include <QByteArray>

namespace zok::vospa_test {

// Bytes written as hex digits, so that a datagram in a test reads as on the wire.
inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace zok::vospa_test
