#pragma once

// Readers of the PC program consult the workspace settings; a fuzz process keeps
// them in its scratch folder, never in the user's stores.

#include "fuzzreplay/FuzzScratch.h"

#include <QSettings>
#include <QString>

namespace fuzzreplay {

inline void keepSettingsInScratch()
{
    const QString folder = QString::fromStdString(scratchFolder());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder + "/user");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, folder + "/system");
    qputenv("XDG_CONFIG_HOME", (folder + "/xdg").toLocal8Bit());
}

} // namespace fuzzreplay
