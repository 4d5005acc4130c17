// The signal routing panel of the running program's Quembra window: the explorer's
// "Processing" opens the window of a processor bound to the simulated amplifier, the
// main page shows channel A's compact diagram, which follows the amplifier's backup
// mode, output mode and input labels and a click on another channel's meter, and
// writes nothing to the amplifier.
#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/quembra/SRItems.h"
#include "panels/quembra/SignalRoutingDiagram.h"
#include "panels/quembra/SignalRoutingWidgetQuembra.h"
#include "shell/tests/AmplifiersProgramFixture.h"
#include "shell/tests/RowMenu.h"
#include "testing/ShotFolder.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

constexpr int routingBindWaitMs = 15000;
constexpr int routingShowWaitMs = 5000;
// The backup settings of a channel: the mode byte, four floats, the notch switch.
constexpr int routingBackupBytes = 18;
// The device name, then 16 input and 4 zone names.
constexpr int routingDeviceNameBytes = 32;
constexpr int routingLabelBytes = 16;
constexpr int routingLabelMembers = 20;

// The pilot-tone settings within their limits, so the routing tab's spin boxes have
// nothing to clamp and write back.
QString routingBackupHex(int mode)
{
    QByteArray bytes(1, char(mode));
    for (float value : {-40.0f, 1.0f, 20000.0f, 5.0f})
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    bytes.append('\0');
    EXPECT_EQ(bytes.size(), routingBackupBytes);
    return QString::fromLatin1(bytes.toHex());
}

QString routingLabelsHex(const QByteArray& firstAnalogName)
{
    QByteArray bytes(routingDeviceNameBytes + routingLabelMembers * routingLabelBytes, '\0');
    bytes.replace(routingDeviceNameBytes, firstAnalogName.size(), firstAnalogName);
    return QString::fromLatin1(bytes.toHex());
}

class QuembraRoutingInTheProgram : public QuembraProgramTest
{
protected:
    // The writes of the resources the diagram reads; joining outputs makes the
    // equalizers write theirs.
    QStringList routingPuts() const
    {
        QStringList found;
        for (const QString& line : quembra->lines()) {
            const QString path = line.section(QStringLiteral("path="), 1).section(QLatin1Char(' '), 0, 0);
            if (line.contains(QStringLiteral(" code=3 "))
                && (path.startsWith(QLatin1String("ampli/")) || path == QLatin1String("spkr/devices")))
                found << path;
        }
        return found;
    }
};

TEST_F(QuembraRoutingInTheProgram, TheMainPageDiagramFollowsTheAmplifierAndWritesNothing)
{
    ASSERT_TRUE(quembra->command(QStringLiteral("store spkr/devices 00" "0100" "0000" "0000" "0000" "01000000")));
    // Every channel's, as the routing tabs of all four are bound, however late their
    // values arrive.
    for (int channel = 0; channel < 4; ++channel)
        ASSERT_TRUE(quembra->command(
            QStringLiteral("store ampli/%1/bkp_sett %2").arg(channel).arg(routingBackupHex(0))));
    Model* document = window->currentModel();
    auto* amplifier = dynamic_cast<QuembraProcessor*>(createProcessor(QStringLiteral("KVQ7126"), document));
    ASSERT_TRUE(amplifier && amplifier->networkDevice());
    ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(quembraProgramUid, QStringLiteral("Delay Tower")));
    document->addProcessor(amplifier);
    trigger("actionConnect");
    // Channel A's speaker model arrives once the processor took the amplifier's values.
    QuembraParameter* speakerA = amplifier->getParameter(QStringLiteral("spkr/devices/speaker_id_ChA"));
    ASSERT_TRUE(speakerA);
    ASSERT_TRUE(runEventLoopUntil([&] { return amplifier->device() && speakerA->value().toUInt() == 1; },
                                  routingBindWaitMs));

    QTreeWidgetItem* row = explorerRowOf(*window, amplifier);
    ASSERT_TRUE(row);
    const QStringList entries = chooseFromExplorerRow(*row, QStringLiteral("Processing"), QString());
    EXPECT_TRUE(entries.contains(QStringLiteral("Processing"))) << entries.join(", ").toStdString();
    ProcessorDialog* control = ProcessorDialog::openDialogFor(amplifier);
    ASSERT_TRUE(control && control->isVisible());
    processor_ui::SignalRoutingWidgetQuembra* panel = control->quembraRoutingPanel();
    ASSERT_TRUE(panel);
    processor_ui::SignalRoutingDiagram* diagram = panel->routingDiagram();
    ASSERT_TRUE(diagram);
    ASSERT_TRUE(runEventLoopUntil([&] { return diagram->isVisible(); }, routingShowWaitMs));
    EXPECT_FALSE(diagram->isLarge());
    EXPECT_EQ(diagram->currentChannel(), AudioChannelInfo::input(0));
    ASSERT_TRUE(runEventLoopUntil([&] { return diagram->mode().label == QLatin1String("Main"); }, routingShowWaitMs));
    const QStringList before = routingPuts();

    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/0/bkp_sett %1").arg(routingBackupHex(3))));
    EXPECT_TRUE(runEventLoopUntil([&] { return diagram->mode().label == QLatin1String("Auto"); }, routingShowWaitMs));
    EXPECT_TRUE(diagram->aux().shown());
    EXPECT_EQ(diagram->aux().label, QStringLiteral("Pilot"));

    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/dev_labels %1").arg(routingLabelsHex("Desk L"))));
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return diagram->mainHeading()->subtitleText() == QLatin1String("A1 - Desk L"); }, routingShowWaitMs))
        << diagram->mainHeading()->subtitleText().toStdString();

    ASSERT_TRUE(quembra->command(QStringLiteral("store spkr/devices 04" "0100" "0000" "0000" "0000" "01000000")));
    EXPECT_TRUE(runEventLoopUntil([&] { return diagram->dsp().label == QLatin1String("ABCD"); }, routingShowWaitMs))
        << diagram->dsp().label.toStdString();
    ASSERT_TRUE(quembra->command(QStringLiteral("store spkr/devices 00" "0100" "0000" "0000" "0000" "01000000")));
    ASSERT_TRUE(runEventLoopUntil([&] { return diagram->dsp().label == QLatin1String("DSP A"); }, routingShowWaitMs));
    runEventLoopFor(200);
    saveShot(control, QStringLiteral("quembra-main-page-routing"));

    // Channel C's meter, as the user clicks it.
    AudioMeterBank* bank = control->meterBank();
    ASSERT_TRUE(bank && bank->meterCount() > 2);
    AudioMeterWidget* meterC = bank->meter(2)->meter();
    QTest::mouseClick(meterC, Qt::LeftButton, {}, meterC->rect().center());
    EXPECT_TRUE(runEventLoopUntil([&] { return diagram->currentChannel() == AudioChannelInfo::input(2); },
                                  routingShowWaitMs));
    EXPECT_TRUE(runEventLoopUntil([&] { return diagram->dsp().label == QLatin1String("DSP C"); }, routingShowWaitMs));
    EXPECT_EQ(diagram->mode().label, QStringLiteral("Main")) << "channel C's own backup mode";
    runEventLoopFor(300);
    saveShot(control, QStringLiteral("quembra-main-page-routing-channel-c"));
    EXPECT_EQ(routingPuts(), before) << "the diagram only reads: " << routingPuts().join(", ").toStdString();
}

} // namespace
