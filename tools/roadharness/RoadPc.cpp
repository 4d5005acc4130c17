/*
 * Connects the PC side to the hub on construction, polls for the loudspeaker while the event loop
 * runs, and disconnects on destruction.
 */
#include "roadharness/RoadPc.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteSpecificsPrototypes.h"
#include "testing/TestSupport.h"

namespace zok::road {

RoadPc::RoadPc(const QString& pcName, const QString& hub)
{
    registerDeviceSpecificsPrototypes();
    // Both variables are set before the manager is fetched and cleared after it is deleted, so
    // they hold as long as it is used here.
    qputenv("SONOPLEXIS_DANTE_HUB", hub.toUtf8());
    qputenv("SONOPLEXIS_DANTE_NAME", pcName.toUtf8());
    manager = DanteManager::instance();
    manager->connectNetwork();
}

RoadPc::~RoadPc()
{
    manager->disconnectNetwork();
    delete manager;
    qunsetenv("SONOPLEXIS_DANTE_HUB");
    qunsetenv("SONOPLEXIS_DANTE_NAME");
}

QSharedPointer<DanteDeviceSpecificsLosk> RoadPc::waitForLoudspeaker(int timeoutMs)
{
    QSharedPointer<DanteDeviceSpecificsLosk> losk;
    testing::runEventLoopUntil(
        [&] {
            DanteDevice* device = manager->getDevice(QString::fromLatin1(loudspeakerName));
            // Looked up afresh at each poll; on a timeout losk may be non-null with its dictionary
            // still unloaded.
            losk = device ? device->sharedSpecifics().dynamicCast<DanteDeviceSpecificsLosk>() : nullptr;
            return losk && losk->parameterDictionary();
        },
        timeoutMs);
    return losk;
}

} // namespace zok::road
