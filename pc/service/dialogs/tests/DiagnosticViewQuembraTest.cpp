// The diagnostics window of a Quembra amplifier found by the program's discovery
// of a simulated amplifier as a process on loopback, driven as a user would; what
// the amplifier received is read from its log.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "core/WorkspaceSettings.h"
#include "core/tests/SettingsFixture.h"
#include "devices/quembra/QuembraManager.h"
#include "resources/Resources.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include "QuembraFixtureDefinition.h"
#include "SimAmpProcess.h"

#include <QHostAddress>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// A command sent while the amplifier is not connected leaves once the connection
// is made, its handshake included, on a loaded machine.
constexpr int answeredWithinMs = 30000;

// The same twelve bytes as in the uid argument given to the simulated amplifier below, here with
// colons. The two must agree, or the device is not found by this key.
const QString amplifierUid = QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:0c");

// Each test starts with a discovered amplifier and its window, but not necessarily with an open
// link: discovery's visit may still be running. Tests that need the link call connectForWork
// first.
class QuembraDiagnostics : public SettingsFixture
{
protected:
    // The order matters: the definition and the simulated amplifier come first, then the settings
    // that point discovery at its port, and last the start of discovery.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        initSonoplexisResources();
        ASSERT_NE(quembra_test::installFixtureDefinition(), nullptr);
        sim = std::make_unique<vospa_test::SimAmpProcess>(
            QStringList{QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION), QStringLiteral("--heartbeat-ms=100"),
                        QStringLiteral("--uid=0102030405060708090a0b0c"), QStringLiteral("--name=Delay <b>Tower</b>")});
        ASSERT_TRUE(sim->running());
        // The feature level is set before discovery can read it, so the window already has it to
        // judge when it opens. The status page test relies on the warning that level 20 brings.
        ASSERT_TRUE(sim->command(QStringLiteral("api 20")));
        // Address 192.168.1.10, netmask 255.255.255.0, gateway 192.168.1.1.
        ASSERT_TRUE(sim->command(QStringLiteral("store system/network 01c0a8010affffff00c0a80101")));
        QSettings* settings = WorkspaceSettings::instance()->settings;
        // The port is known only once the process runs, so this setting cannot be written earlier.
        settings->setValue(QStringLiteral("vospa/targets"), QStringLiteral("127.0.0.1:%1").arg(sim->primaryPort));
        // Port 0 leaves the choice of a free local port to the system, which keeps test runs side
        // by side from competing for one.
        settings->setValue(QStringLiteral("vospa/bindPort"), 0);
        manager = QuembraManager::instance();
        manager->discovery().startDiscovery();
        manager->networkStarted();
        // The device appears through the event loop, so the lookup is polled. The pointer is
        // fetched again afterwards because the wait itself hands back nothing but success.
        ASSERT_TRUE(runEventLoopUntil([&] { return manager->deviceByUid(amplifierUid) != nullptr; }, 8000));
        device = manager->deviceByUid(amplifierUid);
        window = qobject_cast<DiagnosticViewDialog*>(DiagnosticViewDialog::openForQuembraDevice(device, nullptr, nullptr));
        ASSERT_TRUE(window);
        window->show();
    }

    void TearDown() override
    {
        delete window.data();
        // TheWindowGoesWithItsAmplifier deletes the manager itself, after which the pointer kept
        // here is stale. Asking for the existing instance avoids both using that pointer and
        // creating a new manager just to delete it.
        if (QuembraManager::existingInstance()) {
            manager->networkDisconnect();
            QuembraManager::deleteInstance();
        }
        // The process is stopped after the manager has disconnected, so the manager does not lose
        // its peer while still at work.
        sim.reset();
        SettingsFixture::TearDown();
    }

    template <class Widget>
    Widget* child(const char* name) const
    {
        return window->findChild<Widget*>(QLatin1String(name));
    }

    // The link held open for the user's work, once discovery's own visit, which
    // fetches the records and leaves, has ended.
    bool connectForWork()
    {
        // Not being connected is also true before the visit has begun. The device id, zero until
        // the amplifier has been asked, tells the two apart.
        if (!runEventLoopUntil([&] { return device->deviceId() && !device->isConnected(); }, answeredWithinMs))
            return false;
        device->netConnect();
        // A connection counts as ready only when its handshake is over, so both conditions are
        // polled together.
        return runEventLoopUntil([&] { return device->isConnected() && !device->isHandshaking(); },
                                 answeredWithinMs);
    }

    bool received(const char* pattern) const
    {
        // Waits for a matching line in the amplifier's log and gives false when the time runs out.
        // The expected text is thus what arrived there, not what the program believes it sent.
        return sim->waitForLine(QRegularExpression(QLatin1String(pattern)), answeredWithinMs);
    }

    std::unique_ptr<vospa_test::SimAmpProcess> sim;
    QuembraManager* manager = nullptr;
    // Borrowed from the manager and not to be used once the manager is deleted. The window's
    // QPointer below, in contrast, turns null by itself.
    QuembraDevice* device = nullptr;
    QPointer<DiagnosticViewDialog> window;
};

TEST_F(QuembraDiagnostics, ShowsItsStatusPageAndPowerButtonsWithoutRebootOrNotes)
{
    auto* tabs = child<QTabWidget>("tabWidget");
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Status");
    // The form's widgets are shared between kinds of device, so their object names do not match
    // their use here: the tilt button switches the power on, and the button for clearing logs does
    // the factory reset.
    EXPECT_EQ(child<QPushButton>("pushButtonCalibrateTilt")->text(), "Power On");
    EXPECT_EQ(child<QPushButton>("pushButtonPowerOff")->text(), "Power Off");
    EXPECT_EQ(child<QPushButton>("pushButtonClearLogs")->text(), "Factory Reset");
    EXPECT_FALSE(child<QWidget>("pushButtonReset")->isVisible());
    EXPECT_FALSE(child<QWidget>("textEditNotes")->isVisible());
    EXPECT_FALSE(child<QWidget>("widgetLEDOptions")->isVisible());
    EXPECT_EQ(child<QLabel>("labelProductVal")->text(), "KVQ7126 Amplifier") << "the main maker's, no mark";
    EXPECT_EQ(child<QLabel>("labelProductVersion")->text(), "Serial Number");
    EXPECT_EQ(child<QLabel>("labelSoftwareVersion")->text(), "UID");
    // Each group is four bytes of the UID with the later byte higher. The last four, 09 0a 0b 0c,
    // make 0x0c0b0a09, which is 202050057; the first four, 01 02 03 04, make 0x04030201, which is
    // 67305985.
    EXPECT_EQ(child<QLabel>("labelSoftwareVersionVal")->text(), "202050057-134678021-67305985")
        << "bytes 11 to 8, 7 to 4 and 3 to 0, the highest first";

    // Feature level 20 is none the program supports.
    EXPECT_TRUE(child<QWidget>("widgetWarningArea")->isVisible());
    EXPECT_TRUE(child<QLabel>("labelWarningArea")->text().startsWith("<b>Unsupported Firmware Version</b>"));
    EXPECT_TRUE(child<QLabel>("labelWarningArea")->text().contains("Sonoplexis 2.12.0."));
    QTest::qWait(100);
    saveShot(window, QStringLiteral("diagnostics-quembra"));
}

TEST_F(QuembraDiagnostics, TheAddressRowsReadTheFirstOctetFirstOnceTheRecordsCame)
{
    // The rows fill when discovery's visit has brought the records, possibly after the window
    // opened. Once the address is there, the netmask and gateway are expected at the same moment
    // without a further wait.
    ASSERT_TRUE(runEventLoopUntil([&] { return child<QLabel>("labelRXLatencyVal")->text() == "192.168.1.10"; },
                                  answeredWithinMs));
    EXPECT_EQ(child<QLabel>("labelRXLatency")->text(), "IP Address");
    EXPECT_EQ(child<QLabel>("labelTXChannelsVal")->text(), "255.255.255.0");
    EXPECT_EQ(child<QLabel>("labelTXLatencyVal")->text(), "192.168.1.1");
    // QHostAddress takes the number with the first octet highest, so 0xC0A8010A reads
    // 192.168.1.10. A number in the opposite byte order would show the octets reversed.
    EXPECT_EQ(QHostAddress(device->networkAddress()).toString(), "192.168.1.10") << "as the Firmware Manager shows it";
}

TEST_F(QuembraDiagnostics, OpeningFromAnotherParentMovesTheOpenWindowUnderIt)
{
    // Qt's setParent without flags turns a window into an embedded child. Comparing the flags
    // before and after shows that the dialog stays a window of its own under the new parent.
    const Qt::WindowFlags flags = window->windowFlags();
    QWidget other;
    QWidget* again = DiagnosticViewDialog::openForQuembraDevice(device, &other, nullptr);
    EXPECT_EQ(again, window.data());
    EXPECT_EQ(window->parentWidget(), &other);
    EXPECT_EQ(window->windowFlags(), flags);
    EXPECT_EQ(DiagnosticViewDialog::openDialogs().size(), 1);
    // The other widget lives on the stack and would delete its children at the end of the test, so
    // the window is taken back first, with its flags, and is left for TearDown to delete.
    window->setParent(nullptr, flags);
}

TEST_F(QuembraDiagnostics, PowerButtonsPutThePowerSwitch)
{
    ASSERT_TRUE(connectForWork());
    // A click on a disabled button does nothing, so the test waits until the connection has
    // enabled the buttons. Power Off is watched on behalf of both.
    ASSERT_TRUE(runEventLoopUntil([&] { return child<QPushButton>("pushButtonPowerOff")->isEnabled(); }, 5000));
    QTest::mouseClick(child<QPushButton>("pushButtonCalibrateTilt"), Qt::LeftButton);
    EXPECT_TRUE(received("^rx primary type=0 code=3 .*path=ampli/pwron_cmd payload=01$"));
    // The second press also waits for an enabled button; pressed too early, it would be lost and
    // the payload 00 would not arrive.
    ASSERT_TRUE(runEventLoopUntil([&] { return child<QPushButton>("pushButtonPowerOff")->isEnabled(); }, answeredWithinMs));
    QTest::mouseClick(child<QPushButton>("pushButtonPowerOff"), Qt::LeftButton);
    EXPECT_TRUE(received("^rx primary type=0 code=3 .*path=ampli/pwron_cmd payload=00$"));
}

TEST_F(QuembraDiagnostics, AConfirmedFactoryResetIsPostedAndTheButtonsRestForTheQuietPeriod)
{
    auto* reset = child<QPushButton>("pushButtonClearLogs");
    // Cancel sends nothing.
    testing::whenModal<QMessageBox>([](QMessageBox* box) { box->reject(); });
    // The box is rejected from within its own event loop, so this click returns with the question
    // already answered.
    QTest::mouseClick(reset, Qt::LeftButton);
    QString title;
    // The confirming button has a text of its own instead of a standard role, so it is searched
    // for by that text. If the wording changed, nothing would press it and the box would stay
    // open.
    testing::whenModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QLatin1String("Yes, I'm Sure"))
                button->click();
    });
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(title, device->displayName() + QStringLiteral(" -- Factory Reset"));
    EXPECT_TRUE(received("^command path=\\.vospa/fact_reset"));
    // Counted over the whole log after the command has arrived: a single line covers both rounds
    // and so shows that the cancelled one sent nothing.
    EXPECT_EQ(sim->count(QRegularExpression(QStringLiteral("^command path=\\.vospa/fact_reset"))), 1);
    for (const char* name : {"pushButtonCalibrateTilt", "pushButtonPowerOff", "pushButtonClearLogs"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    // The timer is found by its object name as a child of the window, so renaming it breaks this
    // test.
    auto* quiet = child<QTimer>("quietTimer");
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->isActive());
    // Read before the restart below, since starting a QTimer with a new time also replaces its
    // interval.
    EXPECT_EQ(quiet->interval(), 15000);
    // The end of the quiet period, brought forward.
    quiet->start(0);
    ASSERT_TRUE(runEventLoopUntil([&] { return reset->isEnabled(); }, 2000));
    EXPECT_TRUE(child<QWidget>("pushButtonPowerOff")->isEnabled());
}

TEST_F(QuembraDiagnostics, TheWindowGoesWithItsAmplifier)
{
    // Disconnected before it is deleted, in the same order as in TearDown, which finds no instance
    // afterwards and skips its part.
    manager->networkDisconnect();
    QuembraManager::deleteInstance();
    // Polled because the window may be removed in a later pass of the event loop; the QPointer
    // turns null when it is gone.
    EXPECT_TRUE(runEventLoopUntil([&] { return window.isNull(); }, 3000));
}

} // namespace
} // namespace zok
