#include "core/AsynchronousUpdater.h"

#include <QDateTime>
#include <QObject>
#include <QThread>
#include <QTimerEvent>
#include <map>

namespace zok {

class AsynchronousUpdater::PrivateImpl : public QObject
{
public:
    explicit PrivateImpl(AsynchronousUpdater& owner)
        : owner(owner)
    {
    }

    ~PrivateImpl() override
    {
        for (const auto& [id, entry] : entries)
            if (entry.timerId != 0)
                killTimer(entry.timerId);
    }

    void request(int requestId, int delayMs, bool force)
    {
        Entry& entry = entries[requestId];
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (entry.timerId != 0) {
            if (!force && now - entry.startMs <= qint64(delayMs) + lateMarginMs)
                return;
            killTimer(entry.timerId);
        }
        entry.timerId = startTimer(delayMs, Qt::CoarseTimer);
        entry.startMs = now;
    }

    void runNow(int requestId)
    {
        const auto found = entries.find(requestId);
        if (found != entries.end() && found->second.timerId != 0)
            run(found->first, found->second);
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        for (auto& [id, entry] : entries)
            if (entry.timerId == event->timerId()) {
                run(id, entry);
                return;
            }
    }

private:
    struct Entry
    {
        int timerId = 0;
        qint64 startMs = 0;
    };

    void run(int id, Entry& entry)
    {
        killTimer(entry.timerId);
        entry.timerId = 0;
        // The handler may destroy the updater, and this object with it.
        if (id == 0)
            owner.handleAsyncUpdate();
        else
            owner.handleAsyncUpdate(id);
    }

    // A pending update this much later than its delay means the event loop was
    // busy; a new request then starts the delay again rather than joining it.
    static constexpr qint64 lateMarginMs = 100;

    AsynchronousUpdater& owner;
    std::map<int, Entry> entries;
};

AsynchronousUpdater::AsynchronousUpdater()
    : impl(new PrivateImpl(*this))
{
}

AsynchronousUpdater::~AsynchronousUpdater()
{
    delete impl;
}

void AsynchronousUpdater::triggerAsyncUpdate(int requestId, int delayMs, bool force)
{
    if (QThread::currentThread() == impl->thread()) {
        impl->request(requestId, delayMs, force);
        return;
    }
    // Queued on the updater's own object, so a request still in the queue when the
    // updater is destroyed is discarded with it.
    PrivateImpl* target = impl;
    QMetaObject::invokeMethod(
        target, [target, requestId, delayMs, force] { target->request(requestId, delayMs, force); },
        Qt::QueuedConnection);
}

void AsynchronousUpdater::handleUpdateNowIfNeeded(int requestId)
{
    impl->runNow(requestId);
}

void AsynchronousUpdater::handleAsyncUpdate(int)
{
}

void AsynchronousUpdater::handleAsyncUpdate()
{
}

} // namespace zok
