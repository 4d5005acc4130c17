#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace zok {

class DeviceEnum;

// An enumeration of labelled values, as a device family describes the choices of a
// parameter. The value of an enumeration parameter is an item's index; the item's
// own value is what the device side sends.
class ProcEnumI
{
public:
    struct Item
    {
        int32_t value = 0;
        // No family fills it.
        QString text;
        QString label;
        QString description;

        // The short label when there is one, else the label.
        QString displayText() const { return description.isEmpty() ? label : description; }
    };

    virtual QString name() const = 0;
    virtual int32_t count() const = 0;
    // Value 0 and empty texts outside 0 .. count-1.
    virtual Item item(int index) const = 0;
    // The item's value as an int; false outside 0 .. count-1.
    virtual bool valueAt(int index, QVariant& out) const = 0;
    // The first item whose value, as an int, equals the given one.
    virtual bool indexOfValue(const QVariant& value, int& index) const = 0;
    // The first item whose label matches; what goes into out is the family's choice.
    virtual bool valueOfLabel(const QString& label, QVariant& out) const = 0;
    // The Tarix form behind the interface; null for the other families.
    virtual DeviceEnum* toDeviceEnum();

protected:
    ~ProcEnumI() = default;
};

} // namespace zok
