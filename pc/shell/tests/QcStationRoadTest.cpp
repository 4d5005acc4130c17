// The QC station of a QK5 module in the running program, in internal mode: the
// display loudspeaker on the simulated hub (its hardware, DornetGovernorApp and
// the bridge, each a process of its own), its diagnostics window opened as the
// network view opens it, and "Get Version Info" answered by the governor.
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
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <cstdlib>
#include <memory>
#include <string>

namespace zok {
namespace {

using testing::runEventLoopUntil;

constexpr int qcListedWithinMs = 30000;
constexpr int qcAnsweredWithinMs = 30000;
const char qcSpeaker[] = "QK5-1";

class QcStationRoad : public testing::DocumentWindow
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        sim::SimNetworkPrograms programs{DORNET_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP};
        programs.displayLine = true;
        network = std::make_unique<sim::SimNetwork>(programs, base.path().toStdString(), qcSpeaker, 0);
        ASSERT_TRUE(network->ready());
        // The module reports the line's model, so that the program takes its specifics.
        ASSERT_EQ(simtest::hubCommand(network->hubPort(), std::string("module ") + qcSpeaker + " model QK5 QK5"),
                  "ok model QK5 QK5");
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(network->hubPort())).c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        DocumentWindow::SetUp();
        testing::keepOtherFamiliesOnLoopback();
        WorkspaceSettings::instance()->settings->setValue("internal", true);
        // The product of the QK5 line, as its package in the library gives it.
        ZokDefinitionFile qk5;
        qk5.ident = QStringLiteral("QK5");
        qk5.acousticData = std::make_unique<AcousticData>();
        qk5.acousticData->steerable = true;
        DefinitionLibrary::instance()->addDefinition(qk5);
    }

    void TearDown() override
    {
        if (window)
            window->networkDisconnect();
        DocumentWindow::TearDown();
        network.reset();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        DefinitionLibrary::deleteInstance();
    }

    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
};

TEST_F(QcStationRoad, TheQcTabOfAQk5ModuleShowsTheGovernorsVersions)
{
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = nullptr;
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            device = DanteManager::instance()->getDevice(QLatin1String(qcSpeaker));
            return device && dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics()) && device->versions()
                && device->manfVersions();
        },
        qcListedWithinMs))
        << "the loudspeaker was not listed with its line's specifics and records";

    // As the network view opens it for the device.
    auto* service = qobject_cast<DiagnosticViewDialog*>(
        DiagnosticViewDialog::openForDanteDevice(device, window.get(), nullptr));
    ASSERT_TRUE(service);
    service->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(service));

    auto* tabs = service->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_TRUE(tabs);
    auto* station = service->findChild<QCWidgetQK5*>();
    ASSERT_TRUE(station);
    const int tab = tabs->indexOf(station);
    ASSERT_GE(tab, 0);
    EXPECT_EQ(tabs->tabText(tab), QStringLiteral("QC"));
    tabs->setCurrentIndex(tab);

    auto* versions = station->findChild<QTextEdit*>(QStringLiteral("versionsText"));
    ASSERT_TRUE(versions);
    QTest::mouseClick(station->findChild<QPushButton*>(QStringLiteral("version")), Qt::LeftButton);
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return versions->toPlainText().startsWith(QLatin1String("Governor Software Info\n XML Version  ")); },
        qcAnsweredWithinMs))
        << versions->toPlainText().toStdString();
    const QString text = versions->toPlainText();
    EXPECT_TRUE(text.contains(QLatin1String("\n APPID_"))) << text.toStdString();
    EXPECT_TRUE(text.contains(device->manfVersions()->dumpText())) << text.toStdString();
    EXPECT_TRUE(text.contains(device->versions()->dumpText())) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Not Available")));
    service->resize(1500, 1000);
    QTest::qWait(200);
    saveShot(service, QStringLiteral("qc-station-program"));
    service->close();
}

} // namespace
} // namespace zok
