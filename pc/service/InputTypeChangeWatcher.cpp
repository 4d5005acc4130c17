#include "service/InputTypeChangeWatcher.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"

namespace zok {

InputTypeChangeWorker::InputTypeChangeWorker(QSharedPointer<DanteDeviceSpecifics> specifics)
    : specifics(std::move(specifics))
{
}

void InputTypeChangeWorker::check()
{
    if (!specifics || isCancelled())
        return;
    const int type = specifics->readInputType(this);
    if (isCancelled() || type == lastType)
        return;
    lastType = type;
    emit inputTypeChanged(type);
}

InputTypeChangeWatcher::InputTypeChangeWatcher(DanteDevice* device, int periodMs)
{
    worker = new InputTypeChangeWorker(device ? device->sharedSpecifics() : QSharedPointer<DanteDeviceSpecifics>());
    connect(&timer, &QTimer::timeout, worker, &InputTypeChangeWorker::check);
    connect(worker, &InputTypeChangeWorker::inputTypeChanged, this, &InputTypeChangeWatcher::inputTypeChanged);
    worker->moveToThread(&thread);
    thread.start(QThread::InheritPriority);
    timer.start(periodMs);
}

InputTypeChangeWatcher::~InputTypeChangeWatcher()
{
    timer.stop();
    worker->cancel();
    thread.quit();
    thread.wait();
    delete worker;
}

} // namespace zok
