// The input selection worker against a simulated loudspeaker on the simulated Dante
// network, started on its self-deleting thread as the input dialog starts it: the
// hub's routing shows what it subscribed, the governor's state what it wrote.
#include "service/InputSelectionWorker.h"

#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "roadharness/GovernorStateFiles.h"
#include "service/tests/road/LoskRoadFixture.h"
#include "sim/dante/SimDanteController.h"
#include "testing/TestSupport.h"

#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using zok::testing::runEventLoopUntil;

// The hub's routing and the kit's notices, then the governor's write, on a loaded
// machine.
constexpr int inputRoadWithinMs = 30000;

// Adds a console as audio source to the loudspeaker's network. Each test runs workers through
// run() and then polls the hub and the governor's files, because the effects of a job may show
// there later than its result.
class InputSelectionWorkerRoad : public zok::servicetest::LoskRoad
{
protected:
    // The console and the loudspeaker's input are there when the PC first browses.
    void beforePcConnects() override
    {
        // The base fixture has the network running when it calls this hook, so the hub's port is
        // known.
        console = std::make_unique<sim::SimDanteController>(network->hubPort(), "Console");
        ASSERT_TRUE(console->connected());
        // Out1 carries the display name Main, while Out2 has none of its own. rfind with position
        // 0 tests whether the answer starts with "ok".
        ASSERT_EQ(hub("module Console tx-channels 48000 Out1,Main Out2").rfind("ok", 0), 0u);
        ASSERT_EQ(hub("routing " + speaker() + " rx-channels 48000 In1").rfind("ok", 0), 0u);
    }

    void SetUp() override
    {
        LoskRoad::SetUp();
        // A failed ASSERT in the base only leaves the base's SetUp. Without this check the code
        // below would use a PC and a device that were never made.
        if (HasFatalFailure())
            return;
        // Being listed does not mean that the channels have been read, so both sides are polled.
        // The lambda also sets source, which the tests use afterwards.
        ASSERT_TRUE(runEventLoopUntil(
            [&] {
                source = pc->manager->getDevice(QStringLiteral("Console"));
                return source && source->txChannels().size() == 2 && !device->rxChannels().empty();
            },
            inputRoadWithinMs))
            << "the console's channels and the loudspeaker's input were not listed";
    }

    void TearDown() override
    {
        // The console is connected to the hub, so it goes before the base takes the network down.
        console.reset();
        LoskRoad::TearDown();
    }

    static std::string speaker() { return sim::SimNetwork::deviceName; }

    // Searches by name, not display name: "Out1" finds the channel that the hub's subscriptions
    // call Main. Gives null when there is no match.
    zok::DanteTxChannel* channelNamed(const QString& name) const
    {
        for (zok::DanteTxChannel* channel : source->txChannels())
            if (channel->name == name)
                return channel;
        return nullptr;
    }

    // Runs a worker for the job on its self-deleting thread; its result, once both
    // worker and thread are gone.
    std::optional<bool> run(zok::DanteDevice* from, zok::DanteTxChannel* channel, int value, bool multicast,
                            bool clear)
    {
        // Never deleted here; the self-deleting thread takes it along, which the check on
        // workerAlive confirms.
        auto* worker = new InputSelectionWorker;
        worker->setJob(device, from, channel, value, multicast, clear);
        std::optional<bool> result;
        // Lives on the test's thread, so the lambda runs there from the event loop and result
        // needs no lock. Declared after result, it is destroyed first, and a late signal cannot
        // reach a dead local.
        QObject receiver;
        QObject::connect(worker, &InputSelectionWorker::finished, &receiver,
                         [&](bool ok, zok::DanteDevice* module) {
                             EXPECT_EQ(module, device);
                             result = ok;
                         });
        // QPointers turn null once their object is deleted. This one is taken before the start,
        // while the worker surely exists.
        const QPointer<InputSelectionWorker> workerAlive(worker);
        const QPointer<QThread> threadAlive(InputSelectionWorker::startSelfDeleting(worker));
        // On a timeout the result may stay empty, which equals neither true nor false in the
        // tests' comparisons.
        EXPECT_TRUE(runEventLoopUntil([&] { return result && !threadAlive; }, inputRoadWithinMs));
        EXPECT_TRUE(workerAlive.isNull());
        return result;
    }

    int audioSourceId() const
    {
        int group = 0;
        int id = -1;
        EXPECT_TRUE(zok::ZOKDeviceParameterInterface::parseParameterName(
            *losk->parameterDictionary(), QStringLiteral("ePID_SNAPSHOT_INPUT1_AUDIOSRC"), &group, &id));
        return id;
    }

    bool governorKeepsSource(quint32 value)
    {
        const int id = audioSourceId();
        // The word must be found as well as equal: it starts at 0, so without the first condition
        // waiting for 0 would succeed with nothing written.
        return runEventLoopUntil(
            [&] {
                quint32 word = 0;
                return zok::road::newestApplicationWord(base.path(), id, word) && word == value;
            },
            inputRoadWithinMs);
    }

    // The loudspeaker's first receive channel as the hub lists it.
    std::string subscription() { return hub("routing " + speaker() + " subscriptions"); }

    bool subscribedTo(const std::string& text)
    {
        return runEventLoopUntil([&] { return subscription().find(text) != std::string::npos; }, inputRoadWithinMs);
    }

    // Skips the first three characters of the answer and reads the number after them; stoi ignores
    // what follows the digits.
    int hubFlows() { return std::stoi(hub("routing Console flows").substr(3)); }

    std::unique_ptr<sim::SimDanteController> console;
    zok::DanteDevice* source = nullptr;
};

TEST_F(InputSelectionWorkerRoad, AGovernorModuleIsRoutedToTheChannelAndTakesTheInputSource)
{
    zok::DanteTxChannel* main = channelNamed(QStringLiteral("Out1"));
    ASSERT_TRUE(main);
    ASSERT_EQ(main->displayName(), QStringLiteral("Main"));
    EXPECT_EQ(run(source, main, 2, false, false), std::optional<bool>(true));
    // The subscription carries the display name, Main, though the channel was looked up as Out1.
    EXPECT_TRUE(subscribedTo("In1 Main@Console")) << subscription();
    EXPECT_TRUE(governorKeepsSource(2));
    // Without the multicast request the job leaves the console with no flow.
    EXPECT_EQ(hubFlows(), 0);
}

TEST_F(InputSelectionWorkerRoad, ASourceWithoutChannelOnlyWritesTheInput)
{
    // As the dialog starts it for a source whose channel it could not find.
    EXPECT_EQ(run(source, nullptr, 3, true, false), std::optional<bool>(true));
    EXPECT_TRUE(governorKeepsSource(3));
    // Read after the worker has gone and its write has arrived. Multicast was requested, yet with
    // no channel neither a subscription nor a flow may be logged.
    const std::string log = hub("routing-log");
    EXPECT_EQ(log.find("subscribe"), std::string::npos) << log;
    EXPECT_EQ(log.find("flow"), std::string::npos) << log;
}

TEST_F(InputSelectionWorkerRoad, ClearingWithoutSourceRemovesTheSubscriptionAndStillWrites)
{
    ASSERT_EQ(run(source, channelNamed(QStringLiteral("Out2")), 1, false, false), std::optional<bool>(true));
    ASSERT_TRUE(subscribedTo("In1 Out2@Console")) << subscription();
    EXPECT_EQ(run(nullptr, nullptr, 0, false, true), std::optional<bool>(true));
    // Looks for the console's name alone, so a subscription to any of its channels would keep this
    // waiting.
    EXPECT_TRUE(runEventLoopUntil([&] { return subscription().find("@Console") == std::string::npos; },
                                  inputRoadWithinMs))
        << subscription();
    EXPECT_TRUE(governorKeepsSource(0));
    // Without clear, no source leaves the routing alone.
    ASSERT_EQ(run(source, channelNamed(QStringLiteral("Out2")), 1, false, false), std::optional<bool>(true));
    ASSERT_TRUE(subscribedTo("In1 Out2@Console")) << subscription();
    EXPECT_EQ(run(nullptr, nullptr, 4, false, false), std::optional<bool>(true));
    // No earlier run in this test wrote 4, so seeing it shows that the last job's write got
    // through. Only then is the unchanged subscription checked, with a single read.
    EXPECT_TRUE(governorKeepsSource(4));
    EXPECT_NE(subscription().find("In1 Out2@Console"), std::string::npos) << subscription();
}

TEST_F(InputSelectionWorkerRoad, AMulticastRequestForACarriedChannelAddsNoSecondFlow)
{
    zok::DanteTxChannel* second = channelNamed(QStringLiteral("Out2"));
    ASSERT_TRUE(second);
    // Copied out, so the polling below compares plain numbers and does not touch the channel
    // object.
    const quint32 channelId = second->id;
    EXPECT_EQ(run(source, second, 4, true, false), std::optional<bool>(true));
    // The hub having the flow is not enough for the second run: the PC's own routing information
    // must show it too, which the next wait checks.
    ASSERT_TRUE(runEventLoopUntil([&] { return hubFlows() == 1; }, inputRoadWithinMs));
    // Once the PC has read the flow back from the kit, the channel counts as carried.
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            const zok::DanteRoutingInfo* routing = source->routingInfo();
            if (!routing)
                return false;
            // Matches only a multicast flow whose slots hold exactly this one channel.
            for (const zok::DanteRoutingTxFlow& flow : routing->flows)
                if (flow.multicast && flow.slotChannels == std::vector<quint32>{channelId})
                    return true;
            return false;
        },
        inputRoadWithinMs));
    EXPECT_EQ(run(source, channelNamed(QStringLiteral("Out2")), 4, true, false), std::optional<bool>(true));
    EXPECT_TRUE(subscribedTo("In1 Out2@Console")) << subscription();
    EXPECT_EQ(hubFlows(), 1) << hub("routing Console flows");
}

TEST_F(InputSelectionWorkerRoad, AModuleWithoutReceiveChannelsGetsNothing)
{
    // The command without names leaves the loudspeaker with no receive channels. The PC has to
    // notice before the worker starts, or the job would still find In1.
    ASSERT_EQ(hub("routing " + speaker() + " rx-channels 48000").rfind("ok", 0), 0u);
    ASSERT_TRUE(runEventLoopUntil([&] { return device->rxChannels().empty(); }, inputRoadWithinMs));
    // False and not empty: the worker does report back, and it touches no routing although a
    // channel and multicast were given.
    EXPECT_EQ(run(source, channelNamed(QStringLiteral("Out1")), 2, true, false), std::optional<bool>(false));
    const std::string log = hub("routing-log");
    EXPECT_EQ(log.find("subscribe"), std::string::npos) << log;
    EXPECT_EQ(log.find("flow"), std::string::npos) << log;
}

} // namespace
