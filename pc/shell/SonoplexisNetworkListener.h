#pragma once

#include "devices/dante/DanteManagerListener.h"
#include "devices/tarix/TarixManagerListener.h"

#include <QObject>

class NetworkHealthStatus;
class NetworkSyncStatus;
class QAction;
class SonoplexisWindowUpdater;

// Follows whether a device layer runs: with the first layer up the network commands
// that need a connection are enabled and only connecting is not, and the status
// bar's indicators know the network runs; with the last one down it is the other
// way round, and the indicators forget the document's bound arrays until the next
// refresh. Each change asks for a deferred refresh of the main window's actions.
// GUI thread only; none of the pointers is owned.
class SonoplexisNetworkListener : public QObject
{
    Q_OBJECT

public:
    // Forwards the Dante layer's start and stop.
    class SonoplexisDanteListener : public zok::DanteManagerListener
    {
    public:
        explicit SonoplexisDanteListener(SonoplexisNetworkListener& owner) : owner(owner) {}
        void danteStarted() override { owner.layerStarted(danteLayer); }
        void danteStopped() override { owner.layerStopped(danteLayer); }
        void deviceAdded(zok::DanteDevice*) override {}
        void deviceRemoved(zok::DanteDevice*) override {}
        void deviceChanged(zok::DanteDevice*) override {}

    private:
        SonoplexisNetworkListener& owner;
    };

    // Forwards the Tarix layer's start and stop.
    class SonoplexisTarixListener : public zok::TarixManagerListener
    {
    public:
        explicit SonoplexisTarixListener(SonoplexisNetworkListener& owner) : owner(owner) {}
        void started() override { owner.layerStarted(tarixLayer); }
        void stopped() override { owner.layerStopped(tarixLayer); }
        void deviceAdded(zok::TarixDevice*) override {}
        void deviceRemoved(zok::TarixDevice*) override {}
        void deviceChanged(zok::TarixDevice*) override {}

    private:
        SonoplexisNetworkListener& owner;
    };

    enum Layer { danteLayer = 1, tarixLayer = 2 };

    SonoplexisNetworkListener(SonoplexisWindowUpdater* refresher, NetworkSyncStatus* syncStatus,
                              NetworkHealthStatus* healthStatus, QAction* connectAction, QAction* refreshAction,
                              QAction* disconnectAction, QAction* presetManagerAction);
    ~SonoplexisNetworkListener() override;

    SonoplexisDanteListener& danteListener() { return dante; }
    SonoplexisTarixListener& tarixListener() { return tarix; }
    bool isOnline() const { return layers != 0; }

private:
    void layerStarted(Layer layer);
    void layerStopped(Layer layer);
    void setOnline(bool online);

    SonoplexisDanteListener dante;
    SonoplexisTarixListener tarix;
    int layers = 0;
    SonoplexisWindowUpdater* refresher;
    NetworkSyncStatus* syncStatus;
    NetworkHealthStatus* healthStatus;
    QAction* connectAction;
    QAction* refreshAction;
    QAction* disconnectAction;
    QAction* presetManagerAction;
};
