#pragma once

#include "devices/dante/DanteDevice.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayItem.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "network/tests/SceneClicks.h"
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
        auto* array = new LineArray();
        ASSERT_TRUE(array->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
        array->setName("Left");
        window->currentModel()->addArray(array);
        ASSERT_TRUE(array->items().front()->networkDevice()->setDeviceFromTexts(device.id(), device.name()));
        window->networkView()->scene()->rebuild();
        window->findChild<QAction*>(QStringLiteral("actionShowNetworkView"))->trigger();
        module = nullptr;
        for (QGraphicsItem* item : window->networkView()->scene()->items())
            if (auto* box = dynamic_cast<NetworkLineArray*>(item); box && box->array() == array)
                module = box->modules().front();
        ASSERT_TRUE(module);
    }
};

} // namespace zok::testing
