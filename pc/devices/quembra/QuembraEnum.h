#pragma once

#include "devices/processor/services/ProcEnumI.h"

namespace zok {

struct QuembraPDFEnumType;

// The choices of an enumerated Quembra parameter, over one enumeration definition of
// the amplifier's definition file, which it does not own. An item's label is its
// "label", its description the short "clabel".
class QuembraEnum : public ProcEnumI
{
public:
    explicit QuembraEnum(const QuembraPDFEnumType* definition);
    virtual ~QuembraEnum() = default;

    QString name() const override;
    int32_t count() const override;
    Item item(int index) const override;
    bool valueAt(int index, QVariant& out) const override;
    bool indexOfValue(const QVariant& value, int& index) const override;
    // The simplified text against "clabel", then "label", of each item in order.
    bool valueOfLabel(const QString& label, QVariant& out) const override;

private:
    const QuembraPDFEnumType* definition_;
};

} // namespace zok
