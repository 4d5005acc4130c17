// A Quembra amplifier's processor window against the simulated amplifier as a
// process on loopback: the window comes alive when the program's Quembra manager
// has the amplifier connected, its power switch shows the amplifier's own
// setting, its status groups are observed only while it is shown, and a silent
// amplifier disables it again.
#include "core/WorkspaceSettings.h"
#include "core/tests/SettingsFixture.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraDeviceState.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/QuembraSyncPrompts.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "panels/ProcessorMetersTitleBar.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/dialog/tests/QuembraDialogProduct.h"
#include "resources/Resources.h"
#include "testing/ShotFolder.h"

#include "SimAmpProcess.h"

#include <QDataStream>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using namespace zok::vospa_test;

// The same bytes as the simulator's --uid argument, which has no colons. The two have to change
// together, or the processor is bound to an amplifier that is never found.
const QString quembraWireUid = QStringLiteral("0a:0b:0c:0d:0e:0f:10:11:12:13:14:15");
constexpr int quembraWireWaitMs = 15000;

// Another window that observes the amplifier's status, as the network view does.
struct QuembraWireStatusWatcher : QuembraMeterListener
{
    // Does nothing with the values; being registered as a listener is all the test needs from it.
    void metersUpdated(QuembraMeters*) override {}
};

// The amplifier status group: temperature, supply, the pilot tones, then per
// channel the main input, the backup input, the routed input and the output.
QString quembraWireStatusHex(float mainA, float outputA)
{
    // Builds 73 bytes: a float and a byte, three runs of four floats, four bytes, and four floats
    // more. The order and widths are the format itself, since nothing in the data marks a field.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Without this QDataStream writes a float as an eight-byte double, and each field after the
    // first would be shifted.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << 40.0f << quint8(1);
    for (int i = 0; i < 4; ++i)
        out << -60.0f;
    // Only the first channel takes the caller's level; the others get -30, which lets a test tell
    // a neighbouring channel apart.
    for (int i = 0; i < 4; ++i)
        out << (i == 0 ? mainA : -30.0f);
    for (int i = 0; i < 4; ++i)
        out << -50.0f;
    for (int i = 0; i < 4; ++i)
        out << quint8(0);
    for (int i = 0; i < 4; ++i)
        out << (i == 0 ? outputA : -30.0f);
    return QString::fromLatin1(bytes.toHex());
}

// Starts the simulated amplifier and binds a processor to its uid, but leaves discovery to the
// tests. A test can therefore open its window before the amplifier is known, or after, by choosing
// when to call discover().
class QuembraDialogOnTheWire : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The power switch's pictures.
        initSonoplexisResources();
        // Emptied first, so that definitions left from earlier do not mix with the metered product
        // installed next.
        DefinitionLibrary::instance()->unload();
        ASSERT_TRUE(quembra_dialog_test::installMeteredQuembra());
        sim = std::make_unique<SimAmpProcess>(QStringList{QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION),
                                                          QStringLiteral("--heartbeat-ms=100"),
                                                          QStringLiteral("--uid=0a0b0c0d0e0f101112131415")});
        ASSERT_TRUE(sim->running());
        // The target needs the port of the running simulator, so these settings can only be
        // written after it has started. Bind port 0 leaves the choice of a free local port to the
        // system.
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->setValue(QStringLiteral("vospa/targets"), QStringLiteral("127.0.0.1:%1").arg(sim->primaryPort));
        settings->setValue(QStringLiteral("vospa/bindPort"), 0);
        // Dropping an existing manager makes discover() start with a new one, created after the
        // settings above are in place.
        QuembraManager::deleteInstance();
        // The design takes the amplifier's settings.
        setQuembraSyncPrompts({[](const QString&, const SynchroInfo&, QuembraDeviceState&) {
                                   // Answers at once in place of a question to the user, which
                                   // would hold up the test. Pulled is what lets the power setting
                                   // stored in the simulator reach the window's switch.
                                   return int(QuembraDeviceState::Pulled);
                               },
                               [](const QString&, const QString&) {}});
        document.setCurrent(true);
        amplifier = new AmplifierKVQ7126("KVQ7126", &document);
        document.addProcessor(amplifier);
        ASSERT_TRUE(amplifier->dataMap());
        ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(quembraWireUid, QStringLiteral("Amp")));
    }

    // The window goes first because it works on the processor, then the network is closed and
    // given a moment while the simulator still runs. The processors are cleared before the manager
    // is deleted, and the replaced prompts are put back to empty ones so that they do not reach
    // into other tests.
    void TearDown() override
    {
        dialog.reset();
        // Asks for an existing manager only, as a test that stopped before discover() may have
        // none.
        if (QuembraManager* manager = QuembraManager::existingInstance())
            manager->networkDisconnect();
        pause(50);
        document.processors().clear();
        QuembraManager::deleteInstance();
        setQuembraSyncPrompts({});
        sim.reset();
        DefinitionLibrary::instance()->unload();
        SettingsFixture::TearDown();
    }

    // Fetches the manager on each call, and can be called again after networkDisconnect() to find
    // the amplifier anew.
    void discover()
    {
        QuembraManager* manager = QuembraManager::instance();
        manager->discovery().startDiscovery();
        manager->networkStarted();
    }

    // The amplifier's registrations and deregistrations of a status group so far.
    int observations(const char* path, int observe) const
    {
        // Counts matching lines in the simulator's output. An observe of 0 is a registration and 1
        // a deregistration, and the space after the path keeps a longer path with the same
        // beginning out of the count.
        return sim->count(rx(QStringLiteral("^rx primary type=0 code=1 .*observe=%1 path=%2 ")
                                 .arg(observe)
                                 .arg(QLatin1String(path))));
    }

    std::unique_ptr<SimAmpProcess> sim;
    Model document;
    // Handed to the document in SetUp and not deleted here; TearDown clears the document's list.
    AmplifierKVQ7126* amplifier = nullptr;
    std::unique_ptr<ProcessorDialog> dialog;
};

TEST_F(QuembraDialogOnTheWire, ThePowerSwitchComesAliveWithTheAmplifierAndShowsItsSetting)
{
    // Stored before discovery, so the amplifier already holds "on" when its settings are pulled.
    ASSERT_TRUE(sim->command(QStringLiteral("store ampli/pwron_cmd 01")));
    dialog = std::make_unique<ProcessorDialog>(nullptr, amplifier);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    PowerButton* power = dialog->metersTitleBar()->powerSwitch();
    ASSERT_TRUE(power);
    EXPECT_EQ(dialog->boundDeviceName(), quembraWireUid);
    // The window is shown and bound by now, but discover() has not been called, so a binding alone
    // must not enable it.
    EXPECT_FALSE(dialog->isInterfaceEnabled()) << "no amplifier is known yet";
    EXPECT_FALSE(power->isEnabled());

    discover();
    // Waits for both together, because the power setting may arrive later than the connection.
    ASSERT_TRUE(waitUntil([&] { return dialog->isInterfaceEnabled() && power->isOn(); }, quembraWireWaitMs))
        << dialog->isInterfaceEnabled() << " " << power->isOn();
    EXPECT_TRUE(power->isEnabled());
    EXPECT_TRUE(dialog->isListeningToStatus());
    saveShot(dialog.get(), QStringLiteral("processor-dialog-quembra-online"));

    // Switched off at the amplifier.
    ASSERT_TRUE(sim->command(QStringLiteral("store ampli/pwron_cmd 00")));
    EXPECT_TRUE(waitUntil([&] { return !power->isOn(); }, quembraWireWaitMs));
    ASSERT_TRUE(sim->command(QStringLiteral("store ampli/pwron_cmd 01")));
    EXPECT_TRUE(waitUntil([&] { return power->isOn(); }, quembraWireWaitMs));

    // The amplifier falls silent: the window is disabled, the switch off.
    sim->command(QStringLiteral("heartbeats off"));
    // The program does not disconnect here: the window has to be disabled by the missing
    // heartbeats or the lost process alone.
    sim.reset();
    EXPECT_TRUE(waitUntil([&] { return !dialog->isInterfaceEnabled(); }, quembraWireWaitMs));
    EXPECT_FALSE(power->isEnabled());
    EXPECT_FALSE(power->isOn());
}

TEST_F(QuembraDialogOnTheWire, TheStatusGroupsAreObservedOnlyWhileTheWindowIsShown)
{
    dialog = std::make_unique<ProcessorDialog>(nullptr, amplifier);
    discover();
    ASSERT_TRUE(waitUntil([&] { return dialog->isInterfaceEnabled(); }, quembraWireWaitMs));
    EXPECT_FALSE(dialog->isListeningToStatus()) << "hidden, it leaves the groups alone";
    // Gives a registration time to reach the simulator; a count of zero taken at once would prove
    // nothing.
    pause(300);
    EXPECT_EQ(observations(QuembraProcessor::ampStatusPath, 0), 0);

    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The window's own flag changes with show() and hide() and is read directly, whereas the
    // simulator's count has to be waited for because the message goes to another process.
    EXPECT_TRUE(dialog->isListeningToStatus());
    EXPECT_TRUE(waitUntil([&] { return observations(QuembraProcessor::ampStatusPath, 0) > 0; }, quembraWireWaitMs));
    dialog->hide();
    EXPECT_FALSE(dialog->isListeningToStatus());
    EXPECT_TRUE(waitUntil([&] { return observations(QuembraProcessor::ampStatusPath, 1) > 0; }, quembraWireWaitMs))
        << "the amplifier hears the window leave";
}

TEST_F(QuembraDialogOnTheWire, AWindowOpenedLateStartsFromTheLevelsTheGroupHolds)
{
    QuembraDataMap* map = amplifier->dataMap();
    QuembraWireStatusWatcher watcher;
    // With the watcher registered before discovery, the group is observed and filled without any
    // window. The returned number is negative on failure and is needed again to remove the
    // listener.
    const int group = map->addMeterListener(QLatin1String(QuembraProcessor::ampStatusPath), &watcher);
    ASSERT_GE(group, 0);
    discover();
    ASSERT_TRUE(waitUntil([&] { return map->device() && map->device()->isConnected(); }, quembraWireWaitMs));
    ASSERT_TRUE(sim->command(QStringLiteral("store status/ampli/base ") + quembraWireStatusHex(-4.0f, -9.0f)));
    QuembraMeters* status = map->findPayload(QLatin1String(QuembraProcessor::ampStatusPath))->meters();
    // Index 6 is the first main input: 0 is the temperature, 1 the supply and 2 to 5 the pilot
    // tones. Waiting here makes sure the report has arrived before the window is created.
    ASSERT_TRUE(waitUntil([&] { return status->value(6) == -4.0f; }, quembraWireWaitMs));

    dialog = std::make_unique<ProcessorDialog>(nullptr, amplifier);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    AudioMeterBank* bank = dialog->meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    // Read with no wait, so the level can only be the one the group already held. Meter 4 is
    // output 1 with -9, and meter 1 shows the -30 filler of the second channel.
    EXPECT_EQ(bank->meter(0)->meter()->level(), -4.0) << "without a new report from the amplifier";
    EXPECT_EQ(bank->meter(4)->meter()->level(), -9.0);
    EXPECT_EQ(bank->meter(1)->meter()->level(), -30.0);
    saveShot(dialog.get(), QStringLiteral("processor-dialog-quembra-levels"));
    dialog.reset();
    // The watcher is a local variable and the map outlives this test body, so it has to be taken
    // out before it goes out of scope.
    map->removeMeterListener(group, &watcher);
}

TEST_F(QuembraDialogOnTheWire, TheManagersNoticesTakeTheAmplifierAwayAndBringItBack)
{
    dialog = std::make_unique<ProcessorDialog>(nullptr, amplifier);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    discover();
    ASSERT_TRUE(waitUntil([&] { return dialog->isInterfaceEnabled(); }, quembraWireWaitMs));

    // The program disconnects: each device's removal disables the window at once.
    QuembraManager::instance()->networkDisconnect();
    // No wait here: the window must already be disabled when networkDisconnect() returns.
    EXPECT_FALSE(dialog->isInterfaceEnabled());
    EXPECT_FALSE(dialog->isListeningToStatus());
    EXPECT_EQ(dialog->boundDeviceName(), quembraWireUid) << "the binding stays";
    // The list may empty later than the window is disabled. Waiting for it means the next
    // discover() has to find the amplifier again.
    EXPECT_TRUE(waitUntil([&] { return QuembraManager::instance()->devices().empty(); }, quembraWireWaitMs));

    // Found again, it is the same amplifier.
    discover();
    EXPECT_TRUE(waitUntil([&] { return dialog->isInterfaceEnabled(); }, quembraWireWaitMs));
    EXPECT_TRUE(dialog->isListeningToStatus());

    // Another binding: the window follows it and has no device until one comes.
    ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(QStringLiteral("0a:0b:0c:0d:0e:0f:10:11:12:13:14:16"),
                                                               QStringLiteral("Other")));
    // This uid differs from the simulator's only in its last byte, 16 for 15, so no device answers
    // to it and the window must drop the one it had.
    EXPECT_EQ(dialog->boundDeviceName(), QStringLiteral("0a:0b:0c:0d:0e:0f:10:11:12:13:14:16"));
    EXPECT_FALSE(dialog->isInterfaceEnabled());
    amplifier->networkDevice()->clearDevice();
    // Clearing the binding leaves an empty name, unlike the disconnection above, which kept it.
    EXPECT_TRUE(dialog->boundDeviceName().isEmpty());
    EXPECT_FALSE(dialog->isInterfaceEnabled());
}

} // namespace
