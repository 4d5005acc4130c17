/*
 * Carries out a snapshot store or load on a pool thread and reports through signals and atomics.
 * run() resets the state, lets attempt() do the retries and then publishes the result. A load also
 * sets the receive channel's subscription, through routeReceiveChannel().
 */
#include "service/PresetWorker.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"

namespace zok {

PresetWorker::PresetWorker()
{
    // The pool must not delete the worker: either run() does so itself, or the owner does once
    // hasReturned() is true.
    setAutoDelete(false);
}

void PresetWorker::reportProgress(float fraction)
{
    lastProgress = fraction;
    emit progress(fraction);
}

void PresetWorker::run()
{
    returned = false;
    running = true;
    resetCancel();
    const bool ok = attempt();
    const bool deleteSelf = deleteWhenFinished;
    // Set before running is cleared, so whoever sees running go false reads the final result.
    succeeded = ok;
    running = false;
    emit finished(ok);
    if (deleteSelf)
        delete this;
    else
        returned = true;
}

bool PresetWorker::attempt()
{
    auto* governor = device ? dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
    if (!governor)
        return false;
    reportProgress(0.0f);
    bool ok = false;
    for (int tried = 1; !ok && tried <= attempts; ++tried) {
        if (store) {
            ok = governor->storeSnapshot(this, presetNumber);
        } else {
            ok = governor->loadSnapshot(this, presetNumber);
            // The routing is the preset's too, whether or not the module took the
            // snapshot this time.
            routeReceiveChannel();
        }
        // Success at the second attempt reports 0, 1/3, 2/3 and 1.
        reportProgress(float(tried) / float(attempts));
    }
    reportProgress(1.0f);
    return ok;
}
void PresetWorker::routeReceiveChannel()
{
    const auto& channels = device->rxChannels();
    if (rxChannelIndex < 0 || rxChannelIndex >= int(channels.size()) || !channels[size_t(rxChannelIndex)])
        return;
    DanteRxChannel* rx = channels[size_t(rxChannelIndex)];
    if (sourceDeviceName.isEmpty()) {
        rx->unsubscribe();
        return;
    }
    DanteManager* dante = DanteManager::instance();
    DanteDevice* source = dante ? dante->findDeviceById(sourceDeviceName) : nullptr;
    // An unknown source leaves the present subscription as it is, unlike an empty name, which ends
    // it.
    if (!source)
        return;
    const QString sourceName = source->name();
    if (sourceIsMulticast) {
        const int channel = dante->txChannelId(sourceName, sourceChannelName);
        if (channel >= 0)
            dante->ensureMulticastFlow(sourceName, quint32(channel));
    }
    rx->subscribe(sourceName, sourceChannelName);
}

} // namespace zok
