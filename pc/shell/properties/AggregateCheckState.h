#pragma once

#include <Qt>

// The check state of a flag over nodes: checked when every node has it (also for
// none), unchecked when no node has it, partly checked otherwise.
template <typename Nodes, typename Predicate>
Qt::CheckState aggregateCheckState(const Nodes& nodes, Predicate predicate)
{
    bool any = false;
    bool all = true;
    for (const auto& node : nodes) {
        if (predicate(node))
            any = true;
        else
            all = false;
    }
    if (all)
        return Qt::Checked;
    return any ? Qt::PartiallyChecked : Qt::Unchecked;
}
