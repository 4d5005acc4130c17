#include "devices/quembra/QuembraDevice.h"

#include "core/WorkspaceSettings.h"
#include "definitions/ProductCodes.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"

namespace zok {

namespace {

constexpr int apiLevelOfPackages = 18;
constexpr int apiLevelWithLibraryVersion = 18;
constexpr int apiLevelKnowingItsVersion = 19;

bool isEmptyVersion(const VersionNumber& version)
{
    return version.major == 0 && version.minor == 0 && version.build == 0 && version.revision == 0;
}

VersionNumber threePartVersion(int major, int minor, int patch)
{
    VersionNumber version;
    version.major = quint16(major);
    version.minor = quint16(minor);
    version.build = quint16(patch);
    return version;
}

} // namespace

int QuembraDevice::firmwareFeatureLevel() const
{
    if (apiLevel_ > 1)
        return apiLevel_;
    // A record that failed its checksum or its size tells nothing.
    const auto* record = systemInfo_.record<SystemFirmwareRev>(QStringLiteral("system/rev"));
    if (!record || !record->valid)
        return 1;
    const int major = record->revisions[0].major;
    const int minor = record->revisions[0].minor;
    if (major == 24)
        return minor < 3 ? 18 : minor < 11 ? 19 : 20;
    if (major == 23)
        return minor < 11 ? 1 : 18;
    return major < 23 ? 1 : 20;
}

VersionNumber QuembraDevice::libraryVersion() const
{
    const auto* record = systemInfo_.record<SystemLibraryInfo>(QStringLiteral("system/lib_info"));
    if (!record || !record->valid)
        return {};
    const VersionNumber& stored = record->presets().version();
    if (apiLevel_ > apiLevelWithLibraryVersion || stored.major == 1)
        return stored;
    // Early libraries counted in the minor part what later became the version.
    static const VersionNumber renamed[] = {threePartVersion(1, 0, 0), threePartVersion(1, 0, 1),
        threePartVersion(1, 1, 0), threePartVersion(1, 2, 0), threePartVersion(1, 2, 1)};
    constexpr int firstRenamedMinor = 3;
    const int index = stored.minor - firstRenamedMinor;
    if (index >= 0 && index < int(std::size(renamed)))
        return renamed[index];
    return {};
}

QString QuembraDevice::versionText() const
{
    const VersionNumber version = libraryVersion();
    QString text;
    if (!isEmptyVersion(version))
        text = QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.build);
    else if (apiLevel_ >= apiLevelKnowingItsVersion)
        text = QStringLiteral("UNKNOWN");
    else
        text = QStringLiteral("PRE 1.0.0");
    if (!isInternalMode())
        return text;
    const int level = firmwareFeatureLevel();
    text += QStringLiteral(" / ");
    text += level == apiLevel_ ? QString::number(level) : QStringLiteral("%1 Beta").arg(level);
    return text;
}

QString QuembraDevice::danteDeviceName() const
{
    const SystemDanteI* dante = systemInfo_.danteInfo();
    return dante ? dante->danteMacText() : QString();
}

DeviceInitInfo QuembraDevice::deviceInitInfo() const
{
    DeviceInitInfo info;
    info.makerId = vospa::makerIdZok;
    info.deviceType = 1;
    info.series = QStringLiteral("KVQ");
    info.name = deviceName_;
    if (const auto* id = systemInfo_.record<SystemDeviceId>(QStringLiteral("system/dev_id")); id && id->valid) {
        info.id = id->idText;
        info.macLow = quint32(id->mac.value());
        info.macHigh = quint32(id->mac.value() >> 32);
    }
    if (const auto* net = systemInfo_.record<SystemNetConfig>(QStringLiteral("system/network")); net && net->valid) {
        info.ipAddress = net->ipAddress;
        info.netmask = net->netmask;
        info.gateway = net->gateway;
    }
    if (const SystemDanteI* dante = systemInfo_.danteInfo(); dante && dante->valid) {
        MACAddress mac;
        mac.set(dante->danteMacText());
        info.danteMacLow = quint32(mac.value());
        info.danteMacHigh = quint32(mac.value() >> 32);
    }
    return info;
}

SystemFirmwareRev* QuembraDevice::firmwareRevision() const
{
    return systemInfo_.firmwareRevision();
}

SystemDeviceId* QuembraDevice::deviceId() const
{
    return systemInfo_.record<SystemDeviceId>(QStringLiteral("system/dev_id"));
}

quint32 QuembraDevice::networkAddress() const
{
    // A record that failed its checksum or its size holds no address.
    const auto* network = systemInfo_.record<SystemNetConfig>(QStringLiteral("system/network"));
    return network && network->valid ? network->ipAddress : 0;
}

bool QuembraDevice::isPackageUsable(const QString& path) const
{
    if (isOffline())
        return false;
    const QString model = productNameFromCode(productCode_);
    if (isInternalMode())
        return isPackageForDevice(path, model, modelId_);
    const int minimum = firmwareFeatureLevel() >= apiLevelOfPackages ? apiLevelOfPackages : -1;
    return packageHasComponentBuild(path, model, modelId_, QStringLiteral("governor"), minimum);
}

} // namespace zok
