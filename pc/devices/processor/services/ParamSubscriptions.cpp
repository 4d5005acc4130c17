#include "devices/processor/services/ParamSubscriptions.h"

#include <algorithm>

namespace zok {

bool ParamSubscriptions::add(int id, const ParamChangeListener* listener)
{
    const auto [entry, made] = entries.try_emplace(id);
    entry->second.listeners.push_back(listener);
    return made;
}

bool ParamSubscriptions::remove(int id, const ParamChangeListener* listener)
{
    const auto entry = entries.find(id);
    if (entry == entries.end())
        return false;
    auto& listeners = entry->second.listeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    if (!listeners.empty() || entry->second.persistent)
        return false;
    entries.erase(entry);
    return true;
}

bool ParamSubscriptions::markPersistent(int id)
{
    const auto [entry, made] = entries.try_emplace(id);
    entry->second.persistent = true;
    return made;
}

std::vector<int> ParamSubscriptions::ids() const
{
    std::vector<int> all;
    all.reserve(entries.size());
    for (const auto& entry : entries)
        all.push_back(entry.first);
    return all;
}

} // namespace zok
