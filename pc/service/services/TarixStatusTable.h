#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace zok {

struct TarixEnumType;

// One status or log value of a Tarix device that the debug list collects. In the
// table the key holds the object number relative to the channel; the debug list
// fills in the rest for a device.
struct TarixDebugEntry
{
    // Which devices a row is for.
    enum Applies : qint32 { AllDevices = 0, AmplifiersOnly = 1, OthersOnly = 2 };

    // The parameter number in the product's definitions; negative after the table's last row.
    qint32 handle = 0;
    // Object number in bits 30..16, parameter number in bits 15..0.
    quint32 key = 0;
    // A tarix::DataType::ty code.
    qint32 method = 0;
    qint32 applies = AllDevices;
    qint16 mark = 1;
    qint16 spare = 0;
    // The number of the enumeration a selection's values come from.
    qint32 reference = 0;
    // May end in "*": one entry per channel.
    QString section;
    qint32 channel = 0;
    QString category;
    QString label;
    QString valueText;
    QVariant value;
    // The debug list's bookkeeping: the enumeration found for reference, and
    // whether the device has answered.
    const TarixEnumType* enumeration = nullptr;
    bool received = false;

    int object() const { return int(key >> 16 & 0x7FFF); }
    int parameter() const { return int(key & 0xFFFF); }
};

// The 35 rows of the Tarix status table, followed by an end row whose handle is -1.
extern const TarixDebugEntry tarixStatusTable[];

} // namespace zok
