#pragma once

class QThread;

namespace zok {

// For a worker thread that quits and deletes itself once its worker has been told
// to go: waits up to waitMs for it and deletes it then, so the thread and its
// worker are gone before the caller goes on (at shut-down no event loop runs
// again to delete them). A thread still running after the wait deletes itself
// when it ends, as before.
void awaitSelfDeletingThread(QThread* thread, int waitMs);

} // namespace zok
