#include "core/ThreadEnd.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A worker told to go from a caller that runs no event loop afterwards, as at
// shut-down: its thread quits from the worker's own thread, and the wait leaves
// neither the thread nor the worker behind.
TEST(ThreadEnd, AWorkerToldToGoIsGoneWithItsThreadWithoutAnEventLoop)
{
    int argc = 0;
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, nullptr);
    auto* thread = new QThread;
    auto* worker = new QObject;
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QPointer<QThread> watchedThread(thread);
    QPointer<QObject> watchedWorker(worker);
    thread->start();
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            worker->deleteLater();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    zok::awaitSelfDeletingThread(thread, 10000);
    EXPECT_TRUE(watchedThread.isNull());
    EXPECT_TRUE(watchedWorker.isNull());
    // A null thread or one that is the caller's own is left alone.
    zok::awaitSelfDeletingThread(nullptr, 0);
    zok::awaitSelfDeletingThread(QThread::currentThread(), 0);
    EXPECT_TRUE(QThread::currentThread()->isRunning() || !QThread::currentThread()->isFinished());
}

} // namespace
