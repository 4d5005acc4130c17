#include "devices/quembra/QuembraEnum.h"

#include "definitions/QuembraParameterDefinitionFile.h"

namespace zok {

QuembraEnum::QuembraEnum(const QuembraPDFEnumType* definition)
    : definition_(definition)
{
}

QString QuembraEnum::name() const
{
    return definition_ ? definition_->name : QString();
}

int32_t QuembraEnum::count() const
{
    return definition_ ? int32_t(definition_->values.size()) : 0;
}

ProcEnumI::Item QuembraEnum::item(int index) const
{
    if (index < 0 || index >= count())
        return Item();
    const QuembraPDFEnumValue& value = definition_->values[std::size_t(index)];
    return Item{value.value, QString(), value.label, value.clabel};
}

bool QuembraEnum::valueAt(int index, QVariant& out) const
{
    if (index < 0 || index >= count())
        return false;
    out = definition_->values[std::size_t(index)].value;
    return true;
}

bool QuembraEnum::indexOfValue(const QVariant& value, int& index) const
{
    bool ok = false;
    const qint64 wanted = value.toLongLong(&ok);
    if (!ok)
        return false;
    for (int i = 0; i < count(); ++i)
        if (definition_->values[std::size_t(i)].value == wanted) {
            index = i;
            return true;
        }
    return false;
}

bool QuembraEnum::valueOfLabel(const QString& label, QVariant& out) const
{
    const QString wanted = label.simplified();
    for (int i = 0; i < count(); ++i) {
        const QuembraPDFEnumValue& value = definition_->values[std::size_t(i)];
        if (value.clabel == wanted || value.label == wanted) {
            out = value.value;
            return true;
        }
    }
    return false;
}

} // namespace zok
