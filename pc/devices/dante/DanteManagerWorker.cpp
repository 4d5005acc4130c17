#include "devices/dante/DanteManagerPrivate.h"

#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/DanteManagerMessage.h"

#include <QMutexLocker>

namespace zok {

namespace {

const uint8_t ownVendorId[CONMON_VENDOR_ID_BYTES] = {'Z', 'O', 'K', 0, 0, 0, 0, 0};

DanteManager::PrivateImpl* workerOf(CmcContext* context)
{
    return static_cast<DanteManager::PrivateImpl*>(context->owner);
}

int shouldStop(CmcContext* context)
{
    return workerOf(context)->stopFlag.load();
}

void lockQueues(CmcContext* context)
{
    workerOf(context)->queueMutex.lock();
}

void unlockQueues(CmcContext* context)
{
    workerOf(context)->queueMutex.unlock();
}

void sleepFor(CmcContext*, uint32_t milliseconds)
{
    QThread::msleep(milliseconds);
}

} // namespace

DanteManager::PrivateImpl::PrivateImpl(DanteManager* owner) : manager(owner)
{
    tickTimer.invalidate();
    setUpContext();
}

DanteManager::PrivateImpl::~PrivateImpl()
{
    stop();
}

void DanteManager::PrivateImpl::setUpContext()
{
    cmc_init_context(&context);
    context.vendorId = ownVendorId;
    context.owner = this;
    context.callbackShouldStop = shouldStop;
    context.callbackLock = lockQueues;
    context.callbackUnlock = unlockQueues;
    context.callbackSleep = sleepFor;
}

void DanteManager::PrivateImpl::queueJob(Job* job)
{
    QMutexLocker locker(&jobMutex);
    jobQueue.push_back(job);
}

void DanteManager::PrivateImpl::queueTask(const DanteTask& task)
{
    QMutexLocker locker(&taskMutex);
    taskQueue.push_back(task);
}

void DanteManager::PrivateImpl::run()
{
    cmc_thread_func(&context);
}

void DanteManager::PrivateImpl::stop()
{
    const bool wasBlocked = blockSignals(true);
    stopFlag = 1;
    wait(10000);
    blockSignals(wasBlocked);
    for (DanteManagerListener* listener : manager->listeners())
        listener->danteStopped();
    forgetAllDevices();
}

} // namespace zok
