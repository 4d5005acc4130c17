/*
 * Merges the start and stop notices of the Dante and Tarix layers into one online state for the
 * window. Two member listeners register with the managers, and a bit mask records which layers
 * run. The first layer to start switches the menu actions and indicators online; the last to stop
 * switches them offline.
 */
#include "shell/SonoplexisNetworkListener.h"

#include "devices/dante/DanteManager.h"
#include "devices/tarix/TarixManager.h"
#include "shell/NetworkIndicators.h"
#include "shell/SonoplexisWindowUpdater.h"

#include <QAction>

#include <algorithm>

SonoplexisNetworkListener::SonoplexisNetworkListener(SonoplexisWindowUpdater* refresher, NetworkSyncStatus* syncStatus,
                                                     NetworkHealthStatus* healthStatus, QAction* connectAction,
                                                     QAction* refreshAction, QAction* disconnectAction,
                                                     QAction* presetManagerAction)
    : dante(*this),
      tarix(*this),
      refresher(refresher),
      syncStatus(syncStatus),
      healthStatus(healthStatus),
      connectAction(connectAction),
      refreshAction(refreshAction),
      disconnectAction(disconnectAction),
      presetManagerAction(presetManagerAction)
{
    if (zok::DanteManager* manager = zok::DanteManager::instance()) {
        // The manager receives the address of a member, so the destructor has to take it back
        // before this object goes.
        const auto listed = manager->listeners();
        if (std::find(listed.begin(), listed.end(), &dante) == listed.end())
            manager->addListener(&dante);
    }
    // The manager lists a listener once however often it is added.
    zok::TarixManager::instance()->addListener(&tarix);
}

SonoplexisNetworkListener::~SonoplexisNetworkListener()
{
    if (zok::DanteManager* manager = zok::DanteManager::existingInstance())
        manager->removeListener(&dante);
    if (zok::TarixManager* manager = zok::TarixManager::existingInstance())
        manager->removeListener(&tarix);
}

void SonoplexisNetworkListener::layerStarted(Layer layer)
{
    if (layers == 0)
        setOnline(true);
    layers |= layer;
}

void SonoplexisNetworkListener::layerStopped(Layer layer)
{
    // Compared before the bit is cleared, so only the last running layer matches. With bits 1 and
    // 2 set, stopping 1 leaves 2 and stays online; stopping 2 then goes offline. A repeated stop
    // matches nothing.
    if (layers == layer)
        setOnline(false);
    layers &= ~layer;
}

void SonoplexisNetworkListener::setOnline(bool online)
{
    if (connectAction)
        connectAction->setEnabled(!online);
    for (QAction* action : {refreshAction, disconnectAction, presetManagerAction})
        if (action)
            action->setEnabled(online);
    // Only a change of state touches the indicators: a second offline must not wipe
    // what the indicators were told since.
    if (syncStatus && syncStatus->isNetworkRunning() != online) {
        syncStatus->setNetworkRunning(online);
        if (!online)
            syncStatus->setShownForDocument(false);
    }
    if (healthStatus && healthStatus->state().networkRunning != online) {
        // A reference, so these writes change the indicator's own state; updateHealth() follows
        // once they are all made.
        zok::NetworkHealthStatus& state = healthStatus->state();
        state.networkRunning = online;
        if (!online) {
            state.acousticModelRequiredCopy = false;
            state.shownForDocument = false;
        }
        healthStatus->updateHealth();
    }
    if (refresher)
        refresher->triggerAsyncUpdate(0, 0);
}
