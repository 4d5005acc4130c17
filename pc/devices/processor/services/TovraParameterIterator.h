#pragma once

#include "devices/processor/services/PParam.h"

#include <map>

namespace zok {

// Walks the parameters of one Tovra map in id order. It does not own the map and
// must not outlive it; the positions are taken when it is made.
class TovraParameterIterator : public ProcParamIteratorI
{
public:
    explicit TovraParameterIterator(std::map<int, PParam>& params);

    bool hasNext() const override;
    ProcParamI* next() override;
    void toFront() override;

private:
    std::map<int, PParam>::iterator first;
    std::map<int, PParam>::iterator current;
    std::map<int, PParam>::iterator last;
};

} // namespace zok
