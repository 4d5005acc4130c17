// The "Routing" tab of the running program's Quembra window: the explorer's
// "Processing" opens the window of a processor bound to the simulated amplifier, the
// tab shows four channel strips with the amplifier's values, "Show" opens a channel's
// diagram with live meters, and an edit reaches the amplifier.
#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/quembra/ChannelRoutingWidget.h"
#include "panels/quembra/SignalRoutingDiagram.h"
#include "panels/quembra/SingleChannelWidget.h"
#include "panels/quembra/TinyMeter.h"
#include "shell/tests/AmplifiersProgramFixture.h"
#include "shell/tests/RowMenu.h"
#include "testing/ShotFolder.h"

#include <QComboBox>
#include <QDataStream>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

constexpr int routingTabBindWaitMs = 15000;
constexpr int routingTabShowWaitMs = 5000;

// Temperature and supply, then four each of pilot-tone, main and backup levels,
// routed signals and output levels; channel A's main input at the level.
QString routingTabStatusHex(float mainA, quint8 routedA)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << 35.0f << quint8(1);
    for (int block = 0; block < 3; ++block)
        for (int i = 0; i < 4; ++i)
            out << (block == 1 && i == 0 ? mainA : -45.0f);
    for (int i = 0; i < 4; ++i)
        out << quint8(i == 0 ? routedA : 0);
    for (int i = 0; i < 4; ++i)
        out << -25.0f;
    return QString::fromLatin1(bytes.toHex());
}

class QuembraRoutingTabInTheProgram : public QuembraProgramTest
{
};

TEST_F(QuembraRoutingTabInTheProgram, TheTabShowsTheAmplifiersStripsAndWritesItsEdits)
{
    // Channel B in auto pilot mode, channel C's main gain at 2.5 dB.
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/1/bkp_sett 03") + QString(34, QLatin1Char('0'))));
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/2/main_gain 0000204000")));
    Model* document = window->currentModel();
    auto* amplifier = dynamic_cast<QuembraProcessor*>(createProcessor(QStringLiteral("KVQ7126"), document));
    ASSERT_TRUE(amplifier && amplifier->networkDevice());
    ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(quembraProgramUid, QStringLiteral("Delay Tower")));
    document->addProcessor(amplifier);
    trigger("actionConnect");
    QuembraParameter* gainC = amplifier->getParameter(QStringLiteral("ampli/2/main_gain/gain"));
    ASSERT_TRUE(gainC);
    ASSERT_TRUE(runEventLoopUntil([&] { return amplifier->device() && gainC->floatAt(0) == 2.5f; },
                                  routingTabBindWaitMs));

    QTreeWidgetItem* row = explorerRowOf(*window, amplifier);
    ASSERT_TRUE(row);
    const QStringList entries = chooseFromExplorerRow(*row, QStringLiteral("Processing"), QString());
    EXPECT_TRUE(entries.contains(QStringLiteral("Processing"))) << entries.join(", ").toStdString();
    ProcessorDialog* control = ProcessorDialog::openDialogFor(amplifier);
    ASSERT_TRUE(control && control->isVisible());
    control->onTabClicked(QStringLiteral("Routing"));
    processor_ui::ChannelRoutingWidget* tab = control->channelRoutingPage();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(runEventLoopUntil([&] { return tab->isVisible(); }, routingTabShowWaitMs));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(tab->strip(i)->isVisible()) << i;
    EXPECT_EQ(tab->strip(1)->routingBox()->currentText(), QStringLiteral("Auto Pilot"));
    EXPECT_EQ(tab->strip(2)->findChild<QDoubleSpinBox*>("doubleSpinBoxMainGain")->text(), QStringLiteral("2.5 dB"));
    EXPECT_EQ(tab->strip(0)->mainInputBox()->currentText(), QStringLiteral("A1"));
    ASSERT_TRUE(runEventLoopUntil([&] { return tab->isConnected() && tab->isListeningToStatus(); },
                                  routingTabShowWaitMs));
    runEventLoopFor(200);
    saveShot(control, QStringLiteral("quembra-routing-tab-strips"));

    // "Show" on channel A: its diagram beside it, with live meters.
    QTest::mouseClick(tab->strip(0)->routingShowButton(), Qt::LeftButton);
    processor_ui::SignalRoutingDiagram* diagram = tab->routingDiagram();
    EXPECT_TRUE(diagram->isVisible());
    EXPECT_EQ(tab->strip(0)->routingShowButton()->text(), QStringLiteral("Hide"));
    EXPECT_TRUE(diagram->areMetersActive());
    ASSERT_TRUE(quembra->command(QStringLiteral("store status/ampli/base ") + routingTabStatusHex(-9.0f, 1)));
    EXPECT_TRUE(runEventLoopUntil([&] { return tab->strip(0)->mainLevel()->level() == -9.0; }, routingTabShowWaitMs));
    EXPECT_TRUE(runEventLoopUntil([&] { return diagram->main().meter->level() == -9.0; }, routingTabShowWaitMs));
    EXPECT_EQ(diagram->routed(), 1);
    runEventLoopFor(200);
    saveShot(control, QStringLiteral("quembra-routing-tab-diagram-live"));

    // An edit of channel C's gain, typed by the user, reaches the amplifier.
    QTest::mouseClick(tab->strip(0)->routingShowButton(), Qt::LeftButton);
    auto* gain = tab->strip(2)->findChild<QDoubleSpinBox*>("doubleSpinBoxMainGain");
    gain->selectAll();
    QTest::keyClicks(gain, QStringLiteral("-6"));
    QTest::keyClick(gain, Qt::Key_Return);
    EXPECT_TRUE(runEventLoopUntil([&] { return lastPut(QStringLiteral("ampli/2/main_gain")).startsWith("0000c0c0"); },
                                  routingTabShowWaitMs))
        << lastPut(QStringLiteral("ampli/2/main_gain")).toStdString();

    // Hidden, the window and its tab leave the status group (the network view's item
    // keeps the amplifier's observation of it).
    control->hide();
    EXPECT_FALSE(tab->isListeningToStatus());
    control->show();
    EXPECT_TRUE(tab->isListeningToStatus());

    // The network goes: every meter of the tab rests grey; found again, they live.
    QuembraManager::instance()->networkDisconnect();
    EXPECT_FALSE(tab->isConnected());
    EXPECT_FALSE(tab->strip(0)->mainLevel()->isActive());
    EXPECT_EQ(tab->strip(0)->mainLevel()->level(), -60.0);
    EXPECT_FALSE(diagram->areMetersActive());
    trigger("actionConnect");
    EXPECT_TRUE(runEventLoopUntil([&] { return tab->isConnected(); }, routingTabBindWaitMs));
    EXPECT_TRUE(tab->strip(0)->mainLevel()->isActive());
    EXPECT_TRUE(runEventLoopUntil([&] { return tab->isListeningToStatus(); }, routingTabShowWaitMs));
}

} // namespace
