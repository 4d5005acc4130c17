#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zok {

// What the program writes into an amplifier as its device-init file once the
// amplifier's control link is paired with its Dante interface.
struct DeviceInitInfo
{
    // 0x80, 0x40 or another maker.
    quint32 makerId = 0;
    quint32 deviceType = 0;
    QString series;
    QString name;
    QString id;
    // 48 bits: the low 32 bits and the high 16 bits.
    quint32 macLow = 0;
    quint32 macHigh = 0;
    // The first octet in the most significant byte.
    quint32 ipAddress = 0;
    quint32 netmask = 0;
    quint32 gateway = 0;
    quint32 danteMacLow = 0;
    quint32 danteMacHigh = 0;

    // ID and name given, a MAC address and the three network addresses non-zero;
    // the series and the Dante MAC address may be missing.
    bool isComplete() const;

    // The file name and the "key = value" text, each in a 02 02 ... 02 03 frame.
    QByteArray toSetupFile() const;
};

} // namespace zok
