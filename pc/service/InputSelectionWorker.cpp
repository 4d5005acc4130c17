#include "service/InputSelectionWorker.h"

#include "assistant/services/Param.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include <QThread>

namespace {

const QString kestorInputModeName = QStringLiteral("ePID_DEVICE_INPUT_MODE");

} // namespace

InputSelectionWorker::InputSelectionWorker()
{
    // The result crosses to the GUI thread queued.
    qRegisterMetaType<zok::DanteDevice*>("zok::DanteDevice*");
}

void InputSelectionWorker::setJob(zok::DanteDevice* module, zok::DanteDevice* sourceDevice,
                                  zok::DanteTxChannel* txChannel, int value, bool wantMulticast,
                                  bool clearSubscription)
{
    device = module;
    source = sourceDevice;
    channel = txChannel;
    inputValue = value;
    multicast = wantMulticast;
    clear = clearSubscription;
    specifics = device ? device->sharedSpecifics() : QSharedPointer<zok::DanteDeviceSpecifics>();
    deviceName = device ? device->name() : QString();
    rxChannelName = device && !device->rxChannels().empty() ? device->rxChannels().front()->name : QString();
    sourceName = source ? source->name() : QString();
    channelName = channel ? channel->displayName() : QString();
    channelId = channel ? channel->id : 0;
}

QThread* InputSelectionWorker::startSelfDeleting(InputSelectionWorker* worker)
{
    auto* thread = new QThread;
    QObject::connect(thread, &QThread::started, worker, &InputSelectionWorker::send);
    QObject::connect(worker, &InputSelectionWorker::finished, thread, &QThread::quit);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    worker->moveToThread(thread);
    thread->start(QThread::InheritPriority);
    return thread;
}

void InputSelectionWorker::send()
{
    bool ok = false;
    const bool known = device && !rxChannelName.isEmpty()
                       && (specifics.dynamicCast<zok::DanteDeviceSpecificsYub>()
                           || specifics.dynamicCast<zok::DanteDeviceSpecificsKestor>());
    zok::DanteManager* manager = known ? zok::DanteManager::existingInstance() : nullptr;
    if (manager) {
        if (source && channel) {
            if (multicast)
                manager->ensureMulticastFlow(sourceName, channelId);
            manager->subscribeChannel(deviceName, rxChannelName, channelName, sourceName);
        } else if (clear) {
            // Empty transmitter texts remove the subscription.
            manager->subscribeChannel(deviceName, rxChannelName, QString(), QString());
        }
        ok = writeInputSource();
    }
    emit finished(ok, device);
}

bool InputSelectionWorker::writeInputSource()
{
    if (auto yub = specifics.dynamicCast<zok::DanteDeviceSpecificsYub>())
        return yub->setInputSource(inputValue);
    auto kestor = specifics.dynamicCast<zok::DanteDeviceSpecificsKestor>();
    if (!kestor)
        return false;
    // An item of its own: a cancel of this worker does not reach the write.
    DanteThreadItem write;
    // An integer value with no limits of its own.
    const zok::Param value(uint32_t(inputValue), 0u, 0u, 0u);
    return kestor->uploadParameter(value, &write, kestorInputModeName) == 0;
}
