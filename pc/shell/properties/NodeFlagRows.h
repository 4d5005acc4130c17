#pragma once

#include <Qt>

// The writes of the hiding and locking rows that view models over several nodes
// share.

// Each node hidden or shown by the state; a quiet notice for each that changed.
template <typename Nodes>
void hideEach(const Nodes& nodes, Qt::CheckState state)
{
    const bool hidden = state != Qt::Unchecked;
    for (const auto& node : nodes) {
        if (node->isHidden() == hidden)
            continue;
        node->setHidden(hidden);
        node->notifyChanged(true, false);
    }
}

// Each node locked or freed by the state, with a quiet notice also where the lock
// stays, so that views redraw the locks.
template <typename Nodes>
void lockEach(const Nodes& nodes, Qt::CheckState state)
{
    for (const auto& node : nodes) {
        node->setMovementLocked(state != Qt::Unchecked);
        node->notifyChanged(true, false);
    }
}
