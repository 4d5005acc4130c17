#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"

namespace zok {

void DanteDeviceSpecificsYub::loadParameterDefinitions() { loadParameterDefinitions(productName()); }
bool DanteDeviceSpecificsYub::loadParameterDefinitions(const QString&) { return false; }
const LoudspeakerParameterFile* DanteDeviceSpecificsYub::parameterDictionary() const { return d->dictionary; }
bool DanteDeviceSpecificsYub::parameterId(int, const QString&, int& id) const { id = 0; return false; }
int DanteDeviceSpecificsYub::groupIdOfKind(int) const { return 0; }
void DanteDeviceSpecificsYub::applyDesignParameters(bool, const TargetParameterMap&, const TargetParameterMap&, const TargetParameterMap&, const QString&, int) {}
void DanteDeviceSpecificsYub::resetTargetParameters(bool) {}
ZOKDeviceParameterInterface::TargetParameterMap DanteDeviceSpecificsYub::targetParameters() { return {}; }
void DanteDeviceSpecificsYub::applyOffsetFile(TargetParameterMap&) {}

} // namespace zok
