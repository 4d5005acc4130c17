#pragma once

#include <map>

namespace zok {

// The overall-band parameters of one channel by parameter type, and its routing and
// speaker members; the first parameter filed under a key stays. Not owning.
template <typename Parameter>
struct ParamGroup
{
    virtual ~ParamGroup() = default;

    void insertById(int id, Parameter* parameter) { byId.emplace(id, parameter); }
    void insertByRouting(int role, Parameter* parameter) { byRouting.emplace(role, parameter); }
    void insertBySpeaker(int role, Parameter* parameter) { bySpeaker.emplace(role, parameter); }
    // Null when nothing is filed under the key.
    Parameter* findById(int id) const { return find(byId, id); }
    Parameter* findByRouting(int role) const { return find(byRouting, role); }
    Parameter* findBySpeaker(int role) const { return find(bySpeaker, role); }
    void clear()
    {
        byId.clear();
        byRouting.clear();
        bySpeaker.clear();
    }

    int index = -1;
    std::map<int, Parameter*> byId;
    std::map<int, Parameter*> byRouting;
    std::map<int, Parameter*> bySpeaker;

private:
    static Parameter* find(const std::map<int, Parameter*>& map, int key)
    {
        const auto found = map.find(key);
        return found == map.end() ? nullptr : found->second;
    }
};

} // namespace zok
