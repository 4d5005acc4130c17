#pragma once

#include <QHostAddress>
#include <QString>

class QTcpSocket;
class QUdpSocket;

namespace zok {

// An unanswered host address query to a Kestor device's Dante module.
struct KestorHostQuery
{
    QString name;
    // The Dante module's IPv4 address.
    QHostAddress target;
    // Owned by the manager.
    QUdpSocket* socket = nullptr;
    int replyTimer = 0;
};

// The direct TCP link of one Kestor device whose host address is known.
// Timers are Qt timer ids, 0 while idle.
struct KestorLink
{
    // The loudspeaker's main processor.
    QHostAddress hostAddress;
    // Owned by the manager; made with the link and kept for its whole life.
    QTcpSocket* socket = nullptr;
    // Closes the connection after a short visit.
    int closeTimer = 0;
    // The next connection attempt.
    int connectTimer = 0;
    // Gives up a connection attempt.
    int connectTimeoutTimer = 0;
    // A binding of the document names the device: the link stays open.
    bool bound = false;
    // An upgrade of the device is under way: the link stays open.
    bool held = false;
    // The user typed the host address in.
    bool manuallyAssigned = false;
    // held was set when the current connection was made.
    bool heldAtConnect = false;
};

} // namespace zok
