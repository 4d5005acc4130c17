#include "devices/dante/tests/manager/ManagerFixture.h"

#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/IRDAQuery.h"
#include "service/services/DanteThreadItem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zok::managertest {
namespace {

// What the neighbour operations of every scripted loudspeaker went
// through, in the order it happened, each with the time the pauses of its
// thread add up to by then.
struct Script
{
    struct Call
    {
        QString device;
        QString kind;
        int mask = 0;
        qint64 at = 0;
        QThread* thread = nullptr;
    };

    void record(const QString& device, const QString& kind, int mask = 0)
    {
        QMutexLocker locker(&mutex);
        calls.push_back(Call{device, kind, mask, clocks[QThread::currentThread()], QThread::currentThread()});
    }
    void paused(int milliseconds)
    {
        QMutexLocker locker(&mutex);
        clocks[QThread::currentThread()] += milliseconds;
        pauses.push_back({QThread::currentThread(), milliseconds});
    }
    std::vector<Call> of(const QString& kind, const QString& device = QString())
    {
        QMutexLocker locker(&mutex);
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.kind == kind && (device.isEmpty() || call.device == device))
                found.push_back(call);
        return found;
    }
    int pausesOf(int milliseconds, QThread* except)
    {
        QMutexLocker locker(&mutex);
        int count = 0;
        for (const auto& [thread, length] : pauses)
            count += thread != except && length == milliseconds ? 1 : 0;
        return count;
    }

    QMutex mutex;
    std::vector<Call> calls;
    std::map<QThread*, qint64> clocks;
    std::vector<std::pair<QThread*, int>> pauses;
    // A reply that never comes: the read waits on its worker as long as the
    // real one would.
    bool readsWait = false;
    std::function<void()> onClear;
};

// One line of governor loudspeakers whose neighbour operations only write
// into the script; a read answers with the device's own name at the top.
template <typename Product>
class Scripted : public Product
{
public:
    Scripted(Script* script, const QString& label) : script(script), label(label) {}
    DanteDeviceSpecifics* clone() const override { return new Scripted(*this); }

    void clearNeighbours() override
    {
        script->record(label, QStringLiteral("clear"));
        if (script->onClear)
            script->onClear();
    }
    void transmitNeighbourInfo(int mask, bool wait) override
    {
        script->record(label, wait ? QStringLiteral("transmit waiting") : QStringLiteral("transmit"), mask);
    }
    bool readNeighbours(QMap<int, DanteNeighbor>& neighbours, DanteThreadItem* worker) override
    {
        script->record(label, QStringLiteral("read"));
        if (script->readsWait) {
            const bool answered = worker->waitForReply(3500);
            script->record(label, worker->isCancelled() ? QStringLiteral("read cancelled") : QStringLiteral("read over"));
            return answered;
        }
        neighbours.insert(DantePositionTop, DanteNeighbor{label + QStringLiteral("-above"), 2, 0, 0});
        return true;
    }

    Script* script;
    QString label;
};

// A query of the test's own on the fixture's manager, run on the test's
// thread or its own, whose pauses are counted in the script and slept
// shortened by the scale.
class RecordingQuery : public IRDAQuery
{
public:
    RecordingQuery(DanteManager::PrivateImpl* worker, Script* script, int scale)
        : IRDAQuery(worker), script(script), scale(scale)
    {
    }
    ~RecordingQuery() override { stop(); }

    void pause(int milliseconds) override
    {
        script->paused(milliseconds);
        QThread::msleep(static_cast<unsigned long>(qMax(1, milliseconds / scale)));
    }
    // As the restart timer starts the run, but on this thread.
    void runHere()
    {
        stopping = false;
        takeTargets();
        run();
    }
    // What a stop asks of the run, without waiting for it.
    void askToStop() { stopping = true; }
    void startOwnThread()
    {
        takeTargets();
        start();
    }

    Script* script;
    int scale;
};

class IRDAQueryTest : public dantetest::DanteManagerFixture<EventListener>
{
protected:
    template <typename Product>
    DanteDevice* addLoudspeaker(const QString& name)
    {
        DanteDevice* device = addLiveDevice(name, name);
        const Scripted<Product> prototype(&script, name);
        device->setSpecifics(&prototype);
        return device;
    }

    DanteDevice* addLiveDevice(const QString& name, const QString& id)
    {
        auto* device = new DanteDevice(name, name, id);
        worker->liveTable.insert(name, device);
        return device;
    }

    static void setFirmware(DanteDevice* device, quint32 major, quint32 minor, quint32 patch)
    {
        DanteManfVersions versions;
        versions.firmwareVersion = major << 24 | minor << 16 | patch;
        device->setManfVersions(versions);
    }

    static void processEventsFor(int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }

    template <typename Condition>
    static bool waitUntil(Condition condition, int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > milliseconds)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
        return true;
    }

    Script script;
};

TEST_F(IRDAQueryTest, TheMirtTaskHasTheMirtLoskAndOlderDornetLoudspeakersAnnounceTopLeftThenBottomRight)
{
    addLoudspeaker<DanteDeviceSpecificsLosk>(QStringLiteral("A-Losk"));
    addLoudspeaker<DanteDeviceSpecificsMIRT>(QStringLiteral("B-Mirt"));
    addLoudspeaker<DanteDeviceSpecificsMIRT2>(QStringLiteral("C-Mirt2"));
    setFirmware(addLoudspeaker<DanteDeviceSpecificsDornetHP>(QStringLiteral("D-Dornet-1.0.29")), 1, 0, 29);
    addLoudspeaker<DanteDeviceSpecificsDornetHP>(QStringLiteral("E-Dornet-unknown"));
    setFirmware(addLoudspeaker<DanteDeviceSpecificsDornetHP>(QStringLiteral("F-Dornet-1.0.30")), 1, 0, 30);
    setFirmware(addLoudspeaker<DanteDeviceSpecificsDornetHP>(QStringLiteral("G-Dornet-1.1.0")), 1, 1, 0);
    addLiveDevice(QStringLiteral("H-Plain"), QStringLiteral("00:1d:c1:00:00:08"));

    RecordingQuery query(worker, &script, 100);
    query.runHere();

    const QStringList announcing = {"A-Losk", "B-Mirt", "C-Mirt2", "D-Dornet-1.0.29", "E-Dornet-unknown"};
    // Each pass sends to the five in map order, 10 ms apart, and then
    // waits ten times 100 ms.
    const qint64 passMs = 5 * 10 + 1000;
    for (int i = 0; i < announcing.size(); ++i) {
        SCOPED_TRACE(announcing[i].toStdString());
        const std::vector<Script::Call> sent = script.of(QStringLiteral("transmit"), announcing[i]);
        ASSERT_EQ(sent.size(), 6u);
        for (int pass = 0; pass < 6; ++pass) {
            EXPECT_EQ(sent[size_t(pass)].mask, pass < 3 ? 5 : 10);
            EXPECT_EQ(sent[size_t(pass)].at - sent[0].at, pass * passMs);
        }
        EXPECT_EQ(sent[0].at - script.of(QStringLiteral("transmit"), announcing[0])[0].at, 10 * i);
    }
    EXPECT_TRUE(script.of(QStringLiteral("transmit"), QStringLiteral("F-Dornet-1.0.30")).empty());
    EXPECT_TRUE(script.of(QStringLiteral("transmit"), QStringLiteral("G-Dornet-1.1.0")).empty());
    EXPECT_TRUE(script.of(QStringLiteral("transmit waiting")).empty());
    EXPECT_TRUE(script.of(QStringLiteral("clear")).empty());

    // Every loudspeaker is read, the newer Dornets too, and each list
    // reaches the record on the GUI thread.
    EXPECT_EQ(script.of(QStringLiteral("read")).size(), 7u);
    QCoreApplication::sendPostedEvents(manager, QEvent::MetaCall);
    for (const char* name : {"A-Losk", "F-Dornet-1.0.30", "G-Dornet-1.1.0"}) {
        const DanteDevice* device = manager->getDevice(QString::fromLatin1(name));
        EXPECT_EQ(device->neighbor(DantePositionTop).neighbor, QString::fromLatin1(name) + "-above") << name;
    }
    EXPECT_TRUE(manager->getDevice(QStringLiteral("H-Plain"))->neighbors().isEmpty());
}

TEST_F(IRDAQueryTest, DrupLoudspeakersAloneStillRunTheMirtTaskAndAnnounceOneAfterTheOther)
{
    addLoudspeaker<DanteDeviceSpecificsDrup>(QStringLiteral("Drup-1"));
    addLoudspeaker<DanteDeviceSpecificsDrup>(QStringLiteral("Drup-2"));
    addLoudspeaker<DanteDeviceSpecificsDrup>(QStringLiteral("Drup-3"));

    RecordingQuery query(worker, &script, 100);
    query.runHere();

    // Three times each, 10 ms apart, then 300 ms before the next.
    std::vector<Script::Call> sent = script.of(QStringLiteral("transmit"));
    ASSERT_EQ(sent.size(), 9u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].device, QStringLiteral("Drup-%1").arg(i / 3 + 1));
        EXPECT_EQ(sent[i].mask, 255);
        EXPECT_EQ(sent[i].thread, sent[0].thread);
        EXPECT_EQ(sent[i].at - sent[0].at, qint64(i / 3) * (3 * 10 + 300) + qint64(i % 3) * 10) << i;
    }
    // The Mirt task found nobody and still waited out its six passes.
    EXPECT_EQ(script.pausesOf(100, QThread::currentThread()), 6 * 10);
    EXPECT_EQ(script.of(QStringLiteral("read")).size(), 3u);
}

TEST_F(IRDAQueryTest, ResetFirstClearsEveryLoudspeakerBeforeAnyAnnouncesAndOnlyOnce)
{
    addLoudspeaker<DanteDeviceSpecificsLosk>(QStringLiteral("Losk"));
    addLoudspeaker<DanteDeviceSpecificsDrup>(QStringLiteral("Drup"));
    addLoudspeaker<DanteDeviceSpecificsDornetHP>(QStringLiteral("Dornet"));

    RecordingQuery query(worker, &script, 100);
    query.setResetFirst(true);
    query.runHere();
    std::vector<Script::Call> calls;
    {
        QMutexLocker locker(&script.mutex);
        calls = script.calls;
    }
    ASSERT_GE(calls.size(), 3u);
    QStringList cleared;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].kind, QStringLiteral("clear"));
        cleared << calls[i].device;
    }
    EXPECT_EQ(cleared, QStringList({"Dornet", "Drup", "Losk"}));
    EXPECT_EQ(script.of(QStringLiteral("clear")).size(), 3u);

    query.runHere();
    EXPECT_EQ(script.of(QStringLiteral("clear")).size(), 3u);
}

// The user asked for emptied tables: a run stopped while it clears leaves
// the clearing to the next run.
TEST_F(IRDAQueryTest, AClearingCutShortByAStopIsDoneAgainByTheNextRun)
{
    addLoudspeaker<DanteDeviceSpecificsLosk>(QStringLiteral("Losk-1"));
    addLoudspeaker<DanteDeviceSpecificsLosk>(QStringLiteral("Losk-2"));
    RecordingQuery query(worker, &script, 100);
    script.onClear = [&query, this] {
        query.askToStop();
        script.onClear = nullptr;
    };
    query.setResetFirst(true);
    query.runHere();
    EXPECT_EQ(script.of(QStringLiteral("clear")).size(), 1u);
    EXPECT_TRUE(script.of(QStringLiteral("read")).empty());

    query.runHere();
    EXPECT_EQ(script.of(QStringLiteral("clear")).size(), 3u);
    EXPECT_EQ(script.of(QStringLiteral("read")).size(), 2u);
    query.runHere();
    EXPECT_EQ(script.of(QStringLiteral("clear")).size(), 3u);
}

TEST_F(IRDAQueryTest, AStopWhileTheLoudspeakersAnnounceStartsNoRead)
{
    addLoudspeaker<DanteDeviceSpecificsLosk>(QStringLiteral("Losk"));
    addLoudspeaker<DanteDeviceSpecificsMIRT>(QStringLiteral("Mirt"));

    // Slept in full, the announcing lasts six seconds: a loaded machine
    // that is slow to make the stop still makes it before the reads.
    RecordingQuery query(worker, &script, 1);
    query.startOwnThread();
    ASSERT_TRUE(waitUntil([this] { return !script.of(QStringLiteral("transmit")).empty(); }, 5000));
    query.stop();

    EXPECT_FALSE(query.isRunning());
    EXPECT_LT(script.of(QStringLiteral("transmit")).size(), 12u);
    EXPECT_TRUE(script.of(QStringLiteral("read")).empty());
}

TEST_F(IRDAQueryTest, AStopWhileTheListsAreReadCancelsTheReadsWithoutWaitingThemOut)
{
    script.readsWait = true;
    addLoudspeaker<DanteDeviceSpecificsLosk>(QStringLiteral("Losk"));
    addLoudspeaker<DanteDeviceSpecificsDrup>(QStringLiteral("Drup"));

    RecordingQuery query(worker, &script, 100);
    query.startOwnThread();
    ASSERT_TRUE(waitUntil([this] { return !script.of(QStringLiteral("read")).empty(); }, 5000));
    QElapsedTimer stopping;
    stopping.start();
    query.stop();

    // Far below the 3500 ms a read waits for its answer.
    EXPECT_LT(stopping.elapsed(), 3000);
    EXPECT_FALSE(query.isRunning());
    EXPECT_FALSE(script.of(QStringLiteral("read cancelled")).empty());
    EXPECT_TRUE(script.of(QStringLiteral("read over")).empty());
}

// The worker's own query, driven by the manager's table and listeners.
TEST_F(IRDAQueryTest, DevicesAddedWithinTwoSecondsStartOneQueryAfterTheLastAndAStopStartsNone)
{
    std::vector<qint64> starts;
    QElapsedTimer clock;
    clock.start();
    // Told on this thread, a little after the start.
    const QMetaObject::Connection connection = QObject::connect(
        worker->irdaQuery, &QThread::started, manager, [&starts, &clock] { starts.push_back(clock.elapsed()); });
    for (DanteManagerListener* each : manager->listeners())
        each->danteStarted();

    const char* ids[] = {"00:1d:c1:00:00:01", "00:1d:c1:00:00:02", "00:1d:c1:00:00:03"};
    qint64 lastAdded = 0;
    for (int i = 0; i < 3; ++i) {
        processEventsFor(i == 0 ? 0 : 600);
        auto* found = new DanteManagerMessage(DanteManagerMessage::DeviceFound);
        found->device.setName(QStringLiteral("Losk-%1").arg(i + 1));
        found->device.setId(QString::fromLatin1(ids[i]));
        const Scripted<DanteDeviceSpecificsLosk> prototype(&script, found->device.name());
        found->device.setSpecifics(&prototype);
        lastAdded = clock.elapsed();
        manager->handleMessage(found);
    }
    ASSERT_TRUE(waitUntil([&starts] { return !starts.empty(); }, 5000));
    ASSERT_EQ(starts.size(), 1u);
    // The coarse timer may fire up to 5 % early.
    EXPECT_GE(starts[0] - lastAdded, 2500 - 125);

    // The query announces for seconds; the stop ends it at once, and the
    // devices that the stop removes do not start another.
    ASSERT_TRUE(waitUntil([this] { return !script.of(QStringLiteral("transmit")).empty(); }, 5000));
    ASSERT_TRUE(worker->irdaQuery->isRunning());
    worker->stop();
    EXPECT_FALSE(worker->irdaQuery->isRunning());
    EXPECT_TRUE(script.of(QStringLiteral("read")).empty());

    // Nor does a restart while the debug device list is in use.
    settings->setValue("internal", true);
    settings->setValue("debugDeviceList", true);
    worker->irdaQuery->restart();
    processEventsFor(IRDAQuery::RestartDelayMs + 500);
    EXPECT_EQ(starts.size(), 1u);
    QObject::disconnect(connection);
}

TEST_F(IRDAQueryTest, ARefreshSetsTheResetFlagAndRestartsWithOrWithoutIt)
{
    addLoudspeaker<DanteDeviceSpecificsLosk>(QStringLiteral("Losk"))
        ->mergeNeighbors({{DantePositionTop, DanteNeighbor{QStringLiteral("00:1d:c1:00:00:09"), 2, 0, 0}}});
    int starts = 0;
    const QMetaObject::Connection connection =
        QObject::connect(worker->irdaQuery, &QThread::started, manager, [&starts] { ++starts; });

    manager->refreshNeighbours(false);
    ASSERT_TRUE(waitUntil([this] { return !script.of(QStringLiteral("transmit")).empty(); }, 5000));
    worker->irdaQuery->stop();
    EXPECT_TRUE(script.of(QStringLiteral("clear")).empty());
    EXPECT_FALSE(manager->getDevice(QStringLiteral("Losk"))->neighbors().isEmpty());

    manager->refreshNeighbours(true);
    EXPECT_TRUE(manager->getDevice(QStringLiteral("Losk"))->neighbors().isEmpty());
    EXPECT_EQ(listener.take(), QStringList({"changed Losk"}));
    ASSERT_TRUE(waitUntil([this] { return !script.of(QStringLiteral("clear")).empty(); }, 5000));
    worker->irdaQuery->stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(starts, 2);
    QObject::disconnect(connection);
}

} // namespace
} // namespace zok::managertest
