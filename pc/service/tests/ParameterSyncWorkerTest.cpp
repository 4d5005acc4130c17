/*
 * Exercises how ParameterSyncWorker and GetFileWorker finish, cancel and report, judged by their
 * signals, by the messages that sent() lists and by the routing tasks queued for the Dante worker.
 * Workers run directly on the test thread, in a thread pool or on a thread of their own. A direct
 * run can be judged as soon as it returns; the others must first be waited for, with the event
 * loop turning, before a missing signal means anything. The routing tests upload no parameters, so
 * the task queue alone shows their outcome.
 */
#include "service/ParameterSyncWorker.h"

#include "devices/dante/DanteManagerMessage.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/tests/yub/YubTestSupport.h"
#include "service/GetFileWorker.h"
#include "testing/TestSupport.h"

#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using zok::yubtest::YubFixture;
using Map = zok::ZOKDeviceParameterInterface::TargetParameterMap;

// Every signal of a worker, with its first argument, in the order emitted.
struct Signals
{
    // The lambdas keep this, so the object must stay where it is and outlive every emission.
    // Connecting without a context object makes Qt call them directly on the emitting thread, and
    // the vectors have no lock: read them only once the worker can no longer emit.
    explicit Signals(ParameterSyncWorker& worker)
    {
        QObject::connect(&worker, &ParameterSyncWorker::syncFinished, [this](int r) { sync.push_back(r); });
        QObject::connect(&worker, &ParameterSyncWorker::uploadFinished, [this](int r) { uploaded.push_back(r); });
        QObject::connect(&worker, &ParameterSyncWorker::downloadFinished,
                         [this](int r, const Map&) { downloaded.push_back(r); });
        QObject::connect(&worker, &ParameterSyncWorker::progress, [this](float p) { progress.push_back(p); });
    }
    std::vector<int> sync;
    std::vector<int> uploaded;
    std::vector<int> downloaded;
    std::vector<float> progress;
};

// run() is called here as a plain function. Without a device it still completes the whole
// sequence: -1 through both finishing signals, progress up to 1.0 and running back to false, so
// that a listener waiting for any of these is not left hanging.
TEST(ParameterSyncWorkerTest, WithoutADeviceAPoolRunReportsNothingDone)
{
    ParameterSyncWorker worker;
    EXPECT_FALSE(worker.autoDelete());
    EXPECT_TRUE(worker.verify);
    Signals seen(worker);
    worker.run();
    EXPECT_EQ(seen.sync, std::vector<int>{-1});
    EXPECT_EQ(seen.uploaded, std::vector<int>{-1});
    ASSERT_FALSE(seen.progress.empty());
    EXPECT_EQ(seen.progress.back(), 1.0f);
    EXPECT_FALSE(worker.running);
    // runSync emits syncFinished only.
    EXPECT_EQ(worker.runSync(), -1);
    EXPECT_EQ(seen.sync.size(), 2u);
    EXPECT_EQ(seen.uploaded.size(), 1u);
}

TEST(ParameterSyncWorkerTest, TheParameterCountSpansAllGroups)
{
    ParameterSyncWorker worker;
    Map parameters;
    // The outer key is the group and the inner key the parameter. One entry in group 2 and two in
    // group 3 give a total of 3, where counting groups would give 2.
    parameters[2][1] = zok::Param();
    parameters[3][1] = zok::Param();
    parameters[3][9] = zok::Param();
    worker.setParameterSets(parameters);
    EXPECT_EQ(worker.total, 3);
    EXPECT_EQ(worker.parameterSets().value(3).keys(), (QList<int>{1, 9}));
}

using ParameterSyncDeviceTest = YubFixture;

TEST_F(ParameterSyncDeviceTest, AnEmptyDownloadIsNothingDoneAtOnce)
{
    ParameterSyncWorker worker;
    worker.device = device;
    worker.downloading = true;
    Map empty;
    // The subscript inserts group 3 with nothing in it. The outer map is therefore not empty, and
    // the worker has to look inside the groups to see that there is nothing to fetch.
    empty[3];
    worker.setParameterSets(empty);
    Signals seen(worker);
    worker.run();
    // With downloading set, the result comes through downloadFinished, and no message may have
    // gone to the device.
    EXPECT_EQ(seen.downloaded, std::vector<int>{-1});
    EXPECT_TRUE(sent().empty());
}

TEST_F(ParameterSyncDeviceTest, ACancelledUploadEmitsNoFinishingSignal)
{
    ParameterSyncWorker worker;
    worker.device = device;
    worker.verify = false;
    Map parameters;
    parameters[0][1] = zok::Param(1.0f, 0.0f, 0.0f, 0.0f);
    worker.setParameterSets(parameters);
    Signals seen(worker);
    // Set before the pool gets the job, so that the later wait for !running sees the end of this
    // run and not a value left from before it.
    worker.running = true;
    // The pool is given a stack object. That works because autoDelete() is false for a worker made
    // this way, and because waitForDone() lets run() return before the worker leaves its scope.
    QThreadPool::globalInstance()->start(&worker);
    // Waiting for the first message makes sure the cancel meets an upload under way; the test
    // after this one covers a cancel that comes earlier.
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return !sent().empty(); }, 5000));
    worker.cancel();
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return !worker.running; }, 5000));
    QThreadPool::globalInstance()->waitForDone(5000);
    // Anything still queued for this thread is delivered now. Without this turn of the event loop,
    // a late finishing signal would go unnoticed by the checks below.
    zok::testing::runEventLoopFor(50);
    EXPECT_TRUE(seen.sync.empty());
    EXPECT_TRUE(seen.uploaded.empty());
}

// The pool may take the job up only after its creator has given up on it.
TEST_F(ParameterSyncDeviceTest, AWorkerCancelledBeforeItsPoolRunBeginsReportsNothing)
{
    ParameterSyncWorker worker;
    worker.device = device;
    worker.verify = false;
    Map parameters;
    parameters[0][1] = zok::Param(1.0f, 0.0f, 0.0f, 0.0f);
    worker.setParameterSets(parameters);
    Signals seen(worker);
    worker.running = true;
    // Cancelling and then running on one thread fixes an order that a real pool would produce only
    // by chance. run() must respect the earlier cancel, not clear it when it starts.
    worker.cancel();
    worker.run();
    zok::testing::runEventLoopFor(50);
    EXPECT_TRUE(seen.sync.empty());
    EXPECT_TRUE(seen.uploaded.empty());
    EXPECT_FALSE(worker.running);
}

// The routing tasks the Dante worker was given, as (kind, texts).
std::vector<QStringList> routingTasks(zok::DanteManager::PrivateImpl& worker)
{
    // Held for the whole copy, since routing may add tasks from another thread. Callers then
    // compare the copy without the lock.
    QMutexLocker locker(&worker.taskMutex);
    std::vector<QStringList> tasks;
    for (const auto& task : worker.taskQueue) {
        // An entry is the kind, the task's texts and, if it has channels, the first channel id.
        // With four texts, a subscription without ids gives five strings and a flow for channel 2
        // gives six, ending in "2". Further ids are not shown.
        QStringList texts(std::begin(task.texts), std::end(task.texts));
        texts.prepend(task.kind == zok::DanteManager::PrivateImpl::DanteTask::Subscribe ? "subscribe" : "flow");
        if (!task.channelIds.empty())
            texts << QString::number(task.channelIds.front());
        tasks.push_back(texts);
    }
    return tasks;
}

class ParameterSyncRoutingTest : public YubFixture
{
protected:
    void SetUp() override
    {
        YubFixture::SetUp();
        auto* input = new zok::DanteRxChannel;
        input->name = QStringLiteral("In 1");
        // The channel is deleted right after the call, so ownership of it stays with the test.
        device->setRxChannels({input});
        delete input;
    }

    // A multicast source with "Out 1" and the labelled channel 2.
    void addSource()
    {
        source = new zok::DanteDevice(QStringLiteral("Src"), QStringLiteral("Src"), QStringLiteral("00:1d:c1:00:00:0a"));
        std::vector<zok::DanteTxChannel*> channels;
        for (quint32 id : {1u, 2u}) {
            auto* channel = new zok::DanteTxChannel;
            channel->id = id;
            channel->name = QStringLiteral("Out %1").arg(id);
            channels.push_back(channel);
        }
        // Index 1 is the channel with id 2, which is why a flow found through "Stage Left" must
        // carry "2".
        channels[1]->appendLabel(new zok::DanteLabel(QStringLiteral("Stage Left")));
        source->setTxChannels(channels);
        qDeleteAll(channels);
        // Being in this table is what makes the source present. Tests that skip addSource() name a
        // device that cannot be looked up.
        worker->liveTable.insert(source->name(), source);
    }

    // An upload of nothing: only the routing step shows.
    std::vector<QStringList> route(const QString& sourceDevice, const QString& sourceChannel, bool multicast)
    {
        ParameterSyncWorker sync;
        sync.device = device;
        sync.routeInput = true;
        sync.verify = false;
        sync.sourceDeviceName = sourceDevice;
        sync.sourceChannelName = sourceChannel;
        sync.sourceIsMulticast = multicast;
        sync.runSync();
        // Gives every task queued so far, not just those of this call, so a test that calls
        // route() twice would see the first result again.
        return routingTasks(*worker);
    }

    zok::DanteDevice* source = nullptr;
};

// A device name without a channel name is not enough. Both source texts go out empty, although
// "Src" was given.
TEST_F(ParameterSyncRoutingTest, AnIncompleteSourceUnsubscribesTheFirstInput)
{
    EXPECT_EQ(route(QStringLiteral("Src"), QString(), false),
              std::vector<QStringList>({{"subscribe", "Yub-1", "In 1", "", ""}}));
}

// The subscription needs only names, so it still goes out. A flow needs the channel's id, and with
// no "Src" in the table there is none to find.
TEST_F(ParameterSyncRoutingTest, AnAbsentMulticastSourceIsSubscribedWithoutAFlow)
{
    EXPECT_EQ(route(QStringLiteral("Src"), QStringLiteral("Stage Left"), true),
              std::vector<QStringList>({{"subscribe", "Yub-1", "In 1", "Stage Left", "Src"}}));
}

// The vectors are compared in order, so the flow has to be queued before the subscription. The
// label is resolved to id 2 for the flow, while the subscription keeps the label's text.
TEST_F(ParameterSyncRoutingTest, APresentMulticastSourceGetsItsFlowFirst)
{
    addSource();
    EXPECT_EQ(route(QStringLiteral("Src"), QStringLiteral("Stage Left"), true),
              std::vector<QStringList>({{"flow", "", "", "Src", "", "2"},
                                        {"subscribe", "Yub-1", "In 1", "Stage Left", "Src"}}));
}

// The GUI thread takes the source's channel reports through the manager's update
// path while a worker thread routes: the worker reads the channels under the table
// lock (the thread sanitizer build reports the race otherwise) and finds the
// labelled channel whenever the label is there.
TEST_F(ParameterSyncRoutingTest, RoutingOffTheGuiThreadReadsTheSourcesChannelsUnderTheTableLock)
{
    addSource();
    constexpr int routings = 200;
    std::atomic<bool> routed{false};
    std::thread routing([&] {
        for (int n = 0; n < routings; ++n) {
            // Each round makes its own worker on this thread, so the rounds share only the device,
            // the device table and the task queue.
            ParameterSyncWorker sync;
            sync.device = device;
            sync.routeInput = true;
            sync.verify = false;
            sync.sourceDeviceName = QStringLiteral("Src");
            sync.sourceChannelName = QStringLiteral("Stage Left");
            sync.sourceIsMulticast = true;
            sync.runSync();
        }
        routed = true;
    });
    // Runs until the routing thread is done, not for a fixed number of reports, so that updates
    // keep coming for as long as there are routings to disturb.
    for (int report = 0; !routed; ++report) {
        zok::DanteManagerMessage message(zok::DanteManagerMessage::DeviceUpdate);
        message.device.setName(source->name());
        message.device.setId(source->id());
        std::vector<zok::DanteTxChannel*> channels;
        // Report 0 carries ids 1, 2 and 3 with the label on 2, report 1 carries ids 1 and 2
        // without a label, and so on in turn.
        for (quint32 id : {1u, 2u, 3u}) {
            auto* channel = new zok::DanteTxChannel;
            channel->id = id;
            channel->name = QStringLiteral("Out %1").arg(id);
            channels.push_back(channel);
        }
        // The label comes and goes, and the list grows and shrinks with it.
        if (report % 2 == 0)
            channels[1]->appendLabel(new zok::DanteLabel(QStringLiteral("Stage Left")));
        else
            delete channels[2], channels.pop_back();
        message.device.setTxChannels(channels);
        qDeleteAll(channels);
        message.changeFlags = zok::DanteManagerMessage::TxChannelsChanged;
        worker->deviceUpdated(message);
    }
    // Joined before the queue is read, so the count below is final.
    routing.join();
    int subscriptions = 0;
    // A routing that finds no label at that moment queues no flow, so the number of flows varies
    // and is not checked. Each flow that does appear must name channel 2, and each of the 200
    // routings must leave one subscription.
    for (const QStringList& task : routingTasks(*worker)) {
        if (task.front() == "flow")
            EXPECT_EQ(task.back(), "2");
        else
            ++subscriptions;
    }
    EXPECT_EQ(subscriptions, routings);
}

TEST_F(ParameterSyncRoutingTest, WithoutRoutingTheInputIsLeftAlone)
{
    // routeInput keeps its default here. A source name alone must not touch the input, or a plain
    // parameter upload would change the device's routing.
    ParameterSyncWorker sync;
    sync.device = device;
    sync.verify = false;
    sync.sourceDeviceName = QStringLiteral("Src");
    sync.runSync();
    EXPECT_TRUE(routingTasks(*worker).empty());
}

TEST_F(ParameterSyncDeviceTest, AnUploadWorkerForOneJobDeletesItself)
{
    Map parameters;
    parameters[0][1] = zok::Param(1.0f, 0.0f, 0.0f, 0.0f);
    parameters[0][2] = zok::Param(1.0f, 0.0f, 0.0f, 0.0f);
    // Unlike a worker constructed directly, this one has autoDelete() on: the pool deletes it
    // after its run, and the caller must not.
    ParameterSyncWorker* made = createParameterUploadWorker(device, parameters);
    EXPECT_EQ(made->device, device);
    EXPECT_EQ(made->total, 2);
    EXPECT_FALSE(made->verify);
    EXPECT_TRUE(made->resendOnMismatch);
    EXPECT_FALSE(made->routeInput);
    EXPECT_FALSE(made->downloading);
    EXPECT_TRUE(made->autoDelete());
    // The worker was never handed to a pool, so here the test has to delete it.
    delete made;
}

// A creator that gives up on a job the pool has not begun yet: its cancel
// holds, and the pool's own deletion is the only one.
TEST_F(ParameterSyncDeviceTest, ACancelBeforeABusyPoolTakesTheJobUpHolds)
{
    QThreadPool pool;
    // With one thread, held by the semaphore job, the worker cannot begin until release is given.
    // That makes the order of start and cancel certain.
    pool.setMaxThreadCount(1);
    QSemaphore release;
    pool.start([&release] { release.acquire(); });

    Map parameters;
    parameters[0][1] = zok::Param(1.0f, 0.0f, 0.0f, 0.0f);
    // The QPointer turns null when the worker is destroyed, which lets the test see a deletion it
    // does not perform itself.
    QPointer<ParameterSyncWorker> made = createParameterUploadWorker(device, parameters);
    Signals seen(*made);
    made->running = true;
    pool.start(made.data());
    // The pool owns the worker from start() on. The pointer may still be used here only because
    // the pool's one thread is blocked.
    made->cancel();
    release.release();
    ASSERT_TRUE(pool.waitForDone(10000));
    zok::testing::runEventLoopFor(50);
    EXPECT_TRUE(made.isNull());
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(seen.sync.empty());
    EXPECT_TRUE(seen.uploaded.empty());
}

TEST(ParameterSyncWorkerTest, AWorkerOnItsOwnThreadLeavesNoThreadBehind)
{
    auto* worker = new ParameterSyncWorker;
    std::vector<int> results;
    QObject::connect(worker, &ParameterSyncWorker::syncFinished, [&results](int r) { results.push_back(r); });
    startOnOwnThread(worker);
    // thread() names the thread the worker now lives in. The QPointer then tells when that thread
    // object has been deleted, which is more than the thread having finished.
    QPointer<QThread> thread = worker->thread();
    ASSERT_FALSE(thread.isNull());
    EXPECT_NE(thread.data(), QThread::currentThread());
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return thread.isNull(); }, 10000));
    // Read only after the thread is gone, so nothing can be adding to results at the same time.
    EXPECT_EQ(results, std::vector<int>{-1});
    // The worker outlives its thread; deleting it is left to the one who made it.
    delete worker;
}

// The outcome of a fetch, on the receiving thread.
struct FetchOutcome
{
    explicit FetchOutcome(GetFileWorker& worker)
    {
        QObject::connect(&worker, &GetFileWorker::success, [this](bool ok, const QByteArray& bytes) {
            results.push_back(ok);
            data = bytes;
        });
    }
    std::vector<bool> results;
    // Starts non-empty, so that an empty value afterwards proves a signal brought an empty array.
    QByteArray data{"untouched"};
};

TEST_F(ParameterSyncDeviceTest, AFileFetchNeedsGovernorSpecificsAndSendsNothingOtherwise)
{
    GetFileWorker nobody(nullptr, QStringLiteral("TemperatureLog.dat"));
    FetchOutcome none(nobody);
    nobody.getFile();
    EXPECT_EQ(none.results, std::vector<bool>{false});
    EXPECT_TRUE(none.data.isEmpty());

    // The second case has a device, but one without specifics. It must end like the case with no
    // device: one false, no bytes and nothing sent.
    device->setSpecifics(nullptr);
    GetFileWorker plain(device, QStringLiteral("TemperatureLog.dat"));
    FetchOutcome outcome(plain);
    plain.getFile();
    EXPECT_EQ(outcome.results, std::vector<bool>{false});
    EXPECT_TRUE(outcome.data.isEmpty());
    EXPECT_TRUE(sent().empty());
}

TEST_F(ParameterSyncDeviceTest, ACancelledFileFetchAsksNothing)
{
    GetFileWorker fetch(device, QStringLiteral("TemperatureLog.dat"));
    FetchOutcome outcome(fetch);
    // A cancel given before the fetch begins still counts. Unlike a cancelled upload, which stays
    // silent, the fetch answers with one false, so its receiver always hears an end.
    fetch.cancel();
    fetch.getFile();
    EXPECT_EQ(outcome.results, std::vector<bool>{false});
    EXPECT_TRUE(outcome.data.isEmpty());
    EXPECT_TRUE(sent().empty());
}

} // namespace
