#pragma once

#include <QString>
#include <QtGlobal>

namespace zok::vospa {

// The maker ids a discovery reply carries.
constexpr quint8 makerIdZok = 0x80;
constexpr quint8 makerIdPartner = 0x40;
constexpr quint8 deviceTypeAmplifier = 1;
// Both amplifier models, told apart by their maker.
constexpr quint8 modelIdAmplifier = 61;

// "KVQ7126" or "VT 9000" for the amplifier of either maker, else "?[model]".
QString modelName(quint32 makerId, quint32 modelId);
// "Amplifier" for type 1, else "?[type]".
QString deviceTypeName(quint32 type);
// The company key of the device-init file: "ZOK", "KPX", else "?[maker]".
QString companyName(quint32 makerId);

// The byte when it is a known maker id, else 0.
quint8 makerIdFromByte(quint8 b);
// The byte when it is a known model id, else 0.
quint8 modelIdFromByte(quint8 b);
bool isAmplifierType(quint8 b);

} // namespace zok::vospa
