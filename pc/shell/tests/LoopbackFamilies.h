#pragma once

#include "core/WorkspaceSettings.h"

#include <QSettings>

namespace zok::testing {

// The families other than Dante look for their devices on loopback, where nobody
// answers, so a test that connects the window reaches no real interface and joins
// no real multicast group. A test that runs a simulated device sets its family's
// keys after this.
inline void keepOtherFamiliesOnLoopback()
{
    QSettings* settings = WorkspaceSettings::instance()->settings;
    settings->setValue("wexa/group", "127.0.0.2");
    settings->setValue("wexa/port", 9);
    settings->setValue("wexa/interfaces", "127.0.0.1");
    settings->setValue("vospa/targets", "127.0.0.1:9");
    settings->setValue("vospa/bindPort", 0);
    settings->setValue("haverstrand/targets", "127.0.0.1:9");
    settings->setValue("haverstrand/bindPort", 0);
}

} // namespace zok::testing
