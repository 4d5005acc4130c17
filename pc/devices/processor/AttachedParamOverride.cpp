#include "devices/processor/AttachedParamOverride.h"

#include <algorithm>

namespace zok {

AttachedParamOverride::~AttachedParamOverride()
{
    detachAll();
}

bool AttachedParamOverride::attach(TovraChanMap* map, int id)
{
    if (!map || !map->setParamOverride(id, this))
        return false;
    const auto here = std::make_pair(QPointer<TovraChanMap>(map), id);
    if (std::find(attached_.begin(), attached_.end(), here) == attached_.end())
        attached_.push_back(here);
    return true;
}

void AttachedParamOverride::detach(TovraChanMap* map, int id)
{
    if (!map)
        return;
    const auto found = map->params().find(id);
    if (found != map->params().end() && found->second.paramOverride() == this)
        map->setParamOverride(id, nullptr);
    attached_.erase(std::remove_if(attached_.begin(), attached_.end(),
                                   [&](const auto& entry) { return entry.first == map && entry.second == id; }),
                    attached_.end());
}

void AttachedParamOverride::detachAll()
{
    while (!attached_.empty()) {
        const auto entry = attached_.back();
        if (entry.first)
            detach(entry.first.data(), entry.second);
        else
            attached_.pop_back();
    }
}

} // namespace zok
