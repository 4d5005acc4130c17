#pragma once

#include "shell/Sonoplexis.h"
#include "devices/dante/DanteDevice.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayItem.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"

#include <QAction>
#include <QGraphicsItem>

#include <gtest/gtest.h>

namespace zok::testing {

// An array of one module of the product, under the name, bound to the device and
// shown in the window's network view; module is the item of that module.
inline void showBoundArray(Sonoplexis& window, const DanteDevice& device, const QString& product, const QString& name,
                           NetworkLineArrayItem*& module)
{
    auto* array = new LineArray();
    ASSERT_TRUE(array->addItemForProduct(product, -1, false, false));
    array->setName(name.toStdString());
    window.currentModel()->addArray(array);
    ASSERT_TRUE(array->items().front()->networkDevice()->setDeviceFromTexts(device.id(), device.name()));
    window.networkView()->scene()->rebuild();
    window.findChild<QAction*>(QStringLiteral("actionShowNetworkView"))->trigger();
    module = nullptr;
    for (QGraphicsItem* item : window.networkView()->scene()->items())
        if (auto* box = dynamic_cast<NetworkLineArray*>(item); box && box->array() == array)
            module = box->modules().front();
    ASSERT_TRUE(module);
}

} // namespace zok::testing
