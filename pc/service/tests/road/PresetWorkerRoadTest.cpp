// The preset worker against a simulated loudspeaker on the simulated Dante network
// (hub, hardware with its SPI pipe, governor and bridge, each a process of its own),
// run on the global thread pool as the preset manager runs it. A console on the hub
// offers the source a recall routes the loudspeaker's receive channel to.
#include "service/PresetWorker.h"

#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/wire/MandolinMsg.h"
#include "roadharness/PipeRequests.h"
#include "roadharness/DemoDefinitions.h"
#include "roadharness/RoadPc.h"
#include "sim/dante/SimDanteController.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zok::presetroad {
namespace {

constexpr int listedWithinMs = 30000;
constexpr int finishedWithinMs = 60000;
// Each attempt waits this long for the module's answer.
constexpr int attemptWaitMs = 2500;
const std::string speaker = sim::SimNetwork::deviceName;

struct Outcome
{
    std::vector<float> progress;
    std::vector<bool> finished;
};

std::vector<std::pair<uint32_t, uint32_t>> snapshotEvents(const std::vector<uint8_t>& bytes, size_t from)
{
    return testing::pipeSnapshotEvents(bytes, from);
}

class PresetWorkerRoad : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        QString failure;
        ASSERT_TRUE(zok::road::writeDemoDefinitions(failure)) << failure.toStdString();
        ASSERT_TRUE(base.isValid());
        network = std::make_unique<sim::SimNetwork>(
            sim::SimNetworkPrograms{LOSK_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP}, base.path().toStdString());
        ASSERT_TRUE(network->ready());
        console = std::make_unique<sim::SimDanteController>(network->hubPort(), "Console");
        ASSERT_TRUE(console->connected());
        ASSERT_EQ(console->command("module Console tx-channels 48000 Out1,Main").rfind("ok", 0), 0u);
        ASSERT_EQ(console->command("routing " + speaker + " rx-channels 48000 In1").rfind("ok", 0), 0u);
        pc = std::make_unique<zok::road::RoadPc>(QStringLiteral("PresetPC"),
                                                 QStringLiteral("127.0.0.1:%1").arg(network->hubPort()));
        losk = pc->waitForLoudspeaker(listedWithinMs);
        ASSERT_TRUE(losk) << "the loudspeaker was not listed with Losk specifics";
        device = pc->manager->getDevice(QLatin1String(sim::SimNetwork::deviceName));
        ASSERT_TRUE(device);
        ASSERT_TRUE(zok::testing::runEventLoopUntil(
            [&] { return !device->rxChannels().empty() && pc->manager->getDevice(QStringLiteral("Console")); },
            listedWithinMs));
    }

    void TearDown() override
    {
        losk.reset();
        pc.reset();
        console.reset();
        network.reset();
        SettingsFixture::TearDown();
    }

    // Runs the worker on the global pool and waits for its outcome; the worker is
    // the caller's and is deleted here once its run has returned.
    Outcome run(zok::PresetWorker* worker)
    {
        Outcome outcome;
        QObject receiver;
        QObject::connect(worker, &zok::PresetWorker::progress, &receiver,
                         [&](float fraction) { outcome.progress.push_back(fraction); });
        QObject::connect(worker, &zok::PresetWorker::finished, &receiver,
                         [&](bool ok) { outcome.finished.push_back(ok); });
        QThreadPool::globalInstance()->start(worker);
        EXPECT_TRUE(zok::testing::runEventLoopUntil([&] { return worker->hasReturned(); }, finishedWithinMs));
        zok::testing::runEventLoopFor(50);
        delete worker;
        return outcome;
    }

    zok::PresetWorker* worker(bool store, int number)
    {
        auto* made = new zok::PresetWorker;
        made->device = device;
        made->store = store;
        made->presetNumber = number;
        made->running = true;
        return made;
    }

    QString snapshotFile(int number) const
    {
        return QDir(base.path()).filePath(QStringLiteral("governor/home/user/LoskGovernorApp/Snapshot/Snapshot%1.dat")
                                              .arg(number));
    }

    // The hub's routing requests for the loudspeaker after the first count lines.
    QStringList subscriptions(int from)
    {
        QStringList lines = QString::fromStdString(console->command("routing-log")).split(QLatin1Char('\n'));
        lines.removeFirst();
        QStringList found;
        for (const QString& line : lines.mid(from))
            if (line.startsWith(QStringLiteral("subscribe %1").arg(QLatin1String(sim::SimNetwork::deviceName))))
                found << line;
        return found;
    }

    int routingLines() { return QString::fromStdString(console->command("routing-log")).count(QLatin1Char('\n')); }

    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
    std::unique_ptr<sim::SimDanteController> console;
    std::unique_ptr<zok::road::RoadPc> pc;
    QSharedPointer<zok::DanteDeviceSpecificsLosk> losk;
    zok::DanteDevice* device = nullptr;
};

TEST_F(PresetWorkerRoad, AnAcknowledgedStoreReportsInThirdsAndTheGovernorHoldsTheSnapshot)
{
    QFile::remove(snapshotFile(4));
    const size_t sentBefore = network->pipe().fromDaemon().size();
    zok::PresetWorker* store = worker(true, 4);
    store->deleteWhenFinished = false;
    const Outcome outcome = run(store);
    EXPECT_EQ(outcome.progress, (std::vector<float>{0.0f, 1.0f / 3.0f, 1.0f}));
    EXPECT_EQ(outcome.finished, std::vector<bool>{true});
    EXPECT_TRUE(QFile::exists(snapshotFile(4)));
    EXPECT_EQ(snapshotEvents(network->pipe().fromDaemon(), sentBefore),
              (std::vector<std::pair<uint32_t, uint32_t>>{{zok::MANDOLIN_APP_STORE_SNAPSHOT, 4}}));
}

TEST_F(PresetWorkerRoad, AModuleWhoseAnswersAreLostIsAskedThreeTimes)
{
    const size_t sentBefore = network->pipe().fromDaemon().size();
    ASSERT_EQ(console->command("drop-from " + speaker + " 1000000").rfind("ok", 0), 0u);
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = run(worker(true, 6));
    const qint64 elapsed = clock.elapsed();
    ASSERT_EQ(console->command("drop-from " + speaker + " 0").rfind("ok", 0), 0u);
    EXPECT_EQ(outcome.progress, (std::vector<float>{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f}));
    EXPECT_EQ(outcome.finished, std::vector<bool>{false});
    // Each attempt waited its whole time (the waits may end a little early).
    EXPECT_GE(elapsed, qint64(3 * attemptWaitMs * 0.95));
    const auto events = snapshotEvents(network->pipe().fromDaemon(), sentBefore);
    EXPECT_EQ(events, (std::vector<std::pair<uint32_t, uint32_t>>(3, {zok::MANDOLIN_APP_STORE_SNAPSHOT, 6})));
}

TEST_F(PresetWorkerRoad, ARecallRoutesTheReceiveChannelOnEveryAttempt)
{
    zok::DanteDevice* source = pc->manager->getDevice(QStringLiteral("Console"));
    ASSERT_TRUE(source);
    const auto recall = [&](const QString& sourceId) {
        zok::PresetWorker* made = worker(false, 2);
        made->sourceDeviceName = sourceId;
        made->sourceChannelName = QStringLiteral("Main");
        return made;
    };

    ASSERT_EQ(run(worker(true, 2)).finished, std::vector<bool>{true});
    // Acknowledged at once: one attempt, one subscription to the source's channel.
    int from = routingLines();
    Outcome outcome = run(recall(source->id()));
    EXPECT_EQ(outcome.finished, std::vector<bool>{true});
    EXPECT_TRUE(zok::testing::runEventLoopUntil([&] { return subscriptions(from).size() == 1; }, finishedWithinMs))
        << subscriptions(from).join('\n').toStdString();
    EXPECT_TRUE(subscriptions(from).value(0).contains(QStringLiteral("Console")))
        << subscriptions(from).join('\n').toStdString();

    // Unanswered: routed on each of the three attempts all the same.
    ASSERT_EQ(console->command("drop-from " + speaker + " 1000000").rfind("ok", 0), 0u);
    from = routingLines();
    outcome = run(recall(source->id()));
    ASSERT_EQ(console->command("drop-from " + speaker + " 0").rfind("ok", 0), 0u);
    EXPECT_EQ(outcome.finished, std::vector<bool>{false});
    EXPECT_TRUE(zok::testing::runEventLoopUntil([&] { return subscriptions(from).size() == 3; }, finishedWithinMs))
        << subscriptions(from).join('\n').toStdString();

    // No source: the channel listens to nothing.
    from = routingLines();
    outcome = run(recall(QString()));
    EXPECT_EQ(outcome.finished, std::vector<bool>{true});
    EXPECT_TRUE(zok::testing::runEventLoopUntil([&] { return subscriptions(from).size() == 1; }, finishedWithinMs));
    EXPECT_FALSE(subscriptions(from).value(0).contains(QStringLiteral("Console")))
        << subscriptions(from).join('\n').toStdString();

    // A source that is not on the network: the routing is left alone.
    from = routingLines();
    outcome = run(recall(QStringLiteral("no-such-device")));
    EXPECT_EQ(outcome.finished, std::vector<bool>{true});
    zok::testing::runEventLoopFor(1000);
    EXPECT_TRUE(subscriptions(from).isEmpty()) << subscriptions(from).join('\n').toStdString();
}

TEST_F(PresetWorkerRoad, ADeviceWithoutGovernorSpecificsFailsWithoutProgress)
{
    zok::DanteDevice plain(QStringLiteral("Plain"), QStringLiteral("Plain"), QStringLiteral("id-plain"));
    zok::PresetWorker* store = worker(true, 1);
    store->device = &plain;
    const Outcome outcome = run(store);
    EXPECT_TRUE(outcome.progress.empty());
    EXPECT_EQ(outcome.finished, std::vector<bool>{false});
}

} // namespace
} // namespace zok::presetroad
