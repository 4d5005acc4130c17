/*
 * Reads one device's neighbour list on a pool thread and hands a successful result to the manager
 * as a message; a cancelled or failed read posts nothing.
 */
#include "devices/dante/IRDAQueryNeighbor.h"

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteManagerMessage.h"

namespace zok {

IRDAQueryNeighbor::IRDAQueryNeighbor(const IRDAQuery::Target& target, IRDAQuery* owner)
    : device(target), query(owner)
{
    // The query holds the task in a unique_ptr, so the pool must not delete it too.
    setAutoDelete(false);
}

void IRDAQueryNeighbor::run()
{
    if (!isCancelled() && device.specifics) {
        QMap<int, DanteNeighbor> neighbours;
        if (device.specifics->readNeighbours(neighbours, this)) {
            auto* message = new DanteManagerMessage(DanteManagerMessage::Neighbours);
            // The record's identity, taken on the GUI thread before the run.
            message->device.setName(device.name);
            message->device.setDefaultName(device.defaultName);
            message->device.setId(device.id);
            message->neighbours = neighbours;
            emit query->manager()->postMessage(message);
        }
    }
    // Set after a failed read as well, or the query would wait forever.
    done = true;
}

} // namespace zok
