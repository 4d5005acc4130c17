/*
 * Builds the discovery configuration from the workspace settings and decides which network
 * interfaces multicast discovery may use. A setting that is absent or unusable leaves the default
 * in place.
 */
#include "devices/haverstrand/HaverstrandDiscoveryConfig.h"

#include "core/HostPortList.h"
#include "core/WorkspaceSettings.h"

namespace zok {

bool HaverstrandDiscoveryConfig::eligibleInterface(QNetworkInterface::InterfaceFlags flags,
                                                   QNetworkInterface::InterfaceType type)
{
    return !flags.testFlag(QNetworkInterface::IsLoopBack) && flags.testFlag(QNetworkInterface::IsRunning)
        && flags.testFlag(QNetworkInterface::CanMulticast)
        && (type == QNetworkInterface::Ethernet || type == QNetworkInterface::Wifi);
}

HaverstrandDiscoveryConfig HaverstrandDiscoveryConfig::fromSettings()
{
    HaverstrandDiscoveryConfig config;
    WorkspaceSettings* settings = WorkspaceSettings::instance();
    config.unicastTargets = hostPortList(settings->value(QStringLiteral("haverstrand/targets")).toString());
    if (!config.unicastTargets.isEmpty()) {
        bool bindOk = false;
        // Looked up only when there are unicast targets, so multicast discovery keeps its default
        // port. Text that is no number fails toUInt, and 70000 is refused here rather than cut
        // down to 4464 by the cast.
        const uint bindPort = settings->value(QStringLiteral("haverstrand/bindPort")).toUInt(&bindOk);
        if (bindOk && bindPort <= 0xffff)
            config.bindPort = quint16(bindPort);
    }
    return config;
}

} // namespace zok
