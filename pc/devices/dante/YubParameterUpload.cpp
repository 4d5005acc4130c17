#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"

namespace zok {

int DanteDeviceSpecificsYub::setParameter(const Param&, DanteThreadItem*, int, const QString&) { return -1; }
int DanteDeviceSpecificsYub::uploadParameters(const TargetParameterMap&, bool, bool, DanteThreadItem*) { return 0; }
int DanteDeviceSpecificsYub::syncAllParameters(DanteThreadItem*) { return 0; }
int DanteDeviceSpecificsYub::sendSyncParamsMsg(DanteThreadItem*) { return -1; }
QString DanteDeviceSpecificsYub::syncResultText(int) { return {}; }

} // namespace zok
