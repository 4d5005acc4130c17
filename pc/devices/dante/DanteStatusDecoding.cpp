/*
 * Turns raw status bodies from a Dante module into the program's records. The interface and
 * version decoders check the length, let the kit's reader fill a local struct and touch the record
 * only once that reader has succeeded. The upgrade report is instead read here by byte offsets,
 * with a length check before each group of fields. The two id functions at the end turn MAC bytes
 * into text.
 */
#include "devices/dante/DanteStatusDecoding.h"

#include "core/MACAddress.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteVersions.h"
#include "platform/dante/DanteDeviceStatus.h"

#include <QtEndian>

#include <cstring>

namespace zok {

namespace {

// The kit's readers take 16-bit sizes.
bool usableLength(const quint8* body, int length)
{
    // The upper bound keeps the later casts to uint16_t exact: 65536 would wrap to 0. A null body
    // fails, while length 0 passes and is left to the kit.
    return body && length >= 0 && length <= 0xFFFF;
}

quint64 packedId(const uint8_t (&bytes)[8])
{
    // The first byte becomes the most significant: 00 00 00 00 00 00 01 02 gives 258.
    return qFromBigEndian<quint64>(bytes);
}

QString fieldText(const char* field, int room)
{
    // strnlen stops at the field's end, so a text that fills the field without a terminating zero
    // is still read within it.
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, static_cast<size_t>(room))));
}

// The first octet of an address goes to the least significant byte.
quint32 kitAddress(const uint8_t (&octets)[4])
{
    return qFromLittleEndian<quint32>(octets);
}

// The part both version reports share.
template <typename Status>
void readVersionsBase(const Status& status, DanteVersionsBase& record)
{
    // This is a template because the two kit structs are separate types that share these field
    // names.
    record.modelId = packedId(status.modelId);
    record.model = fieldText(status.model, DANTE_STATUS_TEXT_BYTES);
    record.softwareVersion = status.softwareVersion;
    record.softwareBuild = status.softwareBuild;
    record.firmwareVersion = status.firmwareVersion;
    record.firmwareBuild = status.firmwareBuild;
    record.capabilities = status.capabilities;
}

// Upgrade report layout: status at 8, error at 10, flags at 12, the done
// count and total at 16 and 20. Newer modules (version above 1800) say in
// the flags which of the later fields they filled.
enum : int {
    UpgradeStatusAt = 8,
    UpgradeErrorAt = 10,
    UpgradeFlagsAt = 12,
    UpgradeDoneAt = 16,
    UpgradeTotalAt = 20,
    UpgradeFlaggedVersion = 1800,
    UpgradeHasError = 0x2,
    UpgradeHasProgress = 0x4
};

} // namespace

quint16 danteStatusType(const quint8* body, int length)
{
    return usableLength(body, length) ? dante_status_type(body, static_cast<uint16_t>(length)) : 0;
}

bool decodeInterfaceStatus(const quint8* body, int length, DanteInterface& record)
{
    dante_status_interfaces status;
    if (!usableLength(body, length) || !dante_status_interfaces_read(body, static_cast<uint16_t>(length), &status))
        return false;
    record.flags = status.flags;
    record.mode = status.mode;
    for (uint16_t index = 0; index < status.count; ++index) {
        const dante_status_port& source = status.ports[index];
        auto* port = new DantePort;
        port->flags = source.flags;
        port->linkSpeed = source.linkSpeed;
        std::memcpy(port->mac.data(), source.mac, port->mac.size());
        port->address = kitAddress(source.ipv4);
        port->netmask = kitAddress(source.netmask);
        port->dnsServer = kitAddress(source.dnsServer);
        port->gateway = kitAddress(source.gateway);
        record.appendPort(port);
    }
    return true;
}

bool decodeVersionsStatus(const quint8* body, int length, DanteVersions& record)
{
    dante_status_versions status;
    if (!usableLength(body, length) || !dante_status_versions_read(body, static_cast<uint16_t>(length), &status))
        return false;
    readVersionsBase(status, record);
    record.apiVersion = status.apiVersion;
    record.bootLoaderVersion = status.bootLoaderVersion;
    record.upgradeVersion = status.upgradeVersion;
    record.preferredLinkSpeed = status.preferredLinkSpeed;
    return true;
}

bool decodeManfVersionsStatus(const quint8* body, int length, DanteManfVersions& record)
{
    dante_status_manf_versions status;
    if (!usableLength(body, length)
        || !dante_status_manf_versions_read(body, static_cast<uint16_t>(length), &status))
        return false;
    record.manufacturerId = packedId(status.manufacturerId);
    record.manufacturer = fieldText(status.manufacturer, DANTE_STATUS_TEXT_BYTES);
    readVersionsBase(status, record);
    record.serialId = fieldText(status.serialId, DANTE_STATUS_TEXT_BYTES);
    record.upgradeVersion = status.upgradeVersion;
    return true;
}

bool decodeUpgradeStatus(const quint8* body, int length, DanteUpgradeReport& report)
{
    // The length check covers the status at bytes 8 and 9, so a body of 10 bytes is enough for a
    // report with a status alone.
    if (danteStatusType(body, length) != DANTE_STATUS_UPGRADE || length < UpgradeErrorAt)
        return false;
    DanteUpgradeReport decoded;
    decoded.status = qFromBigEndian<quint16>(body + UpgradeStatusAt);
    quint32 done = 0;
    quint32 total = 0;
    // The leading 16-bit value is the version. For older modules, and for bodies that end before
    // byte 16, the error and both counts stay 0.
    if (qFromBigEndian<quint16>(body) > UpgradeFlaggedVersion && length >= UpgradeDoneAt) {
        const quint32 flags = qFromBigEndian<quint32>(body + UpgradeFlagsAt);
        if (flags & UpgradeHasError)
            decoded.error = qFromBigEndian<quint16>(body + UpgradeErrorAt);
        // Both counts must be there in full, up to byte 23.
        if ((flags & UpgradeHasProgress) && length >= UpgradeTotalAt + 4) {
            done = qFromBigEndian<quint32>(body + UpgradeDoneAt);
            total = qFromBigEndian<quint32>(body + UpgradeTotalAt);
        }
    }
    // 30 of 120 gives 0.25. Without counts both are 0, so the comparison fails and progress is 1,
    // which also keeps a zero total out of the division.
    decoded.progress = done < total ? static_cast<float>(done) / static_cast<float>(total) : 1.0f;
    report = decoded;
    return true;
}

QString danteInterfaceId(const DanteInterface& record)
{
    if (record.ports().empty())
        return QString();
    const auto& mac = record.ports().front()->mac;
    return formatMacBytes(mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

QString danteSourceIdText(const quint8* sourceId)
{
    // The caller must pass 8 readable bytes. 02 11 22 FF FE 33 44 55 gives the MAC 02 11 22 33 44
    // 55.
    return formatMacBytes(sourceId[0], sourceId[1], sourceId[2], sourceId[5], sourceId[6], sourceId[7]);
}

} // namespace zok
