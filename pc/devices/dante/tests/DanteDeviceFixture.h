/*
 * Builds the sample device records that several tests share: versions, a two-port interface,
 * routing figures, channels and neighbours. Each call returns a fresh record, so a test can alter
 * one copy and compare it with another. Expected texts and comparison tables in the tests rest on
 * these values, so a change here has to be followed there.
 */
#pragma once

#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/DanteVersions.h"

#include <memory>
#include <vector>

namespace zok::recordtest {

// Major and minor take 8 bits each and patch takes 16, so 4.1.300 becomes 0x0401012c. Nothing is
// masked: a minor above 255 would spill into major.
inline quint32 versionWord(quint32 major, quint32 minor, quint32 patch)
{
    return major << 24 | minor << 16 | patch;
}

// Kit addresses keep the first octet in the least significant byte.
inline quint32 kitAddress(quint32 a, quint32 b, quint32 c, quint32 d)
{
    return a | b << 8 | c << 16 | d << 24;
}

inline DanteVersions brooklynVersions()
{
    DanteVersions versions;
    versions.modelId = packedAsciiCode("Bklyn3");
    versions.model = QStringLiteral("Brooklyn 3");
    versions.softwareVersion = versionWord(4, 2, 1);
    versions.softwareBuild = 17;
    // A patch above 255 shows whether a reader takes all 16 bits.
    versions.firmwareVersion = versionWord(4, 1, 300);
    versions.firmwareBuild = 5;
    versions.apiVersion = versionWord(1, 5, 0);
    versions.bootLoaderVersion = versionWord(2, 0, 7);
    versions.upgradeVersion = 0;
    versions.preferredLinkSpeed = 1000;
    versions.capabilities = DanteCanIdentify | DanteHasManufacturerVersions | DanteHasMetering | DanteHasTftp;
    return versions;
}

inline DanteManfVersions loskManfVersions()
{
    DanteManfVersions manf;
    manf.manufacturer = QStringLiteral("Zok Audio");
    manf.manufacturerId = packedAsciiCode("ZOK");
    manf.model = QStringLiteral("LOSK");
    manf.modelId = packedAsciiCode("LOSK");
    manf.serialId = QStringLiteral("SN-0042");
    manf.softwareVersion = versionWord(1, 3, 0);
    manf.softwareBuild = 12;
    // Version 1.3.2 with build 8 is the reference point of the firmware comparison test, whose
    // table must change along with it.
    manf.firmwareVersion = versionWord(1, 3, 2);
    manf.firmwareBuild = 8;
    manf.upgradeVersion = versionWord(1, 2, 0);
    manf.capabilities = DanteHasManufacturerVersions;
    return manf;
}

// Returns a plain pointer for appendPort to take over. Just the last byte of the hardware address
// varies between ports.
inline DantePort* makePort(quint32 flags, quint32 speed, quint32 address, quint32 netmask, quint32 dns,
                           quint32 gateway, quint8 lastMacByte)
{
    auto* port = new DantePort;
    port->flags = flags;
    port->linkSpeed = speed;
    port->address = address;
    port->netmask = netmask;
    port->dnsServer = dns;
    port->gateway = gateway;
    port->mac = {0x00, 0x1d, 0xc1, 0x0a, 0x0b, lastMacByte};
    return port;
}

inline std::unique_ptr<DanteInterface> twoPortInterface()
{
    auto networkInterface = std::make_unique<DanteInterface>();
    networkInterface->flags = 3;
    networkInterface->mode = 1;
    networkInterface->appendPort(makePort(1, 1000, kitAddress(192, 168, 1, 20), kitAddress(255, 255, 255, 0),
                                          kitAddress(192, 168, 1, 1), kitAddress(192, 168, 1, 254), 0x0c));
    // The second port differs from the first in each argument and has zero for name server and
    // gateway, which covers unset addresses.
    networkInterface->appendPort(
        makePort(0, 100, kitAddress(169, 254, 3, 4), kitAddress(255, 255, 0, 0), 0, 0, 0x0d));
    return networkInterface;
}

// The scalar figures all differ from one another, so two fields mixed up in a dump or a copy show
// in the result.
inline DanteRoutingInfo routingFigures()
{
    DanteRoutingInfo info;
    info.protocolVersion = 3;
    info.rxLatency = 1000;
    info.rxLatencyMax = 5000;
    info.fourthValue = 77;
    info.rxFramesPerPacket = 16;
    info.rxFramesPerPacketMin = 4;
    info.txLatency = 500;
    info.txLatencyMin = 250;
    info.txFramesPerPacket = 32;
    info.tenthValue = 99;
    info.statusFlags = 5;
    DanteRoutingTxFlow flow;
    flow.id = 1;
    flow.multicast = true;
    flow.texts[0] = QStringLiteral("ZOK Flow CH 1");
    flow.slotChannels = {1};
    // An address paired with a port number; the comparison test alters the port alone.
    flow.destinations = {{kitAddress(239, 255, 0, 1), 4321}};
    info.flows.push_back(flow);
    return info;
}

// Labels are appended in the order given, which matters because the first is the one displayed. An
// empty list gives a channel without labels.
inline std::unique_ptr<DanteTxChannel> txChannel(quint32 id, const QString& name, const QStringList& labels)
{
    auto channel = std::make_unique<DanteTxChannel>();
    channel->id = id;
    channel->name = name;
    channel->sampleRate = 48000;
    for (const QString& label : labels)
        channel->appendLabel(new DanteLabel(label));
    return channel;
}

// The subscription is preset, and the dump test expects these very values. Status 9 is among those
// that count as settled.
inline std::unique_ptr<DanteRxChannel> rxChannel(quint32 id, const QString& name)
{
    auto channel = std::make_unique<DanteRxChannel>();
    channel->id = id;
    channel->name = name;
    channel->sampleRate = 48000;
    channel->stale = false;
    channel->selfSubscribed = true;
    channel->subscribedDevice = QStringLiteral("Desk");
    channel->subscribedChannel = QStringLiteral("Out 7");
    channel->subscriptionLatency = 1000;
    channel->subscriptionStatus = 9;
    return channel;
}

// The channel lists as the kit's side hands them over: owned by the caller.
template <typename Channel>
std::vector<Channel*> channelList(const std::vector<std::unique_ptr<Channel>>& channels)
{
    // The pointers keep the order of the channels and stay valid only as long as the vector passed
    // in holds them.
    std::vector<Channel*> list;
    for (const auto& channel : channels)
        list.push_back(channel.get());
    return list;
}

// Keyed by the side of the device on which the neighbour sits, with the neighbour's own facing
// side inside: top meets bottom, right meets left. The second entry has -1 and 0 where the first
// has real figures.
inline QMap<int, DanteNeighbor> twoNeighbours()
{
    QMap<int, DanteNeighbor> neighbours;
    neighbours.insert(DantePositionTop, {QStringLiteral("00:1d:c1:0a:0b:0d"), DantePositionBottom, 0x5a4f4b, 0x1f});
    neighbours.insert(DantePositionRight, {QStringLiteral("00:1d:c1:00:00:01"), DantePositionLeft, -1, 0});
    return neighbours;
}

} // namespace zok::recordtest
