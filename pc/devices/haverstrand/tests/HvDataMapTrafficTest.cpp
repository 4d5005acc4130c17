/*
 * Runs data maps against a simulated amplifier and compares what the amplifier reports having read
 * with what the map should have sent. Edits pass from a parameter into the map's send queue and on
 * through the attached device; values and errors come back as tracked messages that the map hands
 * to parameters or the network log. A test usually notes the length of the amplifier's log, acts,
 * runs the event loop until a condition holds and then looks only at the lines after that mark. An
 * unattached map sends nothing, and attach() waits for the preset library so that this first
 * traffic lies before the mark.
 */
#include "SimAmplifierProcess.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceState.h"
#include "devices/haverstrand/HvSyncPattern.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "network/services/NetworkLogWindow.h"
#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok {
namespace {

using testing::SimAmplifierProcess;

// Four outputs as the simulated amplifier has them and four more it lacks, with a
// meter each, and forty parameters whose "SET" lines are 20 characters long.
const char* const trafficDefinition = R"(<hv><Device>
<Segment name='SETUP'><Section name='SYSTEM'><Param name='DEVICE_NAME' type='string' length='64'/></Section></Segment>
<Segment name='SYSTEM'><Section name='DEVICE'><Param name='SERIAL' type='string' axs='G'/></Section></Segment>
<Segment name='OUT' rng='1-8'>
 <Param name='GAIN' type='float' min='-80' max='12' def='0'/>
 <Param name='MUTE' type='string' length='8' axs='G'/>
 <Section name='PRESET'><Param name='ID' type='string' length='64' axs='P'/></Section>
 <Param name='LEVEL' type='float' min='-144' max='20' meter='1'/>
</Segment>
<Segment name='LINE' rng='10-49'><Param name='LEVEL' type='integer' min='0' max='9'/></Segment>
</Device></hv>)";

// Keeps the values in the order they were heard, so a test can wait for the first and then read
// the latest.
struct HeardValues : ParamChangeListener
{
    void valueChanged(int, const QVariant& value) override { values.push_back(value); }
    std::vector<QVariant> values;
};

// Starts at noLevel, which is also what a meter at its floor reads, so a higher level proves that
// a measured frame arrived.
struct CountedFrames : HaverstrandMeterListener
{
    void metersUpdated(const HaverstrandMeterFrame& meters) override
    {
        level = meters.level(0);
        ++calls;
    }
    float level = HaverstrandMeterFrame::noLevel;
    int calls = 0;
};

// A data map bound to the simulated amplifier, read back through what the amplifier
// printed.
class HvDataMapTraffic : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running. The map is left unattached, because
    // some tests set values or take a capture before they bind it.
    void SetUp() override
    {
        ASSERT_TRUE(sim.started());
        device = connectedDevice(sim);
        ASSERT_TRUE(device && device->isConnected()) << sim.printed();
        map = newMap();
        QObject::connect(map.get(), &HaverstrandDataMap::sigPresetLibraryChanged, [this] { ++libraryChanges; });
    }

    void TearDown() override
    {
        // The map is bound to the device, so it goes first.
        map.reset();
        device.reset();
    }

    static std::unique_ptr<HaverstrandDataMap> newMap()
    {
        // Parsed once and then shared as a const file by the maps of all tests. The lambda fills
        // it while it can still be changed.
        static const auto file = [] {
            auto parsed = std::make_shared<HaverstrandParameterDefinitionFile>();
            parsed->read(QString::fromLatin1(trafficDefinition));
            return std::shared_ptr<const HaverstrandParameterDefinitionFile>(parsed);
        }();
        return std::make_unique<HaverstrandDataMap>(file, QStringLiteral("KVQ7111"), nullptr);
    }

    static std::unique_ptr<HaverstrandDevice> connectedDevice(const SimAmplifierProcess& amplifier)
    {
        auto made = std::make_unique<HaverstrandDevice>(QHostAddress(QHostAddress::LocalHost), amplifier.linePort(),
                                                        QMap<QString, QString>{{"device_name", "Stage left"}});
        // The simulated amplifier picks its ports, so the HTTP one has to be set before the
        // connection comes up and requests go out.
        made->connection().setHttpPort(amplifier.httpPort());
        made->netConnect();
        // After five seconds the device is returned even if it is not connected; the caller has to
        // check.
        testing::runEventLoopUntil([&] { return made->isConnected(); }, 5000);
        return made;
    }

    // Attaches the map and waits for the amplifier's library to be merged.
    void attach()
    {
        // Read before attaching, so that a change signalled during attachDevice() is counted too.
        const int before = libraryChanges;
        map->attachDevice(device.get());
        // A timeout ends attach() only: the failure is recorded and the calling test goes on.
        ASSERT_TRUE(testing::runEventLoopUntil([&] { return libraryChanges > before; }, 5000)) << sim.printed();
    }

    HvParameter& parameter(const char* name) { return *map->getParameter(QString::fromLatin1(name)); }

    // Blank lines left out: each text ends with one.
    QStringList printed(const char* kind, int from) const
    {
        QStringList texts;
        for (const auto& line : sim.lines(QString::fromLatin1(kind), from))
            if (!line.text.isEmpty())
                texts << line.text;
        return texts;
    }

    // Waits until the amplifier read the line; the lines it read from `from` on.
    QStringList readUntil(const QString& last, int from)
    {
        // Lines are awaited by the last one expected. One sent after it may be missing from the
        // result, so a test that rules out extra traffic has to wait longer.
        EXPECT_GE(sim.waitFor(QStringLiteral("rx"), last, 5000, from), 0) << sim.printed();
        return printed("rx", from);
    }

    // Declared first and therefore destroyed last, after the map and the device that use its
    // ports.
    SimAmplifierProcess sim;
    std::unique_ptr<HaverstrandDevice> device;
    std::unique_ptr<HaverstrandDataMap> map;
    int libraryChanges = 0;
};

TEST_F(HvDataMapTraffic, FortyQueuedLinesGoOutAsATextOf520CharactersAndOneOf280)
{
    attach();
    const int from = sim.allLines().size();
    for (int line = 10; line < 50; ++line)
        parameter(qPrintable(QStringLiteral("LINE-%1.LEVEL").arg(line))).setInt(1);
    // Nothing has been sent yet, because the event loop has not run since the edits.
    EXPECT_EQ(map->sendQueue().size(), 40u);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return sim.lines(QStringLiteral("rx-block"), from).size() >= 2; }, 8000))
        << sim.printed();
    // With its line end, "SET LINE-10.LEVEL 1" has 20 characters. The first text takes 26 lines,
    // 26 * 20 = 520, and the second the other 14, 14 * 20 = 280. A line is not split between
    // texts.
    EXPECT_EQ(printed("rx-block", from), (QStringList{"520", "280"}));
    const QStringList lines = printed("rx", from);
    EXPECT_EQ(lines.size(), 40);
    EXPECT_EQ(lines.filter(QRegularExpression("^SET LINE-\\d\\d\\.LEVEL 1$")).size(), 40);
    EXPECT_TRUE(map->sendQueue().empty());
}

TEST_F(HvDataMapTraffic, CommandsGoOnlyToABoundDeviceAndSubscribeSendsTheQueuedChangesFirst)
{
    const int start = sim.allLines().size();
    map->setPower(true);
    map->subscribe();
    map->requestValues();
    // The result tells whether the parameters form valid JSON, not whether a request went out: the
    // next call returns true with no device bound.
    EXPECT_FALSE(map->sendJsonRpc(QStringLiteral("apply_lan"), QStringLiteral("{")));
    EXPECT_TRUE(map->sendJsonRpc(QStringLiteral("apply_lan"), QStringLiteral("\"a\":1")));
    parameter("OUT-1.GAIN").setFloat(-3.0f);
    // An edit on an unbound map is not kept for later, so -3 does not appear after attach()
    // either.
    EXPECT_TRUE(map->sendQueue().empty());
    // That nothing is sent can only be shown by giving it time to arrive.
    testing::runEventLoopFor(300);
    EXPECT_EQ(printed("rx", start), QStringList());
    EXPECT_EQ(printed("http", start), QStringList());

    attach();
    int from = sim.allLines().size();
    parameter("OUT-1.GAIN").setFloat(-4.0f);
    parameter("OUT-2.GAIN").setFloat(-5.0f);
    // Waiting edits have to go out before the subscription. The queue is emptied by the call
    // itself, without its usual delay.
    map->subscribe();
    QStringList lines = readUntil(QStringLiteral("SUBSCRIBE"), from);
    ASSERT_EQ(lines.size(), 3) << sim.printed();
    const QStringList sets = lines.mid(0, 2);
    // The order of the two edits is not fixed, so they are compared as a set; SUBSCRIBE must still
    // be third.
    EXPECT_EQ(QSet<QString>(sets.begin(), sets.end()), (QSet<QString>{"SET OUT-1.GAIN -4", "SET OUT-2.GAIN -5"}));
    EXPECT_EQ(lines[2], QStringLiteral("SUBSCRIBE"));
    EXPECT_TRUE(map->sendQueue().empty());

    from = sim.allLines().size();
    map->setPower(false);
    map->setPower(true);
    map->requestValues();
    QStringList expected{"POWER_OFF", "POWER_ON"};
    // requestValues() asks just for the patterns marked getOnly, while requestAllValues() further
    // down asks for the whole list, in the same order.
    for (const HvSyncPattern& entry : syncPatterns())
        if (entry.kind == HvSyncPattern::getOnly)
            expected << QStringLiteral("GET ") + entry.pattern;
    EXPECT_EQ(readUntil(expected.last(), from), expected);
    // One text each.
    EXPECT_EQ(printed("rx-block", from).size(), expected.size());

    from = sim.allLines().size();
    map->requestAllValues();
    expected.clear();
    for (const HvSyncPattern& entry : syncPatterns())
        expected << QStringLiteral("GET ") + entry.pattern;
    EXPECT_EQ(readUntil(expected.last(), from), expected);
}

TEST_F(HvDataMapTraffic, AValueFromTheDeviceIsHeardAndNotSentBackTheSameValueTypedIsSent)
{
    attach();
    HeardValues heard;
    parameter("OUT-1.GAIN").addListener(&heard);
    const int from = sim.allLines().size();
    // The first command changes the value inside the amplifier, and the second makes it send that
    // value out.
    ASSERT_TRUE(sim.control(QStringLiteral("value OUT-1.GAIN -6")));
    ASSERT_TRUE(sim.control(QStringLiteral("announce OUT-1.GAIN")));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !heard.values.empty(); }, 5000)) << sim.printed();
    EXPECT_FLOAT_EQ(heard.values.back().toFloat(), -6.0f);
    EXPECT_TRUE(map->sendQueue().empty());

    // The same number typed on another output must go out. As the list read back holds this line
    // alone, it also proves that OUT-1's value was not returned to the amplifier.
    parameter("OUT-2.GAIN").setFloat(-6.0f);
    EXPECT_EQ(readUntil(QStringLiteral("SET OUT-2.GAIN -6"), from), QStringList{"SET OUT-2.GAIN -6"});
    // The listener is a local and the parameter lives on in the fixture's map, so it has to be
    // removed.
    parameter("OUT-1.GAIN").removeListener(&heard);
}

// A quick second click: the amplifier's echo of the first write arrives while the
// second waits to be sent.
TEST_F(HvDataMapTraffic, AnEchoOfAnEarlierWriteLeavesTheEditWaitingToBeSent)
{
    attach();
    HvParameter& gain = parameter("OUT-1.GAIN");
    const int from = sim.allLines().size();
    gain.setFloat(-3.0f);
    HaverstrandTrackedMessage echo;
    echo.values.append(HaverstrandValue{QStringLiteral("OUT-1.GAIN"), QVariant(-6.0f)});
    // The message is handed over directly so that it surely falls between the edit and its
    // sending; over the connection the timing would be left to chance.
    map->handleDeviceMessage(echo);
    EXPECT_FLOAT_EQ(gain.value().toFloat(), -3.0f);
    EXPECT_EQ(readUntil(QStringLiteral("SET OUT-1.GAIN -3"), from), QStringList{"SET OUT-1.GAIN -3"});

    // Waiting for the line ran the event loop, which emptied the queue. With no edit pending, the
    // same message now changes the value from -3 to -6.
    ASSERT_TRUE(map->sendQueue().empty());
    map->handleDeviceMessage(echo);
    EXPECT_FLOAT_EQ(gain.value().toFloat(), -6.0f) << "once sent, the amplifier's values are taken again";
}

TEST_F(HvDataMapTraffic, DeviceErrorsReachTheNetworkLogInInternalModeOnly)
{
    NetworkLogWindow window;
    std::unique_ptr<HaverstrandDataMap> internalMap;
    QSettings* settings = WorkspaceSettings::instance()->settings;
    // The map reads this setting while it is built and keeps the result. The setting is therefore
    // present for one newMap() call and removed at once, which leaves the fixture's map and later
    // tests unaffected.
    settings->setValue(QStringLiteral("internal"), true);
    internalMap = newMap();
    settings->remove(QStringLiteral("internal"));
    ASSERT_TRUE(internalMap->isInternal());
    ASSERT_FALSE(map->isInternal());
    attach();
    // Both maps are bound to the same device and hear the same refusal, so the single report
    // expected below also shows that the other map stays silent.
    internalMap->attachDevice(device.get());
    ASSERT_TRUE(sim.control(QStringLiteral("refuse SET OUT-2.GAIN")));
    std::vector<HaverstrandTrackedMessage> answers;
    QObject::connect(device.get(), &HaverstrandDevice::rxMsg,
                     [&](const HaverstrandTrackedMessage& message) { answers.push_back(message); });
    parameter("OUT-2.GAIN").setFloat(-6.0f);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !answers.empty(); }, 5000)) << sim.printed();

    QStringList lines;
    for (const NetworkLogWindow::Line& line : window.takeLines()) {
        lines << line.text;
        EXPECT_EQ(line.kind, NetworkLogWindow::Normal);
    }
    EXPECT_EQ(lines, (QStringList{"Device Errors: Stage left", "  E12: SET OUT-2.GAIN -6|E12 unknown parameter"}));

    HaverstrandTrackedMessage unbound;
    unbound.errors.append(HaverstrandError{13, QStringLiteral("SET X 1|E13 bad value")});
    unbound.values.append(HaverstrandValue{QStringLiteral("NOPE.VALUE"), 1.0});
    // Without a device there is no name for the heading, and "NoDevice" takes its place. The
    // message is then handed over directly.
    internalMap->attachDevice(nullptr);
    testing::MessageCapture debug;
    internalMap->handleDeviceMessage(unbound);
    lines.clear();
    for (const NetworkLogWindow::Line& line : window.takeLines())
        lines << line.text;
    // takeLines() gave out the earlier lines already, so just the new report is left.
    EXPECT_EQ(lines, (QStringList{"Device Errors: NoDevice", "  E13: SET X 1|E13 bad value"}));
    // The unknown value is logged once and does not keep the errors in the same message from being
    // reported.
    EXPECT_EQ(debug.lines.filter(QStringLiteral("NOT A PARAMETER")).size(), 1);
}

TEST_F(HvDataMapTraffic, PushingACaptureWritesTheDesignSetsReadsTheRestAndAppliesPresets)
{
    // Captured before the map is bound, as the processor does, so that the answers
    // leave the design alone.
    HaverstrandDeviceState state(device.get());
    std::vector<bool> results;
    QObject::connect(&state, &HaverstrandDeviceState::stateCaptured, [&](bool success) { results.push_back(success); });
    state.capture();
    // Waits longer than the capture's own time limit, so that a capture that fails reports false
    // instead of leaving the list empty.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !results.empty(); }, HaverstrandDeviceState::timeoutMs + 2000));
    ASSERT_EQ(results, std::vector<bool>{true});
    // An amplifier with more outputs than the simulated one.
    state.capturedEntries.push_back(HvStateEntry{QStringLiteral("OUT-8.PRESET.ID"), QString(), HaverstrandValue::textKind, true, true});
    // The map is not attached yet, so these edits change the design without being queued; what the
    // amplifier receives later comes from pushValues().
    parameter("OUT-1.GAIN").setFloat(-10.0f);
    parameter("OUT-3.PRESET.ID").setString(QStringLiteral("line-a-lf"));
    parameter("OUT-8.PRESET.ID").setString(QStringLiteral("sub-10"));
    parameter("SETUP.SYSTEM.DEVICE_NAME").setString(QStringLiteral("Hall"));
    attach();

    const int from = sim.allLines().size();
    // The capture decides which parameters are pushed and the map supplies their values. OUT-5 to
    // OUT-8 have gains in the definition but none in the capture, so no line is sent for them.
    // Gains not set above go out with their default, 0.
    map->pushValues(state);
    const QStringList sets{"SET OUT-1.GAIN -10", "SET OUT-2.GAIN 0", "SET OUT-3.GAIN 0", "SET OUT-4.GAIN 0",
                           "SET SETUP.SYSTEM.DEVICE_NAME \"Hall\""};
    // Parameters the definition marks with axs='G' are read instead of written, after the writes.
    const QStringList gets{"GET OUT-1.MUTE", "GET OUT-2.MUTE", "GET OUT-3.MUTE", "GET OUT-4.MUTE",
                           "GET SYSTEM.DEVICE.SERIAL"};
    EXPECT_EQ(readUntil(gets.last(), from).join('|').toStdString(), (sets + gets).join('|').toStdString());
    // The five writes and five reads travel in two texts.
    EXPECT_EQ(printed("rx-block", from).size(), 2);

    // One request per preset channel the capture holds: channel 3 applies its preset,
    // the others were empty in the design and are cleared; channel 8 has no request.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return sim.lines(QStringLiteral("jrpc"), from).size() >= 4; }, 5000))
        << sim.printed();
    // Four requests are enough to end the wait; the extra time would bring out a fifth.
    testing::runEventLoopFor(300);
    QStringList requests = printed("jrpc", from);
    // The requests may arrive in any order.
    requests.sort();
    EXPECT_EQ(requests, (QStringList{
                            R"({"jsonrpc":"2.0","id":1,"method":"apply_preset","params":{"channel":3,"preset":"QUFB"}})",
                            R"({"jsonrpc":"2.0","id":1,"method":"clear_preset","params":{"channel":1}})",
                            R"({"jsonrpc":"2.0","id":1,"method":"clear_preset","params":{"channel":2}})",
                            R"({"jsonrpc":"2.0","id":1,"method":"clear_preset","params":{"channel":4}})",
                        }));
    EXPECT_GE(sim.find(QStringLiteral("http"), QStringLiteral("POST /jrpc"), from), 0);
}

TEST_F(HvDataMapTraffic, JsonRpcParamsWithOrWithoutBracesGiveOneBodyAndAQuoteCannotAddAMember)
{
    attach();
    const int from = sim.allLines().size();
    // Put in braces, this text is one object followed by more members, not a single JSON object,
    // so the call is refused and no request is made.
    EXPECT_FALSE(map->sendJsonRpc(QStringLiteral("apply_lan"), QStringLiteral(R"("a":1}, "method":"reboot", "x":{"b":2)")));
    EXPECT_TRUE(map->sendJsonRpc(QStringLiteral("apply_lan"), QStringLiteral(R"({"a":1})")));
    EXPECT_TRUE(map->sendJsonRpc(QStringLiteral("apply_lan"), QStringLiteral(R"("a":1)")));
    // The escaped quotes belong to the string, so this is one member "a" with a long value and has
    // to be accepted as such.
    EXPECT_TRUE(map->sendJsonRpc(QStringLiteral("apply_wifi"), QStringLiteral(R"("a":"x\",\"method\":\"y")")));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return sim.lines(QStringLiteral("jrpc"), from).size() >= 3; }, 5000))
        << sim.printed();
    // Leaves time for a fourth body, which the refused call must not produce.
    testing::runEventLoopFor(300);
    QStringList bodies = printed("jrpc", from);
    ASSERT_EQ(bodies.size(), 3);
    const QString lan = R"({"jsonrpc":"2.0","id":1,"method":"apply_lan","params":{"a":1}})";
    EXPECT_EQ(bodies.filter(lan).size(), 2);
    const QStringList wifi = bodies.filter(QStringLiteral("apply_wifi"));
    ASSERT_EQ(wifi.size(), 1);
    // Parsed before comparing, so that the check looks at the members and not at how the quotes
    // were escaped.
    const QJsonObject request = QJsonDocument::fromJson(wifi[0].toLatin1()).object();
    EXPECT_EQ(request.value("method").toString(), QStringLiteral("apply_wifi"));
    EXPECT_EQ(request.value("params").toObject(), (QJsonObject{{"a", R"(x","method":"y)"}}));
}

TEST_F(HvDataMapTraffic, TheAmplifiersLibraryIsMergedAndOneThatIsNotJsonLeavesThePackageOne)
{
    attach();
    // Attaching alone has to fetch the library, and once, so the whole HTTP log is counted here
    // instead of a part of it.
    EXPECT_EQ(sim.lines(QStringLiteral("http")).size(), 1);
    EXPECT_GE(sim.find(QStringLiteral("http"), QStringLiteral("GET /api/library")), 0);
    const HaverstrandPresetLibrary& merged = map->presetLibrary();
    ASSERT_EQ(merged.categories().size(), 2u);
    EXPECT_EQ(merged.categories()[0].name, QStringLiteral("Line"));
    EXPECT_EQ(merged.categories()[0].presets[0].source, HvPreset::fromDevice);
    EXPECT_EQ(map->devicePresetLibrary().categories().size(), 2u);

    // Another file's answer, or a failed one, is not the library.
    const int changes = libraryChanges;
    // The id does not belong to the library request, so the content is ignored even though the
    // transfer is given as successful.
    map->slotReceiveFile(-7, true, QByteArray("x"));
    EXPECT_EQ(libraryChanges, changes);

    ASSERT_TRUE(sim.control(QStringLiteral("library not%20json")));
    testing::MessageCapture log;
    map->getPresetLibraryFromDevice(50);
    // A library that cannot be parsed still signals a change, because the presets taken from the
    // amplifier before are dropped.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return libraryChanges > changes; }, 5000)) << sim.printed();
    EXPECT_EQ(sim.lines(QStringLiteral("http")).size(), 2);
    EXPECT_EQ(log.lines.filter(QStringLiteral("Error parsing JSON presets files:")).size(), 1);
    EXPECT_TRUE(map->devicePresetLibrary().categories().empty());
    // With the amplifier's presets gone, the merged library holds the package's alone, which has
    // no categories in this test.
    EXPECT_TRUE(map->presetLibrary().categories().empty());

    map->reloadPresetLibrary();
    // One change came from the failed parse and one from the reload, which signals before it
    // returns.
    EXPECT_EQ(libraryChanges, changes + 2);
}

TEST_F(HvDataMapTraffic, MeterListenersMoveWithTheBindingFromOneConnectionToTheNext)
{
    SimAmplifierProcess second(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(second.started());
    // Built by hand because connectedDevice() always connects to the local host address.
    auto other = std::make_unique<HaverstrandDevice>(QHostAddress(QStringLiteral("127.0.0.2")), second.linePort(),
                                                     QMap<QString, QString>{});
    other->connection().setHttpPort(second.httpPort());
    other->netConnect();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return other->isConnected(); }, 5000)) << second.printed();

    CountedFrames frames;
    map->addMeterListener(&frames);
    // Adding a listener twice registers it once; otherwise its frames would be counted double.
    map->addMeterListener(&frames);
    EXPECT_EQ(map->meterListeners().size(), 1u);
    attach();
    // Being attached is not enough for meter frames to arrive: the map has to subscribe.
    map->subscribe();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return frames.calls >= 3; }, 5000)) << sim.printed();
    EXPECT_GT(frames.level, HaverstrandMeterFrame::noLevel);

    // The listener was added before any device was bound and follows the map to the new one. It
    // gets a last frame for the old connection during this call, so the count is noted afterwards.
    map->attachDevice(other.get());
    // Let go of the first connection with the meters at their floors.
    EXPECT_EQ(frames.level, HaverstrandMeterFrame::noLevel);
    const int afterMove = frames.calls;
    // No frames may come in this time: the first amplifier is no longer listened to, and the
    // second has not been subscribed to.
    testing::runEventLoopFor(500);
    EXPECT_EQ(frames.calls, afterMove);

    map->subscribe();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return frames.calls >= afterMove + 3; }, 5000)) << second.printed();
    map->removeMeterListener(&frames);
    EXPECT_TRUE(map->meterListeners().empty());
    const int afterRemove = frames.calls;
    testing::runEventLoopFor(300);
    EXPECT_EQ(frames.calls, afterRemove);
    // The second device is a local and ends before the fixture's map does, so the map has to let
    // go of it here.
    map->attachDevice(nullptr);
}

} // namespace
} // namespace zok
