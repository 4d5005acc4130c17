#pragma once

#include "devices/processor/services/ProcEnumI.h"

#include <QString>
#include <QVector>

namespace zok {

struct TarixEnumType;

// One enumeration type of a Tovra device's parameter definitions, as the processor
// model offers it: its items in definition order. The filter shapes are relabelled
// and given the equalizer's filter type codes as their values.
class DeviceEnum final : public ProcEnumI
{
public:
    struct Entry
    {
        QString label;
        int32_t value = 0;
    };

    DeviceEnum() = default;
    DeviceEnum(const QString& name, int32_t number, const QVector<Entry>& items);
    // The type "Filter Shapes" gets the filter-shape labels and codes.
    static DeviceEnum fromDefinition(const TarixEnumType& type);

    QString name() const override { return enumName; }
    int32_t count() const override { return int32_t(entries.size()); }
    Item item(int index) const override;
    bool valueAt(int index, QVariant& out) const override;
    bool indexOfValue(const QVariant& value, int& index) const override;
    // Labels match with their white space simplified, case-sensitively; out is the
    // item's index, not its value.
    bool valueOfLabel(const QString& label, QVariant& out) const override;
    DeviceEnum* toDeviceEnum() override { return this; }

    // The definition's number of the type.
    int32_t number() const { return typeNumber; }
    const QVector<Entry>& items() const { return entries; }

private:
    QString enumName;
    int32_t typeNumber = 0;
    QVector<Entry> entries;
};

} // namespace zok
