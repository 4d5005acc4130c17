#pragma once

#include "devices/quembra/vospa/VospaNames.h"
#include "devices/quembra/vospa/VospaUID.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zok {

// The payload of a discovery reply: what an amplifier says of itself.
struct VospaDiscoveryInfo
{
    static constexpr int nameLength = 40;
    // The reply's payload; later bytes are ignored.
    static constexpr int recordLength = 60;

    quint8 makerId = vospa::makerIdPartner;
    quint8 deviceType = vospa::deviceTypeAmplifier;
    quint16 modelId = vospa::modelIdAmplifier;
    vospa::UID uid;
    quint8 apiLevel = 0;
    quint8 auxByte1 = 1;
    quint8 auxByte2 = 1;
    // Latin-1, zero padded.
    QByteArray name = QByteArray(nameLength, '\0');
    quint8 trailerByte = 0;

    // Fields in wire order, the model id little-endian; a field past the end of
    // a short payload reads as zero.
    static VospaDiscoveryInfo parse(const QByteArray& payload);

    // The name up to its first zero byte.
    QString nameText() const;
};

} // namespace zok
