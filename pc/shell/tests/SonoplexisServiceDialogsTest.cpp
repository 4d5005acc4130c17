// The two service dialogs reached from the main window, with the simulated peers
// behind them as processes on loopback. The main window's start-up installs the
// password row for the Haverstrand amplifiers; here the fixture does.

#include "shell/tests/EditCommandsFixture.h"

#include "devices/dante/DanteManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "devices/processor/SynchroMessageBox.h"
#include "service/dialogs/HvPasswordWidget.h"
#include "service/dialogs/tests/HvPasswordRowFixture.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimHubPort.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace zok::testing {
namespace {

const QString serial = QStringLiteral("2226000001");

// The simulated amplifier's model, with one parameter the design and the amplifier
// may disagree on.
const char* const amplifierDefinition = R"(<hv><Device>
<Segment name='OUT' rng='1-4'><Param name='GAIN' type='float' min='-80' max='12' def='0'/></Segment>
<Segment name='SETUP'><Section name='SYSTEM'><Param name='DEVICE_NAME' type='string' length='64'/></Section></Segment>
</Device></hv>)";

// The fixture registers the amplifier classes, the product and the password row once for the
// suite, while each test starts only the simulated peer it talks to. The peer pointers stay null
// in a test that does not need them.
class ServiceDialogs : public EditCommands
{
protected:
    // GoogleTest calls just the most derived version of this static function, so the base one has
    // to be called by name, and first.
    static void SetUpTestSuite()
    {
        EditCommands::SetUpTestSuite();
        registerHaverstrandProcessorClasses();
        auto definition = std::make_shared<HaverstrandParameterDefinitionFile>();
        // A failed ASSERT returns from this function alone, so a definition that cannot be read
        // leaves the product and the password row uninstalled.
        ASSERT_TRUE(definition->read(QLatin1String(amplifierDefinition)));
        installHaverstrandProduct(QStringLiteral("KVQ7113"), definition);
        HvPasswordWidget::installFactory();
    }

    static void TearDownTestSuite()
    {
        // The factory is static state of the device class and would outlive the suite. It is taken
        // back first, in the reverse order of the set-up.
        HaverstrandDevice::setPasswordWidgetFactory(nullptr);
        EditCommands::TearDownTestSuite();
    }

    // Disconnects while the window and the environment are still as the test used them, then lets
    // the base close the window. The variables go last, so that the next test does not inherit
    // this one's hub address.
    void TearDown() override
    {
        if (window)
            window->networkDisconnect();
        EditCommands::TearDown();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
    }

    // The question the processor asks once it has compared itself with the amplifier.
    static SynchroMessageBox* shownQuestion()
    {
        // The list of top-level widgets also holds hidden ones, hence the visibility check. The
        // null result while no question shows is what lets a test poll this function.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<SynchroMessageBox*>(widget);
            if (box && box->isVisible())
                return box;
        }
        return nullptr;
    }

    // Made by the test; they go after TearDown has closed the window and its processors.
    std::unique_ptr<ProtectedAmplifier> amplifier;
    // Declared before the hub, because members are destroyed in reverse order: the process ends
    // before the folder it was given is removed.
    QTemporaryDir hubRoot;
    std::unique_ptr<sim::DaemonProcess> hub;
};

TEST_F(ServiceDialogs, ThePushAndPullQuestionOfAProtectedAmplifierOffersPushOnlyAfterALogin)
{
    amplifier = std::make_unique<ProtectedAmplifier>();
    ASSERT_TRUE(amplifier->ready()) << amplifier->sim.printed();
    // The amplifier's settings differ from the design's.
    ASSERT_TRUE(amplifier->sim.control(QStringLiteral("value OUT-1.GAIN -6")));

    trigger("actionAddProcessor", serial);
    SynchroMessageBox* box = nullptr;
    // The condition also stores its find, so box holds the question of the poll that succeeded. A
    // timeout leaves it null, and the ASSERT keeps the lines below from using it.
    ASSERT_TRUE(runEventLoopUntil([&] { return (box = shownQuestion()) != nullptr; }, 10000))
        << amplifier->sim.printed();
    EXPECT_TRUE(box->questionLabel()->text().endsWith(
        QStringLiteral("<p>The amplifier must be password unlocked to push settings.</p>")))
        << box->questionLabel()->text().toStdString();
    auto* row = box->findChild<HvPasswordWidget*>();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isVisible());
    ASSERT_TRUE(box->pushButton() && box->pullButton());
    EXPECT_FALSE(box->pushButton()->isEnabled());
    EXPECT_TRUE(box->pullButton()->isEnabled());
    saveShot(box, QStringLiteral("synchro-haverstrand-locked"));

    auto* edit = row->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
    QTest::keyClicks(edit, QStringLiteral("wrong"));
    QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("loginButton")), Qt::LeftButton);
    EXPECT_FALSE(box->pushButton()->isEnabled());
    // Typing adds to what the field holds and nothing here clears it, so this login counts on the
    // refused one having emptied the field or selected its text. Return is used this time, where
    // the first try clicked the button.
    QTest::keyClicks(edit, QLatin1String(ProtectedAmplifier::password));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(box->pushButton()->isEnabled());
    saveShot(box, QStringLiteral("synchro-haverstrand-unlocked"));

    // A QPointer turns null when its object is destroyed, so the wait proves that Cancel deletes
    // the question and does not merely hide it. The plain box pointer must not be used after this.
    const QPointer<SynchroMessageBox> question(box);
    QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(runEventLoopUntil([&] { return question.isNull(); }, 2000));
}

TEST_F(ServiceDialogs, ConfigureDanteSendsTheChosenSecondaryAndTheDanteLayerKeepsRunning)
{
    ASSERT_TRUE(hubRoot.isValid());
    // Port 0 leaves the choice to the system, so test runs side by side do not collide. The real
    // number is then asked from the process, and 0 there means that it gave none.
    hub = std::make_unique<sim::DaemonProcess>(SIM_DANTE_HUB_APP, hubRoot.path().toStdString(),
                                               std::vector<std::string>{"--port=0"}, true);
    const uint16_t port = sim::SimHubPort(*hub);
    ASSERT_NE(port, 0) << hub->printed();
    // Both variables must be in place before networkConnect() starts the Dante worker. The last
    // argument replaces a value that the environment may already have.
    setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
    keepOtherFamiliesOnLoopback();
    ASSERT_EQ(simtest::hubCommand(port, "manager-interfaces\n02:00:00:00:0a:01 Ethernet\n02:00:00:00:0a:02 Ethernet 2"),
              "ok manager-interfaces 2");
    window->networkConnect();
    ASSERT_TRUE(runEventLoopUntil([] { return DanteManager::instance()->isWorkerRunning(); }, 5000));

    QString title;
    QSize smallest;
    QSize largest;
    // Triggering the action runs a modal dialog and returns only when it has closed. This timer
    // ticks inside the dialog's own event loop and plays the user.
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* secondary = form ? form->findChild<QComboBox*>(QStringLiteral("comboBoxSecondary")) : nullptr;
        // The dialog can be up before its list is filled, so a tick without the "None" entry gives
        // up and the next one looks again.
        if (!secondary || secondary->findText(QStringLiteral("None")) < 0)
            return;
        // Stopped before the dialog is touched, so a tick during the steps below cannot start them
        // a second time. Title and sizes are copied out because the form may be gone once the
        // command returns.
        user.stop();
        title = form->windowTitle();
        smallest = form->minimumSize();
        largest = form->maximumSize();
        saveShot(form, QStringLiteral("dante-config-main-window"));
        secondary->setCurrentIndex(secondary->findText(QStringLiteral("Ethernet 2")));
        QTest::mouseClick(form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    user.start();
    action("actionConfigureDanteNetwork")->trigger();
    EXPECT_EQ(title, QStringLiteral("Configure Dante Network Interfaces"));
    // Equal smallest and largest sizes mean that the user cannot resize the dialog.
    EXPECT_EQ(smallest, QSize(410, 200));
    EXPECT_EQ(largest, QSize(410, 200));
    EXPECT_EQ(simtest::hubCommand(port, "manager-state"), "ok manager-state 1 1 0 2 0");

    // The Dante layer reopens ConMon on the new interfaces and goes on.
    runEventLoopFor(500);
    EXPECT_TRUE(DanteManager::instance()->isWorkerRunning());
    // The hub is asked until it lists the name set in the environment above, as the layer needs
    // some time to come back.
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return simtest::hubCommand(port, "devices").find("SonoplexisPC") != std::string::npos; }, 5000));
}

} // namespace
} // namespace zok::testing
