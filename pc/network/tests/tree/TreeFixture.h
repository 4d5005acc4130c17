#pragma once

#include "devices/dante/tests/HubFixture.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/DeviceListModel.h"
#include "network/NetworkView.h"
#include "network/OnlineDevicesListManager.h"
#include "network/tests/RecognitionFixture.h"
#include "network/tests/tree/TreeTexts.h"
#include "resources/Resources.h"
#include "testing/TestSupport.h"

#include <QStandardItem>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace zok::treetest {

using namespace recognitiontest;

// The network view over the debug device list while the Dante layer runs against a
// hub in the test process: the list's devices are the ones the tree shows.
class TreeFixture : public RecognitionFixture
{
protected:
    void SetUp() override
    {
        RecognitionFixture::SetUp();
        initSonoplexisResources();
        ASSERT_NO_FATAL_FAILURE(dantetest::startHubForManager(hub));
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        document = std::make_unique<Model>();
        view = new NetworkView(&window);
        view->setModel(document.get());
        window.resize(400, 300);
    }

    void TearDown() override
    {
        delete view;
        view = nullptr;
        document.reset();
        if (manager->isWorkerRunning())
            manager->disconnectNetwork();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        WEXADiscoveryService::deleteInstance();
        TarixManager::deleteInstance();
        QuembraManager::deleteInstance();
        HaverstrandDeviceManager::deleteInstance();
        RecognitionFixture::TearDown();
    }

    // The list written first, then the network connected: the list's devices come.
    void connectWith(const QByteArray& ini)
    {
        ASSERT_NO_FATAL_FAILURE(buildList(ini));
        manager->connectNetwork();
        ASSERT_TRUE(manager->isWorkerRunning());
        settle();
    }

    // The deferred rebuild done.
    static void settle() { testing::runEventLoopFor(20); }

    NetworkView::OnlineDevicesListManager* list() const { return view->devicesList(); }
    QStandardItem* root() const { return view->onlineDevicesItem(); }

    static QStringList texts(const QStandardItem* parent) { return rowTexts(parent); }

    // The first row below the parent, at any depth, with that text.
    static QStandardItem* find(QStandardItem* parent, const QString& text)
    {
        for (int row = 0; parent && row < parent->rowCount(); ++row) {
            QStandardItem* child = parent->child(row);
            if (child->text() == text)
                return child;
            if (QStandardItem* below = find(child, text))
                return below;
        }
        return nullptr;
    }

    static bool isBold(const QStandardItem* item) { return item->font().weight() == DeviceRow::boldWeight; }
    bool isExpanded(const QStandardItem* item) const { return view->treeView()->isExpanded(item->index()); }

    // A design column of the product whose first item is bound to the device.
    LineArray* bindInDesign(const char* product, const QString& device)
    {
        auto* array = new LineArray();
        EXPECT_TRUE(array->addItemForProduct(QLatin1String(product), -1, false, false));
        document->addArray(array);
        EXPECT_TRUE(array->items().front()->networkDevice()->setDeviceFromTexts(device, device));
        return array;
    }

    sim::SimDanteHub hub;
    QWidget window;
    std::unique_ptr<Model> document;
    NetworkView* view = nullptr;
};

} // namespace zok::treetest
