/*
 * Builds the multi-line text that describes one device for diagnosis: names and id first, then the
 * neighbours in order of position, then the dumps of the specifics, sub-records and channels, each
 * nested one level deeper. Parts that are not there are skipped. It only reads the record and the
 * manager's device table.
 */
#include "devices/dante/DanteDevice.h"

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteDumpText.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerInternal.h"
#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/DanteVersions.h"

namespace zok {

namespace {

QString nestedDump(const QString& dump)
{
    return QStringLiteral("\n ") + danteIndented(dump);
}

QString hexCode(qint32 code)
{
    // The cast makes a negative code print as its 32-bit pattern: -1 becomes ffffffff rather than
    // -1.
    return QString::number(static_cast<quint32>(code), 16);
}

// The neighbour by name when the manager knows a device of that id. The
// dump never creates the manager.
QString neighborText(const QString& id)
{
    const DanteManager* manager = danteManagerIfCreated();
    const DanteDevice* device = manager ? manager->findDeviceById(id) : nullptr;
    return device ? device->name() : id;
}

} // namespace

QString DanteDevice::dumpText() const
{
    // The texts are filled in by one arg call, so a device name that itself contains %2 is printed
    // as it stands.
    QString text = QStringLiteral("DanteDevice\n name     : %1\n id       : %2\n def name : %3\n neighbors:\n")
                       .arg(deviceName, deviceId, factoryName);
    // Walking the enum range fixes the order and leaves out entries whose key lies outside it.
    for (int position = DantePositionUnknown; position <= DantePositionBottom2; ++position) {
        const auto entry = neighborMap.constFind(position);
        if (entry == neighborMap.cend())
            continue;
        text += QStringLiteral("          : %1 - %2, manf=%3, model=%4\n")
                    .arg(dantePositionText(position), neighborText(entry->neighbor), hexCode(entry->manufacturerCode),
                         hexCode(entry->modelCode));
    }
    // Specifics with an empty dump, the base class's answer, still add a line break and a space.
    if (specificsObject)
        text += nestedDump(specificsObject->dumpText());
    if (manfVersionsRecord)
        text += nestedDump(manfVersionsRecord->dumpText());
    if (versionsRecord)
        text += nestedDump(versionsRecord->dumpText());
    if (interfaceRecord)
        text += nestedDump(interfaceRecord->dumpText());
    if (routingRecord)
        text += nestedDump(routingRecord->dumpText());
    for (const DanteTxChannel* channel : txList)
        text += nestedDump(channel->dumpText());
    for (const DanteRxChannel* channel : rxList)
        text += nestedDump(channel->dumpText());
    return text;
}

} // namespace zok
