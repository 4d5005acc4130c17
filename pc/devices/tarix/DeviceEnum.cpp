#include "devices/tarix/DeviceEnum.h"

#include "devices/tarix/services/TarixDefinitionRecords.h"

namespace zok {

namespace {

struct FilterShape
{
    // The family a label starts with (any case); empty for a label that must equal
    // the ending (any case).
    const char* family;
    // Compared case-sensitively, except the Velthan orders.
    const char* ending;
    int32_t code;
    const char* label;
};

// Within a family the endings are tried in this order.
const FilterShape filterShapes[] = {
    {"Bessel", "12", 22, "12 dB Bessel"},
    {"Bessel", "18", 23, "18 dB Bessel"},
    {"Bessel", "24", 24, "24 dB Bessel"},
    {"Bessel", "30", 10, "30 dB Bessel"},
    {"Bessel", "36", 11, "36 dB Bessel"},
    {"Bessel", "42", 12, "42 dB Bessel"},
    {"Bessel", "48", 13, "48 dB Bessel"},
    {"Butterworth", "12", 2, "12 dB Butterworth"},
    {"Butterworth", "18", 19, "18 dB Butterworth"},
    {"Butterworth", "24", 3, "24 dB Butterworth"},
    {"Butterworth", "48", 7, "48 dB Butterworth"},
    {"Butterworth", "30", 4, "30 dB Butterworth"},
    {"Butterworth", "36", 5, "36 dB Butterworth"},
    {"Butterworth", "42", 6, "42 dB Butterworth"},
    {"Linkwitz-Riley", "12", 14, "12 dB Linkwitz-Riley"},
    {"Linkwitz-Riley", "24", 15, "24 dB Linkwitz-Riley"},
    {"Linkwitz-Riley", "48", 17, "48 dB Linkwitz-Riley"},
    {"Linkwitz-Riley", "36", 16, "36 dB Linkwitz-Riley"},
    {"Velthan", "4th", 20, "24 dB Velthan"},
    {"Velthan", "8th", 21, "48 dB Velthan"},
    {"", "1st", 1, "6  dB Butterworth"},
    {"", "LIR", 25, "LIR"},
};

// The first family whose prefix the label has decides, even when none of its
// endings match; a label of no family keeps its text and gets 0.
DeviceEnum::Entry filterShape(const QString& label)
{
    const char* family = nullptr;
    for (const FilterShape& shape : filterShapes) {
        const QLatin1String prefix(shape.family);
        if (family && prefix != QLatin1String(family))
            break;
        if (prefix.isEmpty()) {
            if (label.compare(QLatin1String(shape.ending), Qt::CaseInsensitive) == 0)
                return {QString::fromLatin1(shape.label), shape.code};
            continue;
        }
        if (!family && !label.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        family = shape.family;
        const bool anyCase = prefix == QLatin1String("Velthan");
        if (label.endsWith(QLatin1String(shape.ending), anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive))
            return {QString::fromLatin1(shape.label), shape.code};
    }
    return {label, 0};
}

} // namespace

DeviceEnum::DeviceEnum(const QString& name, int32_t number, const QVector<Entry>& items)
    : enumName(name), typeNumber(number), entries(items)
{
}

DeviceEnum DeviceEnum::fromDefinition(const TarixEnumType& type)
{
    const bool shapes = type.name == QLatin1String("Filter Shapes");
    QVector<Entry> items;
    items.reserve(type.values.size());
    for (const TarixEnumValue& value : type.values)
        items.append(shapes ? filterShape(value.label) : Entry{value.label, value.value});
    return DeviceEnum(type.name, type.number, items);
}

ProcEnumI::Item DeviceEnum::item(int index) const
{
    Item found;
    if (index >= 0 && index < entries.size()) {
        found.value = entries[index].value;
        found.label = entries[index].label;
    }
    return found;
}

bool DeviceEnum::valueAt(int index, QVariant& out) const
{
    if (index < 0 || index >= entries.size())
        return false;
    out = int(entries[index].value);
    return true;
}

bool DeviceEnum::indexOfValue(const QVariant& value, int& index) const
{
    for (int i = 0; i < entries.size(); ++i) {
        if (QVariant(int(entries[i].value)) == value) {
            index = i;
            return true;
        }
    }
    return false;
}

bool DeviceEnum::valueOfLabel(const QString& label, QVariant& out) const
{
    const QString wanted = label.simplified();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].label.simplified() == wanted) {
            out = i;
            return true;
        }
    }
    return false;
}

} // namespace zok
