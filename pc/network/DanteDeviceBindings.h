#pragma once

#include <QMap>
#include <QString>

namespace zok {

class DanteDevice;
class Model;

using DanteDeviceMap = QMap<QString, DanteDevice*>;

// While the Dante layer runs, the listed Dante devices under their list key: into
// bound when some network binding of the document carries the device's id, else
// into unbound. Both maps are emptied first.
void splitDanteDevicesByBinding(const Model* model, DanteDeviceMap& bound, DanteDeviceMap& unbound);

} // namespace zok
