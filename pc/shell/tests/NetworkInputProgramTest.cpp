// The array input selection in the running program, against the simulated
// loudspeaker and a console on the simulated hub: the network view's array input
// opens it, a device dropped from the online-device list is preselected, and OK
// reaches the loudspeaker's governor.
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "model/LineArrayGroup.h"
#include "network/DeviceListModel.h"
#include "network/NetworkInput.h"
#include "network/NetworkLineArrayGroup.h"
#include "roadharness/GovernorStateFiles.h"
#include "shell/tests/LoskModuleRoadWindow.h"
#include "shell/tests/OnlineDeviceRows.h"
#include "sim/dante/SimDanteController.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItem>
#include <QTest>
#include <QTimer>

#include <functional>

namespace zok {
namespace {

using testing::doubleClick;
using testing::runEventLoopUntil;

// The hub's routing and the governor's state file, on a loaded machine.
constexpr int inputProgramWithinMs = 30000;
// The demo Losk's network input, as the test's input sources name it.
constexpr int inputProgramNetValue = 4;

// Adds to the road window what the input selection needs: input sources for the Losk, a drag from
// the device list without a real mouse drag, and a way to operate a dialog that blocks its caller.
class NetworkInputProgram : public testing::LoskModuleRoadWindow
{
protected:
    // The demo Losk offers an analog and a network input.
    static void giveLoskInputSources()
    {
        // Works on a copy of the library's definition and hands it back through addDefinition. The
        // test calls this before it connects and before it creates the array, so both meet a Losk
        // that has the sources.
        DefinitionLibrary* library = DefinitionLibrary::instance();
        ZokDefinitionFile losk = *library->findByIdent(QStringLiteral("Losk"));
        LoudspeakerParameterFile::EnumType sources;
        sources.values = {{QStringLiteral("analog"), 1}, {QStringLiteral("net"), inputProgramNetValue}};
        sources.max = inputProgramNetValue;
        losk.networkData->loudspeakerParameters.enums.insert(QStringLiteral("inputsource"), sources);
        library->addDefinition(losk);
    }

    QStandardItem* rowEndingWith(const QString& end) const
    {
        return testing::rowEndingWith(window->networkView()->onlineDevicesItem(), end);
    }

    // The row's drag entering the item and dropped on it.
    void dropOn(QGraphicsItem* item, QStandardItem* row)
    {
        // The list model itself makes the mime data, so the drop carries what a real drag would.
        // The event does not take ownership, hence the pointer that outlives all three events. The
        // row must not be null.
        const std::unique_ptr<QMimeData> mime(window->networkView()->deviceListModel()->mimeData({row->index()}));
        const QPointF at = item->mapToScene(item->boundingRect().center());
        // The scene picks the drop's target while it handles the preceding drag events, so a drop
        // sent alone would reach no item.
        for (const QEvent::Type type :
             {QEvent::GraphicsSceneDragEnter, QEvent::GraphicsSceneDragMove, QEvent::GraphicsSceneDrop}) {
            QGraphicsSceneDragDropEvent event(type);
            event.setMimeData(mime.get());
            event.setScenePos(at);
            event.setPossibleActions(Qt::CopyAction);
            event.setProposedAction(Qt::CopyAction);
            // Events start out accepted; clearing the flag leaves it to the scene and the item to
            // accept the drag.
            event.setAccepted(false);
            QApplication::sendEvent(window->networkView()->scene(), &event);
        }
    }

    // Runs the script on the first modal dialog that shows while the action runs.
    static bool onModalDialog(const std::function<void()>& action, const std::function<void(QDialog&)>& script)
    {
        // The action does not return while its dialog is open, so the script cannot simply follow
        // it. The timer keeps firing inside the dialog's own event loop and runs the script from
        // there. The result is false if the action ended without a modal dialog having been seen.
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || seen)
                return;
            // Marked and stopped before the script runs, as a script may spin the event loop
            // itself and a further tick would start it a second time.
            seen = true;
            poll.stop();
            script(*dialog);
            // A script that leaves the dialog open gets it rejected, which also lets the action
            // return; one that pressed OK has closed it already.
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start(20);
        action();
        return seen;
    }

    // A missing combo box gives a text that matches no expected value, so the comparison fails
    // with a readable message instead of a crash on null.
    static QString current(QDialog& dialog, const char* combo)
    {
        auto* box = dialog.findChild<QComboBox*>(QLatin1String(combo));
        return box ? box->currentText() : QStringLiteral("(none)");
    }
};

TEST_F(NetworkInputProgram, TheArrayInputOpensTheSelectionAndADroppedSourceReachesTheGovernor)
{
    // The console is a second device on the same hub. It offers the transmit channel Out1, and the
    // loudspeaker gets the receive channel In1; a subscription needs both. A reply has to begin
    // with "ok", which rfind at position 0 tests.
    sim::SimDanteController console(network->hubPort(), "Console");
    ASSERT_TRUE(console.connected());
    ASSERT_EQ(console.command("module Console tx-channels 48000 Out1").rfind("ok", 0), 0u);
    const std::string speaker = sim::SimNetwork::deviceName;
    ASSERT_EQ(console.command("routing " + speaker + " rx-channels 48000 In1").rfind("ok", 0), 0u);
    giveLoskInputSources();

    window->findChild<QAction*>(QStringLiteral("actionShowNetworkView"))->trigger();
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = loudspeaker();
    ASSERT_TRUE(device) << "the loudspeaker was not listed with Losk specifics";
    // The devices and their channels arrive separately, so the wait covers all of them, and the
    // list row as well: the drop later uses that row unchecked.
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            DanteDevice* desk = DanteManager::instance()->getDevice(QStringLiteral("Console"));
            return desk && !desk->txChannels().empty() && !device->rxChannels().empty() && rowEndingWith("Console");
        },
        listedWithinMs));

    // A plain loudspeaker's array has no input of its own: the group's covers it.
    auto* group = new LineArrayGroup();
    group->setName("Left");
    auto* array = new LineArray(group);
    ASSERT_TRUE(array->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
    array->setName("Left");
    ASSERT_TRUE(group->addColumn(array));
    window->currentModel()->addArray(group);
    NetworkDanteDevice* binding = array->items().front()->networkDevice();
    ASSERT_TRUE(binding->setDeviceFromTexts(device->id(), device->name()));
    // Rebuilt after the group is added and its module bound, so that the search below finds a box
    // for this group. The loop compares the group pointer because the scene holds other items too.
    window->networkView()->scene()->rebuild();
    NetworkLineArrayGroup* groupBox = nullptr;
    for (QGraphicsItem* item : window->networkView()->scene()->items())
        if (auto* found = dynamic_cast<NetworkLineArrayGroup*>(item); found && found->group() == group)
            groupBox = found;
    ASSERT_TRUE(groupBox && groupBox->input());

    QString title;
    // Without a drop the dialog opens on the analog source. The script presses nothing, so the
    // helper rejects the dialog, and the binding's input type must still be empty afterwards.
    ASSERT_TRUE(onModalDialog([&] { doubleClick(groupBox->input()); },
                              [&](QDialog& dialog) {
                                  title = dialog.windowTitle();
                                  EXPECT_EQ(current(dialog, "comboBoxMode"), "analog");
                              }));
    EXPECT_EQ(title, "Array Configuration: Left");
    EXPECT_EQ(binding->inputType(), "");

    // The drop opens the dialog before it returns, so it too runs under the helper. The dropped
    // device switches the mode to the network and selects the console with its only channel.
    ASSERT_TRUE(onModalDialog([&] { dropOn(groupBox->input(), rowEndingWith("Console")); },
                              [&](QDialog& dialog) {
                                  EXPECT_EQ(current(dialog, "comboBoxMode"), "net");
                                  EXPECT_EQ(current(dialog, "comboBoxMaster"), "Console");
                                  EXPECT_EQ(current(dialog, "comboBoxChannel"), "Out1");
                                  // Gives the dialog time to lay out and paint before the picture
                                  // is taken.
                                  QTest::qWait(50);
                                  saveShot(&dialog, QStringLiteral("network-array-input-selection"));
                                  QTest::mouseClick(dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                                                        ->button(QDialogButtonBox::Ok),
                                                    Qt::LeftButton);
                              }));
    // The binding holds the choice as soon as the dialog is closed; what follows on the network
    // takes time and is polled for.
    EXPECT_EQ(binding->inputType(), "net");
    EXPECT_EQ(binding->danteSourceName(), "Console");
    EXPECT_EQ(binding->danteChannelName(), "Out1");

    int parameterGroup = 0;
    int id = 0;
    const auto* losk = dynamic_cast<DanteDeviceSpecificsLosk*>(device->specifics());
    // The id is looked up by name in the dictionary of the connected device, so the test does not
    // depend on a fixed number.
    ASSERT_TRUE(ZOKDeviceParameterInterface::parseParameterName(
        *losk->parameterDictionary(), QStringLiteral("ePID_SNAPSHOT_INPUT1_AUDIOSRC"), &parameterGroup, &id));
    // First proof at the far end: the governor's state file must hold the word 4, the value given
    // to "net" above, and not merely some value for the id.
    EXPECT_TRUE(runEventLoopUntil(
        [&] {
            quint32 word = 0;
            return road::newestApplicationWord(base.path(), id, word) && word == quint32(inputProgramNetValue);
        },
        inputProgramWithinMs));
    // Second proof, independent of the first: the hub lists the loudspeaker's In1 as subscribed to
    // Out1 of the console. If it never does, the message shows the list as it stands then.
    EXPECT_TRUE(runEventLoopUntil(
        [&] {
            return console.command("routing " + speaker + " subscriptions").find("In1 Out1@Console")
                   != std::string::npos;
        },
        inputProgramWithinMs))
        << console.command("routing " + speaker + " subscriptions");
}

} // namespace
} // namespace zok
