#pragma once

#include "core/BaseNode.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zok {

// Assigns a field of a record that mirrors kit data and, only when the value
// differs, announces a change of that record (not quiet, undoable).
template <typename T>
bool assignAnnounced(node::BaseNode& record, T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    record.notifyChanged(false, true);
    return true;
}

// Destroys the records that an owned list holds past the first count, the
// last one first; each leaves the list before it goes, so that listeners told
// of its removal no longer find it there. True when any went.
template <typename Record>
bool destroyRecordsPast(std::vector<Record*>& list, std::size_t count)
{
    const bool any = list.size() > count;
    while (list.size() > count) {
        Record* surplus = list.back();
        list.pop_back();
        delete surplus;
    }
    return any;
}

// Both lists hold equal records in the same order.
template <typename Record>
bool sameRecords(const std::vector<Record*>& first, const std::vector<Record*>& second)
{
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                      [](const Record* mine, const Record* theirs) { return mine->equals(*theirs); });
}

} // namespace zok
