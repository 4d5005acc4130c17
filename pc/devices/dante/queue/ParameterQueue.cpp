/*
 * Parameter values are merged into a map per device node, and each new value restarts a timer.
 * When it fires, a pass hands the batches to the nodes' workers on the thread pool, which then
 * report back through signals handled on the queue's own thread as progress, a log line and a
 * result signal. Node notices create and drop workers, and the removal of a device cancels the
 * batch running for it. The maps here have no lock, so they belong to the queue's thread; what is
 * shared with the pool is the worker itself, whose running flag tells when it may be reused or
 * deleted.
 */
#include "devices/dante/queue/ParameterQueue.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "service/ParameterSyncWorker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>

namespace zok {

namespace {

// The wait slice caps one round of event handling, so that a flood of events cannot keep the
// waiting loop from looking at the running flag again.
enum { PassDelayMs = 200, WaitSliceMs = 10, PoolPriority = 0 };

// Set as the constructor's last step, so the queue built last is the current one.
std::atomic<ParameterQueue*> currentQueue{nullptr};

// A node without a device name counts as unbound: it gets no worker, and one that loses its name
// has its worker and queued values dropped.
bool isBound(const NetworkDanteDevice* device)
{
    return !device->name().empty();
}

// Group and entry are created on first use. Values queued for (0, 1) and then (0, 2) end up as two
// entries of one batch, while a second value for (0, 1) overwrites the first.
void merge(ParameterQueue::TargetParameterMap& into, int group, int id, const Param& value)
{
    // Assignment takes the limits along and sets the value through the
    // setter of its tag, clamped and told to the entry's listeners.
    Param& entry = into[group][id];
    entry = value;
}

} // namespace

ParameterQueue::ParameterQueue(QObject* parent, Model* document, SonoplexisStatusBar* statusBar)
    : QObject(parent), threadPool(QThreadPool::globalInstance()), document(document), statusBar(statusBar)
{
    DanteManager* manager = DanteManager::instance();
    const std::vector<DanteManagerListener*> registered = manager->listeners();
    if (std::find(registered.begin(), registered.end(), this) == registered.end())
        manager->addListener(this);
    // Notices tell only of later changes, so nodes that are already bound get their workers here.
    if (document) {
        document->addListener(this);
        std::vector<NetworkDanteDevice*> devices;
        node::findDescendants(*document, devices);
        for (NetworkDanteDevice* device : devices) {
            if (isBound(device))
                createWorker(device);
        }
    }
    currentQueue = this;
}

// Listeners and timers go first: the wait below handles events, and a notice or a pass arriving
// then could change the worker map while it is being walked.
ParameterQueue::~ParameterQueue()
{
    if (document)
        document->removeListener(this);
    DanteManager::instance()->removeListener(this);
    if (uploadTimerId != 0)
        killTimer(uploadTimerId);
    if (downloadTimerId != 0)
        killTimer(downloadTimerId);
    for (ParameterSyncWorker* worker : qAsConst(workers)) {
        worker->cancel();
        endTask(worker);
        if (cancelAndWait(worker))
            delete worker;
    }
    workers.clear();
    // Cleared only if it still points here, so a newer queue created before this one is destroyed
    // stays current.
    ParameterQueue* self = this;
    currentQueue.compare_exchange_strong(self, nullptr);
}

ParameterQueue* ParameterQueue::current()
{
    return currentQueue;
}

void ParameterQueue::queueUpload(NetworkDanteDevice* device, int group, int id, const Param& value)
{
    merge(uploadQueue[device], group, id, value);
    rearm(uploadTimerId);
}

void ParameterQueue::queueUpload(NetworkDanteDevice* device, const TargetParameterMap& parameters)
{
    bool any = false;
    for (const auto& group : parameters)
        any |= !group.isEmpty();
    // Looking up the device creates its batch, so a map whose groups are all empty must not get
    // that far; it would leave an empty batch to be sent.
    if (any) {
        TargetParameterMap& entry = uploadQueue[device];
        for (auto group = parameters.cbegin(); group != parameters.cend(); ++group) {
            for (auto value = group->cbegin(); value != group->cend(); ++value)
                merge(entry, group.key(), value.key(), value.value());
        }
    }
    rearm(uploadTimerId);
}

// Restarting the delay joins bursts: values queued at 0, 150 and 300 ms leave in one pass at about
// 500 ms. While the Dante thread is not running no timer starts, and the values stay in their map
// until a later call finds it running.
void ParameterQueue::rearm(int& timerId)
{
    if (timerId != 0) {
        killTimer(timerId);
        timerId = 0;
    }
    DanteManager::PrivateImpl* danteWorker = DanteManager::instance()->worker();
    if (danteWorker && danteWorker->isRunning())
        timerId = startTimer(PassDelayMs, Qt::CoarseTimer);
}

void ParameterQueue::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != 0 && event->timerId() == uploadTimerId)
        runPass(uploadQueue, uploadTimerId, false);
    else if (event->timerId() != 0 && event->timerId() == downloadTimerId)
        runPass(downloadQueue, downloadTimerId, true);
    else
        QObject::timerEvent(event);
}

void ParameterQueue::runPass(Queue& queue, int& timerId, bool download)
{
    // A worker clears its busy flag only after it posted its last progress
    // and its finish, which this thread may not have handled yet. Those of
    // the workers found idle here are handled before any of them is given a
    // batch, so that a batch's log line, task end and signal are never taken
    // for the next one. A worker that ends meanwhile waits for the next pass.
    QSet<ParameterSyncWorker*> idle;
    for (ParameterSyncWorker* worker : qAsConst(workers)) {
        if (!worker->running)
            idle.insert(worker);
    }
    // The id is zeroed before the posted events are handled, because a receiver of a result signal
    // may queue new values and arm the timer again.
    killTimer(timerId);
    timerId = 0;
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    for (auto entry = queue.begin(); entry != queue.end();) {
        ParameterSyncWorker* worker = workers.value(entry.key(), nullptr);
        DanteDevice* live = DanteManager::instance()->findDeviceById(entry.key()->id());
        // A batch stays queued while its device is not found, its node has no worker or the worker
        // is not idle; the other batches still go out.
        if (!live || !worker || worker->running || !idle.contains(worker)) {
            ++entry;
            continue;
        }
        worker->downloading = download;
        worker->verify = false;
        worker->resendOnMismatch = false;
        worker->setParameterSets(entry.value());
        worker->device = live;
        // A worker cancelled when its device went away serves the next batch.
        worker->resetCancel();
        // Raised before the pool takes the worker, so that a batch still waiting for a thread
        // already counts as busy for the next pass and for cancelAndWait.
        worker->running = true;
        startTask(worker, download ? tr("Querying parameters for %1").arg(live->name())
                                   : tr("Sending parameters to %1").arg(live->name()));
        threadPool->start(worker, PoolPriority);
        entry = queue.erase(entry);
    }
    // What was left behind is tried again after another delay.
    if (!queue.isEmpty())
        rearm(timerId);
}

void ParameterQueue::startTask(ParameterSyncWorker* worker, const QString& text)
{
    // A worker has at most one status bar task; inserting over an old one would lose its number
    // and leave it displayed.
    endTask(worker);
    if (statusBar)
        tasks.insert(worker, statusBar->beginTask(text));
}

// Does nothing for a worker without a task, so cancelling may end the task early and the finish
// that arrives later can call this again.
void ParameterQueue::endTask(ParameterSyncWorker* worker)
{
    const auto task = tasks.find(worker);
    if (task == tasks.end())
        return;
    if (statusBar)
        statusBar->endTask(task.value());
    tasks.erase(task);
}

void ParameterQueue::parameterSyncProgress(float percent)
{
    // Progress that arrives after the task was ended finds no entry and is ignored.
    auto* worker = qobject_cast<ParameterSyncWorker*>(sender());
    const auto task = worker ? tasks.constFind(worker) : tasks.cend();
    if (task != tasks.cend() && statusBar)
        statusBar->updateTask(task.value(), QString(), double(percent));
}

void ParameterQueue::finished(ParameterSyncWorker* worker, int result, const QString& pattern)
{
    // A cancelled batch leaves no log line. Otherwise 3 values sent with result 0 read "Upload of
    // 3 parameters successful"; a nonzero result reads "failed".
    if (worker->device && !worker->isCancelled()) {
        const QString outcome = result == 0 ? QStringLiteral("successful") : QStringLiteral("failed");
        worker->device->log(pattern.arg(worker->total).arg(outcome), result != 0);
    }
}

void ParameterQueue::uploadFinished(int result)
{
    auto* worker = qobject_cast<ParameterSyncWorker*>(sender());
    if (!worker)
        return;
    endTask(worker);
    finished(worker, result, QStringLiteral("Upload of %1 parameters %2"));
    // Null once dropDevice has taken the worker out of the map, so a removed node gets no signal.
    if (NetworkDanteDevice* device = nodeOf(worker))
        emit paramsUploaded(device, result == 0);
}

void ParameterQueue::downloadFinished(int result, ZOKDeviceParameterInterface::TargetParameterMap params)
{
    auto* worker = qobject_cast<ParameterSyncWorker*>(sender());
    if (!worker)
        return;
    endTask(worker);
    finished(worker, result, QStringLiteral("Download of %1 parameters %2"));
    if (NetworkDanteDevice* device = nodeOf(worker))
        emit paramsDownloaded(device, params);
}

NetworkDanteDevice* ParameterQueue::nodeOf(const ParameterSyncWorker* worker) const
{
    for (auto entry = workers.cbegin(); entry != workers.cend(); ++entry) {
        if (entry.value() == worker)
            return entry.key();
    }
    return nullptr;
}

void ParameterQueue::nodeChanged(const node::BaseNode::Notice& notice)
{
    // A device node concerns itself alone. For other sources the nodes below are looked up when
    // something was added or removed, but not on a plain change.
    std::vector<NetworkDanteDevice*> concerned;
    if (auto* device = dynamic_cast<NetworkDanteDevice*>(notice.source))
        concerned.push_back(device);
    else if (notice.kind != node::BaseNode::Notice::Changed && notice.source)
        node::findDescendants(*notice.source, concerned);
    const bool removal = notice.kind == node::BaseNode::Notice::Removed;
    for (NetworkDanteDevice* device : concerned) {
        if (isBound(device) && !removal) {
            if (!workers.contains(device))
                createWorker(device);
        } else {
            dropDevice(device);
        }
    }
    // A document that goes before its queue is not told when the queue goes.
    if (removal && notice.source == document)
        document = nullptr;
}

bool ParameterQueue::acceptsFlags(int) const
{
    return true;
}

void ParameterQueue::createWorker(NetworkDanteDevice* device)
{
    auto* worker = new ParameterSyncWorker;
    // The pool must not delete the worker after a run, since it is kept for later batches and
    // deleted here.
    worker->setAutoDelete(false);
    connect(worker, &ParameterSyncWorker::progress, this, &ParameterQueue::parameterSyncProgress);
    connect(worker, &ParameterSyncWorker::uploadFinished, this, &ParameterQueue::uploadFinished);
    connect(worker, &ParameterSyncWorker::downloadFinished, this, &ParameterQueue::downloadFinished);
    workers.insert(device, worker);
}

void ParameterQueue::dropDevice(NetworkDanteDevice* device)
{
    // Taken out of the map before the wait, so that neither a pass nor a nested call for the same
    // node can get at it meanwhile.
    if (ParameterSyncWorker* worker = workers.take(device)) {
        endTask(worker);
        if (!worker->running || cancelAndWait(worker))
            delete worker;
    }
    // Emptied after the wait, which also discards values queued while events were being handled.
    uploadQueue.remove(device);
    downloadQueue.remove(device);
}

bool ParameterQueue::cancelAndWait(ParameterSyncWorker* worker)
{
    // Becomes null when a nested call deletes the worker, which ends the loop before the flag is
    // read from freed memory.
    const QPointer<ParameterSyncWorker> alive(worker);
    worker->cancel();
    while (alive && alive->running)
        QCoreApplication::processEvents(QEventLoop::AllEvents, WaitSliceMs);
    return !alive.isNull();
}

void ParameterQueue::deviceRemoved(DanteDevice* device)
{
    for (ParameterSyncWorker* worker : qAsConst(workers)) {
        if (worker->device != device)
            continue;
        worker->cancel();
        endTask(worker);
        // The record goes away after this call.
        if (cancelAndWait(worker))
            worker->device = nullptr;
        // The wait may have changed the map, so the loop must not advance after it.
        break;
    }
}

} // namespace zok
