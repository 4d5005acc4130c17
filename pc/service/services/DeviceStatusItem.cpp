/*
 * Lays out the device status parameters as object groups and flattens them once into a table of
 * items. Each item gets its address, device filter and names here; the remaining fields keep their
 * defaults. Callers receive a bare pointer without a count, so they have to walk the rows until
 * the one with a negative number.
 */
#include "service/services/DeviceStatusItem.h"

#include <QVector>

namespace zok {

namespace {

// One object and its parameters, so that the channel, object name, object number and default
// filter are written once for a group of rows.
struct ObjectRows
{
    const char* channel;
    const char* object;
    int objectNumber;
    int filter;
    // Method index, parameter name and a filter of the row's own (-1: the object's).
    struct Row
    {
        int methodIndex;
        const char* parameter;
        int filter;
    };
    // Refers to a backing array without owning it. That array lives as long as the local objects
    // array in buildTable, so a copy kept beyond that function would dangle.
    std::initializer_list<Row> rows;
};

// Lies outside the Filter values 0 to 2, so it cannot be mistaken for a real filter.
constexpr int sameFilter = -1;

QVector<DeviceStatusItem> buildTable()
{
    using F = DeviceStatusItem::Filter;
    const ObjectRows objects[] = {
        {"Device", "Device Manager", 1, F::AllDevices,
         {{0, "Device Handle", sameFilter},
          {2, "Firmware Version", sameFilter},
          {4, "Device Name", sameFilter},
          {20, "Model Name", sameFilter}}},
        {"Device", "Device Status", 4, F::AmplifiersOnly,
         {{0, "Protecting", sameFilter},
          {1, "DSP Temperature", sameFilter},
          {4, "Temperature", F::OthersOnly},
          {4, "DSP Temperature Mute Count", sameFilter},
          {5, "Temperature Percent", sameFilter},
          {6, "Power Cycles", sameFilter},
          {9, "Thermal Capacity Log", sameFilter},
          {16, "DC Link Voltage Log", sameFilter},
          {22, "Amp Fan Speed", sameFilter},
          {28, "Amp Temp Mute Count", sameFilter}}},
        {"Device", "Power Supply", 9, F::AmplifiersOnly,
         {{1, "Temperature", sameFilter},
          {5, "Temperature Percent", sameFilter},
          {8, "Supply Power", sameFilter},
          {16, "Brown Count", sameFilter},
          {18, "Breaker Current", sameFilter},
          {22, "FanSpeed", sameFilter},
          {24, "Output Supply Current Log", sameFilter},
          {25, "Supply Current", sameFilter},
          {47, "Output Power Log", sameFilter}}},
        {"Output*", "Amp", 20, F::AmplifiersOnly,
         {{14, "VHF Mute Count", sameFilter},
          {15, "VHF Shutdown Count", sameFilter},
          {16, "Over Current Count", sameFilter},
          {18, "Protect Reason", sameFilter},
          {22, "Protect Gain Reduction", sameFilter},
          {23, "Protect Log", sameFilter},
          {24, "Current Log", sameFilter},
          {27, "DC Fault Count", sameFilter},
          {36, "Protect Reason Log", sameFilter},
          {45, "Over Current Shutdown Count", sameFilter}}},
        {"Output*", "Driver", 21, F::AmplifiersOnly, {{1, "Impedance", sameFilter}, {5, "Impedance Log", sameFilter}}},
    };
    QVector<DeviceStatusItem> table;
    for (const ObjectRows& object : objects) {
        for (const ObjectRows::Row& row : object.rows) {
            DeviceStatusItem item;
            // Object 4 with method 22 gives 0x00040016. Two Device Status rows share method 4 and
            // thus one address; their filters tell them apart, so the address alone does not
            // identify a row.
            item.address = quint32(object.objectNumber) << 16 | quint32(row.methodIndex);
            item.deviceFilter = row.filter == sameFilter ? object.filter : row.filter;
            item.channelName = QString::fromLatin1(object.channel);
            item.objectName = QString::fromLatin1(object.object);
            item.parameterName = QString::fromLatin1(row.parameter);
            table.append(item);
        }
    }
    // The end mark. The other rows keep the number 0, so only a negative number ends the walk.
    DeviceStatusItem end;
    end.number = -1;
    table.append(end);
    return table;
}

} // namespace

const DeviceStatusItem* deviceStatusTable()
{
    // Built on the first call and never changed afterwards, so the returned pointer stays valid
    // until the program's static objects are destroyed.
    static const QVector<DeviceStatusItem> table = buildTable();
    return table.constData();
}

} // namespace zok
