#pragma once

#include <QHostAddress>
#include <QNetworkInterface>
#include <QPair>
#include <QVector>
#include <QtGlobal>

namespace zok {

// Where discovery asks and listens. The defaults are the protocol's: the query goes
// to the mDNS group on every eligible interface from sockets bound to the mDNS port.
// With unicast targets (tests, and networks without multicast), one socket bound to
// bindAddress and bindPort sends the query to each target and no group is joined.
struct HaverstrandDiscoveryConfig
{
    QHostAddress group = QHostAddress(QStringLiteral("224.0.0.251"));
    quint16 port = 5353;
    quint16 bindPort = 5353;
    QHostAddress bindAddress = QHostAddress(QHostAddress::LocalHost);
    QVector<QPair<QHostAddress, quint16>> unicastTargets;

    // Ethernet and Wi-Fi interfaces that run and can multicast, loopback excepted.
    static bool eligibleInterface(QNetworkInterface::InterfaceFlags flags, QNetworkInterface::InterfaceType type);

    // The settings "haverstrand/targets" ("host:port" separated by commas) and
    // "haverstrand/bindPort" over the defaults.
    static HaverstrandDiscoveryConfig fromSettings();
};

} // namespace zok
