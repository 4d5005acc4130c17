#pragma once

#include "assistant/services/FilterT.h"
#include "devices/processor/services/ProcessorFamily.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace zok {

class ProcParamI;
class ProcParamIteratorI;

// The lookups every family's parameter maps answer: by name ending, by equalizer
// band and role, and a band of a filter family by its ordinal.
class ProcParametersI
{
public:
    virtual std::unique_ptr<ProcParamIteratorI> createIterator() = 0;
    // The first parameter, in id order, whose name ends with the suffix, without
    // regard to case.
    virtual bool paramBySuffix(const QString& suffix, ProcParamI** out) = 0;
    // The parameter that plays the role for the band.
    virtual bool roleParamId(eq_data::FilterT key, int role, int* outId) const = 0;
    // Turns the key's index from an ordinal within its filter family into the band's
    // own index; false when the family has fewer bands.
    virtual bool resolveFilterOrdinal(eq_data::FilterT* key) const = 0;
    // The first bound parameter, in id order, of the band and role.
    virtual bool eqParam(eq_data::FilterT key, int role, ProcParamI** out) = 0;
    // A value from the program, stored as setting it through the map does.
    virtual void setParamValue(int id, const QVariant& value) = 0;
    // The family whose parameters the map holds, for what the project files keep
    // differently per family.
    virtual ProcessorFamily parametersFamily() const = 0;
    // The first parameter in iterator order that bears the name, or whose element in
    // a project file does.
    virtual bool paramByName(const QString& name, ProcParamI** out);

protected:
    ~ProcParametersI() = default;
};

} // namespace zok
