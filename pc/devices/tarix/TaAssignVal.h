#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QtGlobal>

namespace zok {

// The blob of a PlantAssign: where the device sends the assigned parameter's
// updates, which parameter, how often (0: on change) and the flags. A FlushAssign
// carries only the first two fields.
struct TaAssignVal
{
    // (0xFF00 << 16) | the PC-side object that receives the updates.
    quint32 returnWord = 0;
    // The assigned parameter's data type, SetParam and its method index.
    quint32 methodWord = 0;
    quint16 period = 0;
    quint16 flags = 0;

    // The 12 bytes, big-endian.
    QByteArray toBytes() const;
    // Fields beyond the end of a short blob read as 0.
    static TaAssignVal fromBytes(const QByteArray& blob);

    bool operator==(const TaAssignVal& other) const;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::TaAssignVal)
