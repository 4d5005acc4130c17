/*
 * Carries what is dragged out of the device tree, and recovers a Dante key from it on the drop
 * side.
 */
#include "network/DeviceLibraryMimeData.h"

#include <QUuid>

namespace zok {

DeviceLibraryMimeData::DeviceLibraryMimeData() : dragId(QUuid::createUuid().toString()) {}

LineArrayGroup* DeviceLibraryMimeData::mixedArrayGroup()
{
    return mixed ? array.lineArrayGroup() : nullptr;
}

QString danteKeyOfDrag(const QMimeData* mime)
{
    // The type is tested first, so foreign text that happens to begin with "DID:" gives no key.
    if (!qobject_cast<const DeviceLibraryMimeData*>(mime))
        return QString();
    const QString text = mime->text();
    const QLatin1String prefix(DeviceLibraryMimeData::dantePrefix);
    return text.startsWith(prefix) ? text.mid(prefix.size()) : QString();
}

} // namespace zok
