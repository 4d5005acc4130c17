#include "devices/dante/DanteVersions.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDumpText.h"
#include "devices/dante/DanteRecordFields.h"

namespace zok {

namespace {

bool hasCapability(quint32 capabilities, DanteCapability bit)
{
    return (capabilities & bit) != 0;
}

} // namespace

QString danteVersionText(quint32 word)
{
    return QStringLiteral("%1.%2.%3").arg(word >> 24).arg((word >> 16) & 0xff).arg(word & 0xffff);
}

QString danteVersionText(quint32 word, quint32 build)
{
    return danteVersionText(word) + QLatin1Char('.') + QString::number(build);
}

bool DanteVersionsBase::setModel(const QString& text)
{
    return assignAnnounced(*this, model, text);
}

bool DanteVersionsBase::baseEquals(const DanteVersionsBase& other) const
{
    return modelId == other.modelId && model == other.model && softwareVersion == other.softwareVersion
           && softwareBuild == other.softwareBuild && firmwareVersion == other.firmwareVersion
           && firmwareBuild == other.firmwareBuild && capabilities == other.capabilities;
}

bool DanteVersionsBase::assignBase(const DanteVersionsBase& other)
{
    bool changed = assignAnnounced(*this, modelId, other.modelId);
    changed |= setModel(other.model);
    changed |= assignAnnounced(*this, softwareVersion, other.softwareVersion);
    changed |= assignAnnounced(*this, softwareBuild, other.softwareBuild);
    changed |= assignAnnounced(*this, firmwareVersion, other.firmwareVersion);
    changed |= assignAnnounced(*this, firmwareBuild, other.firmwareBuild);
    changed |= assignAnnounced(*this, capabilities, other.capabilities);
    return changed;
}

DanteVersions::DanteVersions(const DanteVersions& other)
    : DanteVersionsBase(other)
    , apiVersion(other.apiVersion)
    , bootLoaderVersion(other.bootLoaderVersion)
    , upgradeVersion(other.upgradeVersion)
    , preferredLinkSpeed(other.preferredLinkSpeed)
{
}

DanteVersions::~DanteVersions()
{
    beginDestruction();
    notifyRemoved();
}

bool DanteVersions::equals(const DanteVersions& other) const
{
    return baseEquals(other) && apiVersion == other.apiVersion && bootLoaderVersion == other.bootLoaderVersion
           && upgradeVersion == other.upgradeVersion && preferredLinkSpeed == other.preferredLinkSpeed;
}

bool DanteVersions::assignFrom(const DanteVersions& other)
{
    bool changed = assignBase(other);
    changed |= assignAnnounced(*this, apiVersion, other.apiVersion);
    changed |= assignAnnounced(*this, bootLoaderVersion, other.bootLoaderVersion);
    changed |= assignAnnounced(*this, upgradeVersion, other.upgradeVersion);
    changed |= assignAnnounced(*this, preferredLinkSpeed, other.preferredLinkSpeed);
    return changed;
}

QString DanteVersions::dumpText() const
{
    return QStringLiteral("DanteVersions\n model     : %1\n soft ver  : %2\n soft bld  : %3\n firm ver  : %4\n"
                          " firm bld  : %5\n api ver   : %6\n uboot ver : %7\n upgrd ver : %8\n preflnkspd: %9\n"
                          " caps      : %10\n can id    : %11\n can rest  : %12\n has manfac: %13\n has meter : %14\n"
                          " has web   : %15\n has tftp  : %16\n can set sr: %17\n can setenc: %18\n has leds  : %19\n"
                          " has redun : %20\n has switch: %21\n")
        .arg(model, danteVersionText(softwareVersion), QString::number(softwareBuild),
             danteVersionText(firmwareVersion), QString::number(firmwareBuild), danteVersionText(apiVersion),
             danteVersionText(bootLoaderVersion), danteVersionText(upgradeVersion), QString::number(preferredLinkSpeed),
             QString::number(capabilities), boolToText(hasCapability(capabilities, DanteCanIdentify)),
             boolToText(hasCapability(capabilities, DanteCanReset)),
             boolToText(hasCapability(capabilities, DanteHasManufacturerVersions)),
             boolToText(hasCapability(capabilities, DanteHasMetering)),
             boolToText(hasCapability(capabilities, DanteHasWeb)),
             boolToText(hasCapability(capabilities, DanteHasTftp)),
             boolToText(hasCapability(capabilities, DanteCanSetSampleRate)),
             boolToText(hasCapability(capabilities, DanteCanSetEncoding)),
             boolToText(hasCapability(capabilities, DanteHasLeds)),
             boolToText(hasCapability(capabilities, DanteHasRedundancy)),
             boolToText(hasCapability(capabilities, DanteHasSwitch)));
}

std::string DanteVersions::typeName() const
{
    return "DanteVersions";
}

void DanteVersions::copyFrom(const node::BaseNode& other)
{
    BaseNode::copyFrom(other);
    if (const auto* versions = dynamic_cast<const DanteVersions*>(&other))
        assignFrom(*versions);
}

DanteManfVersions::DanteManfVersions(const DanteManfVersions& other)
    : DanteVersionsBase(other)
    , manufacturerId(other.manufacturerId)
    , serialId(other.serialId)
    , manufacturer(other.manufacturer)
    , upgradeVersion(other.upgradeVersion)
{
}

DanteManfVersions::~DanteManfVersions()
{
    beginDestruction();
    notifyRemoved();
}

bool DanteManfVersions::setManufacturer(const QString& text)
{
    return assignAnnounced(*this, manufacturer, text);
}

bool DanteManfVersions::setSerialId(const QString& text)
{
    return assignAnnounced(*this, serialId, text);
}

bool DanteManfVersions::equals(const DanteManfVersions& other) const
{
    return baseEquals(other) && manufacturer == other.manufacturer && manufacturerId == other.manufacturerId
           && serialId == other.serialId && upgradeVersion == other.upgradeVersion;
}

bool DanteManfVersions::assignFrom(const DanteManfVersions& other)
{
    bool changed = assignBase(other);
    changed |= assignAnnounced(*this, manufacturerId, other.manufacturerId);
    changed |= setSerialId(other.serialId);
    changed |= setManufacturer(other.manufacturer);
    changed |= assignAnnounced(*this, upgradeVersion, other.upgradeVersion);
    return changed;
}

bool DanteManfVersions::firmwareOlderThan(const QString& version) const
{
    // Positive when the second text, the device's firmware, is the newer one.
    return compareVersions(version, danteVersionText(firmwareVersion, firmwareBuild)) < 0;
}

QString DanteManfVersions::dumpText() const
{
    return QStringLiteral("DanteManfVersions\n manufact  : %1\n manufac id: 0x%2\n model     : %3\n model id  : 0x%4\n"
                          " serialid  : %5\n soft ver  : %6\n soft bld  : %7\n firm ver  : %8\n firm bld  : %9\n"
                          " upgrd ver : %10\n caps      : %11")
        .arg(manufacturer, QString::number(manufacturerId, 16), model, QString::number(modelId, 16), serialId,
             danteVersionText(softwareVersion), QString::number(softwareBuild), danteVersionText(firmwareVersion),
             QString::number(firmwareBuild), danteVersionText(upgradeVersion), QString::number(capabilities));
}

std::string DanteManfVersions::typeName() const
{
    return "DanteManfVersions";
}

void DanteManfVersions::copyFrom(const node::BaseNode& other)
{
    BaseNode::copyFrom(other);
    if (const auto* versions = dynamic_cast<const DanteManfVersions*>(&other))
        assignFrom(*versions);
}

} // namespace zok
