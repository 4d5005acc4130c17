#pragma once

#include "core/Point3D.h"

#include <QMetaType>

Q_DECLARE_METATYPE(zok::Point3D)

namespace zok {

// The id under which a Point3D travels in a QVariant, registered as "Point3D" on the
// first call; the main window's "add" handlers read a clicked position with it.
int registerPoint3DMetaType();

} // namespace zok
