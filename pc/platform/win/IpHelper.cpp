#include "IpHelper.h"

#include <QFile>

#include <atomic>

namespace win {

namespace {

std::atomic<const QHash<IPAddr, quint64>*> installedTable{nullptr};

quint64 parseHardwareAddress(const QByteArray& text)
{
    const QList<QByteArray> bytes = text.split(':');
    if (bytes.size() != 6)
        return 0;
    quint64 address = 0;
    for (const QByteArray& byte : bytes) {
        bool ok = false;
        const uint value = byte.toUInt(&ok, 16);
        if (!ok || byte.size() != 2)
            return 0;
        address = address << 8 | value;
    }
    return address;
}

} // namespace

quint64 neighbourFromArpText(const QByteArray& text, IPAddr destination)
{
    const QString wanted = QHostAddress(destination).toString();
    const QList<QByteArray> lines = text.split('\n');
    // The first line names the columns: address, type, flags, hardware address, mask, device.
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() >= 4 && QString::fromLatin1(fields[0]) == wanted)
            return parseHardwareAddress(fields[3]);
    }
    return 0;
}

void setNeighbourTable(const QHash<IPAddr, quint64>* table)
{
    installedTable = table;
}

DWORD SendARP(IPAddr destination, IPAddr, void* macAddress, ULONG* physicalAddressLength)
{
    if (!macAddress || !physicalAddressLength || *physicalAddressLength < 6)
        return ERROR_INVALID_PARAMETER;
    quint64 address = 0;
    if (const QHash<IPAddr, quint64>* table = installedTable.load()) {
        address = table->value(destination);
    } else {
        QFile arp(QStringLiteral("/proc/net/arp"));
        if (arp.open(QIODevice::ReadOnly))
            address = neighbourFromArpText(arp.readAll(), destination);
    }
    if (address == 0)
        return ERROR_BAD_NET_NAME;
    auto* bytes = static_cast<unsigned char*>(macAddress);
    for (int i = 0; i < 6; ++i)
        bytes[i] = static_cast<unsigned char>(address >> (8 * (5 - i)));
    *physicalAddressLength = 6;
    return NO_ERROR;
}

QVector<NetworkAdapter> networkAdapters(const QStringList& configuredAddresses)
{
    QVector<NetworkAdapter> adapters;
    if (!configuredAddresses.isEmpty()) {
        for (const QString& text : configuredAddresses) {
            const QHostAddress address(text.trimmed());
            if (address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            NetworkAdapter adapter;
            adapter.hardwareAddress = address.toString();
            adapter.readableName = address.toString();
            adapter.ipv4.append(address);
            adapters.append(adapter);
        }
        return adapters;
    }
    for (const QNetworkInterface& platform : QNetworkInterface::allInterfaces()) {
        const auto flags = platform.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        NetworkAdapter adapter;
        adapter.hardwareAddress = platform.hardwareAddress();
        adapter.readableName = platform.humanReadableName();
        adapter.platformInterface = platform;
        for (const QNetworkAddressEntry& entry : platform.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                adapter.ipv4.append(entry.ip());
        }
        adapters.append(adapter);
    }
    return adapters;
}

} // namespace win
