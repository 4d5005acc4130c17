#pragma once

#include <QString>
#include <functional>

namespace zok {

class QuembraDeviceState;
struct SynchroInfo;

// The two modal questions of a Quembra synchronisation, replaceable as a whole so
// that nothing waits for a user who is not there. By default they show the push and
// pull dialog and the themed message box over the active window.
struct QuembraSyncPrompts
{
    // Push or pull for a capture that differs from the design: 0 cancelled or closed
    // (also when the capture closes it), 1 push, 2 pull, 3 accepted otherwise.
    std::function<int(const QString& title, const SynchroInfo& info, QuembraDeviceState& state)> ask;
    // Tells that the device failed to sync.
    std::function<void(const QString& title, const QString& text)> tell;
};

const QuembraSyncPrompts& quembraSyncPrompts();
// An empty member keeps the default of that question.
void setQuembraSyncPrompts(QuembraSyncPrompts prompts);

} // namespace zok
