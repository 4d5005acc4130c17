#pragma once

#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerListener.h"

#include <QSharedPointer>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <vector>

class QTimerEvent;

namespace zok {

class DanteDeviceSpecifics;

// Makes the loudspeakers on the network announce themselves over their
// infra-red links and then reads every loudspeaker's neighbour list; the
// results reach the GUI thread as neighbour messages of the manager. It
// starts by itself 2500 ms after the set of devices last changed.
class IRDAQuery : public QThread, public DanteManagerListener
{
public:
    // One device of the run, taken on the GUI thread before the run starts,
    // so that the run never reads the manager's table or a record the GUI
    // thread is changing.
    struct Target
    {
        QString name;
        QString defaultName;
        QString id;
        QSharedPointer<DanteDeviceSpecifics> specifics;
        // No manufacturer versions, or a firmware older than the one from
        // which the Dornet line announces itself.
        bool olderFirmware = true;
    };

    enum { RestartDelayMs = 2500 };

    explicit IRDAQuery(DanteManager::PrivateImpl* owner);
    ~IRDAQuery() override;

    // Pushes the next query back to 2500 ms from now, ending a running one
    // first. Does nothing while the debug device list is in use.
    void restart();
    // Ends a running query and drops the pending one.
    void stop();
    // The next query first clears the loudspeakers' neighbour lists.
    void setResetFirst(bool reset) { resetFirst = reset; }

    void danteStopped() override;
    void danteStarted() override;
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;

    // For the tasks of the run, on their pool threads.
    const std::vector<Target>& targets() const { return runTargets; }
    DanteManager* manager() const;
    // Waits the whole time; the stop flag is polled between waits.
    virtual void pause(int milliseconds);

protected:
    void timerEvent(QTimerEvent* event) override;
    void run() override;
    // The copy of the manager's devices that the next run works on.
    void takeTargets();

    // Polled by the run and handed on to its tasks.
    std::atomic<bool> stopping{false};

private:
    void clearFirst();
    void transmit();
    void queryNeighbours();

    int timer = 0;
    QThreadPool& pool;
    DanteManager::PrivateImpl* owner;
    std::atomic<bool> resetFirst{false};
    std::vector<Target> runTargets;
    // From danteStopped to danteStarted: the devices the stop removes must
    // not start a query on the stopped layer.
    bool layerStopped = true;
};

} // namespace zok
