#pragma once

#include <QtGlobal>

namespace zok::vospa {

// The maker ids the amplifiers report about themselves, in discovery replies, library
// information and firmware files.
constexpr quint8 makerIdZok = 0x80;
constexpr quint8 makerIdPartner = 0x40;
// Both amplifier models, told apart by their maker.
constexpr quint8 modelIdAmplifier = 61;

// The byte when it is a known maker id, else 0.
quint8 makerIdFromByte(quint8 b);
// The byte when it is a known model id, else 0.
quint8 modelIdFromByte(quint8 b);

} // namespace zok::vospa
