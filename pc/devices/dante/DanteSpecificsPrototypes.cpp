#include "devices/dante/DanteSpecificsPrototypes.h"

#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/DanteDeviceSpecificsQuembra.h"

#include <mutex>

namespace zok {

void registerDeviceSpecificsPrototypes()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        // The prototypes live until the program ends. A later match wins,
        // so the order is part of the choice.
        registerPrototype<DanteDeviceSpecificsMIRT>();
        registerPrototype<DanteDeviceSpecificsMIRT2>();
        registerPrototype<DanteDeviceSpecificsDrup>();
        registerPrototype<DanteDeviceSpecificsLosk>();
        registerPrototype<DanteDeviceSpecificsDornetHP>();
        registerPrototype<DanteDeviceSpecificsQuembra>();
        registerPrototype<DanteDeviceSpecificsHaverstrand>();
    });
}

} // namespace zok
