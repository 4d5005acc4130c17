// The array box of the network view in the running program, against the simulated
// loudspeaker on the simulated hub: its module's lamp, the warning of a receive
// channel subscribed to a missing source, and the windows a double click opens.
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/NetworkDanteStatusItem.h"
#include "network/NetworkInput.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayGroup.h"
#include "network/NetworkLineArrayItem.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "service/dialogs/MeterWidgetItem.h"
#include "service/dialogs/MetersWidget.h"
#include "shell/tests/LoskModuleRoadWindow.h"
#include "sim/dante/SimDanteController.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace zok {
namespace {

using testing::doubleClick;
using testing::runEventLoopUntil;

// The hub's routing, the worker's next read and the 2 s of the warning, on a loaded
// machine.
constexpr int shownWithinMs = 20000;
// The number that ends a frame of the Losk DSP's meters.
constexpr uint32_t loskFrameEnd = 77;

class ArrayRoadWindow : public testing::LoskModuleRoadWindow
{
};

TEST_F(ArrayRoadWindow, TheArrayBoxShowsTheBoundModuleItsWarningsAndItsWindows)
{
    sim::SimDanteController console(network->hubPort(), "Console");
    ASSERT_TRUE(console.connected());
    ASSERT_EQ(console.command("module Console tx-channels 48000 Out1").rfind("ok", 0), 0u);
    const std::string speaker = sim::SimNetwork::deviceName;
    ASSERT_EQ(console.command("routing " + speaker + " rx-channels 48000 In1").rfind("ok", 0), 0u);

    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = loudspeaker(false);
    ASSERT_TRUE(device) << "the loudspeaker was not listed with Losk specifics";

    Model& model = *window->currentModel();
    // A plain loudspeaker's array has no input of its own: the group's covers it.
    auto* group = new LineArrayGroup();
    group->setName("Left");
    auto* array = new LineArray(group);
    ASSERT_TRUE(array->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
    array->setName("Left");
    ASSERT_TRUE(group->addColumn(array));
    model.addArray(group);
    NetworkDanteDevice* binding = array->items().front()->networkDevice();
    // The hub's module firmware makes the console a Losk module too: bound to
    // another array, it is not offered.
    DanteDevice* desk = nullptr;
    ASSERT_TRUE(runEventLoopUntil([&] { return (desk = DanteManager::instance()->getDevice("Console")) != nullptr; },
                                  listedWithinMs));
    auto* other = new LineArray();
    ASSERT_TRUE(other->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
    other->setName("Right");
    model.addArray(other);
    ASSERT_TRUE(other->items().front()->networkDevice()->setDeviceFromTexts(desk->id(), desk->name()));
    window->networkView()->scene()->rebuild();
    window->findChild<QAction*>(QStringLiteral("actionShowNetworkView"))->trigger();
    NetworkLineArray* box = nullptr;
    NetworkLineArrayGroup* groupBox = nullptr;
    for (QGraphicsItem* item : window->networkView()->scene()->items()) {
        if (auto* found = dynamic_cast<NetworkLineArray*>(item); found && found->array() == array)
            box = found;
        if (auto* found = dynamic_cast<NetworkLineArrayGroup*>(item); found && found->group() == group)
            groupBox = found;
    }
    ASSERT_TRUE(box && groupBox);
    NetworkLineArrayItem* module = box->modules().front();
    ASSERT_TRUE(module);

    // The unassigned position offers the online modules of its product that no
    // position holds.
    QStringList offered;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction* entry : menu->actions()) {
            if (entry->text() != QStringLiteral("Assign") || !entry->menu())
                continue;
            for (QAction* choice : entry->menu()->actions())
                offered << choice->text();
            for (QAction* choice : entry->menu()->actions())
                if (choice->text() == QLatin1String(sim::SimNetwork::deviceName))
                    choice->trigger();
        }
        menu->close();
    });
    poll.start(20);
    QGraphicsView* view = window->networkView()->graphicsView();
    const QPoint at = view->mapFromScene(module->mapToScene(module->boundingRect().center()));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &menuEvent);
    EXPECT_EQ(offered, QStringList{device->name()});
    ASSERT_EQ(QString::fromStdString(binding->id()), device->id());
    binding->setInputType("net");
    ASSERT_TRUE(module->statusItem());
    EXPECT_TRUE(runEventLoopUntil([&] { return module->statusItem()->lampColour() == QColor(Qt::darkGreen); },
                                  shownWithinMs));

    // Subscribed to a source nobody offers: not finalized, 2 s later.
    DanteManager::instance()->subscribeChannel(device->name(), QStringLiteral("In1"), QStringLiteral("Out1"),
                                               QStringLiteral("Missing"));
    ASSERT_TRUE(runEventLoopUntil([&] { return module->warningSymbol() != nullptr; }, shownWithinMs))
        << console.command("routing " + speaker + " subscriptions");
    EXPECT_EQ(module->shownLevel(), 1);
    QTest::qWait(100);
    saveShot(window.get(), QStringLiteral("network-array-warning"));
    // To one that is there: the warning goes.
    DanteManager::instance()->subscribeChannel(device->name(), QStringLiteral("In1"), QStringLiteral("Out1"),
                                               QStringLiteral("Console"));
    EXPECT_TRUE(runEventLoopUntil([&] { return module->warningSymbol() == nullptr && module->shownLevel() == 0; },
                                  shownWithinMs))
        << console.command("routing " + speaker + " subscriptions");

    doubleClick(module);
    ASSERT_TRUE(module->diagnosticsWindow());
    EXPECT_EQ(module->diagnosticsWindow()->windowTitle(),
              QStringLiteral("Diagnostics: ") + QLatin1String(sim::SimNetwork::deviceName));
    EXPECT_TRUE(module->diagnosticsWindow()->isVisible());
    // Its meters page meters the loudspeaker and follows the levels it reports.
    auto* pages = module->diagnosticsWindow()->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_TRUE(pages);
    ASSERT_GT(pages->count(), 0);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Meters"));
    auto* meters = pages->widget(0)->findChild<MetersWidget*>();
    ASSERT_TRUE(meters && meters->inputMeterItem());
    EXPECT_TRUE(device->isMetering());
    EXPECT_TRUE(runEventLoopUntil(
        [&] {
            network->loudspeaker().dsp().sendMeterFrame({{1, -6.0f}, {2, -18.0f}, {3, -30.0f}}, loskFrameEnd);
            return meters->inputMeterItem()->levelValue() == -6.0f;
        },
        shownWithinMs));
    QTest::qWait(100);
    saveShot(module->diagnosticsWindow(), QStringLiteral("network-module-diagnostics"));
    module->diagnosticsWindow()->close();

    QString inputTitle;
    QString inputName;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            inputTitle = dialog->windowTitle();
            inputName = dialog->objectName();
            saveShot(dialog, QStringLiteral("network-array-input-list"));
            dialog->reject();
        }
    });
    ASSERT_TRUE(groupBox->input());
    doubleClick(groupBox->input());
    EXPECT_EQ(inputName, QStringLiteral("InputSelectionDialog"));
    EXPECT_EQ(inputTitle, QStringLiteral("Array Configuration: Left"));
}

} // namespace
} // namespace zok
