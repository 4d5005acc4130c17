/*
 * Runs the synchronisation of a design amplifier with a simulated one, from binding to
 * subscription, and checks it by the command lines the simulator received. The fixture holds both
 * sides and replaces the sync prompts with lambdas, so a test decides the answer to the
 * push-or-pull question and when it comes. A test changes simulator values or settings first, then
 * calls bind(), which marks where its own traffic begins, then waits for SUBSCRIBE, a question or
 * a failure notice. The expected traffic is built from the same pattern table as the sync, so the
 * sequences of GET lines show whether a capture, a push or a pull took place.
 */
#include "SimAmplifierProcess.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceState.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HaverstrandSyncPrompts.h"
#include "devices/haverstrand/HvSyncPattern.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "devices/processor/SynchroMessageBox.h"
#include "model/AbstractNetworkDevice.h"
#include "network/services/NetworkLogWindow.h"
#include "testing/MessageCapture.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zok {
namespace {

using testing::SimAmplifierProcess;
using testing::UndoableNotices;

// Goes both into the device's properties and into the binding, so the two name the same amplifier.
const QString serial = QStringLiteral("2226000001");

// The simulated amplifier's parameters as a definition file names them, with its
// defaults; its ZONE-1.GAIN and the outputs' PRESET.ID are left out. The Wi-Fi switch
// takes no part in synchronisation and the power status is a meter, so neither ever
// differs.
const char* const syncDefinition = R"(<hv>
<Table name='enum'><EnumType type='1' name='switch' valtype='s'>
 <EnumValue label='Off'>OFF</EnumValue><EnumValue label='On'>ON</EnumValue></EnumType></Table>
<Device>
<Segment name='OUT' rng='1-4'>
 <Param name='GAIN' type='float' min='-80' max='12' def='0'/>
 <Param name='MUTE' type='enum' enum='1'/>
 <Param name='LEVEL' type='float' min='-144' max='20' meter='1'/>
</Segment>
<Segment name='MIX'><Param name='COUNT' type='integer' min='0' max='8' def='1'/></Segment>
<Segment name='MIX-1'><Param name='MUTE' type='boolean'/></Segment>
<Segment name='SETUP'>
 <Section name='SYSTEM'><Param name='DEVICE_NAME' type='string' length='64'/></Section>
 <Section name='LAN'><Param name='IP' type='string' length='16' axs='G'/></Section>
 <Section name='WIFI'><Param name='ENABLE' type='boolean' def='1' sync='0'/></Section>
</Segment>
<Segment name='SYSTEM'>
 <Section name='DEVICE'><Param name='SERIAL' type='string' axs='G'/></Section>
 <Section name='DANTE'><Param name='MAC' type='string' axs='G'/></Section>
 <Section name='STATUS'><Param name='POWER' type='float' min='0' max='1' meter='1'/></Section>
</Segment>
</Device></hv>)";

void installDefinition()
{
    // The static initialiser runs the lambda once per process, so later calls reuse its result, a
    // failed read included. The lambda returns a bool because ASSERT_TRUE can only stand in a
    // function returning void.
    static const bool installed = [] {
        auto file = std::make_shared<HaverstrandParameterDefinitionFile>();
        if (!file->read(QString::fromLatin1(syncDefinition)))
            return false;
        testing::installHaverstrandProduct(QStringLiteral("KVQ7111"), file);
        return true;
    }();
    ASSERT_TRUE(installed);
}

// Counts meter frames and ignores their content; the test only needs to know whether they still
// arrive.
struct FramesHeard : HaverstrandMeterListener
{
    void metersUpdated(const HaverstrandMeterFrame&) override { ++calls; }
    int calls = 0;
};

// A KVQ7111 of the design bound to the simulated amplifier; the questions are answered
// by the test.
class HaverstrandSync : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { installDefinition(); }

    // The prompts are installed and the HTTP port is set before any test can bind. The listener is
    // added last, so the setup itself does not count as notices.
    void SetUp() override
    {
        ASSERT_TRUE(sim.started());
        ASSERT_NE(amplifier.dataMap(), nullptr);
        // The design as the amplifier starts.
        amplifier.setDeviceName(QStringLiteral("Stage left"));
        HaverstrandSyncPrompts prompts;
        // Stands in for the message box: it records the title and which of push and pull were
        // offered, then either answers or leaves the answer to the test.
        prompts.ask = [this](const QString& title, const SynchroInfo& info, QObject* context,
                             std::function<void(int)> answered) {
            askedTitles << title;
            offered.emplace(info.offerPush, info.offerPull);
            // With a choice set, the answer is queued on the event loop, so it comes after this
            // call has returned, as a user's would, and is dropped if the context object is
            // destroyed first. Without one, the callback is kept in pending and the sync stays
            // undecided until the test calls it.
            if (choice)
                QTimer::singleShot(0, context, [answered, this] { answered(*choice); });
            else
                pending = std::move(answered);
        };
        prompts.tell = [this](const QString& title, const QString& text) { told << title << text; };
        // Reads the member at each call, so a test can release the buttons while a sync is
        // waiting.
        prompts.buttonsHeld = [this] { return buttonsHeld; };
        setHaverstrandSyncPrompts(prompts);
        device = std::make_unique<HaverstrandDevice>(QHostAddress(QHostAddress::LocalHost), sim.linePort(),
                                                     QMap<QString, QString>{{"serial", serial},
                                                                            {"device_name", "Stage left"}});
        device->connection().setHttpPort(sim.httpPort());
        amplifier.addListener(&notices);
    }

    void TearDown() override
    {
        // The order matters. The listener goes first, so unbinding raises no more notices and the
        // amplifier, which outlives notices, keeps no pointer to it. The amplifier is unbound
        // before the device it points to is deleted.
        amplifier.removeListener(&notices);
        amplifier.bindDevice(nullptr);
        device.reset();
        // The installed lambdas capture this fixture, so they must not stay behind after it is
        // destroyed.
        setHaverstrandSyncPrompts({});
        // The settings belong to a shared instance; a leftover value would put the following tests
        // into internal mode.
        WorkspaceSettings::instance()->settings->remove(QStringLiteral("internal"));
    }

    // Binds as the manager does for the serial the binding names.
    void bind()
    {
        // Taken before the binding, so lines from the simulator's start or from control commands
        // are not mistaken for sync traffic.
        from = sim.allLines().size();
        amplifier.networkDevice()->setDevice(serial.toStdString(), "Stage left");
        amplifier.bindDevice(device.get());
    }

    HvParameter& parameter(const char* name) { return *amplifier.dataMap()->getParameter(QLatin1String(name)); }

    // What the amplifier read since binding, until the line.
    QStringList readUntil(const QString& last, int timeoutMs = HaverstrandDeviceState::timeoutMs)
    {
        // EXPECT rather than ASSERT, since a function with a return value cannot use ASSERT. After
        // a timeout the lines received so far are still returned, and the caller's comparison
        // shows what is missing.
        EXPECT_GE(sim.waitFor(QStringLiteral("rx"), last, timeoutMs, from), 0) << sim.printed();
        QStringList texts;
        for (const auto& line : sim.lines(QStringLiteral("rx"), from))
            if (!line.text.isEmpty())
                texts << line.text;
        return texts;
    }

    // The GET lines of one pass over the pattern table, in table order: with true for every
    // pattern, as a capture or a pull sends them, with false only for the get-only ones, which
    // follow a push or an agreement.
    static QStringList gets(bool all)
    {
        QStringList texts;
        for (const HvSyncPattern& entry : syncPatterns())
            if (all || entry.kind == HvSyncPattern::getOnly)
                texts << QStringLiteral("GET ") + entry.pattern;
        return texts;
    }

    // Moves newly taken lines into logged and returns all gathered so far, so a second call in a
    // test still sees the earlier ones.
    QStringList logLines()
    {
        for (const NetworkLogWindow::Line& line : window.takeLines())
            logged << line.text;
        return logged;
    }

    SimAmplifierProcess sim;
    NetworkLogWindow window;
    AmplifierKVQ7111 amplifier{nullptr};
    std::unique_ptr<HaverstrandDevice> device;
    UndoableNotices notices;
    // Empty means that the question is left open and its callback waits in pending.
    std::optional<int> choice;
    std::function<void(int)> pending;
    QStringList askedTitles;
    std::optional<std::pair<bool, bool>> offered;
    QStringList told;
    QStringList logged;
    bool buttonsHeld = false;
    // Index into all the simulator's lines at which the current binding began; searches and reads
    // start here.
    int from = 0;
};

TEST_F(HaverstrandSync, AnAmplifierThatAgreesIsAttachedWithoutAQuestion)
{
    // A held mouse button puts the decision off.
    buttonsHeld = true;
    bind();
    ASSERT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("GET VC-?.NAME"), 5000, from), 0) << sim.printed();
    // The capture's requests have gone out, yet through three retry intervals the held button must
    // keep the amplifier from being attached.
    testing::runEventLoopFor(3 * HaverstrandProcessor::busyRetryMs);
    EXPECT_FALSE(amplifier.dataMap()->hasDevice());
    buttonsHeld = false;

    const QStringList lines = readUntil(QStringLiteral("SUBSCRIBE"));
    // One full capture, then only the get-only patterns: as nothing differs, no values are written
    // or read again.
    EXPECT_EQ(lines, gets(true) + gets(false) + QStringList{"SUBSCRIBE"});
    EXPECT_TRUE(askedTitles.isEmpty());
    EXPECT_EQ(amplifier.dataMap()->device(), device.get());
    EXPECT_EQ(amplifier.deviceState(), nullptr);
    EXPECT_TRUE(amplifier.networkDevice()->hasDevice());

    // Clearing the binding unbinds: the amplifier is unsubscribed and the meters stop.
    FramesHeard meters;
    amplifier.dataMap()->addMeterListener(&meters);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return meters.calls > 0; }, 5000)) << sim.printed();
    amplifier.networkDevice()->setDevice(std::string(), std::string());
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("UNSUBSCRIBE"), 5000, from), 0) << sim.printed();
    EXPECT_EQ(amplifier.device(), nullptr);
    EXPECT_FALSE(amplifier.dataMap()->hasDevice());
    // The count is taken after UNSUBSCRIBE has been received, then must stand still for half a
    // second.
    const int heard = meters.calls;
    testing::runEventLoopFor(500);
    EXPECT_EQ(meters.calls, heard);
    // Once the amplifier has read it, the session ends.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return !device->isConnected(); }, 3000));
    // The listener is a local object, so it has to be removed before the test returns.
    amplifier.dataMap()->removeMeterListener(&meters);
}

TEST_F(HaverstrandSync, ADifferenceIsReportedInInternalModeAndAPushWritesTheDesign)
{
    // Set before binding, as the compare report is expected only in internal mode.
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), true);
    ASSERT_TRUE(sim.control(QStringLiteral("value MIX-1.MUTE 1")));
    choice = SynchroMessageBox::PushChoice;
    const int changes = notices.count;
    MessageCapture capture;
    bind();

    const QStringList lines = readUntil(QStringLiteral("SUBSCRIBE"));
    ASSERT_EQ(askedTitles, QStringList{"Stage left"});
    EXPECT_EQ(offered, std::make_pair(true, true));
    const QStringList log = logLines();
    const int start = log.indexOf(QStringLiteral("=== Synchro Compare: Stage left"));
    const int end = log.indexOf(QStringLiteral("=== Finished Synchro Compare: Stage left"));
    ASSERT_GE(start, 0) << log.join('\n').toStdString();
    ASSERT_GT(end, start);
    const QStringList report = log.mid(start + 1, end - start - 1);
    // Exactly one parameter may differ, design 0 against amplifier 1. ZONE-1.GAIN, absent from the
    // definition, is listed as unknown instead of as a difference.
    EXPECT_EQ(report.filter(QStringLiteral("  Sync: B/")), QStringList{"  Sync: B/GS MIX-1.MUTE GS[ local=0  amp=1 ]"});
    EXPECT_TRUE(report.contains(QStringLiteral("  Sync: UNKNOWN ZONE-1.GAIN = -3.5"))) << log.join('\n').toStdString();
    // The Wi-Fi switch (sync off) and the power status (a meter) differ, and count not.
    EXPECT_TRUE(report.filter(QStringLiteral("WIFI")).isEmpty());
    EXPECT_TRUE(report.filter(QStringLiteral("POWER")).isEmpty());
    EXPECT_TRUE(capture.lines.contains(
        QStringLiteral("HaverstrandDataMap::compare(HaverstrandDeviceState& state): UNKNOWN PARAM: ZONE-1.GAIN")));

    // After the capture: the design's values, then the get-only groups, then SUBSCRIBE.
    const QStringList after = lines.mid(gets(true).size());
    const int set = after.indexOf(QStringLiteral("SET MIX-1.MUTE 0"));
    ASSERT_GE(set, 0) << after.join('\n').toStdString();
    // A push also writes values that already agree, such as this name. Strings go out in quotes,
    // the enum by its value OFF and the boolean as 0.
    EXPECT_TRUE(after.contains(QStringLiteral("SET SETUP.SYSTEM.DEVICE_NAME \"Stage left\"")));
    EXPECT_TRUE(after.contains(QStringLiteral("SET OUT-1.MUTE OFF")));
    // The last six lines are five get-only requests and SUBSCRIBE. A change in the number of
    // get-only patterns changes this 6 and the one below.
    EXPECT_EQ(after.mid(after.size() - 6), gets(false) + QStringList{"SUBSCRIBE"});
    EXPECT_LT(set, after.size() - 6);
    EXPECT_GT(notices.count, changes);
    EXPECT_EQ(amplifier.dataMap()->device(), device.get());
}

TEST_F(HaverstrandSync, OutsideInternalModeADifferenceAsksWithoutReportAndAPullTakesTheAmplifiersValues)
{
    ASSERT_TRUE(sim.control(QStringLiteral("value OUT-2.GAIN -6")));
    choice = SynchroMessageBox::PullChoice;
    const int changes = notices.count;
    bind();
    const QStringList lines = readUntil(QStringLiteral("SUBSCRIBE"));
    EXPECT_EQ(offered, std::make_pair(true, true));
    EXPECT_TRUE(logLines().filter(QStringLiteral("Synchro Compare")).isEmpty());
    // Two full passes: the first captures the amplifier's state for the comparison, the second is
    // the pull that fills the design.
    EXPECT_EQ(lines, gets(true) + gets(true) + QStringList{"SUBSCRIBE"});
    EXPECT_GT(notices.count, changes);
    // SUBSCRIBE shows only what the amplifier has read; its replies may still be on their way, so
    // the value is waited for. The design starts at 0, and -6 is exact as a float, so == is sound.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return parameter("OUT-2.GAIN").value().toFloat() == -6.0f; }, 5000));
}

TEST_F(HaverstrandSync, CancellingUnbindsAndClearsTheBinding)
{
    ASSERT_TRUE(sim.control(QStringLiteral("value OUT-3.GAIN 2")));
    bind();
    // No choice is set, so the sync stops at the question, with the binding still in place.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return bool(pending); }, HaverstrandDeviceState::timeoutMs));
    EXPECT_TRUE(amplifier.networkDevice()->hasDevice());
    // Cancelling takes effect within this call: the checks below run without the event loop.
    pending(SynchroMessageBox::CancelChoice);
    EXPECT_EQ(amplifier.device(), nullptr);
    EXPECT_FALSE(amplifier.networkDevice()->hasDevice());
    EXPECT_FALSE(amplifier.dataMap()->hasDevice());
    EXPECT_EQ(amplifier.deviceState(), nullptr);
    // Waiting for the session to end first makes the missing SUBSCRIBE meaningful, as nothing more
    // can follow on it.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !device->isConnected(); }, 5000));
    EXPECT_LT(sim.find(QStringLiteral("rx"), QStringLiteral("SUBSCRIBE"), from), 0);
}

TEST_F(HaverstrandSync, ACaptureThatTimesOutFailsTheSync)
{
    // Requests beginning with GET MIX get no reply, so the capture cannot complete and runs into
    // its timeout; the wait below allows three seconds more.
    ASSERT_TRUE(sim.control(QStringLiteral("ignore GET MIX*")));
    bind();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !told.isEmpty(); }, HaverstrandDeviceState::timeoutMs + 3000));
    EXPECT_EQ(told, (QStringList{"Failed Sync", "The Device 'KVQ7111: Stage left' failed to sync!"}));
    EXPECT_FALSE(amplifier.networkDevice()->hasDevice());
    EXPECT_EQ(amplifier.deviceState(), nullptr);
    EXPECT_TRUE(askedTitles.isEmpty());
    EXPECT_LT(sim.find(QStringLiteral("rx"), QStringLiteral("SUBSCRIBE"), from), 0);
}

TEST_F(HaverstrandSync, AForcedPullCapturesNothing)
{
    ASSERT_TRUE(sim.control(QStringLiteral("value OUT-2.GAIN -6")));
    // Has to come before bind(), since the request applies to the next sync.
    amplifier.pullOnNextSync();
    bind();
    const QStringList lines = readUntil(QStringLiteral("SUBSCRIBE"), 5000);
    // A single full pass, the pull itself: with no capture there is nothing to compare and no
    // question to ask.
    EXPECT_EQ(lines, gets(true) + QStringList{"SUBSCRIBE"});
    EXPECT_TRUE(logLines().contains(QStringLiteral("=== Synchro: PULL Stage left")));
    EXPECT_TRUE(askedTitles.isEmpty());
    // The request is used up by this sync, so a later one compares and asks again.
    EXPECT_FALSE(amplifier.isForcePull());
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return parameter("OUT-2.GAIN").value().toFloat() == -6.0f; }, 5000));
}

TEST_F(HaverstrandSync, TheRealQuestionOffersPushAndPull)
{
    // Removes the fixture's prompts, so the real message box opens.
    setHaverstrandSyncPrompts({});
    ASSERT_TRUE(sim.control(QStringLiteral("value MIX-1.MUTE 1")));
    bind();
    SynchroMessageBox* box = nullptr;
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            // The cast gives null for no modal widget or one of another class, so the loop runs on
            // until the right box is visible.
            box = qobject_cast<SynchroMessageBox*>(QApplication::activeModalWidget());
            return box && box->isVisible();
        },
        HaverstrandDeviceState::timeoutMs));
    EXPECT_EQ(box->kind(), SynchroMessageBox::HaverstrandKind);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Out of sync: Stage left"));
    ASSERT_NE(box->pushButton(), nullptr);
    ASSERT_NE(box->pullButton(), nullptr);
    EXPECT_TRUE(box->pushButton()->isEnabled());
    // The picture is taken before the click, which answers the box.
    saveShot(box, QStringLiteral("haverstrand-push-or-pull"));
    box->pullButton()->click();
    const QStringList lines = readUntil(QStringLiteral("SUBSCRIBE"));
    // Skips the capture's requests; what remains must be the full pass of the pull and SUBSCRIBE.
    EXPECT_EQ(lines.mid(gets(true).size()), gets(true) + QStringList{"SUBSCRIBE"});
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return parameter("MIX-1.MUTE").value().toBool(); }, 5000));
}

} // namespace
} // namespace zok
