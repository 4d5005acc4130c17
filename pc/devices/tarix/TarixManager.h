#pragma once

#include "devices/tarix/TarixManagerListener.h"

#include <QObject>
#include <QVector>

namespace zok {

// The owner of the Tarix devices, one per process on the GUI thread. This form of
// it holds the listeners and switches the Wexa discovery service that finds the
// devices; it makes no devices of them yet.
class TarixManager : public QObject
{
    Q_OBJECT

public:
    // Created on first use, with the discovery service.
    static TarixManager* instance();
    // The manager when one exists; never creates it.
    static TarixManager* existingInstance();
    // Tests start afresh with it.
    static void deleteInstance();
    ~TarixManager() override;

    // Each listener once.
    void addListener(TarixManagerListener* listener);
    void removeListener(TarixManagerListener* listener);

    // The program's network connect has started discovery: every listener hears
    // started().
    void networkStarted();
    // Stops discovery; every listener hears stopped() first.
    void shutdown();
    // Lets the firmware check report again; there are no devices to check yet.
    void resetFirmwareCheck() {}

signals:
    void deviceFirmwareOutOfDate();

private:
    TarixManager();

    QVector<TarixManagerListener*> listeners;
};

} // namespace zok
