#include "devices/dante/DanteManagerPrivate.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManagerMessage.h"

namespace zok {

void DanteManager::PrivateImpl::deviceFound(const DanteManagerMessage&) {}
void DanteManager::PrivateImpl::deviceGone(const DanteManagerMessage&) {}
void DanteManager::PrivateImpl::deviceUpdated(const DanteManagerMessage&) {}
DanteDevice* DanteManager::PrivateImpl::statusMessage(const DanteManagerMessage&) { return nullptr; }
void DanteManager::PrivateImpl::pollTick() {}
void DanteManager::PrivateImpl::interfacesChanged(const DanteManagerMessage&) {}
void DanteManager::PrivateImpl::neighboursReported(const DanteManagerMessage&) {}
void DanteManager::PrivateImpl::forgetAllDevices() {}
bool DanteManager::PrivateImpl::applyUpdate(DanteDevice&, const DanteDevice&, quint32) { return false; }
const QMap<QString, DanteDevice*>& DanteManager::PrivateImpl::lookupTable() const { return liveTable; }

} // namespace zok
