// The preset manager of the running program: an array group whose column is bound to
// a simulated loudspeaker on the simulated Dante network (hub, hardware with its SPI
// pipe, governor and bridge, each a process of its own). The user stores slot 1 from
// the Network menu's "Preset Manager..." and recalls it; what the bridge writes into
// the pipe shows what reached the governor.
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/wire/MandolinMsg.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "service/dialogs/PresetManagerDialog.h"
#include "service/dialogs/PresetStoreRecallDialog.h"
#include "service/dialogs/PresetWidget.h"
#include "shell/tests/DocumentWindowFixture.h"
#include "shell/tests/LoskRoadWindow.h"
#include "roadharness/PipeRequests.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zok {
namespace {

using testing::runEventLoopUntil;
using testing::whenModal;

// A store or recall on a loaded machine, and the module's first state report.
constexpr int doneWithinMs = 60000;

// Adds two lookups to the base fixture, which supplies the window and the simulated network: one
// finds the menu entry that starts the scenario, the other reads back which snapshot requests came
// out of the bridge.
class PresetManagerRoadWindow : public testing::LoskRoadWindow<testing::DocumentWindow>
{
protected:
    // The menu is matched by its title with the mnemonic ampersand taken out, so "&Network"
    // matches too; the entry's own text must match exactly. Null when either is absent, so check
    // the result before triggering it.
    QAction* presetManagerAction() const
    {
        for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
            if (menu->title().remove(QLatin1Char('&')) == QLatin1String("Network"))
                for (QAction* action : menu->actions())
                    if (action->text() == QLatin1String("Preset Manager..."))
                        return action;
        return nullptr;
    }

    // The offset counts bytes of the bridge's output, so a size noted earlier leaves out the
    // requests written before it.
    std::vector<std::pair<uint32_t, uint32_t>> snapshotEvents(size_t from) const
    {
        return testing::pipeSnapshotEvents(network->pipe().fromDaemon(), from);
    }
};

TEST_F(PresetManagerRoadWindow, SlotOneIsStoredShownInSyncAndRecalled)
{
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = loudspeaker(false);
    ASSERT_TRUE(device) << "the loudspeaker was not listed with Losk specifics";
    auto* losk = dynamic_cast<DanteDeviceSpecificsLosk*>(device->specifics());
    // A zero checksum counts as no state received yet, so the binding below starts only after the
    // module has reported.
    ASSERT_TRUE(runEventLoopUntil([&] { return losk->stateCrc() != 0; }, doneWithinMs));

    Model& model = *window->currentModel();
    auto* group = new LineArrayGroup();
    group->setName("Main");
    model.addArray(group);
    auto* column = new LineArray();
    ASSERT_TRUE(group->addColumn(column));
    ASSERT_TRUE(column->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
    ASSERT_TRUE(column->items().front()->networkDevice()->setDeviceFromTexts(device->id(), device->name()));

    QAction* open = presetManagerAction();
    ASSERT_TRUE(open);
    // Noted after connecting and binding, so that traffic from the setup stays out of the final
    // comparison.
    const size_t mark = network->pipe().fromDaemon().size();
    QString stored;
    QString recalled;
    QString tileName;
    bool inSync = false;
    // Queued before the trigger below, because the dialog holds that call in its own event loop;
    // these steps run inside that loop. The locals captured by reference outlive them, as the test
    // reads them only after the trigger returns.
    QTimer::singleShot(0, [&] {
        PresetManagerDialog* manager = nullptr;
        // The timer may fire before the dialog is up, so this polls; the cast gives null for any
        // other modal widget.
        runEventLoopUntil([&] { return (manager = qobject_cast<PresetManagerDialog*>(QApplication::activeModalWidget())); },
                          10000);
        // A failure here leaves only the lambda; the expectations below then fail on the empty
        // strings.
        ASSERT_TRUE(manager);
        auto* status = manager->findChild<QLabel*>(QStringLiteral("statusLabel"));
        QTest::mouseClick(manager->tile(1), Qt::LeftButton, {}, QPoint(20, 8));
        // The answer is set up ahead of the click, since the click opens a modal dialog that must
        // be closed from within.
        whenModal<PresetStoreRecallDialog>([](PresetStoreRecallDialog* arrays) {
            arrays->nameEdit->setText(QStringLiteral("Show A"));
            arrays->accept();
        });
        QTest::mouseClick(manager->findChild<QPushButton*>(QStringLiteral("storeButton")), Qt::LeftButton);
        // Having no workers also describes the moment before one starts, so a status text is
        // required as well.
        runEventLoopUntil([&] { return manager->workers().isEmpty() && !status->text().isEmpty(); }, doneWithinMs);
        stored = status->text();
        runEventLoopUntil([&] { return manager->tile(1)->isSynchronized(); }, doneWithinMs);
        // Tile and icon are read while the manager is still open: a child widget does not count as
        // visible once its window is hidden.
        tileName = manager->tile(1)->nameLabel()->text();
        inSync = manager->tile(1)->syncIcon()->isVisible();
        saveShot(manager, QStringLiteral("preset-manager-stored"));

        whenModal<PresetStoreRecallDialog>([](PresetStoreRecallDialog* arrays) { arrays->accept(); });
        QTest::mouseClick(manager->findChild<QPushButton*>(QStringLiteral("recallButton")), Qt::LeftButton);
        runEventLoopUntil([&] { return manager->workers().isEmpty() && !status->text().isEmpty(); }, doneWithinMs);
        recalled = status->text();
        // Closing the manager ends its event loop and lets the trigger return to the expectations.
        manager->reject();
    });
    open->trigger();

    EXPECT_EQ(stored, QStringLiteral("Success"));
    EXPECT_EQ(tileName, QStringLiteral("Show A"));
    EXPECT_TRUE(inSync);
    EXPECT_EQ(recalled, QStringLiteral("Success"));
    // Compares the whole sequence of command and slot pairs: a repeated store, a load ahead of the
    // store or a slot other than 1 would fail.
    EXPECT_EQ(snapshotEvents(mark), (std::vector<std::pair<uint32_t, uint32_t>>{
                                        {MANDOLIN_APP_STORE_SNAPSHOT, 1}, {MANDOLIN_APP_LOAD_SNAPSHOT, 1}}));
}

} // namespace
} // namespace zok
