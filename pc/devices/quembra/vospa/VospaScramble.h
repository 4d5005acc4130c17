#pragma once

#include <QByteArray>

namespace zok::vospa {

// Every datagram to or from an amplifier passes the scramble (VospaScrambleTable.h);
// it is its own inverse.

// The scrambled copy that goes to the socket.
QByteArray scrambledCopy(const QByteArray& datagram);
// In place, on every datagram just read.
void scrambleBytes(QByteArray& datagram);

} // namespace zok::vospa
