#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"

namespace zok {

bool DanteDeviceSpecificsYub::hasImpedance() const { return true; }
int DanteDeviceSpecificsYub::processorMask() const { return 15; }
void DanteDeviceSpecificsYub::copyProductState(const DanteDeviceSpecificsYub&) {}
bool DanteDeviceSpecificsYub::requestSoftwareInfo(DanteThreadItem*, int, std::vector<quint32>&, std::vector<quint32>&, quint32&) { return false; }
bool DanteDeviceSpecificsYub::firmwarePackageMatches(const QString&) { return false; }
int DanteDeviceSpecificsYub::upgradeFirmware(const QString&, DanteThreadItem*) { return -1; }

} // namespace zok
