#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"

namespace zok {

bool DanteDeviceSpecificsYub::inputParameter(const LoudspeakerParameterFile&, int, int&, int&, Param&, int) const { return false; }
bool DanteDeviceSpecificsYub::inputEqBandParameter(const LoudspeakerParameterFile&, int, int, int&, int&, Param&) const { return false; }
bool DanteDeviceSpecificsYub::outputEqBandParameter(const LoudspeakerParameterFile&, int, int, int, int&, int&, Param&) const { return false; }
bool DanteDeviceSpecificsYub::inputFilterParameter(const LoudspeakerParameterFile&, int, int, int&, int&, Param&) const { return false; }
bool DanteDeviceSpecificsYub::speakerParameter(const LoudspeakerParameterFile&, int, int&, int&, Param&) const { return false; }
bool DanteDeviceSpecificsYub::crossoverFilterValues(bool&, int&, int&, int, int, const LoudspeakerParameterFile&) const { return false; }
int DanteDeviceSpecificsYub::eqFilterTypeValue(int, int, const LoudspeakerParameterFile&) const { return -1; }
bool DanteDeviceSpecificsYub::outputMuteParameter(const LoudspeakerParameterFile&, int, int&, int&, Param&) const { return false; }
bool DanteDeviceSpecificsYub::outputMuteParameter(int&, int&, Param&, int) const { return false; }
QString DanteDeviceSpecificsYub::outputEqBandPattern() const { return {}; }
bool DanteDeviceSpecificsYub::findParameter(const QString&, int&, int&, Param&) const { return false; }
ZOKDeviceParameterInterface::TargetParameterMap DanteDeviceSpecificsYub::outputProcessingParameters(bool, int, const LoudspeakerParameterFile&) { return {}; }
void DanteDeviceSpecificsYub::crossoverProcessingParameters(TargetParameterMap&, bool, const LoudspeakerParameterFile&) {}

} // namespace zok
