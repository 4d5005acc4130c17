#include "devices/processor/services/ProcParamI.h"

#include "devices/processor/services/ProcEnumI.h"

namespace zok {

PParam* ProcParamI::toPParam()
{
    return nullptr;
}

QuembraParameter* ProcParamI::toQuembraParameter()
{
    return nullptr;
}

HvParameter* ProcParamI::toHvParameter()
{
    return nullptr;
}

QVariant ProcParamI::displayValue() const
{
    return value();
}

QString ProcParamI::enumText() const
{
    const ProcEnumI* items = enumeration();
    if (!items)
        return QString();
    bool isNumber = false;
    const int index = value().toInt(&isNumber);
    if (!isNumber || index < 0 || index >= items->count())
        return QString();
    return items->item(index).label.simplified();
}

int ProcParamI::access() const
{
    return ReadWrite;
}

bool ProcParamI::isPersistent() const
{
    return true;
}

bool ProcParamI::isInvertedSwitch() const
{
    return false;
}

DeviceEnum* ProcEnumI::toDeviceEnum()
{
    return nullptr;
}

ProcParamIteratorI::~ProcParamIteratorI() = default;

bool ProcParamIteratorI::hasNext() const
{
    return false;
}

ProcParamI* ProcParamIteratorI::next()
{
    return nullptr;
}

void ProcParamIteratorI::toFront() {}

} // namespace zok
