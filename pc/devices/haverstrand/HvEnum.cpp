/*
 * Serves the items of one enum definition by position, by value or by label. Access by position
 * goes through valueRecord, which does the range check, while the searches scan the records in
 * order. The definition is used without a null check, so it must be set and must outlive this
 * object.
 */
#include "devices/haverstrand/HvEnum.h"

#include "devices/haverstrand/services/HvPDFTypes.h"

namespace zok {

HvEnum::HvEnum(const HvPDFEnumType* definition)
    : definition_(definition)
{
}

QString HvEnum::name() const
{
    return definition_->name;
}

int32_t HvEnum::count() const
{
    return int32_t(definition_->values.size());
}

const HvPDFEnumValue* HvEnum::valueRecord(int index) const
{
    return index < 0 || index >= count() ? nullptr : &definition_->values[size_t(index)];
}

QVariant HvEnum::valueOf(const HvPDFEnumValue& record)
{
    return record.isInteger ? QVariant(record.intValue) : QVariant(record.text);
}

ProcEnumI::Item HvEnum::item(int index) const
{
    const HvPDFEnumValue* record = valueRecord(index);
    if (!record)
        return Item();
    return Item{record->intValue, record->text, record->label, record->clabel};
}

bool HvEnum::valueAt(int index, QVariant& out) const
{
    const HvPDFEnumValue* record = valueRecord(index);
    if (!record)
        return false;
    out = valueOf(*record);
    return true;
}

bool HvEnum::indexOfValue(const QVariant& value, int& index) const
{
    const bool byText = definition_->valueType == HvPDFEnumType::StringValues;
    const QString text = value.toString();
    const int number = value.toInt();
    for (const HvPDFEnumValue& record : definition_->values) {
        // The answer is the record's own ordinal; index stays untouched when nothing matches.
        if (byText ? record.text == text : record.intValue == number) {
            index = record.ordinal;
            return true;
        }
    }
    return false;
}

bool HvEnum::valueOfLabel(const QString& label, QVariant& out) const
{
    const QString wanted = label.simplified();
    for (const HvPDFEnumValue& record : definition_->values) {
        // All three names of one item are tried before the next item, so a text match on the first
        // beats a "clabel" match on the second.
        if (record.clabel == wanted || record.label == wanted || record.text == wanted) {
            out = valueOf(record);
            return true;
        }
    }
    return false;
}

} // namespace zok
