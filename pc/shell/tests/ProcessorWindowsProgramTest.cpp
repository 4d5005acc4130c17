// The control windows of the running program's Tovra, Quembra and Haverstrand
// amplifiers, each bound to the simulated amplifier of its family: opened from the
// explorer, the connection light follows the link and its traffic, the Quembra
// meters and power button follow the amplifier's status, and the light turns red
// once the amplifier is gone.
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixClock.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "panels/ProcessorMetersTitleBar.h"
#include "panels/ProcessorStatusItem.h"
#include "panels/ProcessorTabBar.h"
#include "shell/tests/ProcessorItemsProgramFixture.h"
#include "shell/tests/RowMenu.h"
#include "testing/GrabbedPixels.h"
#include "testing/ShotFolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

namespace {

using namespace zok;
using namespace zok::testing;

// Time for a link the amplifier no longer answers to be given up: the Quembra one
// after its heartbeats have gone for 8.5 s, the Haverstrand one when its socket closes.
constexpr int windowsLostLinkMs = 40000;
// Past the 6 s without a reply after which the Tarix link is given up; the link's
// clock is moved on by that much rather than waited for.
constexpr double tarixSilentSeconds = 7.0;
// The power button's disc: green while the amplifier is on, red while it is off.
const QColor powerOnDisc(145, 210, 145);
const QColor powerOffDisc(210, 145, 145);
// A Quembra speaker status group: fourteen floats and bytes, of which entries 12 and
// 13 are the two limiters' reductions.
constexpr int speakerEntries = 14;
constexpr int speakerFirstReduction = 12;

// Entry 1 (the limiter) and entry 11 (the protection) are bytes, the others floats.
QString quembraSpeakerStatusHex(float firstReduction, float secondReduction)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (int entry = 0; entry < speakerEntries; ++entry) {
        if (entry == 1 || entry == 11)
            out << quint8(0);
        else
            out << (entry == speakerFirstReduction       ? firstReduction
                    : entry == speakerFirstReduction + 1 ? secondReduction
                                                         : 0.0f);
    }
    return QString::fromLatin1(bytes.toHex());
}

class ProcessorWindowsInTheProgram : public ProcessorItemsInTheProgram
{
protected:
    // Opens the processor's window through its explorer row's "Processing".
    ProcessorDialog* openFromExplorer(Processor* processor, const QString& shotName)
    {
        QTreeWidgetItem* row = explorerRowOf(*window, processor);
        if (!row)
            return nullptr;
        const QStringList entries = chooseFromExplorerRow(*row, QStringLiteral("Processing"), shotName);
        EXPECT_TRUE(entries.contains(QStringLiteral("Processing"))) << entries.join(", ").toStdString();
        ProcessorDialog* dialog = nullptr;
        runEventLoopUntil([&] { return (dialog = windowOf(processor)) != nullptr; }, itemWaitMs);
        return dialog;
    }

    static ProcessorStatusItem* lightOf(const ProcessorDialog* dialog)
    {
        return dialog->metersTitleBar()->statusLight()->statusItem();
    }

    // The light's fill as the window shows it, at the middle of its square.
    static QColor shownLight(const ProcessorDialog* dialog)
    {
        ProcessorStatusWidget* light = dialog->metersTitleBar()->statusLight();
        return light->grab().toImage().pixelColor(light->width() / 2, light->height() / 2);
    }

    static bool connectedColour(const ProcessorStatusItem* light)
    {
        return light->lightColour() == Qt::darkGreen || light->lightColour() == Qt::green;
    }

    // The link's traffic flashes the light green; between flashes it is dark green.
    // Each grab follows its check with no event in between, so no flash starts or
    // ends before it.
    static void expectFlashOnTraffic(const ProcessorDialog* dialog)
    {
        const ProcessorStatusItem* light = lightOf(dialog);
        ASSERT_TRUE(runEventLoopUntil([&] { return light->isActive(); }, itemWaitMs)) << "a flash on traffic";
        EXPECT_EQ(shownLight(dialog).rgb(), QColor(Qt::green).rgb());
        ASSERT_TRUE(runEventLoopUntil([&] { return !light->isActive(); }, itemWaitMs));
        EXPECT_EQ(shownLight(dialog).rgb(), QColor(Qt::darkGreen).rgb());
    }
};

TEST_F(ProcessorWindowsInTheProgram, TheQuembraWindowsLightAndMetersFollowTheAmplifier)
{
    ASSERT_TRUE(runEventLoopUntil([&] { return allAttached(); }, itemWaitMs)) << states().toStdString();
    Processor* delayTower = processors[1];
    ProcessorDialog* dialog = openFromExplorer(delayTower, QStringLiteral("context-menu-quembra-amplifier"));
    ASSERT_TRUE(dialog) << openWindows().toStdString();
    EXPECT_TRUE(dialog->pageButtons()->tabButton(0)->isChecked());
    ProcessorStatusItem* light = lightOf(dialog);
    EXPECT_EQ(light->watchedQuembraDevice(), QuembraManager::instance()->deviceByUid(quembraProgramUid));
    ASSERT_TRUE(runEventLoopUntil([&] { return connectedColour(light); }, itemWaitMs))
        << light->lightColour().name().toStdString();

    // The heartbeats flash it.
    ASSERT_NO_FATAL_FAILURE(expectFlashOnTraffic(dialog));

    // The amplifier's status: each input meter shows the input its channel routes, each
    // output meter its output level.
    AudioMeterBank* bank = dialog->meterBank();
    ASSERT_TRUE(bank);
    ASSERT_EQ(bank->meterCount(), 8);
    const std::array<QuembraChannelLevels, 4> levels{{{-4.0f, -13.0f, quembraMainInput, -2.0f},
                                                       {-14.0f, -6.5f, quembraBackupInput, -9.0f},
                                                       {-8.0f, -12.0f, quembraMainInput, -5.5f},
                                                       {-11.0f, -3.0f, quembraBackupInput, -7.0f}}};
    ASSERT_TRUE(quembra->command(QStringLiteral("store status/ampli/base ") + quembraStatusHex(levels)));
    const auto metersShow = [&] {
        for (std::size_t k = 0; k < levels.size(); ++k) {
            const QuembraChannelLevels& channel = levels[k];
            const double input = channel.routed == quembraBackupInput ? channel.backup : channel.main;
            if (bank->meter(int(k))->meter()->level() != input ||
                bank->meter(int(k) + 4)->meter()->level() != channel.output)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(runEventLoopUntil(metersShow, itemWaitMs))
        << bank->meter(0)->meter()->level() << " " << bank->meter(1)->meter()->level() << " "
        << bank->meter(4)->meter()->level();

    // Output B's speaker: its two limiters' reductions, 30 and 18 dB, show 42 (beyond 40
    // compressed by four); output C's, 25 and 15, show 40.
    ASSERT_TRUE(quembra->command(QStringLiteral("store status/spkr/1/ext ") + quembraSpeakerStatusHex(30.0f, 18.0f)));
    ASSERT_TRUE(quembra->command(QStringLiteral("store status/spkr/2/ext ") + quembraSpeakerStatusHex(25.0f, 15.0f)));
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return bank->meter(5)->meter()->secondLevel() == 42.0 && bank->meter(6)->meter()->secondLevel() == 40.0; },
        itemWaitMs))
        << bank->meter(5)->meter()->secondLevel() << " " << bank->meter(6)->meter()->secondLevel();

    // The amplifier switched on and off at its own side: the power button's disc
    // follows, from the off it shows at first.
    PowerButton* power = dialog->metersTitleBar()->powerSwitch();
    ASSERT_TRUE(power);
    EXPECT_TRUE(power->isEnabled());
    EXPECT_TRUE(runEventLoopUntil([&] { return pixelsOfColour(power, powerOffDisc) > 20; }, itemWaitMs));
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/pwron_cmd 01")));
    EXPECT_TRUE(runEventLoopUntil([&] { return pixelsOfColour(power, powerOnDisc) > 20; }, itemWaitMs));
    EXPECT_EQ(pixelsOfColour(power, powerOffDisc), 0);
    saveShot(dialog, QStringLiteral("processor-dialog-quembra-online"));
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/pwron_cmd 00")));
    EXPECT_TRUE(runEventLoopUntil([&] { return pixelsOfColour(power, powerOffDisc) > 20; }, itemWaitMs));
    EXPECT_EQ(pixelsOfColour(power, powerOnDisc), 0);

    // The amplifier goes away: red once its link is given up, and the power button
    // shows only its image.
    quembra.reset();
    EXPECT_TRUE(runEventLoopUntil([&] { return light->lightColour() == Qt::red; }, windowsLostLinkMs))
        << light->lightColour().name().toStdString();
    EXPECT_EQ(shownLight(dialog).rgb(), QColor(Qt::red).rgb());
    EXPECT_TRUE(runEventLoopUntil([&] { return !power->isEnabled(); }, itemWaitMs));
    EXPECT_EQ(pixelsOfColour(power, powerOnDisc) + pixelsOfColour(power, powerOffDisc), 0);
    saveShot(dialog, QStringLiteral("processor-dialog-quembra-lost"));
    dialog->close();
}

// The Tarix link flashes the light on its traffic; the Haverstrand link has no
// traffic signal, so connected its light stays dark green.
TEST_F(ProcessorWindowsInTheProgram, TheTovraAndHaverstrandWindowsLightsFollowTheirAmplifiers)
{
    ASSERT_TRUE(runEventLoopUntil([&] { return allAttached(); }, itemWaitMs)) << states().toStdString();
    const struct
    {
        const char* family;
        Processor* processor;
        QObject* device;
        // Pages under tabs, or one page.
        bool tabbed;
        bool flashes;
        std::function<void()> stop;
        int lostLinkMs;
    } amplifiers[] = {
        // Stopped, and silent past the time its link is given up.
        {"tovra", processors[0], OnlineDeviceManager::instance()->findTarixDevice(tarixProgramMac), false, true,
         [this] {
             tarix.reset();
             tarix::advanceClock(tarixSilentSeconds);
         },
         itemWaitMs},
        {"haverstrand", processors[2], HaverstrandDeviceManager::instance()->findDevice(haverstrandProgramSerial),
         true, false, [this] { haverstrand.reset(); }, windowsLostLinkMs},
    };
    for (const auto& amplifier : amplifiers) {
        SCOPED_TRACE(amplifier.family);
        ASSERT_TRUE(amplifier.device);
        ProcessorDialog* dialog =
            openFromExplorer(amplifier.processor, QStringLiteral("context-menu-%1-amplifier").arg(amplifier.family));
        ASSERT_TRUE(dialog) << openWindows().toStdString();
        ProcessorTabBar* tabs = dialog->pageButtons();
        EXPECT_EQ(tabs != nullptr, amplifier.tabbed);
        if (tabs) {
            EXPECT_TRUE(tabs->tabButton(0)->isChecked());
        }
        ProcessorStatusItem* light = lightOf(dialog);
        const QObject* watched = light->watchedTarixDevice();
        if (!watched)
            watched = light->watchedHaverstrandDevice();
        EXPECT_EQ(watched, amplifier.device);
        ASSERT_TRUE(runEventLoopUntil([&] { return connectedColour(light); }, itemWaitMs))
            << light->lightColour().name().toStdString();
        if (amplifier.flashes) {
            ASSERT_NO_FATAL_FAILURE(expectFlashOnTraffic(dialog));
        } else {
            ASSERT_TRUE(runEventLoopUntil([&] { return light->lightColour() == Qt::darkGreen; }, itemWaitMs))
                << light->lightColour().name().toStdString();
            EXPECT_EQ(shownLight(dialog).rgb(), QColor(Qt::darkGreen).rgb());
        }
        saveShot(dialog, QStringLiteral("processor-dialog-%1-online").arg(amplifier.family));

        amplifier.stop();
        EXPECT_TRUE(runEventLoopUntil([&] { return light->lightColour() == Qt::red; }, amplifier.lostLinkMs))
            << light->lightColour().name().toStdString();
        EXPECT_EQ(shownLight(dialog).rgb(), QColor(Qt::red).rgb());
        dialog->close();
    }
}

} // namespace
