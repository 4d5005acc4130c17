#pragma once

#include "core/Point3D.h"

#include <QMetaType>

// Where a command started from the design view places what it adds travels in
// the action's data.
Q_DECLARE_METATYPE(zok::Point3D)
