#pragma once

#include "service/services/DanteThreadItem.h"

#include <QObject>
#include <QThread>

namespace zok {

// The worker and thread of one device job run as the service windows run them:
// the worker, without parent, moves to a thread of its own whose started() runs
// the job slot, and the thread ends with the job. The pair stays until the
// owner releases it: cancel the worker, wait for the thread, delete both.
class OneShotJob
{
public:
    OneShotJob() = default;
    OneShotJob(const OneShotJob&) = delete;
    OneShotJob& operator=(const OneShotJob&) = delete;
    ~OneShotJob() { release(); }

    // The caller has connected the worker's result; the job must not be pending.
    template <class Worker>
    void start(Worker* job, void (Worker::*slot)())
    {
        thread = new QThread;
        worker = job;
        item = job;
        QObject::connect(thread, &QThread::started, job, slot);
        job->moveToThread(thread);
        thread->start(QThread::InheritPriority);
        thread->quit();
    }

    // A worker or thread is kept (its job may still run).
    bool pending() const { return thread || worker; }
    bool running() const { return thread && thread->isRunning(); }
    template <class Worker>
    Worker* current() const
    {
        return qobject_cast<Worker*>(worker);
    }
    // Releases a pair whose thread has ended.
    void releaseFinished()
    {
        if (thread && !thread->isRunning())
            release();
    }
    // Blocks until a running job has returned; the cancel wakes its waits.
    void release();

private:
    QThread* thread = nullptr;
    QObject* worker = nullptr;
    DanteThreadItem* item = nullptr;
};

} // namespace zok
