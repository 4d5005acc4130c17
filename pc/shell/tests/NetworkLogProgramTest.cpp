// The network log of the running program: the simulated Haverstrand amplifier (a
// process on loopback) bound to a processor of the design, and the simulated Dante
// network's hub with its loudspeaker, so that the network runs as it does on site.
#include "shell/tests/DocumentWindowFixture.h"

#include "definitions/DefinitionLibrary.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HaverstrandSyncPrompts.h"
#include "devices/haverstrand/tests/HvTestDefinition.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "devices/processor/SynchroMessageBox.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "network/NetworkLogWindow.h"
#include "network/NetworkView.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// The id that boundProcessor gives its binding; both tests wait for work that starts only once an
// amplifier is matched to it.
const QString serial = QStringLiteral("2226000001");
constexpr int waitMs = 20000;

// Brings up the simulated network, the program window and the amplifier in that order, and takes
// them down with the window first. Prompts, environment variables and the device manager are
// process-wide, so TearDown clears them for the next test.
class NetworkLogProgram : public testing::DocumentWindow
{
protected:
    void SetUp() override
    {
        testing::installHaverstrandProduct(QStringLiteral("KVQ7111"), testing::haverstrandTestFile());
        ASSERT_TRUE(base.isValid());
        network = std::make_unique<sim::SimNetwork>(
            sim::SimNetworkPrograms{LOSK_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP}, base.path().toStdString());
        ASSERT_TRUE(network->ready());
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(network->hubPort())).c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        DocumentWindow::SetUp();
        testing::keepOtherFamiliesOnLoopback();
        ASSERT_TRUE(amp.started());
        // The target comes from the started amplifier process, and has to be in the settings
        // before a test triggers Connect.
        settings()->setValue(QStringLiteral("haverstrand/targets"), amp.mdnsTarget());
        settings()->setValue(QStringLiteral("internal"), true);
        // The design's question after a difference is answered with a push.
        HaverstrandSyncPrompts prompts;
        // The zero timer delivers the answer from the event loop, after ask has returned, and not
        // at all if the context is destroyed first. The callback is captured by value because it
        // outlives this call.
        prompts.ask = [](const QString&, const SynchroInfo&, QObject* context, std::function<void(int)> answered) {
            QTimer::singleShot(0, context, [answered] { answered(SynchroMessageBox::PushChoice); });
        };
        prompts.tell = [](const QString&, const QString&) {};
        prompts.buttonsHeld = [] { return false; };
        setHaverstrandSyncPrompts(prompts);
    }

    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, possibly before there was a
        // window.
        if (window)
            window->networkDisconnect();
        DocumentWindow::TearDown();
        setHaverstrandSyncPrompts({});
        HaverstrandDeviceManager::deleteInstance();
        // Stopped only after the window is gone, so the hub outlives the program connected to it.
        network.reset();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
    }

    static QSettings* settings() { return WorkspaceSettings::instance()->settings; }

    // A processor of the design bound to the amplifier's serial, made in internal mode.
    HaverstrandProcessor* boundProcessor()
    {
        auto* processor = new AmplifierKVQ7111(nullptr);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; a failed binding is recorded and the test goes on.
        EXPECT_TRUE(processor->networkDevice()->setDevice(serial.toStdString(), "Stage left"));
        window->currentModel()->addProcessor(processor);
        return processor;
    }

    NetworkLogWindow* log() const { return window->networkView()->logWindow(); }
    QString shown() const { return log()->textEdit()->toPlainText(); }

    // Declared before the network, so the directory it works in is destroyed after it.
    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
    testing::SimAmplifierProcess amp;
};

TEST_F(NetworkLogProgram, ConnectingComparesTheBoundAmplifierInTheLogAndTheButtonCountsIt)
{
    boundProcessor();
    window->findChild<QAction*>(QStringLiteral("actionNetworkLog"))->trigger();
    ASSERT_TRUE(log()->isVisible());
    EXPECT_EQ(log()->windowTitle(), QStringLiteral("Network Log"));

    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    ASSERT_TRUE(runEventLoopUntil([&] { return shown().contains(QStringLiteral("=== Finished Synchro Compare: ")); },
                                  waitMs))
        << shown().toStdString();
    const QString text = shown();
    // The finishing line has "Finished" after the equals signs, so this search cannot match it. A
    // missing text gives -1, which fails the check below.
    const int compare = text.indexOf(QStringLiteral(" : === Synchro Compare: "));
    ASSERT_GE(compare, 0) << text.toStdString();
    EXPECT_GT(text.indexOf(QStringLiteral(" : === Finished Synchro Compare: ")), compare);

    auto* button = window->findChild<QPushButton*>(QStringLiteral("NetworkStatus"));
    ASSERT_TRUE(button);
    // The button's number covers all three kinds: 5 normal, 1 error and 2 internal messages give
    // "Online - 8 msgs".
    const int total = log()->count(NetworkLogWindow::Normal) + log()->count(NetworkLogWindow::Error)
                      + log()->count(NetworkLogWindow::Internal);
    EXPECT_GT(total, 2);
    EXPECT_EQ(button->text(), QStringLiteral("Online - %1 msgs").arg(total));
    // One error outweighs any number of internal messages, and those outweigh normal ones: 0
    // errors and 2 internal give blue. Deriving the colour from the counts keeps the test
    // independent of which messages arrive.
    const char* worst = log()->count(NetworkLogWindow::Error) > 0      ? "rgb(255,0,0)"
                        : log()->count(NetworkLogWindow::Internal) > 0 ? "rgb(0,0,255)"
                                                                        : "rgb(0,0,0)";
    EXPECT_EQ(button->styleSheet(), QStringLiteral("color:%1;").arg(QLatin1String(worst)));
    saveShot(log(), QStringLiteral("network-log-synchro-compare"));
}

TEST_F(NetworkLogProgram, ARefusedPasswordHashIsNotShown)
{
    HaverstrandProcessor* processor = boundProcessor();
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    ASSERT_TRUE(runEventLoopUntil([&] { return processor->dataMap() && processor->dataMap()->hasDevice(); }, waitMs))
        << shown().toStdString();

    const QByteArray hash("5f4dcc3b5aa765d61d8327deb882cf99");
    // Set before the hash is sent, so that this very write is refused; the prefix covers each
    // parameter under SYSTEM.SECURITY.
    ASSERT_TRUE(amp.control(QStringLiteral("refuse SET SYSTEM.SECURITY.")));
    processor->device()->setPasswordHash(hash);
    // The parameter's name has to reach the log first, otherwise the hash would be absent merely
    // because nothing was logged yet.
    ASSERT_TRUE(runEventLoopUntil([&] { return shown().contains(QStringLiteral("SYSTEM.SECURITY.PASSWORD_HASH")); },
                                  waitMs))
        << shown().toStdString();
    EXPECT_FALSE(shown().contains(QLatin1String(hash))) << shown().toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("SYSTEM.SECURITY.PASSWORD_HASH <redacted>"))) << shown().toStdString();
}

} // namespace
} // namespace zok
