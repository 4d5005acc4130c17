#include "devices/dante/DornetSoftwareInfo.h"

#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerListener.h"

#include <QThread>

#include <algorithm>

namespace zok {

namespace {

enum : quint32 { GovernorNode = 2, FirmwareComponentKind = 7, FirstComponent = 2 };

} // namespace

DornetSoftwareInfo::DornetSoftwareInfo(DanteDeviceSpecificsDornetHP* specifics) : specifics(specifics)
{
    qRegisterMetaType<std::vector<quint32>>();
}

DornetSoftwareInfo::~DornetSoftwareInfo()
{
    if (worker)
        worker->cancel();
    stopWorker();
}

void DornetSoftwareInfo::query()
{
    if (worker || !specifics)
        return;
    auto* thread = new QThread;
    auto* started = new DornetSoftwareInfoWorker(specifics);
    worker = started;
    connect(thread, &QThread::started, started, &DornetSoftwareInfoWorker::queryDevice);
    connect(started, &DornetSoftwareInfoWorker::update, this, &DornetSoftwareInfo::onUpdate);
    started->moveToThread(thread);
    thread->start(QThread::InheritPriority);
}

void DornetSoftwareInfo::stopWorker()
{
    if (!worker)
        return;
    // The worker and its thread go here, after the wait, rather than at the
    // thread's end: a cancel just before the stop then comes before the
    // worker's deletion, which it could otherwise meet on the worker's thread.
    QThread* thread = worker->thread();
    thread->quit();
    thread->wait();
    delete worker;
    delete thread;
    worker = nullptr;
}

void DornetSoftwareInfo::onUpdate(const std::vector<quint32>& kinds, const std::vector<quint32>& versions,
                                  quint32 newStatus)
{
    crossing.receive();
    std::vector<std::pair<quint32, quint32>> updated(std::min(kinds.size(), versions.size()));
    for (size_t i = 0; i < updated.size(); ++i)
        updated[i] = {kinds[i], versions[i]};
    const bool changed = updated != pairs;
    pairs = std::move(updated);
    status = newStatus;
    stopWorker();
    if (!changed || !specifics)
        return;
    specifics->notifyChanged(true, false);
    if (DanteDevice* device = specifics->device()) {
        for (DanteManagerListener* listener : DanteManager::instance()->listeners())
            listener->deviceChanged(device);
    }
}

bool DornetSoftwareInfo::allVersionsEqual() const
{
    quint32 seen = 0;
    for (size_t i = FirstComponent; i < pairs.size(); ++i) {
        const auto& [kind, version] = pairs[i];
        if (kind != FirmwareComponentKind || version == 0)
            continue;
        if (seen != 0 && version != seen)
            return false;
        seen = version;
    }
    return true;
}

DornetSoftwareInfoWorker::DornetSoftwareInfoWorker(DanteDeviceSpecificsDornetHP* specifics) : specifics(specifics)
{
}

void DornetSoftwareInfoWorker::queryDevice()
{
    std::vector<quint32> kinds;
    std::vector<quint32> versions;
    quint32 status = 0;
    if (specifics->requestSoftwareInfo(this, GovernorNode, kinds, versions, status)) {
        specifics->softwareInfo.crossing.send([&] { emit update(kinds, versions, status); });
        return;
    }
    // A failed query ends like an answered one, on the info object's thread,
    // so that the thread never finishes while the info object still points
    // at this worker; the next query may start then.
    DornetSoftwareInfo* info = &specifics->softwareInfo;
    QMetaObject::invokeMethod(info, [info] { info->stopWorker(); }, Qt::QueuedConnection);
}

} // namespace zok
