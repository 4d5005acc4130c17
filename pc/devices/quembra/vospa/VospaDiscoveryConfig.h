#pragma once

#include <QHostAddress>
#include <QPair>
#include <QVector>
#include <QtGlobal>

namespace zok {

class VospaClock;

// Where discovery asks and listens. The defaults are the protocol's: a multicast
// GET to the group on every IPv4 interface, from sockets bound to the CoAP port.
// Tests (and setups without multicast) name unicast targets instead; then one
// socket bound to the loopback address on bindPort sends to each of them and no
// group is ever joined.
struct VospaDiscoveryConfig
{
    enum class InterfacePolicy {
        // One socket per non-loopback IPv4 interface, joined to the group.
        EveryIPv4Interface,
        // One loopback socket, the request sent to each unicast target.
        UnicastTargets,
    };

    QHostAddress group = QHostAddress(QStringLiteral("224.0.1.187"));
    quint16 port = 5683;
    quint16 bindPort = 5683;
    InterfacePolicy interfacePolicy = InterfacePolicy::EveryIPv4Interface;
    QVector<QPair<QHostAddress, quint16>> unicastTargets;
    // The clock of every protocol timer of discovery and of the links it creates;
    // null for the steady clock.
    const VospaClock* clock = nullptr;
};

} // namespace zok
