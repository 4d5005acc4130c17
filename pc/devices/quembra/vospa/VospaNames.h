#pragma once

#include "devices/quembra/services/QuembraMakerIds.h"

#include <QString>
#include <QtGlobal>

namespace zok::vospa {

constexpr quint8 deviceTypeAmplifier = 1;

// "KVQ7126" or "VT 9000" for the amplifier of either maker, else "?[model]".
QString modelName(quint32 makerId, quint32 modelId);
// "Amplifier" for type 1, else "?[type]".
QString deviceTypeName(quint32 type);
// The company key of the device-init file: "ZOK", "KPX", else "?[maker]".
QString companyName(quint32 makerId);

bool isAmplifierType(quint8 b);

} // namespace zok::vospa
