/*
 * Exercises the network-view item of a demo Tovra amplifier: its layout, mutes, sources, bridging,
 * busy state, menus, drops and removal. The fixture shows a real window, because some tests send
 * mouse and menu events to the view's viewport, and it records what the edit action carries
 * whenever that is triggered. Values written to the channel maps as if from the device must reach
 * the meters, and clicks signalled by the meters must reach the channel maps. The bank lists the
 * four inputs first and then the four outputs, so positions 4 to 7 are outputs.
 */
#include "network/NetworkProcessor.h"

#include "definitions/tests/DemoProducts.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkProcessorButtons.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "network/tests/NetworkSceneFixture.h"
#include "network/tests/ProcessorProducts.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsTextItem>
#include <QMimeData>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

namespace {

using namespace zok;
using namespace zok::testing;

// Returns null when the scene has no processor item. More than one records a failure without
// stopping the test, and the last one found is returned.
NetworkProcessor* onlyItem(const NetworkScene& scene)
{
    NetworkProcessor* found = nullptr;
    for (QGraphicsItem* item : scene.items())
        if (auto* processor = dynamic_cast<NetworkProcessor*>(item)) {
            EXPECT_EQ(found, nullptr);
            found = processor;
        }
    return found;
}

// The unit of the layout checks: row heights and button sizes are expected as multiples of the
// height of this font.
int textHeight()
{
    return QFontMetrics(QFont(QStringLiteral("Sans"), 9)).height();
}

// The demo Tovra amplifier in the network view of a document, beside the main
// window's action that opens a processor's control window.
class TovraItem : public ::testing::Test
{
protected:
    // Runs once for the whole suite, so the demo products are written and the classes registered
    // before the first processor is created.
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        writeDemoProducts();
        registerTovraProcessorClasses();
    }
    static void TearDownTestSuite() { removeDemoProducts(); }

    // The view has the model before the amplifier is added, so adding it is what creates the item.
    // A fatal check that fails here keeps the test body from running with null pointers.
    void SetUp() override
    {
        ASSERT_TRUE(installScriptedTovraAmplifier(demoTovraAmplifier));
        editAction->setObjectName(QStringLiteral("actionEditProcessor"));
        // The data is copied at the moment of the trigger, because the action no longer carries it
        // afterwards, as the double-click test checks.
        QObject::connect(editAction, &QAction::triggered, [this] { data << editAction->data(); });
        window.addAction(editAction);
        window.resize(1000, 600);
        view.resize(1000, 600);
        view.setModel(&model);
        window.show();
        // Clicks and context menus are sent to the viewport, so the window has to be on screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        amplifier = dynamic_cast<TovraProcessor*>(createProcessor(demoTovraAmplifier, &model));
        ASSERT_TRUE(amplifier);
        ASSERT_TRUE(amplifier->paramMap());
        ASSERT_EQ(amplifier->paramMap()->outputCount(), 4);
        model.addProcessor(amplifier);
        item = onlyItem(*view.scene());
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->meterBank());
    }

    // The model is destroyed before the view, being declared after it, so the view has to drop it
    // here.
    void TearDown() override { view.setModel(nullptr); }

    // The position counts through the whole bank from 0 and is not range-checked: meter(1) is the
    // second input and meter(5) the second output.
    NetworkLabelledMeter* meter(int position) const { return item->meterBank()->meters()[std::size_t(position)]; }
    TovraChanMap& output(int index) const { return *amplifier->paramMap()->output(index); }
    // The result starts out as an invalid variant, so a value that was not filled in equals
    // neither true nor false.
    QVariant value(TovraChanMap& channel, int id) const
    {
        QVariant out;
        channel.getParam(id, &out, ParamManagerI::FromProgram);
        return out;
    }

    QWidget window;
    // What the edit action carried each time it was triggered.
    QVariantList data;
    // The window is its parent and deletes it, so the fixture does not.
    QAction* editAction = new QAction(&window);
    NetworkView view{&window};
    Model model;
    TovraProcessor* amplifier = nullptr;
    NetworkProcessor* item = nullptr;
};

TEST_F(TovraItem, LaysOutEightMetersUnderATitleAtTheLeft)
{
    const int h = textHeight();
    const double rowHeight = 1.22 * h;
    EXPECT_EQ(item->meterBank()->meters().size(), 8u);
    // The title row, eight text heights for the meters, and one more unit. With a text height of
    // 14 that is 17.08 + 112 + 1 = 130.08.
    EXPECT_EQ(item->rect().height(), 8 * h + rowHeight + 1);
    EXPECT_EQ(item->meterBank()->rect().y(), rowHeight);
    EXPECT_EQ(item->titleItem()->pos(), QPointF(0, 0));
    EXPECT_EQ(item->powerButton(), nullptr);
    ASSERT_TRUE(item->editButton());
    EXPECT_EQ(item->editButton()->rect(), QRectF(0, 0, 2 * h, h));
    // The edit button stays inside the item, at its right.
    EXPECT_LE(item->editButton()->x() + 2 * h, item->rect().right());
    EXPECT_NE(item->titleBand(), NetworkProcessor::itemColour);
    // A picture for a look by eye, where SONOPLEXIS_SCREENSHOTS names a folder.
    if (const QString shots = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS"); !shots.isEmpty())
        view.grab().save(QDir(shots).filePath(QStringLiteral("network-tovra-item.png")));
}

TEST_F(TovraItem, MutesFollowTheChannelMapAndClicksReachTheProcessor)
{
    NetworkLabelledMeter* input = meter(1);
    ASSERT_GT(input->muteParameterId, 0);
    // Meter 1 and input 1 are the same channel, as inputs come first in the bank and both count
    // from 0.
    TovraChanMap& channel = *amplifier->paramMap()->input(1);
    // A value arriving as from the device must change the look of the meter without a click.
    channel.setParam(input->muteParameterId, true, ParamManagerI::FromDevice, false);
    EXPECT_TRUE(input->bar()->mutedLook());
    channel.setParam(input->muteParameterId, false, ParamManagerI::FromDevice, false);
    EXPECT_FALSE(input->bar()->mutedLook());

    // Stands in for a user's click. The channel map must take the value and the meter must then
    // show it.
    emit input->muteClicked(input->muteParameterId, true);
    EXPECT_EQ(value(channel, input->muteParameterId), QVariant(true));
    EXPECT_TRUE(input->bar()->mutedLook());

    // While busy a click changes nothing.
    item->disableForDuration(5000);
    // The click asks for the mute to go off, so a value that is still true shows that it was
    // ignored.
    emit input->muteClicked(input->muteParameterId, false);
    EXPECT_EQ(value(channel, input->muteParameterId), QVariant(true));
}

TEST_F(TovraItem, SourcesColourTheOutputsAndBridgesJoinBothChannelsOfAPair)
{
    NetworkLabelledMeter* first = meter(4);
    NetworkLabelledMeter* second = meter(5);
    ASSERT_GT(first->sourceParameterId, 0);
    // The source number becomes the meter's status unchanged, 3 giving 3.
    output(0).setParam(first->sourceParameterId, 3, ParamManagerI::FromDevice, false);
    EXPECT_EQ(first->status(), 3);

    ASSERT_GT(first->bridgeParameterId, 0);
    ASSERT_GT(second->bridgeParameterId, 0);
    // The lower output must know its partner, since bridging hides that meter and leaves its own
    // visible.
    ASSERT_EQ(first->bridgedMeters(), std::vector<NetworkLabelledMeter*>({second}));
    // Written to output 0 alone; output 1 has to receive the setting through the pairing.
    output(0).setParam(first->bridgeParameterId, true, ParamManagerI::FromDevice, false);
    // The second channel takes the same setting, and the lower output hides the higher.
    EXPECT_EQ(value(output(1), second->bridgeParameterId), QVariant(true));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    output(0).setParam(first->bridgeParameterId, false, ParamManagerI::FromDevice, false);
    EXPECT_EQ(value(output(1), second->bridgeParameterId), QVariant(false));
    EXPECT_TRUE(second->isVisible());
}

TEST_F(TovraItem, AnAmplifiersOutputsShowTheDriverProtectionInverted)
{
    for (int j = 4; j < 8; ++j) {
        SCOPED_TRACE(j);
        EXPECT_GT(meter(j)->reductionParameterId, 0);
        EXPECT_TRUE(meter(j)->bar()->isInverted());
    }
    // An input serves as the contrast, so that inverting every bar would not pass.
    EXPECT_FALSE(meter(0)->bar()->isInverted());
}

TEST_F(TovraItem, BusyShowsInTheTitleAndIgnoresTheEditButton)
{
    const QString title = amplifier->displayTitle();
    // Far longer than the test takes, so the item stays busy until the time is set to 0 below.
    item->disableForDuration(5000);
    EXPECT_EQ(item->titleItem()->toPlainText(), title + " -- BUSY --");
    EXPECT_EQ(item->titleItem()->defaultTextColor(), QColor(128, 16, 0));
    EXPECT_FALSE(item->isInterfaceEnabled());
    EXPECT_FALSE(item->editButton()->isEnabledFlag());

    // A click on the button and a double click on a meter do nothing while busy.
    QGraphicsView* graphics = view.graphicsView();
    // The button's centre goes from button to scene to viewport coordinates, because the click is
    // delivered to the viewport.
    const QPoint button = graphics->mapFromScene(item->editButton()->mapToScene(item->editButton()->rect().center()));
    QTest::mouseClick(graphics->viewport(), Qt::LeftButton, {}, button);
    emit meter(2)->doubleClicked();
    EXPECT_TRUE(data.isEmpty());

    // A duration of 0 ends the busy state at once and must restore the title's text and colour.
    item->disableForDuration(0);
    EXPECT_TRUE(item->isInterfaceEnabled());
    EXPECT_EQ(item->titleItem()->toPlainText(), title);
    EXPECT_EQ(item->titleItem()->defaultTextColor(), NetworkProcessor::textColour);
    QTest::mouseClick(graphics->viewport(), Qt::LeftButton, {}, button);
    ASSERT_EQ(data.size(), 1);
    // The edit button names no channel, so the action carries an invalid variant; a double-clicked
    // meter sends its channel instead.
    EXPECT_FALSE(data.first().isValid());
    EXPECT_TRUE(item->isSelected());
}

TEST_F(TovraItem, TheBusyTimeRunsOut)
{
    item->disableForDuration(50);
    EXPECT_FALSE(item->isInterfaceEnabled());
    // The wait keeps events running, which the timed end needs, and returns as soon as the item is
    // enabled. The 5000 ms are only the limit.
    EXPECT_TRUE(QTest::qWaitFor([this] { return item->isInterfaceEnabled(); }, 5000));
    EXPECT_EQ(item->titleItem()->toPlainText(), amplifier->displayTitle());
}

TEST_F(TovraItem, ADoubleClickedMeterOpensTheWindowOnItsVisibleChannel)
{
    // The two meters are made partners by hand, each knowing the other, so that the hidden one can
    // lead to the visible one.
    meter(5)->setBridgedMeters({meter(4)});
    meter(4)->setBridgedMeters({meter(5)});
    meter(4)->setBridged(true);
    ASSERT_FALSE(meter(5)->isVisible());
    emit meter(5)->doubleClicked();
    emit meter(2)->doubleClicked();
    ASSERT_EQ(data.size(), 2);
    // The type is checked first, because reading a variant of another type as a channel would
    // quietly give a default one.
    ASSERT_EQ(data[0].userType(), registerAudioChannelInfoMetaType());
    // Output 2 is hidden behind output 1; the index counts the kind's meters from 1.
    EXPECT_EQ(data[0].value<AudioChannelInfo>(), AudioChannelInfo::output(1));
    // Position 2 is the third input, hence input 3 when counting from 1.
    EXPECT_EQ(data[1].value<AudioChannelInfo>(), AudioChannelInfo::input(3));
    EXPECT_FALSE(editAction->data().isValid());
}

TEST_F(TovraItem, WithoutWexaTheAssignMenuOffersNothing)
{
    EXPECT_TRUE(item->assignableDevices(&model).empty());
}

TEST_F(TovraItem, TheContextMenuAssignsAndUnassigns)
{
    QGraphicsView* graphics = view.graphicsView();
    const QPoint at = graphics->mapFromScene(item->mapToScene(QPointF(20, 60)));
    // Opens the item's menu, looks at it and then chooses the entry of that text (none:
    // closes it).
    const auto openMenu = [&](const QString& choose) {
        QStringList texts;
        // Stays at -1 when the menu has no Assign submenu, which tells that case from a submenu
        // with 0 entries.
        int assignable = -1;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMenu* menu = nullptr;
            // A menu whose parent is itself a menu is a submenu and is passed over, so only the
            // item's own menu is picked.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<QMenu*>(widget); shown && shown->isVisible() && !shown->parentWidget()->inherits("QMenu"))
                    menu = shown;
            if (!menu)
                return;
            // Stopped at once, so that later ticks do not collect the entries a second time while
            // the menu is still open.
            poll.stop();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                texts << action->text();
                if (action->text() == choose)
                    chosen = action;
            }
            if (auto* assign = menu->findChild<QMenu*>(QStringLiteral("AssignMenu")))
                assignable = assign->actions().size();
            // Once the menu runs its own loop, which the menu may not yet do while it
            // is being shown.
            QMetaObject::invokeMethod(
                menu,
                [menu, chosen] {
                    // With nothing to choose the menu still has to be closed, or its loop would
                    // keep the test waiting.
                    if (!chosen) {
                        menu->close();
                        return;
                    }
                    // The entry is made current and Return is pressed, so it is chosen the way a
                    // user at the keyboard would choose it.
                    menu->setActiveAction(chosen);
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(menu, &press);
                    if (menu->isVisible())
                        menu->close();
                },
                Qt::QueuedConnection);
        });
        // Started before the event is sent, because the menu's own loop holds up sendEvent until
        // the menu closes and only the timer can act meanwhile.
        poll.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, graphics->viewport()->mapToGlobal(at));
        QApplication::sendEvent(graphics->viewport(), &event);
        return std::make_pair(texts, assignable);
    };
    // Without Wexa discovery the submenu is there, and empty.
    const auto [unbound, offered] = openMenu(QString());
    EXPECT_TRUE(unbound.contains(QStringLiteral("Assign")));
    EXPECT_EQ(offered, 0);

    // Once a device is bound the menu offers Unassign and has no Assign submenu, hence the -1
    // expected below.
    amplifier->networkDevice()->setDevice("00:11:22:33:44:55", "Stage");
    const auto [bound, none] = openMenu(QStringLiteral("Unassign"));
    EXPECT_TRUE(bound.contains(QStringLiteral("Unassign")));
    EXPECT_EQ(none, -1);
    EXPECT_FALSE(amplifier->networkDevice()->hasDevice());
    EXPECT_TRUE(item->boundDeviceId().isEmpty());
}

TEST_F(TovraItem, DropsOfUnknownOrForeignDevicesAreRefused)
{
    QMimeData foreign;
    foreign.setText(QStringLiteral("hello"));
    EXPECT_FALSE(item->acceptsDrop(&foreign));
    QMimeData unknown;
    // Has the form of a device drop, but names a device that nothing in this test has made known.
    unknown.setText(QStringLiteral("PID:00:11:22:33:44:55"));
    EXPECT_FALSE(item->acceptsDrop(&unknown));

    // A dropped device of another product is not bound; one of the same is.
    QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
    // An event starts out accepted, so it is cleared first; otherwise a refused drop would look
    // like an accepted one.
    event.ignore();
    // A product code other than the amplifier's own must leave both the event and the binding
    // untouched.
    item->assignDroppedDevice(QStringLiteral("00:11:22:33:44:55"), amplifier->productCode() + 1, "Other", &event);
    EXPECT_FALSE(event.isAccepted());
    ASSERT_TRUE(amplifier->networkDevice());
    EXPECT_FALSE(amplifier->networkDevice()->hasDevice());
    item->assignDroppedDevice(QStringLiteral("00:11:22:33:44:55"), amplifier->productCode(), "Stage", &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(amplifier->networkDevice()->id(), "00:11:22:33:44:55");
    EXPECT_EQ(item->boundDeviceId(), QStringLiteral("00:11:22:33:44:55"));
    // Bound now: nothing more is taken.
    EXPECT_FALSE(item->acceptsDrop(&unknown));
}

TEST_F(TovraItem, TovraMetersShowNoLinkNumber)
{
    for (const NetworkLabelledMeter* each : item->meterBank()->meters())
        EXPECT_EQ(each->channelLink(), nullptr);
}

TEST_F(TovraItem, AnItemCoversItsTitleEvenWithoutMeters)
{
    // The demo processor's definition has no operating mode: no meters, but the
    // title and the edit button still fit in the item.
    Processor* bare = createProcessor(QStringLiteral("KV72"), &model);
    model.addProcessor(bare);
    NetworkProcessor* other = nullptr;
    // Two items are in the scene now, so the new one is found as the one that is not the
    // fixture's.
    for (QGraphicsItem* each : view.scene()->items())
        if (auto* processor = dynamic_cast<NetworkProcessor*>(each); processor && processor != item)
            other = processor;
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->titleItem());
    EXPECT_GE(other->rect().width(), other->titleItem()->boundingRect().width());
    EXPECT_FALSE(other->collidesWithItem(item));
}

TEST_F(TovraItem, RemovingTheProcessorTakesTheItemAwayOutsideTheNotice)
{
    // The guarded pointer turns null when the item is destroyed, which makes the deletion visible
    // without touching the dead object.
    QPointer<NetworkProcessor> watched(item);
    model.processors().remove(amplifier);
    // The item has to leave the scene as soon as the processor is removed, before its deferred
    // deletion is carried out.
    EXPECT_EQ(onlyItem(*view.scene()), nullptr);
    // Deferred deletions wait for an event loop, and none runs here, so they are delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

} // namespace
