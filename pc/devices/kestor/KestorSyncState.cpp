/*
 * Sums up whether the device matches its targets, first as one state and then as flags for the
 * areas that differ. Both answers rest on the section checksums and the source routing, and both
 * give way to a running transfer.
 */
#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"

#include <QMutexLocker>

namespace zok {

namespace {

enum SyncStates { Synchronised = 0, NotSynchronised = 1, SyncBusy = 2 };

} // namespace

bool DanteDeviceSpecificsKestor::transfersRunning() const
{
    QMutexLocker lock(&priv->transferMutex);
    return priv->runningTransfers != 0;
}

// The sets are the design's, not these: the ids are not looked at.
int DanteDeviceSpecificsKestor::syncState(const QSet<QString>&)
{
    if (transfersRunning())
        return SyncBusy;
    return parametersInSync() && sourceRoutingMatches() ? Synchronised : NotSynchronised;
}

int DanteDeviceSpecificsKestor::syncDifferences()
{
    // While a transfer runs, 0 means that nothing was judged, not that nothing differs.
    if (transfersRunning() || (parametersInSync() && sourceRoutingMatches()))
        return 0;
    TargetParameterMap device;
    {
        QMutexLocker lock(&parameterMutex);
        device = deviceValues;
    }
    int differences = 0;
    if (!compareParameters(priv->firstSet, device, -1, false))
        differences |= EqDiffers;
    if (!compareParameters(priv->secondSet, device, -1, false) || !sourceRoutingMatches())
        differences |= InputDiffers;
    // The subscription matters only when a source channel is expected, that is, when it is not -1.
    const bool subscriptionBroken = withDevice([&](const DanteDevice* owner) {
        return priv->expectedSourceChannel != -1 && owner && !owner->rxChannels().empty()
               && owner->rxChannels().front() && !owner->rxChannels().front()->subscriptionSettled();
    });
    if (subscriptionBroken)
        differences |= DanteNetworkDiffers;
    if (!compareParameters(priv->thirdSet, device, -1, true))
        differences |= OtherDiffers;
    // The checksums disagreed but none of the sets above did, so all targets are compared just to
    // log the cause; the result stays 0.
    if (differences == 0 && isInternalMode())
        compareParameters(targetParameterMap(), device, -1, true);
    return differences;
}

} // namespace zok
