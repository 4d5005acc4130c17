/*
 * Carries out one upload or download of a parameter set on the specifics of the device, governor
 * or Kestor, and reports by signals. run(), upload() and download() all lead to transfer(), which
 * picks the device kind, does the work and emits syncFinished. The creator sets the fields before
 * the start and may poll the running flag; a cancelled job sends no result signal. The free
 * functions at the end create a pool worker or run a worker on a thread of its own.
 */
#include "service/ParameterSyncWorker.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include <QThread>

namespace {

// The result when the job was cancelled before it began or the device has neither kind of
// specifics.
enum { NothingDone = -1 };

// Queued signals carry the map across threads.
const int mapType = qRegisterMetaType<zok::ZOKDeviceParameterInterface::TargetParameterMap>(
    "zok::ZOKDeviceParameterInterface::TargetParameterMap");

template <typename Specifics>
Specifics* specificsOf(zok::DanteDevice* device)
{
    return device ? dynamic_cast<Specifics*>(device->specifics()) : nullptr;
}

} // namespace

ParameterSyncWorker::ParameterSyncWorker()
{
    // A QRunnable is deleted by its pool unless told otherwise, and this worker belongs to its
    // creator by default.
    setAutoDelete(false);
    (void)mapType;
}

void ParameterSyncWorker::setParameterSets(const TargetParameterMap& parameterSets)
{
    parameters = parameterSets;
    // Counts parameters, not groups: groups of 3 and 2 give a total of 5.
    total = 0;
    for (const auto& group : parameters)
        total += group.size();
}

int ParameterSyncWorker::upload()
{
    running = true;
    const int result = transfer(false);
    running = false;
    return result;
}

int ParameterSyncWorker::download()
{
    running = true;
    const int result = transfer(true);
    running = false;
    return result;
}

int ParameterSyncWorker::transfer(bool read)
{
    int result = NothingDone;
    // A job its creator gave up on before it began asks the device nothing.
    const bool given = !isCancelled();
    auto* governor = given ? specificsOf<zok::DanteDeviceSpecificsYub>(device) : nullptr;
    auto* kestor = given ? specificsOf<zok::DanteDeviceSpecificsKestor>(device) : nullptr;
    // The second CRC request is handed the value saved by the first, so it must come after the
    // reads; a cancel in between drops it. Neither request changes the result.
    if (read && governor) {
        quint32 saved = 0;
        if (refreshCrc)
            governor->readSnapshotCrc(this, saved, 0);
        result = governor->requestParameters(parameters, this);
        if (refreshCrc && !isCancelled()) {
            quint32 again = 0;
            governor->readSnapshotCrc(this, again, saved);
        }
    } else if (read && kestor) {
        result = kestor->readParameters(parameters, this);
    } else if (governor || kestor) {
        // Only uploads get here, with a device that is not null, since one of the specifics was
        // found.
        routeDeviceInput();
        result = governor ? governor->uploadParameters(parameters, verify, resendOnMismatch, this)
                          : kestor->uploadParameters(parameters, verify, this);
    }
    if (!isCancelled())
        emit syncFinished(result);
    return result;
}

void ParameterSyncWorker::routeDeviceInput()
{
    if (!routeInput || device->rxChannels().empty())
        return;
    zok::DanteRxChannel* input = device->rxChannels().front();
    if (sourceDeviceName.isEmpty() || sourceChannelName.isEmpty()) {
        input->unsubscribe();
        return;
    }
    zok::DanteManager* dante = zok::DanteManager::instance();
    // The flow is ensured before the subscription that is to use it. A channel that cannot be
    // found skips this step, but the subscription is still made.
    if (sourceIsMulticast && dante) {
        const int channel = dante->txChannelId(sourceDeviceName, sourceChannelName);
        if (channel >= 0)
            dante->ensureMulticastFlow(sourceDeviceName, quint32(channel));
    }
    input->subscribe(sourceDeviceName, sourceChannelName);
}

int ParameterSyncWorker::runSync()
{
    return downloading ? download() : upload();
}

// The flag stays set from the start to the last signal, so that the
// creator never finds the worker idle while it still reports. A pool may
// start the run well after the creator handed the job over; a cancel given
// in between must hold, so the creator, not the run, clears an old one.
void ParameterSyncWorker::run()
{
    running = true;
    const int result = transfer(downloading);
    if (!isCancelled()) {
        if (downloading)
            emit downloadFinished(result, parameters);
        else
            emit uploadFinished(result);
    }
    // Sent after a cancel too, so the end of the progress says nothing about success.
    reportProgress(1.0f);
    // Read before the flag drops, because a creator that sees the worker idle may delete it at
    // once.
    const bool deleteSelf = deleteWhenFinished;
    running = false;
    if (deleteSelf)
        delete this;
}

void ParameterSyncWorker::reportProgress(float fraction)
{
    emit progress(fraction);
}

ParameterSyncWorker* createParameterUploadWorker(zok::DanteDevice* device,
                                                 const ParameterSyncWorker::TargetParameterMap& parameters)
{
    auto* worker = new ParameterSyncWorker;
    worker->device = device;
    worker->setParameterSets(parameters);
    worker->verify = false;
    worker->resendOnMismatch = true;
    worker->setAutoDelete(true);
    return worker;
}

void deleteAfterOwnThread(ParameterSyncWorker* worker, QThread* thread)
{
    // A thread cannot wait for itself, so the wait is left out when called on the worker's own
    // thread.
    if (thread && thread != QThread::currentThread())
        thread->wait();
    delete worker;
}

void startOnOwnThread(ParameterSyncWorker* worker)
{
    auto* thread = new QThread;
    QObject::connect(thread, &QThread::started, worker, &ParameterSyncWorker::runSync);
    // The thread object belongs to the calling thread, whose event loop carries out this deletion.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Must come before the start: started() is emitted on the new thread, and only a worker living
    // there has runSync() called directly, before the event loop, so that the early quit() does
    // not cut it short.
    worker->moveToThread(thread);
    thread->start(QThread::InheritPriority);
    thread->quit();
}
