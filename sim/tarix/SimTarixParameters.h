#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace sim::tarix {

// One parameter of a simulated amplifier: its data type code and its value as the
// wire carries it (the 16-bit field, or the bytes of a Blob).
struct ParamValue
{
    int dataType = 0;
    quint16 field = 0;
    QByteArray blob;
};

// The parameters a simulated amplifier answers for, by object and method index,
// read from a Tarix parameter definition file with the simulation's own reading of
// it: every Segment, Channel, Object and Param, with the offset lists of channels
// and objects. Values start at 0 (an empty Blob).
class ParamTable
{
public:
    bool load(const QString& path, QString& failure);
    // Null when the table has no parameter at the address.
    ParamValue* find(int object, int methodIndex);
    int size() const { return int(values.size()); }

private:
    QHash<quint32, ParamValue> values;
};

} // namespace sim::tarix
