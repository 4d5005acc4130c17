/*
 * Looks variables up by name and enumeration types by id for an HvPDFContext, answering a miss
 * with null.
 */
#include "devices/haverstrand/services/HvPDFTypes.h"

namespace zok {

const HvPDFVariable* HvPDFContext::findVariable(const QString& name) const
{
    for (const HvPDFVariable& variable : variables)
        if (variable.name == name)
            return &variable;
    return nullptr;
}

const HvPDFEnumType* HvPDFContext::findEnum(int id) const
{
    // A context may carry no enumeration table.
    if (!enums)
        return nullptr;
    const auto found = enums->find(id);
    return found == enums->end() ? nullptr : &found->second;
}

} // namespace zok
