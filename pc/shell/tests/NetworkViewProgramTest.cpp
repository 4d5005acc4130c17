// The network view of the running program against a simulated Tarix amplifier on
// loopback: the main window's Connect, its network view, and the meters of the
// processor bound to the amplifier, which the processor's status lamp connects.
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "shell/tests/TarixProgramFixture.h"
#include "testing/ShotFolder.h"

#include <QAction>
#include <QGraphicsView>
#include <QStackedWidget>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

const QString& ampMac = tarixProgramMac;
constexpr int waitMs = 15000;
// The level objects of input 1 and output 2 of the demo amplifier.
constexpr int input1Level = 101;
constexpr int output2Level = 601;

class NetworkViewInTheProgram : public TarixProgramTest
{
protected:
    void SetUp() override
    {
        clearSettings();
        ASSERT_NO_FATAL_FAILURE(startTarix(QStringLiteral("KVQ7120"), demoTovraParameters()));
        // A dialog the binding might open is closed and noted.
        closeDialogs();
        openWindow();
    }

    void TearDown() override { closeProgram(); }

    NetworkProcessor* processorItem() const
    {
        for (QGraphicsItem* item : window->networkView()->scene()->items()) {
            if (auto* processor = dynamic_cast<NetworkProcessor*>(item))
                return processor;
        }
        return nullptr;
    }

    // The colour at a height of the bar, as a fraction from its bottom.
    QColor barColour(const NetAudioMeter* bar, double fromBottom) const
    {
        QGraphicsView* view = window->networkView()->graphicsView();
        const QRectF rect = bar->barRect();
        const QPointF point(rect.center().x(), rect.bottom() - fromBottom * rect.height());
        return view->viewport()->grab().toImage().pixelColor(view->mapFromScene(bar->mapToScene(point)));
    }

};

TEST_F(NetworkViewInTheProgram, TheMainToolBarShowsTheViewsActionsOnlyWithTheView)
{
    auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("toolBarMainWindow"));
    ASSERT_TRUE(toolBar);
    NetworkView* view = window->networkView();
    EXPECT_EQ(view->actionHost(), toolBar);
    const auto shownNames = [&] {
        QStringList names;
        const QList<QAction*> actions = toolBar->actions();
        const int anchor = actions.indexOf(view->anchorAction());
        for (int i = 0; i < actions.size(); ++i) {
            const QString name = actions[i]->objectName();
            if (name == "actionAutoIdentify" || name == "actionUploadArrayParameters")
                names << name + (i < anchor ? "" : " after the anchor");
        }
        return names;
    };
    trigger("actionShowDesignView");
    EXPECT_TRUE(shownNames().isEmpty());
    trigger("actionShowNetworkView");
    EXPECT_EQ(shownNames(), QStringList({"actionAutoIdentify", "actionUploadArrayParameters"}));
    trigger("actionShowDesignView");
    EXPECT_TRUE(shownNames().isEmpty());
}

TEST_F(NetworkViewInTheProgram, TheBoundAmplifierFeedsTheMetersOnceItConnects)
{
    Model* document = window->currentModel();
    ASSERT_TRUE(document);
    Processor* amplifier = createProcessor(demoTovraAmplifier, document);
    ASSERT_TRUE(amplifier && amplifier->networkDevice());
    ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(ampMac, QStringLiteral("Demo")));
    document->addProcessor(amplifier);

    trigger("actionConnect");
    trigger("actionShowNetworkView");
    ASSERT_EQ(window->workArea()->currentWidget(), reinterpret_cast<QWidget*>(window->networkView()));

    NetworkProcessor* item = processorItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->pos(), QPointF(4, 5));
    NetworkMeterBank* bank = item->meterBank();
    QStringList titles;
    for (const NetworkLabelledMeter* meter : bank->meters())
        titles << meter->title().text;
    EXPECT_EQ(titles, QStringList({"A", "B", "C", "D", "1", "2", "3", "4"}));

    // Until the amplifier answers the meters stay inactive; the item's status lamp
    // then connects it.
    const NetAudioMeter* input1 = bank->meters()[0]->bar();
    const NetAudioMeter* output2 = bank->meters()[5]->bar();
    EXPECT_EQ(barColour(input1, 0.5), QColor(0, 64, 0));
    OnlineDevice* device = nullptr;
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return (device = OnlineDeviceManager::instance()->findTarixDevice(ampMac)) != nullptr; }, waitMs));
    ASSERT_TRUE(runEventLoopUntil([&] { return item->isAttached(); }, waitMs));
    EXPECT_EQ(barColour(input1, 0.5), QColor(64, 64, 64));

    // The bar's own scale runs from -15 to 25 dB.
    ASSERT_TRUE(tarix->command(QStringLiteral("set 0 %1 %2 %3").arg(input1Level).arg(tarixLevelMethod).arg(tarixLevelHex(-3))));
    ASSERT_TRUE(tarix->command(QStringLiteral("set 0 %1 %2 %3").arg(output2Level).arg(tarixLevelMethod).arg(tarixLevelHex(-10))));
    ASSERT_TRUE(runEventLoopUntil([&] { return input1->level() == -3 && output2->level() == -10; }, waitMs));
    runEventLoopFor(100);
    EXPECT_EQ(barColour(input1, 0.25).rgb(), QColor(Qt::green).rgb());
    EXPECT_EQ(barColour(input1, 0.35), QColor(64, 64, 64));
    EXPECT_EQ(barColour(output2, 0.1).rgb(), QColor(Qt::green).rgb());
    EXPECT_EQ(barColour(output2, 0.2), QColor(64, 64, 64));
    saveShot(window.get(), QStringLiteral("network-view-amplifier"));

    ASSERT_TRUE(tarix->command(QStringLiteral("set 0 %1 %2 %3").arg(input1Level).arg(tarixLevelMethod).arg(tarixLevelHex(-12))));
    ASSERT_TRUE(runEventLoopUntil([&] { return input1->level() == -12; }, waitMs));

    // Disconnected, the meters let go and show the inactive colours again.
    device->disconnectDevice();
    ASSERT_TRUE(runEventLoopUntil([&] { return !item->isAttached(); }, waitMs));
    EXPECT_EQ(barColour(input1, 0.5), QColor(0, 64, 0));
    EXPECT_DOUBLE_EQ(input1->levelFraction(), 0);
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

} // namespace
