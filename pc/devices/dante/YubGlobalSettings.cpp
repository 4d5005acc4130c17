#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"

namespace zok {

bool DanteDeviceSpecificsYub::applyGlobalDefaults() { return false; }
QList<QPair<bool, int>> DanteDeviceSpecificsYub::idleLedFlags() { return {}; }
void DanteDeviceSpecificsYub::setIdleLedFlags(int) {}
bool DanteDeviceSpecificsYub::setDryContactSettings(bool, int, bool, bool) { return false; }
bool DanteDeviceSpecificsYub::dryContactSettings(bool&, int&, bool&, bool&) { return false; }
bool DanteDeviceSpecificsYub::readCurrentParameter(Param&, int, int) { return false; }
void DanteDeviceSpecificsYub::mergeCurrentParameters(const TargetParameterMap&) {}

} // namespace zok
