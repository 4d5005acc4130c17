/*
 * Passes the module's id and name on as Latin-1 texts, or two empty texts when there is no module.
 */
#include "network/ModuleBinding.h"

#include "devices/dante/DanteDevice.h"
#include "model/AbstractNetworkDevice.h"

namespace zok {

bool bindToModule(AbstractNetworkDevice& binding, const DanteDevice* module)
{
    if (!module)
        return binding.setDevice(std::string(), std::string());
    return binding.setDevice(module->id().toLatin1().toStdString(), module->name().toLatin1().toStdString());
}

} // namespace zok
