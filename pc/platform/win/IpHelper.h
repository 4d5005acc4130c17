#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>

namespace win {

// What the program asks the IP Helper for: the MAC address of a neighbour on the
// local network, and the list of network interfaces.

using IPAddr = std::uint32_t;
using ULONG = unsigned long;
using DWORD = std::uint32_t;

constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_BAD_NET_NAME = 67;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;

// The six bytes of the neighbour's hardware address, first byte first, from the
// kernel's neighbour table ("/proc/net/arp"), or from the table tests install.
// Addresses are in host order here. Fails with ERROR_BAD_NET_NAME when the
// neighbour is not known.
DWORD SendARP(IPAddr destination, IPAddr source, void* macAddress, ULONG* physicalAddressLength);

// The hardware address of a neighbour in the text of "/proc/net/arp"; 0 when the
// text has no complete entry for it.
quint64 neighbourFromArpText(const QByteArray& text, IPAddr destination);

// Replaces the kernel's table while the tests run; null puts the kernel's back.
void setNeighbourTable(const QHash<IPAddr, quint64>* table);

// One network interface as discovery uses it.
struct NetworkAdapter
{
    // The platform's hardware address text: the key of its discovery socket.
    QString hardwareAddress;
    QString readableName;
    QVector<QHostAddress> ipv4;
    bool loopback = false;
    // The platform's interface, for joining a multicast group on it; invalid for a
    // configured one.
    QNetworkInterface platformInterface;
};

// Every interface of the machine that is up and not a loopback interface; or, when
// addresses are given, one interface per address (named by it), as tests and a
// single-machine setup point discovery at loopback addresses.
QVector<NetworkAdapter> networkAdapters(const QStringList& configuredAddresses);

} // namespace win
