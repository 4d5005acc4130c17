#include "devices/dante/DanteManagerListener.h"

namespace zok {

void DanteManagerListener::danteStatusMessage(DanteDevice*, const quint8*, quint16) {}

void DanteManagerListener::vendorMessage(DanteDevice*, const quint8*, quint16) {}

void DanteManagerListener::danteError(const char*) {}

} // namespace zok
