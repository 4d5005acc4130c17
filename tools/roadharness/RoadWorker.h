#pragma once

#include <QtGlobal>

#include <functional>

class DanteThreadItem;

namespace zok::road {

// What runOnWorker gives when the operation did not end within its bound.
const int operationTimedOut = -100;

// Runs the operation on a thread of its own with a root worker item while
// the GUI thread serves the event loop (where replies are dispatched); the
// operation's result, or cancelled and operationTimedOut when it did not
// end within the bound. The time it took comes back in elapsedMs.
int runOnWorker(const std::function<int(DanteThreadItem*)>& operation, int boundMs, qint64* elapsedMs = nullptr);

} // namespace zok::road
