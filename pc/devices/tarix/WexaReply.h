#pragma once

#include <QByteArray>
#include <QString>

namespace zok::tarix {

// A Wexa discovery reply ("$DDPIAH"), as the service reads it. Fields beyond the
// end of a short reply read as 0 or as empty texts.
struct WexaReply
{
    quint16 port = 0;
    quint32 deviceAddress = 0;
    // The address of the interface that received it, written in by the worker.
    quint32 localAddress = 0;
    quint32 handleWord = 0;
    QString name;
    QString family;

    static WexaReply read(const QByteArray& datagram);
};

enum WexaLayout : int {
    WexaMarkerSize = 7,
    WexaQuerySize = 15,
    WexaPortOffset = 7,
    WexaDeviceAddressOffset = 9,
    WexaLocalAddressOffset = 13,
    WexaHandleOffset = 17,
    WexaNameOffset = 21,
};

// "$DDPWUC" and the sending interface's address, then four zero bytes.
QByteArray wexaQuery(quint32 interfaceAddress);
bool isWexaReply(const QByteArray& datagram);

} // namespace zok::tarix
