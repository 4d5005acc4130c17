#pragma once

#include <QString>

#include <functional>

class QObject;

namespace zok {

struct SynchroInfo;

// The two questions of a Haverstrand synchronisation and the mouse query that puts them
// off, replaceable as a whole so that nothing waits for a user who is not there. By default they show the push and pull
// dialog and the themed message box over the active window.
struct HaverstrandSyncPrompts
{
    // Asks push or pull without waiting: the answer (0 cancelled or closed, 1 push,
    // 2 pull) reaches answered later, unless the context is gone by then. A capture as
    // context closes the question when it is let go.
    std::function<void(const QString& title, const SynchroInfo& info, QObject* context,
                       std::function<void(int)> answered)>
        ask;
    // Tells, and waits until the user has read it.
    std::function<void(const QString& title, const QString& text)> tell;
    // Whether a mouse button is held, when no question should come up.
    std::function<bool()> buttonsHeld;
};

const HaverstrandSyncPrompts& haverstrandSyncPrompts();
// An empty member keeps its default.
void setHaverstrandSyncPrompts(HaverstrandSyncPrompts prompts);

} // namespace zok
