/*
 * Cancels first to shorten the wait, and deletes only afterwards, as the job may still use the
 * worker.
 */
#include "service/OneShotJob.h"

namespace zok {

void OneShotJob::release()
{
    if (item)
        item->cancel();
    if (thread) {
        thread->wait();
        delete thread;
    }
    delete worker;
    thread = nullptr;
    worker = nullptr;
    item = nullptr;
}

} // namespace zok
