#pragma once

#include "devices/processor/services/ProcParamI.h"

#include <map>
#include <utility>
#include <vector>

namespace zok {

class ProcParamI;

// Walks a snapshot of parameters taken when it is made; an empty entry yields null.
template <typename Parameter>
class ParamListIterator : public ProcParamIteratorI
{
public:
    explicit ParamListIterator(std::vector<Parameter*> parameters)
        : parameters_(std::move(parameters))
    {
    }
    // The parameters of an id-keyed map in ascending id order.
    explicit ParamListIterator(const std::map<int, Parameter*>& byId)
    {
        parameters_.reserve(byId.size());
        for (const auto& entry : byId)
            parameters_.push_back(entry.second);
    }

    bool hasNext() const override { return cursor_ < parameters_.size(); }
    ProcParamI* next() override { return hasNext() ? parameters_[cursor_++] : nullptr; }
    void toFront() override { cursor_ = 0; }

private:
    std::vector<Parameter*> parameters_;
    size_t cursor_ = 0;
};

} // namespace zok
