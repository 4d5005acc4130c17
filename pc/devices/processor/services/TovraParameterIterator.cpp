/*
 * Steps a stored map position forward one parameter per call and hands out pointers to the map's
 * own elements, or null once the end is reached.
 */
#include "devices/processor/services/TovraParameterIterator.h"

namespace zok {

TovraParameterIterator::TovraParameterIterator(std::map<int, PParam>& params)
    : first(params.begin()), current(params.begin()), last(params.end())
{
}

bool TovraParameterIterator::hasNext() const
{
    return current != last;
}

ProcParamI* TovraParameterIterator::next()
{
    if (current == last)
        return nullptr;
    PParam* parameter = &current->second;
    ++current;
    return parameter;
}

void TovraParameterIterator::toFront()
{
    current = first;
}

} // namespace zok
