#pragma once

#include <map>
#include <vector>

namespace zok {

class ParamChangeListener;

// The device subscriptions a parameter map holds: per parameter id the listeners
// that asked for it (one may ask more than once), and whether the map keeps the
// subscription when the last of them goes.
class ParamSubscriptions
{
public:
    // True when the id had no entry before: the device is to be asked.
    bool add(int id, const ParamChangeListener* listener);
    // Every occurrence of the listener; true when that ended the id's entry, which a
    // persistent one never is: the device is to be told.
    bool remove(int id, const ParamChangeListener* listener);
    // True when that made the entry.
    bool markPersistent(int id);
    // Ascending.
    std::vector<int> ids() const;
    bool contains(int id) const { return entries.count(id) != 0; }

private:
    struct Entry
    {
        bool persistent = false;
        std::vector<const ParamChangeListener*> listeners;
    };

    std::map<int, Entry> entries;
};

} // namespace zok
