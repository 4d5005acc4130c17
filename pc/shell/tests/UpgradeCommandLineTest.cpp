// The command line's upgrade pair through the program's own start-up, beside a
// simulated loudspeaker on the simulated Dante network: the hub, the governor and
// the bridge as processes on loopback. The program builds its application object
// itself, so this file has its own main and no test here may build one.
#include "shell/StartUp.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "gui/Theme.h"
#include "roadharness/DemoDefinitions.h"
#include "service/dialogs/FirmwareUpgradeDialog.h"
#include "shell/Sonoplexis.h"
#include "shell/tests/DocumentWindowFixture.h"
#include "shell/tests/EarlierStart.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using zok::FirmwareUpgradeDialog;

// One run of the program with the command line given; while it runs, every
// message box is answered with its first button and noted, and the test's look
// runs until it says the run is over.
class CommandLineRun : public StartUpObserver
{
public:
    CommandLineRun(QByteArray line, std::function<bool(Sonoplexis&)> look)
        : line(std::move(line)), look(std::move(look))
    {
    }

    QByteArray commandLine() override { return line; }

    // From the theme state a fresh process has: the theme is loaded once per
    // process, and a run before this one may have applied another.
    int run()
    {
        theme::themeApplied = theme::darkTitleBar = theme::darkIconSet = theme::isDark = false;
        return runSonoplexis(this);
    }

    // The step numbers are start-up's own count. Step 8 has to come before the window exists, step
    // 18 after it, since run.window is dereferenced there.
    void afterStartUpStep(int step, const SonoplexisRun& run) override
    {
        // The settings exist from here on: no first-start dialogs, and the other
        // families' discovery stays on loopback.
        if (step == 8) {
            zok::testing::rememberEarlierStart();
            zok::testing::keepOtherFamiliesOnLoopback();
        }
        // Queued, not called: the watch runs an event loop of its own for up to 90 seconds, and
        // start-up would stand still inside this step meanwhile. With the window as context, the
        // call is dropped should the window go first.
        if (step == 18)
            QTimer::singleShot(0, run.window, [this, window = run.window] { watch(*window); });
    }

    void afterShutDownStep(int, const SonoplexisRun&) override {}

    QStringList boxes;
    bool finished = false;

private:
    // Asks the look again and again until it returns true or 90 seconds are over, and closes the
    // window in both cases; finished keeps which of the two it was.
    void watch(Sonoplexis& window)
    {
        // Lives until close() has returned, so a message box raised by the closing itself is
        // answered and noted as well.
        QTimer answering;
        answering.setInterval(10);
        QObject::connect(&answering, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Other modal windows are left alone, and a box without buttons waits for a later
            // tick, as front() needs an element.
            if (box && !box->buttons().isEmpty()) {
                // Noted before the click, which may close the box. Title and text are joined by a
                // bar, the form the expected boxes of the tests are written in.
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                box->buttons().front()->click();
            }
        });
        answering.start();
        finished = zok::testing::runEventLoopUntil([&] { return look(window); }, 90000);
        window.close();
    }

    QByteArray line;
    std::function<bool(Sonoplexis&)> look;
};

// Gives each test its own settings folder, a running simulated network and a firmware package on
// disk. The environment variables lead the program to that network, so they must be in place
// before a CommandLineRun starts. When an assertion in SetUp() fails, the test body is skipped but
// TearDown() still runs, with network possibly null.
class UpgradeCommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings.isValid());
        zok::testing::keepSettingsIn(settings.path());
        QString failure;
        ASSERT_TRUE(zok::road::writeDemoDefinitions(failure)) << failure.toStdString();
        network = std::make_unique<sim::SimNetwork>(
            sim::SimNetworkPrograms{LOSK_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP}, base.path().toStdString());
        ASSERT_TRUE(network->ready());
        // The hub's port is known only from the network that is up, so this cannot move ahead of
        // it.
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(network->hubPort())).c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        // A DSP image for the loudspeaker: flashed over the road, and no restart of
        // the governor.
        std::string image;
        // Each word goes in lowest byte first: 0 gives 00 00 00 00 and 2 gives 02 00 00 00, so the
        // image starts with eight bytes and has twelve with the four added below.
        for (uint32_t word : {0u, 2u}) {
            for (int i = 0; i < 4; ++i)
                image += char(word >> (8 * i));
        }
        // The length is given because the second byte is zero; without it the string would end
        // after the first byte.
        image += std::string("\x0a\x00\x0b\x0b", 4);
        const std::string manifest =
            "<product name=\"Losk\"><package name=\"main\"><scope model_id=\"4C4F534B00000000\">"
            "<component name=\"Sharc\"><file name=\"DSPImage.ldr\"/></component></scope></package></product>";
        package = QDir(base.path()).filePath(QStringLiteral("dsp.zokfw"));
        // The entry DSPImage.ldr bears the name that the manifest gives in its file element; the
        // two change together.
        zipkit::testing::writeFile(package.toStdString(),
                                   zipkit::testing::buildZip({{"manifest.xml", manifest}, {"DSPImage.ldr", image}}));
    }

    void TearDown() override
    {
        // The network ends while the folder it was given still exists. After a SetUp() that failed
        // early there is nothing to reset.
        network.reset();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
    }

    static QByteArray commandLine(const QString& device, const QString& file)
    {
        // Both values stand in quotes, so a path with spaces stays one argument. The two-argument
        // arg() fills both places in one pass, so a "%2" within the device name is not replaced in
        // turn.
        return QStringLiteral("Sonoplexis -upgrade \"%1\" \"%2\"").arg(device, file).toUtf8();
    }

    // Null as long as the window has no such dialog; the looks then return false and are asked
    // again.
    static FirmwareUpgradeDialog* manager(Sonoplexis& window) { return window.findChild<FirmwareUpgradeDialog*>(); }

    QTemporaryDir settings;
    // Declared before the network, hence destroyed after it.
    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
    QString package;
};

TEST_F(UpgradeCommandLine, TheNamedLoudspeakerIsUpgradedWithoutAQuestion)
{
    const QString losk = QString::fromLatin1(sim::SimNetwork::deviceName);
    QStringList statuses;
    bool checkedWhenStarted = false;
    bool rowGone = false;
    bool shot = false;
    CommandLineRun run(commandLine(losk, package), [&](Sonoplexis& window) {
        FirmwareUpgradeDialog* upgrade = manager(window);
        if (!upgrade)
            return false;
        // The loudspeaker's DSPs come back sooner than a real one's.
        zok::DanteDevice* device = zok::DanteManager::instance()->getDevice(losk);
        // The device may turn up only after some looks, so the times are set at each one that
        // finds it.
        if (auto* specifics = device ? dynamic_cast<zok::DanteDeviceSpecificsLosk*>(device->specifics()) : nullptr) {
            specifics->dspStartTiming.startDelayMs = 1000;
            specifics->dspStartTiming.stepMs = 200;
        }
        auto* tree = upgrade->form()->findChild<QTreeWidget*>(QStringLiteral("treeDevices"));
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(FirmwareUpgradeDialog::NameColumn) == losk)
                row = tree->topLevelItem(i);
        // A missing row means two things: before "Starting" was seen the loudspeaker is not listed
        // yet, afterwards the upgrade has ended. Only the second sets rowGone, by the assignment
        // in the brackets, and ends the run.
        if (!row)
            return !statuses.isEmpty() && (rowGone = true);
        const QString status = row->text(FirmwareUpgradeDialog::StatusColumn);
        // Only changes are kept, from "Starting" on: the looks "", Starting, Starting, 4, 4, 9
        // leave Starting, 4, 9.
        if (statuses.isEmpty() || statuses.back() != status) {
            if (status == QLatin1String("Starting"))
                checkedWhenStarted = row->checkState(FirmwareUpgradeDialog::NameColumn) == Qt::Checked;
            if (status == QLatin1String("Starting") || !statuses.isEmpty())
                statuses << status;
        }
        // toInt() gives 0 for a text that is no number, so the picture waits for the first
        // percentage above zero.
        if (!shot && status.toInt() > 0) {
            shot = true;
            saveShot(upgrade->form(), QStringLiteral("firmware-upgrade-command-line"));
        }
        return false;
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.finished) << statuses.join(QLatin1Char(' ')).toStdString();
    // Boxes are answered by themselves during the run, so a question would not stop the upgrade;
    // it shows only here.
    EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join('\n').toStdString();
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.front(), "Starting");
    EXPECT_TRUE(checkedWhenStarted);
    // Whole percentages while it runs; the row goes when it ends.
    bool progressed = false;
    // The first entry is "Starting". Later texts that are no numbers are passed over, while each
    // number must lie in 0 to 100 and at least one above 0.
    for (const QString& status : statuses.mid(1)) {
        bool number = false;
        const int percent = status.toInt(&number);
        progressed = progressed || (number && percent > 0);
        if (number) {
            EXPECT_GE(percent, 0);
            EXPECT_LE(percent, 100);
        }
    }
    EXPECT_TRUE(progressed) << statuses.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(rowGone);
}

TEST_F(UpgradeCommandLine, AnUnknownDeviceOrAMissingFileIsReportedAndForgotten)
{
    struct Case
    {
        QString device;
        QString file;
        QString box;
    };
    const QString losk = QString::fromLatin1(sim::SimNetwork::deviceName);
    const QString missing = QDir(base.path()).filePath(QStringLiteral("absent.zokfw"));
    // One thing is wrong in each case: an unknown name with the real package, then the real name
    // with an absent file. The first title and the second both end in a line break, which
    // therefore stands before the bar.
    const Case cases[] = {
        {QStringLiteral("Nobody-9"), package, QStringLiteral("Could not find device\n|Could not find device: Nobody-9")},
        {losk, missing, QStringLiteral("Could not find firmware file\n|Could not find firmware file: ") + missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        bool cleared = false;
        // No count of workers is negative, so a run that never got as far as reading it fails the
        // check for 0.
        int workers = -1;
        // The look needs the run it is handed to. It is first called within run(), by which time
        // the pointer is set.
        CommandLineRun* current = nullptr;
        CommandLineRun run(commandLine(c.device, c.file), [&](Sonoplexis& window) {
            FirmwareUpgradeDialog* upgrade = manager(window);
            // Without a noted box, two empty values could also mean that the command line has not
            // been taken up yet.
            if (!upgrade || current->boxes.isEmpty())
                return false;
            cleared = upgrade->automaticUpgradeFirst().isEmpty() && upgrade->automaticUpgradeSecond().isEmpty();
            workers = upgrade->runningWorkers();
            return true;
        });
        current = &run;
        EXPECT_EQ(run.run(), 0);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.boxes, QStringList{c.box});
        EXPECT_TRUE(cleared);
        EXPECT_EQ(workers, 0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Has to be set before the program builds its application object, which reads it. A platform
    // chosen from outside is kept, for instance to watch the run on a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return RUN_ALL_TESTS();
}
