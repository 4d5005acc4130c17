#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"

namespace zok {

int DanteDeviceSpecificsYub::downloadParameters(TargetParameterMap&, DanteThreadItem*) { return -1; }
int DanteDeviceSpecificsYub::requestParameters(TargetParameterMap&, DanteThreadItem*) { return -1; }
int DanteDeviceSpecificsYub::readInputSource(Param&, DanteThreadItem*) { return -1; }
int DanteDeviceSpecificsYub::inputSource() { return -1; }
bool DanteDeviceSpecificsYub::sendRequest(DanteThreadItem*, const MandolinMsg*, int& status, int, MandolinMsg*) { status = 0; return false; }
void DanteDeviceSpecificsYub::subscribeParameterList(bool) {}
void DanteDeviceSpecificsYub::stopParameterSubscription() {}

} // namespace zok
