#include "devices/dante/DanteManagerPrivate.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteManagerEvents.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/DanteRoutingWorker.h"
#include "devices/dante/IRDAQuery.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace zok {

DanteManager::PrivateImpl::PrivateImpl(DanteManager* owner) : manager(owner)
{
    tickTimer.invalidate();
    setUpContext();
    irdaQuery = new IRDAQuery(this);
    manager->addListener(irdaQuery);
}

DanteManager::PrivateImpl::~PrivateImpl()
{
    stop();
    manager->removeListener(irdaQuery);
    delete irdaQuery;
}

void DanteManager::PrivateImpl::setUpContext()
{
    cmc_init_context(&context);
    context.vendorId = danteOwnVendorId;
    context.owner = this;
    context.callbackShouldStop = danteevents::shouldStop;
    context.callbackPeriodic = danteevents::periodic;
    context.callbackSleep = danteevents::sleepFor;
    context.callbackControlMessage = danteevents::controlMessage;
    context.callbackMonitoringMessage = danteevents::monitoringMessage;
    context.callbackNetworksChanged = danteevents::networksChanged;
    context.callbackBrowseDevice = danteevents::browseDevice;
    context.callbackRoutingReset = danteevents::routingReset;
    context.callbackRoutingTick = danterouting::routingTick;
    context.callbackRoutingClosing = danterouting::closeRoutingDevices;
    context.callbackLock = danteevents::lockQueues;
    context.callbackUnlock = danteevents::unlockQueues;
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
    if (!isDebugDeviceListEnabled()) {
        cmc_thread_func(&context);
        return;
    }
    // The simulated device list needs no network: only the poll tick and
    // the queued jobs run.
    while (!stopFlag.load()) {
        danteevents::postPollTickWhenDue(this);
        danteevents::runOneJob(this);
        msleep(250);
    }
}

void DanteManager::PrivateImpl::stop()
{
    const bool wasBlocked = blockSignals(true);
    stopFlag = 1;
    wait(10000);
    blockSignals(wasBlocked);
    // What the thread posted before it ended is applied now, so that no
    // device it reported comes back after the tables are cleared.
    if (QThread::currentThread() == manager->thread())
        QCoreApplication::sendPostedEvents(manager, QEvent::MetaCall);
    for (DanteManagerListener* listener : manager->listeners())
        listener->danteStopped();
    forgetAllDevices();
}

} // namespace zok
