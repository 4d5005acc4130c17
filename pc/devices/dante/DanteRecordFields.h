#pragma once

#include "core/BaseNode.h"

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

} // namespace zok
