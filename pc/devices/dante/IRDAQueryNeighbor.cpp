#include "devices/dante/IRDAQueryNeighbor.h"

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteManagerMessage.h"

namespace zok {

IRDAQueryNeighbor::IRDAQueryNeighbor(const IRDAQuery::Target& target, IRDAQuery* owner)
    : device(target), query(owner)
{
    setAutoDelete(false);
}

void IRDAQueryNeighbor::run()
{
    if (!isCancelled() && device.specifics) {
        QMap<int, DanteNeighbor> neighbours;
        if (device.specifics->readNeighbours(neighbours, this)) {
            auto* message = new DanteManagerMessage(DanteManagerMessage::Neighbours);
            message->device.copyFrom(DanteDevice(device.name, device.defaultName, device.id));
            message->neighbours = neighbours;
            emit query->manager()->postMessage(message);
        }
    }
    done = true;
}

} // namespace zok
