#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace zok {

struct TarixEnumType;

// One status or log parameter of an amplifier that the service export collects. In
// the table the address holds the object number relative to the channel; the debug
// lister fills in the rest for a device.
struct DeviceStatusItem
{
    // Which devices a row is for.
    enum Filter : int { AllDevices = 0, AmplifiersOnly = 1, OthersOnly = 2 };

    // The parameter number in the product's definitions; negative after the table's last row.
    int number = 0;
    // Object number in bits 30..16, method index in bits 15..0.
    quint32 address = 0;
    // A tarix::DataType::ty code.
    int dataType = 0;
    int deviceFilter = AllDevices;
    quint8 requestFlags = 1;
    quint8 spareFlags = 0;
    bool received = false;
    const TarixEnumType* enumeration = nullptr;
    // May end in "*": one item per channel instance.
    QString channelName;
    int instance = 0;
    QString objectName;
    QString parameterName;
    QString text;
    QVariant value;

    int object() const { return int(address >> 16 & 0x7FFF); }
    int methodIndex() const { return int(address & 0xFFFF); }
};

// The rows of the device status table, ended by a row whose number is -1.
const DeviceStatusItem* deviceStatusTable();

} // namespace zok
