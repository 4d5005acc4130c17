// Drops of the online-devices tree's rows onto the network scene's empty space in
// the running program, against the simulated loudspeaker on the hub and the
// simulated Haverstrand amplifier: a new array bound to the loudspeaker, undone
// again, and a new processor bound to the amplifier.
#include "shell/tests/DocumentWindowFixture.h"

#include "assistant/ArrayWizard.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "devices/processor/Processor.h"
#include "model/AbstractNetworkDevice.h"
#include "definitions/DefinitionLibrary.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/DeviceListModel.h"
#include "network/NetworkChildItem.h"
#include "network/NetworkDanteStatusItem.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayGroup.h"
#include "network/NetworkLineArrayItem.h"
#include "network/NetworkStatusItem.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "network/SelfRecognizedArray.h"
#include "shell/ArrayWindowsOpener.h"
#include "shell/ProcessorFamilies.h"
#include "shell/tests/LoskRoadWindow.h"
#include "shell/tests/OnlineDeviceRows.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QGraphicsView>
#include <QImage>
#include <QGraphicsSceneDragDropEvent>
#include <QRadioButton>
#include <QStandardItem>
#include <QTest>
#include <QTimer>

#include <memory>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// Drops are played without a mouse: the fixture takes a row's drag data from the device list's
// model, sends the scene hand-made drag events, and the tests read the result from the document
// and the scene. connectToDevices has to come first, as it starts the amplifier, connects the
// window and waits for both rows. Modal dialogs run their own event loop inside the call that
// opens them, so a timer started beforehand answers them. The second test also paints the scene
// and samples its pixels, while the last needs no window and runs the orientation dialog alone.
constexpr int dropsListedWithinMs = 30000;

// The picture is checked at the 96 DPI the items' lengths are written for, whatever
// the X server reports; set before the test program makes its application.
const bool dropsFontDpiSet = qputenv("QT_FONT_DPI", "96");
// The amplifier's drag text carries this after "PID:", and the processor made by the drop has it
// as the id of its device.
const QString dropsAmplifierSerial = QStringLiteral("2226000001");

// The base's SetUp points the Haverstrand keys at a loopback port where nobody answers.
// connectToDevices overwrites them with the simulated amplifier's target, so it can only run after
// SetUp and must write them before connecting.
class NetworkDropsProgram : public testing::LoskRoadWindow<testing::DocumentWindow>
{
protected:
    // As the program's start-up does.
    static void SetUpTestSuite()
    {
        // This static function hides the base's, and GoogleTest calls only the one it finds
        // through the test class, so the base's has to be called by name.
        LoskRoadWindow::SetUpTestSuite();
        registerProcessorFamilies();
    }

    // The window is disconnected and torn down before the amplifier process ends, and the device
    // manager goes last, so nothing is taken away while the window still uses it. The window may
    // be null if SetUp stopped early.
    void TearDown() override
    {
        if (window)
            window->networkDisconnect();
        // Gives events queued by the disconnection time to arrive while the window and the
        // amplifier are still there.
        testing::runEventLoopFor(50);
        LoskRoadWindow::TearDown();
        amplifier.reset();
        HaverstrandDeviceManager::deleteInstance();
    }

    QStandardItem* rowEndingWith(const QString& end, QStandardItem* parent = nullptr) const
    {
        return testing::rowEndingWith(parent ? parent : window->networkView()->onlineDevicesItem(), end);
    }

    // The drag data the tree makes for the row.
    std::unique_ptr<QMimeData> dragOfRow(QStandardItem* row) const
    {
        // The model hands the new mime data over to its caller, hence the owning pointer. The row
        // must not be null, which the wait in connectToDevices ensures for the two devices.
        return std::unique_ptr<QMimeData>(window->networkView()->deviceListModel()->mimeData({row->index()}));
    }

    // The drag entering the scene's empty space and dropped there, the array wizard
    // it may open accepted as it stands; whether the scene took the drag.
    bool dropOnEmptySpace(const QMimeData* mime)
    {
        NetworkScene* scene = window->networkView()->scene();
        // Measured anew for each drop, since an earlier drop may have enlarged the scene: with
        // items ending at (800, 600) the point is (1300, 1100), under which no item lies.
        const QPointF empty = scene->itemsBoundingRect().bottomRight() + QPointF(500, 500);
        QTimer answer;
        // While a wizard is open, sendEvent below does not return, and only this timer, run by the
        // wizard's own event loop, can close it. For a drop that opens none, the ticks do nothing.
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* wizard = qobject_cast<ArrayWizard*>(QApplication::activeModalWidget()))
                wizard->accept();
        });
        answer.start(20);
        bool accepted = false;
        for (const QEvent::Type type : {QEvent::GraphicsSceneDragEnter, QEvent::GraphicsSceneDrop}) {
            QGraphicsSceneDragDropEvent event(type);
            event.setMimeData(mime);
            event.setScenePos(empty);
            event.setPossibleActions(Qt::CopyAction);
            event.setProposedAction(Qt::CopyAction);
            // Cleared so that an accepted event afterwards means that the scene took it.
            event.setAccepted(false);
            QApplication::sendEvent(scene, &event);
            // Only the answer to the entering drag is returned. The drop is sent even after a
            // refusal, and its effect has to be read from the document.
            if (type == QEvent::GraphicsSceneDragEnter)
                accepted = event.isAccepted();
        }
        QApplication::processEvents();
        return accepted;
    }

    template <class Item>
    int itemsOf() const
    {
        int count = 0;
        // The condition adds 0 or 1. Child items are left out, so a group's columns do not count
        // as arrays of their own.
        for (QGraphicsItem* item : window->networkView()->scene()->items())
            count += !item->parentItem() && dynamic_cast<Item*>(item);
        return count;
    }

    void undo()
    {
        window->findChild<QAction*>(QStringLiteral("actionUndo"))->trigger();
        QApplication::processEvents();
    }

    // The simulated amplifier where the program's discovery looks, the products in
    // the inventory, and both rows listed.
    void connectToDevices()
    {
        // The process has to run before the settings are written, because the discovery target is
        // asked of it. The device name set here is the text by which its row is found later.
        amplifier = std::make_unique<testing::SimAmplifierProcess>();
        ASSERT_TRUE(amplifier->started());
        ASSERT_TRUE(amplifier->control(QStringLiteral("mdns txt device_name=Stage Left")));
        QSettings* store = WorkspaceSettings::instance()->settings;
        store->setValue("haverstrand/targets", amplifier->mdnsTarget());
        store->setValue("haverstrand/bindPort", 0);
        store->setValue("inventory", QStringList{"Losk", "KVQ7113"});
        window->findChild<QAction*>(QStringLiteral("actionShowNetworkView"))->trigger();
        window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
        // The dictionary is not waited for, as a drop needs only the listed device.
        ASSERT_TRUE(loudspeaker(false));
        ASSERT_TRUE(runEventLoopUntil(
            [&] { return rowEndingWith(QLatin1String(sim::SimNetwork::deviceName)) && rowEndingWith("Stage Left"); },
            dropsListedWithinMs));
    }

    // Unlike itemsOf, this looks at child items too, as a module lies inside its array's box. With
    // several of a type, the scene's stacking order decides which one is returned, so callers may
    // check only what holds for each of them.
    template <class Item>
    Item* firstItem() const
    {
        for (QGraphicsItem* item : window->networkView()->scene()->items()) {
            if (auto* wanted = dynamic_cast<Item*>(item))
                return wanted;
        }
        return nullptr;
    }

    std::unique_ptr<testing::SimAmplifierProcess> amplifier;
};

// Allows a difference of 8 in each of red, green and blue: 200 matches 208 but not 209.
// Transparency is not compared.
bool nearColour(const QColor& shown, const QColor& wanted)
{
    return std::abs(shown.red() - wanted.red()) <= 8 && std::abs(shown.green() - wanted.green()) <= 8
           && std::abs(shown.blue() - wanted.blue()) <= 8;
}

TEST_F(NetworkDropsProgram, DroppedRowsBecomeABoundArrayAndABoundProcessor)
{
    ASSERT_NO_FATAL_FAILURE(connectToDevices());
    const QString speaker = QLatin1String(sim::SimNetwork::deviceName);
    Model* document = window->currentModel();
    // The document may already hold arrays, so the test compares against counts taken before the
    // drop rather than fixed numbers.
    const std::size_t arraysBefore = document->arrays().size();
    const int arrayItemsBefore = itemsOf<NetworkLineArray>();

    const std::unique_ptr<QMimeData> speakerDrag = dragOfRow(rowEndingWith(speaker));
    ASSERT_TRUE(qobject_cast<DeviceLibraryMimeData*>(speakerDrag.get()));
    EXPECT_TRUE(speakerDrag->text().startsWith("DID:")) << speakerDrag->text().toStdString();
    EXPECT_TRUE(dropOnEmptySpace(speakerDrag.get()));
    ASSERT_EQ(document->arrays().size(), arraysBefore + 1);
    auto* added = dynamic_cast<LineArray*>(document->arrays().back());
    ASSERT_TRUE(added);
    const std::vector<LineArrayItem*> modules = added->speakerItems(false);
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules.front()->productId(), "Losk");
    ASSERT_TRUE(modules.front()->networkDevice());
    EXPECT_EQ(modules.front()->networkDevice()->id(), speaker.toStdString());
    EXPECT_EQ(itemsOf<NetworkLineArray>(), arrayItemsBefore + 1);
    saveShot(window.get(), QStringLiteral("network-drop-array"));
    // The document object stays the same across the undo, but the array does not, so neither added
    // nor modules is used after this.
    undo();
    EXPECT_EQ(document->arrays().size(), arraysBefore);
    EXPECT_EQ(itemsOf<NetworkLineArray>(), arrayItemsBefore);

    const std::size_t processorsBefore = document->processors().processors().size();
    const std::unique_ptr<QMimeData> amplifierDrag = dragOfRow(rowEndingWith("Stage Left"));
    EXPECT_EQ(amplifierDrag->text(), "PID:" + dropsAmplifierSerial);
    EXPECT_TRUE(dropOnEmptySpace(amplifierDrag.get()));
    ASSERT_EQ(document->processors().processors().size(), processorsBefore + 1);
    auto* processor = dynamic_cast<Processor*>(document->processors().processors().back());
    ASSERT_TRUE(processor);
    EXPECT_EQ(processor->productName(), "KVQ7113");
    ASSERT_TRUE(processor->networkDevice());
    EXPECT_EQ(processor->networkDevice()->id(), dropsAmplifierSerial.toStdString());
    // Checked against the model's count from before the drop, which also proves that the scene
    // shows one box for each processor.
    EXPECT_EQ(itemsOf<NetworkProcessor>(), int(processorsBefore) + 1);
    saveShot(window.get(), QStringLiteral("network-drop-processor"));
    // A document with processors keeps no undo history: the processor stays.
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("actionUndo"))->isEnabled());
    // The box must be gone as soon as the call returns, as no events are processed before the
    // count.
    document->processors().remove(processor);
    EXPECT_EQ(itemsOf<NetworkProcessor>(), int(processorsBefore));
}

// A DMV array bound to the loudspeaker, a group of two columns and the dropped
// amplifier's processor, as a person sees them in the light theme.
TEST_F(NetworkDropsProgram, TheSceneShowsTheArraysFillsModuleBarsAndLamps)
{
    ASSERT_NO_FATAL_FAILURE(connectToDevices());
    DefinitionLibrary* library = DefinitionLibrary::instance();
    // A copy of the Losk definition under a new ident, so the product differs by its ident alone
    // and the loudspeaker can still be bound to it. TearDown deletes the library, and the added
    // product with it.
    ZokDefinitionFile dmv = *library->findByIdent(QStringLiteral("Losk"));
    dmv.ident = QStringLiteral("DMV-Demo");
    library->addDefinition(dmv);
    Model* document = window->currentModel();
    auto* array = new LineArray();
    ASSERT_TRUE(array->addItemForProduct(dmv.ident, -1, false, false));
    array->setName("DMV");
    document->addArray(array);
    DanteDevice* speaker = loudspeaker(false);
    ASSERT_TRUE(array->speakerItems(false).front()->networkDevice()->setDeviceFromTexts(speaker->id(),
                                                                                      speaker->name()));
    auto* group = new LineArrayGroup();
    for (int column = 0; column < 2; ++column) {
        auto* line = new LineArray();
        ASSERT_TRUE(line->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
        // A refused array does not belong to the group and is deleted here. The loop then stops,
        // leaving a group with fewer columns.
        if (!group->insertArrayAt(line, nullptr, column, true)) {
            delete line;
            break;
        }
    }
    group->setName("Group");
    document->addArray(group);
    // The temporary owning the drag data lives until the end of the full expression, so it
    // outlasts the drop.
    EXPECT_TRUE(dropOnEmptySpace(dragOfRow(rowEndingWith("Stage Left")).get()));

    auto* arrayItem = firstItem<NetworkLineArray>();
    auto* moduleItem = firstItem<NetworkLineArrayItem>();
    auto* processorItem = firstItem<NetworkProcessor>();
    ASSERT_TRUE(arrayItem && moduleItem && processorItem && firstItem<NetworkLineArrayGroup>());
    ASSERT_TRUE(moduleItem->statusItem() && processorItem->statusItem());
    // The lamps have heard from their devices.
    QTest::qWait(500);
    // The whole scene, which the first-start window shows only in part, in a view
    // of its own of the network view's look.
    QGraphicsView whole(window->networkView()->scene());
    // Confirms that the environment variable set at the top took effect, as the sampled points
    // below depend on it.
    EXPECT_EQ(whole.logicalDpiX(), 96);
    // The view takes exactly the size of this area, without frame or scroll bars, so one scene
    // unit is one pixel and every item lies inside the picture.
    const QRectF area = window->networkView()->scene()->itemsBoundingRect().adjusted(-10, -10, 10, 10);
    whole.setSceneRect(area);
    whole.setBackgroundBrush(window->networkView()->graphicsView()->backgroundBrush());
    whole.setFrameShape(QFrame::NoFrame);
    whole.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole.resize(area.size().toSize());
    whole.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&whole));
    // The viewport is grabbed rather than the view, because mapFromScene gives viewport
    // coordinates, which then serve directly as pixel positions.
    const QImage shown = whole.viewport()->grab().toImage();
    saveShot(&whole, QStringLiteral("network-scene-light"));
    const auto pixel = [&](const QPointF& scenePoint) { return shown.pixelColor(whole.mapFromScene(scenePoint)); };

    const NetworkItemColours& colours = networkItemColourSet();
    const QRectF box = arrayItem->sceneBoundingRect();
    // Samples 12 units in from the corner, past the border: for a box at (100, 50) that is the
    // point (112, 62).
    EXPECT_TRUE(nearColour(pixel(box.topLeft() + QPointF(12, 12)), colours.arrayFill))
        << pixel(box.topLeft() + QPointF(12, 12)).name().toStdString();
    const QRectF bar = moduleItem->sceneBoundingRect();
    EXPECT_TRUE(nearColour(pixel(QPointF(bar.left() + 4, bar.center().y())), colours.moduleFill))
        << pixel(QPointF(bar.left() + 4, bar.center().y())).name().toStdString();
    // The elements of a braced list must share one type for the loop to deduce it, hence the cast
    // of the module's lamp to the base type.
    for (NetworkStatusItem* lamp : {static_cast<NetworkStatusItem*>(moduleItem->statusItem()),
                                    processorItem->statusItem()}) {
        // Inside the frame, clear of the question mark of a lamp without news.
        const QPointF inside = lamp->sceneBoundingRect().topLeft() + QPointF(3, 3);
        // Compared with the colour the lamp itself reports, so the check holds whatever state the
        // device is in.
        EXPECT_TRUE(nearColour(pixel(inside), lamp->lampColour()))
            << pixel(inside).name().toStdString() << " " << lamp->lampColour().name().toStdString();
    }
}

// The shell's orientation question is the orientation dialog: OK takes the
// orientation chosen in it, Cancel none.
TEST(ArrayOrientationList, OkTakesTheChosenOrientationAndCancelNone)
{
    // Ground stack is chosen in both passes, so the pass with Cancel shows that a choice already
    // made in the dialog is dropped.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        bool asked = false;
        QTimer answer;
        // Fires inside the dialog's event loop, while runOrientationDialog is still waiting. Any
        // other modal window is left alone, and asked stays false if the dialog never comes.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != "ArrayOrientationDialog")
                return;
            asked = true;
            if (auto* groundStack = dialog->findChild<QRadioButton*>(QStringLiteral("radioGroundStack")))
                groundStack->click();
            QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
        });
        answer.start(20);
        SelfRecognizedArray array;
        ArrayWindowsOpener opener;
        EXPECT_EQ(opener.runOrientationDialog(array, nullptr), accept);
        EXPECT_TRUE(asked);
        // Ground stack sets the flipped state, so it is true after OK and keeps its initial false
        // after Cancel.
        EXPECT_EQ(array.isFlipped(), accept);
    }
}

} // namespace
} // namespace zok
