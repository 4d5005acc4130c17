#include "core/ThreadEnd.h"

#include <QThread>

namespace zok {

void awaitSelfDeletingThread(QThread* thread, int waitMs)
{
    // Deleting the thread also drops the deletion it posted when it finished.
    if (thread && thread != QThread::currentThread() && thread->wait(waitMs))
        delete thread;
}

} // namespace zok
