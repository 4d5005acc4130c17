/*
 * Reads the coordinate mode from the settings anew at each call.
 */
#include "shell/properties/CoordinateModes.h"

#include "core/WorkspaceSettings.h"

QString coordinate_modes::current()
{
    return WorkspaceSettings::instance()->value(QStringLiteral("measurementType")).toString();
}
