#pragma once

#include <QByteArray>
#include <QtGlobal>

// The simulated amplifier's own copy of the CoAP numbers it speaks.
namespace sim::coap {

constexpr int confirmable = 0;
constexpr int nonConfirmable = 1;
constexpr int acknowledgement = 2;
constexpr int codeGet = 0x01;
constexpr int codePost = 0x02;
constexpr int codePut = 0x03;
constexpr int codeValid = 0x43;
constexpr int codeChanged = 0x44;
constexpr int codeContent = 0x45;
constexpr int codeContinue = 0x5F;
constexpr int codeBadRequest = 0x80;
constexpr int codeNotFound = 0x84;
constexpr int codeIncomplete = 0x88;
constexpr int checksumOption = 4;
constexpr int observeOption = 6;
constexpr int block1Option = 27;

// The fewest big-endian bytes of the value; none for 0.
inline QByteArray uintBytes(quint32 value)
{
    QByteArray bytes;
    for (; value != 0; value >>= 8)
        bytes.prepend(char(value));
    return bytes;
}

} // namespace sim::coap
