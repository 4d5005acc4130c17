#include "devices/quembra/QuembraPayload.h"

#include <algorithm>

namespace zok {

QuembraPayload::QuembraPayload(const QString& path)
    : path_(path)
{
}

QuembraParameter* QuembraPayload::addParameter(int id, const QString& fullPath)
{
    parameters_.push_back(std::make_unique<QuembraParameter>(id, fullPath, this));
    return parameters_.back().get();
}

QuembraParameter* QuembraPayload::findParameter(const QString& fullPath) const
{
    for (const auto& parameter : parameters_)
        if (parameter->path() == fullPath)
            return parameter.get();
    return nullptr;
}

void QuembraPayload::setObserved(bool observed)
{
    if (!observed && std::any_of(parameters_.begin(), parameters_.end(),
                                 [](const auto& parameter) { return parameter->hasListeners(); }))
        return;
    observed_ = observed;
}

} // namespace zok
