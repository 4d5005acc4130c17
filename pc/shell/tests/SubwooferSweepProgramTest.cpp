// The running program's acoustic measurement of a subwoofer-line loudspeaker:
// its Dante module reports the line's model, its DSP records the microphone,
// and the user measures both channels from the module's diagnostics window in
// the network view.
#include "definitions/DefinitionLibrary.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteManager.h"
#include "measurement/MicSweep.h"
#include "measurement/tests/MicSweepRecording.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayItem.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "network/tests/SceneClicks.h"
#include "roadharness/DemoDefinitions.h"
#include "service/dialogs/MicSweepWidget.h"
#include "shell/tests/BoundArrayInView.h"
#include "shell/tests/DocumentWindowFixture.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace zok {
namespace {

using testing::doubleClick;

// Upper limits only: the waits end as soon as their condition holds.
const int subwooferListedWithinMs = 30000;
const int subwooferSweepWithinMs = 120000;
const int subwooferSamples = 1024;

class SubwooferSweepProgram : public testing::DocumentWindow
{
protected:
    // The order matters: definitions, simulated network and environment variables are all in place
    // before the base class sets up the window. The export folder follows, since it is stored
    // through the workspace settings afterwards.
    void SetUp() override
    {
        QString failure;
        ASSERT_TRUE(road::writeDemoDefinitions(failure)) << failure.toStdString();
        // Drops a library that may have been loaded earlier, so that the next instance() call
        // builds one that knows the demo definitions just written.
        DefinitionLibrary::deleteInstance();
        ASSERT_TRUE(DefinitionLibrary::instance()->findByIdent(QStringLiteral("DEMO-SUB18")));
        ASSERT_TRUE(base.isValid() && dspFiles.isValid());
        network = std::make_unique<sim::SimNetwork>(
            sim::SimNetworkPrograms{DRUP_GOVERNOR_APP, DIVED_DRUP_APP, SIM_DANTE_HUB_APP,
                                    sim::SimLoudspeaker::Board::DRUP},
            base.path().toStdString());
        ASSERT_TRUE(network->ready());
        // The module has to report this model before the program connects, as the device's
        // specifics are later expected to be of the matching class.
        ASSERT_EQ(simtest::hubCommand(network->hubPort(),
                                      std::string("module ") + sim::SimNetwork::deviceName + " model DRUP DRUP"),
                  "ok model DRUP DRUP");
        // The simulated DSP takes its recordings from the folder into which leaveRecording()
        // writes.
        network->loudspeaker().dsp().sweep().setFileFolder(dspFiles.path().toStdString());
        // The hub's port is known only once the simulated network is up, so the address is put
        // together here.
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(network->hubPort())).c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        DocumentWindow::SetUp();
        testing::keepOtherFamiliesOnLoopback();
        ASSERT_TRUE(exports.isValid());
        WorkspaceSettings::instance()->settings->setValue("measurementExportFolder", exports.path());
    }

    // Disconnects and takes down the window while the simulated network still answers, and only
    // then ends the network. The window can be null here, because TearDown also runs after an
    // ASSERT has stopped SetUp early.
    void TearDown() override
    {
        if (window)
            window->networkDisconnect();
        DocumentWindow::TearDown();
        network.reset();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        // Keeps the demo definitions from staying loaded for tests that follow in the same
        // process.
        DefinitionLibrary::deleteInstance();
    }

    // Replaces the recording and returns true only if every byte was written. The factor 0.01 is
    // the 40 dB, as 20 * log10(0.01) = -40.
    bool leaveRecording(bool whole)
    {
        QFile file(dspFiles.filePath(QStringLiteral("MicInput.dat")));
        // 100 ms of silence, then the excitation 40 dB down, or one byte short.
        const QByteArray bytes = sweeptest::recordingFile(sweeptest::excitationSamples(0, subwooferSamples, 0.01),
                                                          CMicSweepXfer::RecordingStartBytes, whole ? 0 : -1);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // Waits for the device to be listed and to have the subwoofer line's specifics, since the
    // first can be true before the second. Returns null on a timeout.
    DanteDevice* subwoofer()
    {
        DanteDevice* device = nullptr;
        testing::runEventLoopUntil(
            [&] {
                device = DanteManager::instance()->getDevice(QLatin1String(sim::SimNetwork::deviceName));
                return device && dynamic_cast<DanteDeviceSpecificsDrup*>(device->specifics());
            },
            subwooferListedWithinMs);
        // Tested again because a timeout may leave a listed device whose specifics are still of
        // another kind.
        return device && dynamic_cast<DanteDeviceSpecificsDrup*>(device->specifics()) ? device : nullptr;
    }

    // The array "Subs" of one subwoofer bound to the device, shown in the
    // network view, and the item of that module.
    void showBoundSubwoofer(const DanteDevice& device, NetworkLineArrayItem*& module)
    {
        testing::showBoundArray(*window, device, QStringLiteral("DEMO-SUB18"), QStringLiteral("Subs"), module);
    }

    QTemporaryDir base;
    QTemporaryDir dspFiles;
    QTemporaryDir exports;
    std::unique_ptr<sim::SimNetwork> network;
};

// Empty text stands for a cell without an item, so a row that has no verdict matches neither
// "Passed" nor "Failed".
QString subwooferStatus(MicSweepWidget* table, int row)
{
    QTableWidgetItem* item = table->item(row, MicSweepWidget::ProgressColumn);
    return item ? item->text() : QString();
}

TEST_F(SubwooferSweepProgram, MeasureShowsEachChannelsProgressAndVerdict)
{
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = subwoofer();
    ASSERT_TRUE(device) << "the loudspeaker was not listed with the subwoofer line's specifics";
    NetworkLineArrayItem* module = nullptr;
    // An ASSERT inside the helper ends only the helper; this wrapper ends the test too, before the
    // null module is used.
    ASSERT_NO_FATAL_FAILURE(showBoundSubwoofer(*device, module));

    doubleClick(module);
    QWidget* diagnostics = module->diagnosticsWindow();
    ASSERT_TRUE(diagnostics);
    auto* tabs = diagnostics->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_TRUE(tabs);
    // The page is found by its visible title, so its position among the tabs may change; -1
    // remains if no title matches.
    int page = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("Acoustic Measurements"))
            page = i;
    ASSERT_GE(page, 0);
    tabs->setCurrentIndex(page);
    QWidget* tab = tabs->widget(page);
    auto* table = tab->findChild<MicSweepWidget*>();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 2) << "the line's two amplifier channels";
    auto* measure = tab->findChild<QPushButton*>(QStringLiteral("micSweepPushButton"));
    auto* calibrate = tab->findChild<QPushButton*>(QStringLiteral("calibratePushButton"));
    ASSERT_TRUE(measure && calibrate);
    // Only the Mirt line's table offers a calibration.
    EXPECT_FALSE(calibrate->isVisibleTo(tab));
    diagnostics->resize(1200, 420);

    // The recording must lie in the folder before the click, since the measurement reads it while
    // running.
    ASSERT_TRUE(leaveRecording(true));
    measure->click();
    EXPECT_FALSE(measure->isEnabled());
    // The progress bar is a cell widget seen only during the run, so it is looked for on each
    // check of the wait condition. The second row is watched.
    bool sawProgress = false;
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            if (qobject_cast<QProgressBar*>(table->cellWidget(1, MicSweepWidget::ProgressColumn)))
                sawProgress = true;
            return !table->isRunning();
        },
        subwooferSweepWithinMs));
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(subwooferStatus(table, 0), QStringLiteral("Passed"));
    EXPECT_EQ(subwooferStatus(table, 1), QStringLiteral("Passed"));
    EXPECT_TRUE(measure->isEnabled());
    // Gives the window time to paint the verdicts before the picture is taken.
    QTest::qWait(100);
    saveShot(diagnostics, QStringLiteral("subwoofer-sweep-passed"));

    // A recording one byte short fails both channels.
    ASSERT_TRUE(leaveRecording(false));
    // Measures again in the same table, where both rows still read "Passed", so the "Failed" texts
    // can come only from this second run.
    measure->click();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !table->isRunning(); }, subwooferSweepWithinMs));
    EXPECT_EQ(subwooferStatus(table, 0), QStringLiteral("Failed"));
    EXPECT_EQ(subwooferStatus(table, 1), QStringLiteral("Failed"));
    QTest::qWait(100);
    saveShot(diagnostics, QStringLiteral("subwoofer-sweep-failed"));
    diagnostics->close();
}

} // namespace
} // namespace zok
