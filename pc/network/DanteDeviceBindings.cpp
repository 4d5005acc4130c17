/*
 * Collects the ids carried by the document's bindings, then puts each listed device into one of
 * two maps according to whether its own id is among them.
 */
#include "network/DanteDeviceBindings.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"

#include <set>

namespace zok {

void splitDanteDevicesByBinding(const Model* model, DanteDeviceMap& bound, DanteDeviceMap& unbound)
{
    bound.clear();
    unbound.clear();
    // With no manager or a stopped worker, both maps stay empty, since they were cleared before
    // this test.
    DanteManager* manager = DanteManager::existingInstance();
    if (!manager || !manager->isWorkerRunning())
        return;
    std::set<QString> boundIds;
    for (const AbstractNetworkDevice* binding : node::findDescendants<AbstractNetworkDevice>(model)) {
        if (binding->hasDevice())
            boundIds.insert(QString::fromStdString(binding->id()));
    }
    const QMap<QString, DanteDevice*> listed = manager->devices();
    for (auto entry = listed.cbegin(); entry != listed.cend(); ++entry) {
        // A key listed without a device goes into neither map.
        if (!entry.value())
            continue;
        (boundIds.count(entry.value()->id()) ? bound : unbound).insert(entry.key(), entry.value());
    }
}

} // namespace zok
