/*
 * Mirrors a device's network interface and its ports as nodes in the record tree. New data is
 * merged into the existing records instead of replacing them, so that pointers to ports that
 * remain stay valid and listeners hear just the differences. The interface owns its ports: copying
 * it clones them, and destroying it destroys them.
 */
#include "devices/dante/DanteInterface.h"

#include "core/MACAddress.h"
#include "devices/dante/DanteDumpText.h"
#include "devices/dante/DanteRecordFields.h"

#include <algorithm>

namespace zok {

DantePort::DantePort(const DantePort& other)
    : BaseNode(other)
    , flags(other.flags)
    , linkSpeed(other.linkSpeed)
    , address(other.address)
    , netmask(other.netmask)
    , dnsServer(other.dnsServer)
    , gateway(other.gateway)
    , mac(other.mac)
{
}

DantePort::~DantePort()
{
    // Runs here and not in the base class because the object stops being a DantePort once this
    // body has ended.
    beginDestruction();
    notifyRemoved();
}

bool DantePort::equals(const DantePort& other) const
{
    return flags == other.flags && linkSpeed == other.linkSpeed && address == other.address
           && netmask == other.netmask && dnsServer == other.dnsServer && gateway == other.gateway
           && mac == other.mac;
}

bool DantePort::assignFrom(const DantePort& other)
{
    // The results are joined with |= and not ||, which would skip the remaining fields after the
    // first change.
    bool changed = assignAnnounced(*this, flags, other.flags);
    changed |= assignAnnounced(*this, linkSpeed, other.linkSpeed);
    changed |= assignAnnounced(*this, address, other.address);
    changed |= assignAnnounced(*this, netmask, other.netmask);
    changed |= assignAnnounced(*this, dnsServer, other.dnsServer);
    changed |= assignAnnounced(*this, gateway, other.gateway);
    changed |= assignAnnounced(*this, mac, other.mac);
    return changed;
}

QString DantePort::dumpText() const
{
    // The arg call with several strings fills the markers in one pass, so a percent sign in a
    // value is not taken for a marker.
    return QStringLiteral("DantePort\n flags    : %1\n link spd : %2\n ip       : %3\n netmask  : %4\n"
                          " dns      : %5\n gateway  : %6\n mac      : %7")
        .arg(QString::number(flags), QString::number(linkSpeed), danteAddressText(address), danteAddressText(netmask),
             danteAddressText(dnsServer), danteAddressText(gateway),
             formatMacBytes(mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]));
}

std::string DantePort::typeName() const
{
    return "DantePort";
}

void DantePort::copyFrom(const node::BaseNode& other)
{
    BaseNode::copyFrom(other);
    // A node of another type passes on its base part alone; the port fields stay as they are.
    if (const auto* port = dynamic_cast<const DantePort*>(&other))
        assignFrom(*port);
}

DanteInterface::DanteInterface(const DanteInterface& other)
    : BaseNode(other)
    , flags(other.flags)
    , mode(other.mode)
{
    // Each port is cloned, since sharing pointers would have two interfaces destroy the same port.
    // The clones are not announced, unlike those added in assignFrom.
    for (const DantePort* port : other.portList)
        appendPort(new DantePort(*port));
}

DanteInterface::~DanteInterface()
{
    beginDestruction();
    notifyRemoved();
    destroyRecordsPast(portList, 0);
}

void DanteInterface::appendPort(DantePort* port)
{
    port->setParent(this);
    portList.push_back(port);
}

bool DanteInterface::equals(const DanteInterface& other) const
{
    return flags == other.flags && mode == other.mode && sameRecords(portList, other.portList);
}

bool DanteInterface::assignFrom(const DanteInterface& other)
{
    bool changed = assignAnnounced(*this, flags, other.flags);
    changed |= assignAnnounced(*this, mode, other.mode);
    // With two ports here and three in the other, ports 0 and 1 are updated in place and port 2 is
    // cloned. With three here and one there, port 0 is updated and the last two go.
    const size_t common = std::min(portList.size(), other.portList.size());
    for (size_t index = 0; index < common; ++index)
        changed |= portList[index]->assignFrom(*other.portList[index]);
    for (size_t index = common; index < other.portList.size(); ++index) {
        appendPort(new DantePort(*other.portList[index]));
        // Announced after appendPort, so that the port already has its parent and its place in the
        // list when listeners look.
        portList.back()->notifyAdded();
        changed = true;
    }
    changed |= destroyRecordsPast(portList, other.portList.size());
    return changed;
}

QString DanteInterface::dumpText() const
{
    QString text = QStringLiteral("DanteInterface\n flags    : %1\n mode     : %2")
                       .arg(QString::number(flags), QString::number(mode));
    for (const DantePort* port : portList)
        text += QLatin1Char('\n') + danteIndented(port->dumpText());
    return text;
}

std::string DanteInterface::typeName() const
{
    return "DanteInterface";
}

void DanteInterface::copyFrom(const node::BaseNode& other)
{
    BaseNode::copyFrom(other);
    if (const auto* networkInterface = dynamic_cast<const DanteInterface*>(&other))
        assignFrom(*networkInterface);
}

std::vector<node::BaseNode*> DanteInterface::getChildren() const
{
    // The iterators do not convert to node pointers, so the braces select the range constructor,
    // which turns each port into its base pointer.
    return {portList.begin(), portList.end()};
}

} // namespace zok
