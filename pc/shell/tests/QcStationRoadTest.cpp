// The QC station of a QK5 module in the running program, in internal mode: the
// display loudspeaker on the simulated hub (its hardware, DornetGovernorApp and
// the bridge, each a process of its own), its diagnostics window opened as the
// network view opens it, and "Get Version Info" answered by the governor; the
// sub-assembly run starting the simulated measurement program from the
// station's path and measuring against it on loopback.
#include "shell/tests/DocumentWindowFixture.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteVersions.h"
#include "service/dialogs/DiagnosticViewDialog.h"
#include "service/dialogs/QCWidgetQK5.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QThread>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// The fixture brings up the simulated network first, then points the program at its hub through
// two environment variables and only then sets up the document window. Both tests go through
// openStation, which connects, waits for the loudspeaker and leaves its device and diagnostics
// window in the fixture's fields. The first test compares the station's text with the records of
// that same device. The second replaces the station's delays by a hook, so that it can look at the
// text box in the middle of a run. TearDown undoes the steps with the window going before the
// network.
constexpr int qcListedWithinMs = 30000;
constexpr int qcAnsweredWithinMs = 30000;
const char qcSpeaker[] = "QK5-1";
constexpr int qcProgramStartsWithinMs = 10000;

// The runs' waits shortened; the hook sees each wait before it passes.
class QcProgramDelays : public QCClioDelays
{
public:
    // The hook gets the length as the station asked for it, before the base class deals with it,
    // which is why the test can compare it with QCClioDelays::LaunchMs and ItemMs.
    explicit QcProgramDelays(std::function<void(int milliseconds)> hook)
        : QCClioDelays(0.1)
        , hook(std::move(hook))
    {
    }
    void pause(int milliseconds) override
    {
        // Called first and on the caller's thread, so a hook that blocks holds the run up for as
        // long as it needs.
        hook(milliseconds);
        QCClioDelays::pause(milliseconds);
    }

private:
    std::function<void(int milliseconds)> hook;
};

// The process id the measurement program wrote once it listened; 0 before.
qint64 qcProgramPid(const QString& path)
{
    QFile file(path);
    // A missing, empty or non-numeric file all give 0, because toLongLong returns 0 when it fails.
    // Callers can therefore poll this before the file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

class QcStationRoad : public testing::DocumentWindow
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp and the test body is skipped, but TearDown still runs
        // and must cope with whatever was not yet made.
        ASSERT_TRUE(base.isValid());
        sim::SimNetworkPrograms programs{DORNET_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP};
        programs.displayLine = true;
        network = std::make_unique<sim::SimNetwork>(programs, base.path().toStdString(), qcSpeaker, 0);
        ASSERT_TRUE(network->ready());
        // The module reports the line's model id, so that the program takes its
        // specifics, and the line's older product text.
        ASSERT_EQ(simtest::hubCommand(network->hubPort(), std::string("module ") + qcSpeaker + " model QK5 DT-HP"),
                  "ok model QK5 DT-HP");
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(network->hubPort())).c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        DocumentWindow::SetUp();
        testing::keepOtherFamiliesOnLoopback();
        // Set after the window's own SetUp but before any test opens the diagnostics window, which
        // is to come up in internal mode.
        WorkspaceSettings::instance()->settings->setValue("internal", true);
        // The product of the QK5 line, as its package in the library gives it.
        ZokDefinitionFile qk5;
        qk5.ident = QStringLiteral("QK5");
        // The definition gets its acoustic data here because the pointer has to hold an object
        // before steerable can be set through it.
        qk5.acousticData = std::make_unique<AcousticData>();
        qk5.acousticData->steerable = true;
        DefinitionLibrary::instance()->addDefinition(qk5);
    }

    void TearDown() override
    {
        // The window is null when SetUp stopped before making it.
        if (window)
            window->networkDisconnect();
        DocumentWindow::TearDown();
        // The simulated processes end only after the window is gone, so the program does not lose
        // its hub while it is still running.
        network.reset();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        // The library is dropped so that the QK5 definition added in SetUp does not stay for the
        // next test, which adds its own.
        DefinitionLibrary::deleteInstance();
    }

    // The loudspeaker once listed with its line's specifics and records, and
    // its diagnostics window opened as the network view opens it, on the QC tab.
    QCWidgetQK5* openStation()
    {
        window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
        const bool listed = runEventLoopUntil(
            [&] {
                // Asked anew on each pass, since the manager has no such device until it is
                // listed. The specifics and both records are part of the condition because they
                // may come later than the device itself, and the first test dereferences the
                // records without checking them.
                device = DanteManager::instance()->getDevice(QLatin1String(qcSpeaker));
                return device && dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics())
                    && device->versions() && device->manfVersions();
            },
            qcListedWithinMs);
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded with
        // EXPECT and a null station returned. Both tests assert on that result.
        EXPECT_TRUE(listed) << "the loudspeaker was not listed with its line's specifics and records";
        if (!listed)
            return nullptr;
        service = qobject_cast<DiagnosticViewDialog*>(
            DiagnosticViewDialog::openForDanteDevice(device, window.get(), nullptr));
        if (!service)
            return nullptr;
        service->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(service));
        auto* tabs = service->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        auto* station = service->findChild<QCWidgetQK5*>();
        if (!tabs || !station)
            return nullptr;
        // The station is found at any depth, but indexOf knows only the tab widget's own pages.
        // For anything else it gives -1, whose tab text is empty, and the check below fails.
        const int tab = tabs->indexOf(station);
        EXPECT_EQ(tabs->tabText(tab), QStringLiteral("QC"));
        tabs->setCurrentIndex(tab);
        return station;
    }

    // Declared before the network, so the folder is removed after the network object is destroyed.
    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
    // Neither this pointer nor the next owns its object; both stay null until openStation has
    // succeeded that far.
    DanteDevice* device = nullptr;
    DiagnosticViewDialog* service = nullptr;
};

TEST_F(QcStationRoad, TheQcTabOfAQk5ModuleShowsTheGovernorsVersions)
{
    QCWidgetQK5* station = openStation();
    ASSERT_TRUE(station);
    auto* product = service->findChild<QLabel*>(QStringLiteral("labelProductVal"));
    ASSERT_TRUE(product);
    EXPECT_EQ(product->text(), QStringLiteral("DT-HP"));

    auto* versions = station->findChild<QTextEdit*>(QStringLiteral("versionsText"));
    ASSERT_TRUE(versions);
    QTest::mouseClick(station->findChild<QPushButton*>(QStringLiteral("version")), Qt::LeftButton);
    // The answer arrives through the event loop some time after the click, so the test waits for
    // the heading and reads the whole text only then.
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return versions->toPlainText().startsWith(QLatin1String("Governor Software Info\n XML Version  ")); },
        qcAnsweredWithinMs))
        << versions->toPlainText().toStdString();
    const QString text = versions->toPlainText();
    EXPECT_TRUE(text.contains(QLatin1String("\n APPID_"))) << text.toStdString();
    // The expected text comes from the device's own records, so no version number is written down
    // here.
    EXPECT_TRUE(text.contains(device->manfVersions()->dumpText())) << text.toStdString();
    EXPECT_TRUE(text.contains(device->versions()->dumpText())) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Not Available")));
    service->resize(1500, 1000);
    QTest::qWait(200);
    saveShot(service, QStringLiteral("qc-station-program"));
    service->close();
}

TEST_F(QcStationRoad, TheSubAssemblyButtonStartsTheMeasurementProgramAndFillsItsBox)
{
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/qc-XXXXXX"));
    ASSERT_TRUE(work.isValid());
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe is closed again so that the measurement
    // program can listen on that number, which goes both to the station's settings and to the
    // program's environment.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    const QString transcript = base.filePath(QStringLiteral("transcript"));
    const QString pidFile = base.filePath(QStringLiteral("measurement.pid"));
    auto* settings = WorkspaceSettings::instance()->settings;
    settings->setValue(QStringLiteral("QK5_QC/clioExePath"), QStringLiteral(SIM_QC_MEASUREMENT));
    settings->setValue(QStringLiteral("QK5_QC/clioPort"), port);
    settings->setValue(QStringLiteral("QK5_QC/workingDir"), work.path());
    // The started program inherits this process's environment, so these have to be set before the
    // button is clicked.
    qputenv("SIM_QC_PORT", QByteArray::number(port));
    qputenv("SIM_QC_TRANSCRIPT", transcript.toLocal8Bit());
    qputenv("SIM_QC_PIDFILE", pidFile.toLocal8Bit());
    qputenv("SIM_QC_IDLE_MS", "120000");
    // The program the station started is ended by its id.
    struct Ender
    {
        QString pidFile;
        // A destructor does this because a failed ASSERT leaves the test early. As the last of
        // these locals it is also destroyed before the working folder, so the program is told to
        // end before its folder goes.
        ~Ender()
        {
            // A pid of 0 must not reach kill, which would then signal the test's whole process
            // group.
            if (const qint64 pid = qcProgramPid(pidFile))
                ::kill(pid_t(pid), SIGTERM);
            for (const char* name : {"SIM_QC_PORT", "SIM_QC_TRANSCRIPT", "SIM_QC_PIDFILE", "SIM_QC_IDLE_MS"})
                qunsetenv(name);
        }
    } ender{pidFile};

    QCWidgetQK5* station = openStation();
    ASSERT_TRUE(station);
    auto* box = station->findChild<QTextEdit*>(QStringLiteral("clioSubAssemblyText"));
    ASSERT_TRUE(box);
    bool started = false;
    QStringList boxBeforeItem;
    // Put in place before the click. The checks after the click read the results without waiting,
    // so the whole run has to take place inside mouseClick.
    station->setDelays(std::make_unique<QcProgramDelays>([&](int milliseconds) {
        if (milliseconds == QCClioDelays::LaunchMs) {
            QElapsedTimer waited;
            waited.start();
            // The launch wait is stretched here until the program has written its id, for at most
            // 10 seconds, so the run does not depend on the shortened pause being long enough.
            while (!qcProgramPid(pidFile) && waited.elapsed() < qcProgramStartsWithinMs)
                QThread::msleep(10);
            // Read once more after the loop, so that a timeout leaves started false and the test
            // stops with a clear message.
            started = qcProgramPid(pidFile) != 0;
        } else if (milliseconds == QCClioDelays::ItemMs) {
            boxBeforeItem << box->toPlainText();
        }
    }));
    const int shownBefore = boxes.shown.size();
    QTest::mouseClick(station->findChild<QPushButton*>(QStringLiteral("clio_sub_assembly")), Qt::LeftButton);
    ASSERT_TRUE(started) << "the station did not start the measurement program";

    const QStringList names{"LF3", "LF4", "HF11", "HF12", "HF13", "HF14",
                            "HF15", "HF16", "HF17", "HF18", "HF19", "HF20"};
    // The sizes must agree before the loop indexes the snapshots: twelve items, so twelve item
    // waits.
    ASSERT_EQ(boxBeforeItem.size(), names.size());
    // The empty string makes the blank line under the heading. Before LF3 the box holds "CLIO
    // launched." and a line break; before LF4 it also holds a further line break and "LF3 PASSED".
    QStringList lines{QStringLiteral("CLIO launched."), QString()};
    for (int k = 0; k < names.size(); ++k) {
        // Each item's line is there before the next item is measured.
        EXPECT_EQ(boxBeforeItem[k], lines.join(QLatin1Char('\n'))) << k;
        lines << names[k] + QStringLiteral(" PASSED");
        EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("QK5_SubAssy_12345_%1.txt").arg(names[k]))));
    }
    EXPECT_EQ(box->toPlainText(), lines.join(QLatin1Char('\n')));
    // Counted against the number before the click, so boxes shown while the station was being
    // opened do not matter.
    ASSERT_EQ(boxes.shown.size(), shownBefore + 1);
    EXPECT_EQ(boxes.shown.last().text, QStringLiteral("Please close CLIO."));
    QFile received(transcript);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    // One connection for each item, twelve in all.
    EXPECT_EQ(received.readAll().count("-- connection\n"), names.size());
    service->resize(1500, 1000);
    QTest::qWait(200);
    saveShot(service, QStringLiteral("qc-station-sub-assembly"));
    service->close();
}

} // namespace
} // namespace zok
