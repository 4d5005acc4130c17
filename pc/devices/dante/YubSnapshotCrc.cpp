#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"

namespace zok {

bool DanteDeviceSpecificsYub::limitsGain() const { return false; }
bool DanteDeviceSpecificsYub::clampSnapshotGains(const TargetParameterMap&, TargetParameterMap&) const { return false; }
quint32 DanteDeviceSpecificsYub::snapshotCrc(const TargetParameterMap&) const { return 0; }
int DanteDeviceSpecificsYub::readNodeCrcs(DanteThreadItem*, int, quint32) { return 2; }
int DanteDeviceSpecificsYub::checkImageCrcs(DanteThreadItem*, bool) { return 2; }
bool DanteDeviceSpecificsYub::readSnapshotCrc(DanteThreadItem*, quint32&, quint32) { return false; }
void DanteDeviceSpecificsYub::logSyncLine(const QString&) {}

} // namespace zok
