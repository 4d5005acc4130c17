#pragma once

#include "network/NetworkLineArrayItem.h"
#include "network/tests/SceneClicks.h"
#include "shell/tests/BoundArrayInView.h"
#include "shell/tests/DocumentWindowFixture.h"
#include "shell/tests/LoskRoadWindow.h"

#include <QAction>

#include <gtest/gtest.h>

namespace zok::testing {

// The program's document window beside the simulated loudspeaker, with a module
// of it in the network view.
class LoskModuleRoadWindow : public LoskRoadWindow<DocumentWindow>
{
protected:
    // The array "Left" of one Losk module bound to the device, in the network view
    // shown, and the item of that module.
    void showBoundModule(const DanteDevice& device, NetworkLineArrayItem*& module)
    {
        showBoundArray(*window, device, QStringLiteral("Losk"), QStringLiteral("Left"), module);
    }
};

} // namespace zok::testing
