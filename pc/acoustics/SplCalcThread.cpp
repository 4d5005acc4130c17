#include "acoustics/SplCalcThread.h"

#include <algorithm>

namespace zok {

SplCalcThread::SplCalcThread(node::BaseNode* parent)
    : ModelNode(parent)
{
}

bool SplCalcThread::holdsArray(const AbstractLineArray* array) const
{
    return std::find(arrays_.begin(), arrays_.end(), array) != arrays_.end();
}

void SplCalcThread::addArray(AbstractLineArray* array)
{
    if (holdsArray(array))
        return;
    arrays_.push_back(array);
    notifyChanged(false, true);
}

bool SplCalcThread::removeArray(const AbstractLineArray* array)
{
    const auto end = std::remove(arrays_.begin(), arrays_.end(), array);
    if (end == arrays_.end())
        return false;
    arrays_.erase(end, arrays_.end());
    return true;
}

} // namespace zok
