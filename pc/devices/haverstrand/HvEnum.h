#pragma once

#include "devices/processor/services/ProcEnumI.h"

namespace zok {

struct HvPDFEnumType;
struct HvPDFEnumValue;

// The choices of an enumerated Haverstrand parameter, over one enum type of the
// definition file, which it does not own. An item's value is its integer when its text
// reads as one, else its text; the item's description is its short "clabel".
class HvEnum : public ProcEnumI
{
public:
    explicit HvEnum(const HvPDFEnumType* definition);
    virtual ~HvEnum() = default;

    QString name() const override;
    int32_t count() const override;
    Item item(int index) const override;
    bool valueAt(int index, QVariant& out) const override;
    // Against the items' texts for an enumeration of string values, else against their
    // integer values; the first match wins.
    bool indexOfValue(const QVariant& value, int& index) const override;
    // The simplified text against "clabel", "label" and text of each item in order.
    bool valueOfLabel(const QString& label, QVariant& out) const override;

    // Null outside 0 .. count-1.
    const HvPDFEnumValue* valueRecord(int index) const;
    const HvPDFEnumType* definition() const { return definition_; }

    static QVariant valueOf(const HvPDFEnumValue& record);

private:
    const HvPDFEnumType* definition_;
};

} // namespace zok
