#pragma once

#include "core/BaseNode.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace zok {

// One port of a device's network interface as the kit reports it. Addresses
// keep the first octet in the least significant byte.
class DantePort : public node::BaseNode
{
public:
    DantePort() = default;
    DantePort(const DantePort& other);
    ~DantePort() override;

    quint32 flags = 0;
    quint32 linkSpeed = 0;
    quint32 address = 0;
    quint32 netmask = 0;
    quint32 dnsServer = 0;
    quint32 gateway = 0;
    // Most significant byte first.
    std::array<quint8, 6> mac = {};

    bool equals(const DantePort& other) const;
    // Field by field; each changed field announces a change of this port.
    bool assignFrom(const DantePort& other);
    QString dumpText() const;

    std::string typeName() const override;
    void copyFrom(const node::BaseNode& other) override;
};

// A device's network interface and its ports, which it owns.
class DanteInterface : public node::BaseNode
{
public:
    DanteInterface() = default;
    DanteInterface(const DanteInterface& other);
    ~DanteInterface() override;

    quint32 flags = 0;
    quint32 mode = 0;

    const std::vector<DantePort*>& ports() const { return portList; }
    // Takes the port; it becomes a child of this interface.
    void appendPort(DantePort* port);

    bool equals(const DanteInterface& other) const;
    // Flags and mode field by field, then the ports index by index; ports
    // beyond the other's count are destroyed, missing ones added.
    bool assignFrom(const DanteInterface& other);
    QString dumpText() const;

    std::string typeName() const override;
    void copyFrom(const node::BaseNode& other) override;
    std::vector<node::BaseNode*> getChildren() const override;

private:
    std::vector<DantePort*> portList;
};

} // namespace zok
