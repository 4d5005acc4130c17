/*
 * Collects device changes behind a single timer and then works through one query on its own
 * thread. Arrivals and removals push the timer back; when it fires, the device table is copied
 * into runTargets and the thread starts. The thread clears the neighbour lists if asked, lets both
 * transmit tasks finish and only then starts the reading tasks. A restart or stop raises the
 * stopping flag and waits for the thread, so runTargets changes only between runs and the pool
 * tasks read it without a lock.
 */
#include "devices/dante/IRDAQuery.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/IRDAQueryNeighbor.h"
#include "devices/dante/IRDATransmit.h"

#include <QTimerEvent>

#include <memory>

namespace zok {

namespace {

enum { PollMs = 100, ClearPauses = 5 };

// The Dornet firmware from which the loudspeaker announces itself.
const QString announcingFirmware = QStringLiteral("1.0.30.0");

// A Dornet counts here whatever its firmware: a newer one announces itself, yet its list still has
// to be read. Null specifics fail every cast and give false.
bool isTransmitting(const DanteDeviceSpecifics* specifics)
{
    return dynamic_cast<const DanteDeviceSpecificsMIRT*>(specifics)
        || dynamic_cast<const DanteDeviceSpecificsLosk*>(specifics)
        || dynamic_cast<const DanteDeviceSpecificsDornetHP*>(specifics);
}

} // namespace

IRDAQuery::IRDAQuery(DanteManager::PrivateImpl* worker) : pool(*QThreadPool::globalInstance()), owner(worker) {}

IRDAQuery::~IRDAQuery()
{
    if (timer)
        killTimer(timer);
    timer = 0;
    stopping = true;
    // The run returns only after its pool tasks are done, so none of them is left holding a
    // pointer to this object.
    wait();
}

DanteManager* IRDAQuery::manager() const
{
    return owner->manager;
}

void IRDAQuery::restart()
{
    if (isDebugDeviceListEnabled())
        return;
    if (timer)
        killTimer(timer);
    // Raised before the wait, which would otherwise last for the whole remaining query.
    stopping = true;
    wait();
    timer = startTimer(RestartDelayMs, Qt::CoarseTimer);
}

void IRDAQuery::stop()
{
    if (timer)
        killTimer(timer);
    timer = 0;
    stopping = true;
    wait();
}

void IRDAQuery::danteStopped()
{
    layerStopped = true;
    stop();
}

void IRDAQuery::danteStarted()
{
    layerStopped = false;
    restart();
}

void IRDAQuery::deviceAdded(DanteDevice*)
{
    // The flag starts out true, so devices reported before danteStarted do not set the timer.
    if (!layerStopped)
        restart();
}

void IRDAQuery::deviceRemoved(DanteDevice*)
{
    if (!layerStopped)
        restart();
}

void IRDAQuery::deviceChanged(DanteDevice*) {}

void IRDAQuery::pause(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void IRDAQuery::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer)
        return;
    killTimer(timer);
    timer = 0;
    // Lowered only here, after restart has waited for the previous run, which therefore cannot
    // miss its stop.
    stopping = false;
    takeTargets();
    start(QThread::InheritPriority);
}

void IRDAQuery::takeTargets()
{
    runTargets.clear();
    const QMap<QString, DanteDevice*> devices = manager()->devices();
    for (const DanteDevice* device : devices) {
        Target target;
        target.name = device->name();
        target.defaultName = device->defaultName();
        target.id = device->id();
        // The shared pointer keeps the specifics alive for the run even if the device is removed
        // meanwhile.
        target.specifics = device->sharedSpecifics();
        const DanteManfVersions* versions = device->manfVersions();
        target.olderFirmware = !versions || versions->firmwareOlderThan(announcingFirmware);
        runTargets.push_back(target);
    }
}

void IRDAQuery::run()
{
    if (resetFirst)
        clearFirst();
    int transmitting = 0;
    int drups = 0;
    for (const Target& target : runTargets) {
        if (isTransmitting(target.specifics.data()))
            ++transmitting;
        else if (dynamic_cast<const DanteDeviceSpecificsDrup*>(target.specifics.data()))
            ++drups;
    }
    if (transmitting == 0 && drups == 0)
        return;
    transmit();
    queryNeighbours();
}

void IRDAQuery::clearFirst()
{
    for (const Target& target : runTargets) {
        if (stopping)
            break;
        if (target.specifics)
            target.specifics->clearNeighbours();
    }
    // Up to 5 waits of 100 ms, so half a second, cut short by a stop.
    for (int i = 0; i < ClearPauses && !stopping; ++i)
        pause(PollMs);
    // A clearing cut short by a restart is done again by the next run, so
    // that no governor keeps a table the user asked to have emptied.
    if (!stopping)
        resetFirst = false;
}

void IRDAQuery::transmit()
{
    // Both tasks live on this stack, so the loop below holds on until each reports done, even when
    // stopping; the flag only shortens their work.
    IRDATransmitMirt mirt(this);
    IRDATransmitDrup drup(this);
    mirt.setStop(stopping);
    drup.setStop(stopping);
    pool.start(&mirt);
    pool.start(&drup);
    while (!mirt.isDone() || !drup.isDone()) {
        pause(PollMs);
        mirt.setStop(stopping);
        drup.setStop(stopping);
    }
}

void IRDAQuery::queryNeighbours()
{
    std::vector<std::unique_ptr<IRDAQueryNeighbor>> tasks;
    for (const Target& target : runTargets) {
        if (stopping)
            break;
        if (!target.specifics)
            continue;
        tasks.push_back(std::make_unique<IRDAQueryNeighbor>(target, this));
        pool.start(tasks.back().get());
    }
    // Tasks already started are waited for after a stop too, since leaving this function deletes
    // them. With no tasks, 0 equals 0 and the loop ends at once.
    for (;;) {
        size_t done = 0;
        for (const auto& task : tasks) {
            if (stopping)
                task->cancel();
            if (task->isDone())
                ++done;
        }
        if (done == tasks.size())
            break;
        pause(PollMs);
    }
}

} // namespace zok
