#include "devices/processor/services/ProcParametersI.h"

#include "devices/processor/services/PParam.h"

namespace zok {

bool ProcParametersI::paramByName(const QString& name, ProcParamI** out)
{
    const std::unique_ptr<ProcParamIteratorI> parameters = createIterator();
    if (!parameters)
        return false;
    parameters->toFront();
    while (parameters->hasNext()) {
        ProcParamI* parameter = parameters->next();
        if (!parameter)
            continue;
        const PParam* tovra = parameter->toPParam();
        if (parameter->name() == name || (tovra && tovra->xmlTag() == name)) {
            *out = parameter;
            return true;
        }
    }
    return false;
}

} // namespace zok
