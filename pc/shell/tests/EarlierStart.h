#pragma once

#include "core/WorkspaceSettings.h"

#include <QStringList>

namespace zok::testing {

// What the settings of a program that ran before hold, so that a window a test shows
// opens no first-start dialogs in front of it.
inline void rememberEarlierStart()
{
    QSettings* settings = WorkspaceSettings::instance()->settings;
    settings->setValue(QStringLiteral("inventory"), QStringList());
    settings->setValue(QStringLiteral("designFactor"), 10);
}

} // namespace zok::testing
