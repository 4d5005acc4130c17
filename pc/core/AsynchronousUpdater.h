#pragma once

namespace zok {

// Mix-in that turns a burst of update requests into one deferred call per request
// id, run on the thread that built the updater (the GUI thread). Requests made on
// another thread are handed over to that thread first.
class AsynchronousUpdater
{
public:
    AsynchronousUpdater();
    // Pending updates are dropped.
    ~AsynchronousUpdater();

    AsynchronousUpdater(const AsynchronousUpdater&) = delete;
    AsynchronousUpdater& operator=(const AsynchronousUpdater&) = delete;

    // Id 0 is the object's own update (the argument-less handler). A request while
    // an update of the id is pending joins it, unless forced or the pending one is
    // more than 100 ms late; then the delay starts anew from now.
    void triggerAsyncUpdate(int requestId, int delayMs, bool force = false);
    // A pending update of the id runs now instead of later; nothing happens without
    // one. Only on the updater's thread.
    void handleUpdateNowIfNeeded(int requestId);

    virtual void handleAsyncUpdate(int requestId);
    virtual void handleAsyncUpdate();

private:
    class PrivateImpl;
    PrivateImpl* impl;
};

} // namespace zok
