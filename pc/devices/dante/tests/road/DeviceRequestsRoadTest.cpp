#include "devices/dante/tests/road/RoadSupport.h"

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/YubParameterTransfer.h"
#include "devices/dante/queue/ParameterQueue.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/services/NetworkLogWindow.h"
#include "service/services/DanteThreadItem.h"
#include "testing/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>

#include <sys/types.h>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <memory>

// The Losk's requests beside parameters against the road's daemons: the
// status poll, the node checksums, device commands, maintenance events and
// the parameter queue. The last check reboots the governor and starts it
// again.

namespace zok::roadtest {
namespace {

const int listedWithinMs = 30000;
const int operationBoundMs = 20000;

struct MessagingAccess : DanteDeviceSpecificsYub
{
    static DanteDeviceSpecificsYub::PrivateImpl* of(DanteDeviceSpecificsYub* specifics)
    {
        return (specifics->*(&MessagingAccess::d)).get();
    }
};

QString governorFile(const QString& relative)
{
    return QDir(roadBase()).filePath(QStringLiteral("governor/") + relative);
}

QString recordedCommands()
{
    QFile file(governorFile(QStringLiteral(".platform/recorded-commands.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class DeviceRequestsRoad : public LoskRoadSuite
{
protected:
    static void SetUpTestSuite() { startPc(QStringLiteral("SonoplexisPC-requests")); }
    static void TearDownTestSuite() { stopPc(); }
    void SetUp() override
    {
        LoskRoadSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WorkspaceSettings::instance()->settings->setValue("internal", true);
    }

    static int upload(float value)
    {
        return runOnWorker(
            [value](DanteThreadItem* worker) {
                ZOKDeviceParameterInterface::TargetParameterMap parameters;
                parameters[3][snapshotParameter] = Param(value, 0.0f, 0.0f, 0.0f);
                return losk->uploadParameters(parameters, false, false, worker);
            },
            operationBoundMs);
    }

    static QStringList lines(NetworkLogWindow& window)
    {
        QStringList texts;
        for (const NetworkLogWindow::Line& line : window.takeLines())
            texts << line.text;
        return texts;
    }
};

TEST_F(DeviceRequestsRoad, PollIsAnsweredByTheGovernorAndTheDspModel)
{
    DanteDeviceSpecificsYub::PrivateImpl* state = MessagingAccess::of(losk.data());
    losk->pollStatus();
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] { return state->governorStatusSequence == 0 && state->dspStatusSequence[0] == 0; }, 5000));
    // Each poll finds the one before answered.
    for (int poll = 0; poll < 2; ++poll) {
        losk->pollStatus();
        testing::runEventLoopUntil(
            [&] { return state->governorStatusSequence == 0 && state->dspStatusSequence[0] == 0; }, 5000);
    }
    EXPECT_EQ(losk->governorSilentCount(), 0);
    EXPECT_FALSE(losk->isDspSilent(DanteDeviceSpecificsYub::Dsp1Bit));
    EXPECT_NE(state->governorCrc, 0u);
}

// The governor's first collection of the DSP's channel health comes 15 s
// after it starts; the DSP model reports channel 3's temperature fault
// from the road's start.
TEST_F(DeviceRequestsRoad, AChannelsTemperatureFaultCollectedByTheGovernorIsAFaultChannel)
{
    int read = -1;
    const bool collected = testing::runEventLoopUntil(
        [&] {
            read = runOnWorker([](DanteThreadItem* worker) { return losk->readDiagnostics(worker) ? 1 : 0; },
                               operationBoundMs);
            if (read == 1 && losk->faultChannels().contains(3))
                return true;
            testing::runEventLoopFor(1000);
            return false;
        },
        45000);
    EXPECT_EQ(read, 1);
    ASSERT_TRUE(collected);
    EXPECT_EQ(losk->faultChannels(), QSet<int>{3});
    EXPECT_TRUE(losk->hasFaultChannels());
}

TEST_F(DeviceRequestsRoad, NodeChecksumsAgreeAndADesignValueTheGovernorLacksFails)
{
    ASSERT_EQ(upload(1000.0f), DanteDeviceSpecificsYub::ResultSuccess);
    QMap<int, quint32> crcs;
    const int read = runOnWorker([&](DanteThreadItem* worker) { return losk->readNodeCrcs(crcs, worker, 30, 0); },
                                 operationBoundMs);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(crcs.keys(), (QList<int>{DanteDeviceSpecificsYub::GovernorBit, DanteDeviceSpecificsYub::Dsp1Bit}));

    NetworkLogWindow window;
    {
        QMutexLocker lock(&losk->parameterMutex);
        losk->localParameters[3][snapshotParameter] = Param(20.0f, 0.0f, 0.0f, 0.0f);
    }
    const int checked =
        runOnWorker([](DanteThreadItem* worker) { return losk->checkImageCrcs(worker, true); }, operationBoundMs);
    {
        QMutexLocker lock(&losk->parameterMutex);
        losk->localParameters.clear();
    }
    EXPECT_EQ(checked, DanteDeviceSpecificsYub::ResultCrcDiffers);
    const QStringList logged = lines(window);
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_TRUE(logged.last().contains(QStringLiteral("CRC: Fail  [RES : "))) << logged.last().toStdString();
    EXPECT_TRUE(logged.last().contains(QStringLiteral("] [GOV : ")));
    EXPECT_TRUE(logged.last().contains(QStringLiteral("] [DSP1 : ")));
    EXPECT_TRUE(logged.last().contains(QStringLiteral("] [LOCAL : ")));
}

TEST_F(DeviceRequestsRoad, SoftwareInformationListsTheDspsRunningProgram)
{
    std::vector<quint32> applications;
    std::vector<quint32> versions;
    int result = -1;
    const int answered = runOnWorker(
        [&](DanteThreadItem* worker) {
            return losk->softwareInfo(DanteDeviceSpecificsYub::GovernorBit | DanteDeviceSpecificsYub::Dsp1Bit,
                                      applications, versions, result, worker)
                       ? 1
                       : 0;
        },
        operationBoundMs);
    ASSERT_EQ(answered, 1);
    EXPECT_EQ(result, 0);
    // The governor's entries, then DSP1's three, whose second entry is its
    // running program.
    ASSERT_GE(applications.size(), 4u);
    const auto dspStart = applications.end() - 3;
    EXPECT_EQ(*(dspStart + 1), 5u);
    EXPECT_EQ(applications.size(), versions.size());
    // No DSP3 on a Losk: nothing is asked.
    const int none = runOnWorker(
        [&](DanteThreadItem* worker) {
            return losk->softwareInfo(DanteDeviceSpecificsYub::Dsp3Bit, applications, versions, result, worker) ? 1 : 0;
        },
        operationBoundMs);
    EXPECT_EQ(none, 1);
    EXPECT_TRUE(applications.empty());
}

// This binary again, as a second PC of its own name and client id, runs
// one test of the suite given; what it printed comes back.
bool runSecondPc(const QString& suite, QString& printed)
{
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SONOPLEXIS_ROAD_SECOND_PC"), QStringLiteral("1"));
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=%1.*").arg(suite)});
    const bool ended = testing::runEventLoopUntil(
        [&] {
            printed += QString::fromUtf8(second.readAll());
            return second.state() == QProcess::NotRunning;
        },
        listedWithinMs + 15000);
    if (!ended) {
        second.kill();
        second.waitForFinished(5000);
    }
    printed += QString::fromUtf8(second.readAll());
    return ended && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
}

TEST_F(DeviceRequestsRoad, UpdateEventsAndSnapshotLoadAreAnswered)
{
    EXPECT_EQ(runOnWorker([](DanteThreadItem* worker) { return losk->beginUpdate(worker) ? 1 : 0; }, operationBoundMs),
              1);
    // While this PC holds the update, another one is refused.
    QString printed;
    EXPECT_TRUE(runSecondPc(QStringLiteral("SecondPcUpdate"), printed)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("[  PASSED  ] 1 test"))) << printed.toStdString();
    EXPECT_EQ(runOnWorker([](DanteThreadItem* worker) { return losk->endUpdate(worker) ? 1 : 0; }, operationBoundMs),
              1);
    // Snapshot 0 stands for 1, stored first.
    EXPECT_EQ(runOnWorker([](DanteThreadItem* worker) { return losk->storeSnapshot(worker, 1) ? 1 : 0; },
                          operationBoundMs),
              1);
    EXPECT_EQ(runOnWorker([](DanteThreadItem* worker) { return losk->loadSnapshot(worker, 0) ? 1 : 0; },
                          operationBoundMs),
              1);
    EXPECT_EQ(runOnWorker([](DanteThreadItem* worker) { return losk->ping(worker) ? 1 : 0; }, operationBoundMs), 1);
}

TEST_F(DeviceRequestsRoad, QueuedValuesLeaveAsTheLastOneInOneBatch)
{
    const QString id = loskDeviceId();
    ASSERT_FALSE(id.isEmpty());
    Model document;
    auto* binding = new NetworkDanteDevice(&document);
    NetworkLogWindow window;
    ParameterQueue queue(nullptr, &document, nullptr);
    EXPECT_EQ(ParameterQueue::current(), &queue);
    ASSERT_TRUE(binding->setDeviceFromTexts(id, QStringLiteral("Losk")));
    std::vector<bool> results;
    QObject::connect(&queue, &ParameterQueue::paramsUploaded,
                     [&](NetworkDanteDevice* device, bool success) {
                         EXPECT_EQ(device, binding);
                         results.push_back(success);
                     });
    queue.queueUpload(binding, 3, snapshotParameter, Param(700.0f, 0.0f, 0.0f, 0.0f));
    queue.queueUpload(binding, 3, snapshotParameter, Param(750.0f, 0.0f, 0.0f, 0.0f));
    // An empty map adds nothing.
    queue.queueUpload(binding, ZOKDeviceParameterInterface::TargetParameterMap{{2, {}}});
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !results.empty(); }, operationBoundMs));
    testing::runEventLoopFor(300);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(fileHolds(floatBits(750.0f)));
    bool logged = false;
    for (const NetworkLogWindow::Line& line : window.takeLines())
        logged |= line.text.endsWith(QStringLiteral(" : Upload of 1 parameters successful"));
    EXPECT_TRUE(logged);
    delete binding;
}

TEST_F(DeviceRequestsRoad, AnOfflineDeviceStaysQueuedAndARemovedNodeDropsItsBatch)
{
    const QString id = loskDeviceId();
    ASSERT_FALSE(id.isEmpty());
    Model document;
    auto* offline = new NetworkDanteDevice(&document);
    auto* removed = new NetworkDanteDevice(&document);
    NetworkLogWindow window;
    ParameterQueue queue(nullptr, &document, nullptr);
    std::vector<std::pair<NetworkDanteDevice*, bool>> results;
    QObject::connect(&queue, &ParameterQueue::paramsUploaded,
                     [&](NetworkDanteDevice* device, bool success) { results.emplace_back(device, success); });
    ASSERT_TRUE(offline->setDeviceFromTexts(QStringLiteral("00:00:00:00:00:00:00:00"), QStringLiteral("Gone")));
    ASSERT_TRUE(removed->setDeviceFromTexts(id, QStringLiteral("Losk")));
    queue.queueUpload(offline, 3, snapshotParameter, Param(600.0f, 0.0f, 0.0f, 0.0f));
    queue.queueUpload(removed, 3, snapshotParameter, Param(650.0f, 0.0f, 0.0f, 0.0f));
    // Removed before the pass: its entry goes with its worker.
    removed->notifyRemoved();
    delete removed;
    testing::runEventLoopFor(800);
    EXPECT_TRUE(results.empty());
    // The offline node's entry is still there: bound to the live device, it
    // leaves with the next pass.
    ASSERT_TRUE(offline->setDeviceFromTexts(id, QStringLiteral("Losk")));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !results.empty(); }, operationBoundMs));
    EXPECT_EQ(results.front().first, offline);
    EXPECT_TRUE(results.front().second);
    EXPECT_TRUE(fileHolds(floatBits(600.0f)));
    delete offline;
}

// A parameter queue with its progress task in a status bar, for one node of
// the road's loudspeaker that the test binds and deletes; it counts the
// batches that end.
struct BatchRig
{
    BatchRig()
    {
        QObject::connect(&queue, &ParameterQueue::paramsUploaded, [this](NetworkDanteDevice*, bool) { ++finished; });
    }

    Model document;
    NetworkDanteDevice* binding = new NetworkDanteDevice(&document);
    NetworkLogWindow window;
    SonoplexisStatusBar bar;
    ParameterQueue queue{nullptr, &document, &bar};
    int finished = 0;
};

// A long first batch keeps the worker busy: what is queued meanwhile
// leaves afterwards as one batch of its own.
TEST_F(DeviceRequestsRoad, ValuesQueuedWhileTheWorkerIsBusyLeaveAsOneLaterBatch)
{
    ASSERT_EQ(runOnWorker([](DanteThreadItem* worker) { return losk->sendSyncParamsMsg(worker); }, operationBoundMs),
              DanteDeviceSpecificsYub::ResultSuccess);
    ZOKDeviceParameterInterface::ParameterGroup held;
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            QMutexLocker lock(&losk->parameterMutex);
            held = losk->currentParameters.value(3);
            return held.size() >= 3000;
        },
        operationBoundMs));
    held.remove(snapshotParameter);
    BatchRig rig;
    ASSERT_TRUE(rig.binding->setDeviceFromTexts(loskDeviceId(), QStringLiteral("Losk")));
    NetworkDanteDevice* binding = rig.binding;
    ParameterQueue& queue = rig.queue;
    NetworkLogWindow& window = rig.window;
    SonoplexisStatusBar& bar = rig.bar;
    int& finished = rig.finished;
    queue.queueUpload(binding, ZOKDeviceParameterInterface::TargetParameterMap{{3, held}});
    auto* progress = bar.findChild<QProgressBar*>();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !progress->isHidden(); }, 5000));
    queue.queueUpload(binding, 3, snapshotParameter, Param(800.0f, 0.0f, 0.0f, 0.0f));
    queue.queueUpload(binding, 3, snapshotParameter, Param(850.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return finished == 2; }, 60000)) << finished;
    QStringList uploads;
    for (const NetworkLogWindow::Line& line : window.takeLines()) {
        if (line.text.contains(QStringLiteral("Upload of ")))
            uploads << line.text.section(QStringLiteral(" : "), 1);
    }
    EXPECT_EQ(uploads, (QStringList{QStringLiteral("Upload of %1 parameters successful").arg(held.size()),
                                    QStringLiteral("Upload of 1 parameters successful")}));
    EXPECT_TRUE(fileHolds(floatBits(850.0f)));
    delete binding;
}

// Sends a signal to one of the road's processes, by the pid its start
// recorded. The hardware process silences its DSP model on SIGUSR1 and
// wakes it on SIGUSR2 (the exact counts and their change notices are
// checked with scripted replies); a stopped governor keeps a batch running.
bool signalProcess(const QString& name, int signalNumber)
{
    QFile record(QDir(roadBase()).filePath(name + QStringLiteral("/pid")));
    if (!record.open(QIODevice::ReadOnly))
        return false;
    const qint64 pid = QString::fromLatin1(record.readAll()).section(QLatin1Char(' '), 0, 0).toLongLong();
    return pid > 0 && ::kill(pid_t(pid), signalNumber) == 0;
}

// Removing the node of a running batch cancels it: no line, no signal, and
// the values queued behind it go too.
TEST_F(DeviceRequestsRoad, RemovingTheNodeOfARunningBatchCancelsItSilently)
{
    ZOKDeviceParameterInterface::ParameterGroup held;
    {
        QMutexLocker lock(&losk->parameterMutex);
        held = losk->currentParameters.value(3);
    }
    ASSERT_GE(held.size(), 3000) << "the state sync of the test before fills the current map";
    held.remove(snapshotParameter);
    BatchRig rig;
    ASSERT_TRUE(rig.binding->setDeviceFromTexts(loskDeviceId(), QStringLiteral("Losk")));
    NetworkDanteDevice* binding = rig.binding;
    ParameterQueue& queue = rig.queue;
    NetworkLogWindow& window = rig.window;
    SonoplexisStatusBar& bar = rig.bar;
    int& finished = rig.finished;
    // The governor holds still, so the batch waits for its first answer.
    ASSERT_TRUE(signalProcess(QStringLiteral("governor"), SIGSTOP));
    queue.queueUpload(binding, ZOKDeviceParameterInterface::TargetParameterMap{{3, held}});
    auto* progress = bar.findChild<QProgressBar*>();
    const bool started = testing::runEventLoopUntil([&] { return !progress->isHidden(); }, 5000);
    queue.queueUpload(binding, 3, snapshotParameter, Param(900.0f, 0.0f, 0.0f, 0.0f));
    binding->notifyRemoved();
    delete binding;
    signalProcess(QStringLiteral("governor"), SIGCONT);
    ASSERT_TRUE(started);
    // The batch's task ended with it.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return progress->isHidden(); }, 2000));
    testing::runEventLoopFor(1000);
    EXPECT_EQ(finished, 0);
    for (const NetworkLogWindow::Line& line : window.takeLines())
        EXPECT_FALSE(line.text.contains(QStringLiteral("Upload of "))) << line.text.toStdString();
    quint32 word = 0;
    ASSERT_TRUE(newestApplicationWord(roadBase(), snapshotParameter, word));
    EXPECT_NE(word, floatBits(900.0f));
}

TEST_F(DeviceRequestsRoad, ASilentDspIsCountedByThePollAndFailsItsChecksum)
{
    DanteDeviceSpecificsYub::PrivateImpl* state = MessagingAccess::of(losk.data());
    // The manager polls on its own as well, so the counts are followed
    // here, not their exact steps.
    const auto silentWithinPolls = [&](bool silent) {
        for (int poll = 0; poll < 6; ++poll) {
            losk->pollStatus();
            testing::runEventLoopFor(300);
            if (losk->isDspSilent(DanteDeviceSpecificsYub::Dsp1Bit) == silent)
                return true;
        }
        return false;
    };
    // The governor answers throughout, but a poll of the manager's sent just
    // before one of ours, or an answer slower than our pause, leaves one poll
    // found unanswered; the next poll that finds its predecessor answered
    // clears that. A governor counted for the DSP's silence never clears.
    const auto governorAnsweredWithinPolls = [&] {
        for (int poll = 0; poll < 6 && losk->governorSilentCount() != 0; ++poll) {
            losk->pollStatus();
            testing::runEventLoopFor(300);
        }
        return losk->governorSilentCount() == 0;
    };
    ASSERT_TRUE(silentWithinPolls(false));
    ASSERT_TRUE(signalProcess(QStringLiteral("hardware"), SIGUSR1));
    testing::runEventLoopFor(200);
    ASSERT_TRUE(silentWithinPolls(true));
    EXPECT_GE(state->dspSilent[0], 2u);
    EXPECT_EQ(losk->faultChannels(), losk->dspChannels(DanteDeviceSpecificsYub::Dsp1Bit));
    EXPECT_TRUE(governorAnsweredWithinPolls()) << losk->governorSilentCount() << " polls found unanswered";

    NetworkLogWindow window;
    QMap<int, quint32> crcs;
    const int read = runOnWorker([&](DanteThreadItem* worker) { return losk->readNodeCrcs(crcs, worker, 30, 0); },
                                 operationBoundMs);
    EXPECT_EQ(read, 3);
    EXPECT_TRUE(lines(window).contains(QStringLiteral("%1 : Get CRC Fail: port: DSP1  error: 0")
                                           .arg(losk->withDevice([](const DanteDevice* d) { return d->name(); }))));
    // Three unanswered tries end the software information.
    std::vector<quint32> applications;
    std::vector<quint32> versions;
    int result = -1;
    const int listed = runOnWorker(
        [&](DanteThreadItem* worker) {
            return losk->softwareInfo(DanteDeviceSpecificsYub::Dsp1Bit, applications, versions, result, worker) ? 1
                                                                                                                : 0;
        },
        operationBoundMs);
    EXPECT_EQ(listed, 0);
    EXPECT_TRUE(applications.empty());

    ASSERT_TRUE(signalProcess(QStringLiteral("hardware"), SIGUSR2));
    testing::runEventLoopFor(200);
    EXPECT_TRUE(silentWithinPolls(false));
    // A poll sent while the DSP was still silent can time out after the first
    // answer; the next answered poll clears its count again.
    for (int poll = 0; poll < 6 && state->dspSilent[0] != 0; ++poll) {
        losk->pollStatus();
        testing::runEventLoopFor(300);
    }
    EXPECT_EQ(state->dspSilent[0], 0u);
}

// A DSP rebooted into its boot loader answers with kind 4 until it is
// sent back to its program; the wait's timings are shortened here.
TEST_F(DeviceRequestsRoad, TheWaitForTheDspsEndsOnceItsBudgetIsSpentInTheBootLoader)
{
    DanteDeviceSpecificsYub::PrivateImpl* state = MessagingAccess::of(losk.data());
    const auto rebootDsp = [&](uint32_t type) {
        yubtransfer::MessageRoom request;
        state->codec.MandolinMsg_buildRebootNode3(&request.message, state->nextSequence(), type);
        state->send(&request.message);
        testing::runEventLoopFor(300);
    };
    const DanteDeviceSpecificsYub::DspStartTiming usual = losk->dspStartTiming;
    losk->dspStartTiming.startDelayMs = 500;
    losk->dspStartTiming.budgetMs = 1500;
    rebootDsp(1);
    const int inBootLoader =
        runOnWorker([](DanteThreadItem* worker) { return losk->waitForDsps(worker) ? 1 : 0; }, operationBoundMs);
    rebootDsp(2);
    const int running =
        runOnWorker([](DanteThreadItem* worker) { return losk->waitForDsps(worker) ? 1 : 0; }, operationBoundMs);
    losk->dspStartTiming = usual;
    EXPECT_EQ(inBootLoader, 0);
    EXPECT_EQ(running, 1);
}

TEST_F(DeviceRequestsRoad, ClockAndTiltTareReachTheGovernorsRoot)
{
    // The manager set the clock when it first learnt the device's
    // manufacturer data; a later call sends nothing.
    EXPECT_TRUE(testing::runEventLoopUntil(
        [] { return recordedCommands().contains(QStringLiteral("date -u -s ")); }, 5000))
        << recordedCommands().toStdString();
    const QString before = recordedCommands();
    EXPECT_TRUE(losk->setDeviceTime(2027, 1, 1, 0, 0, 0));
    testing::runEventLoopFor(500);
    EXPECT_EQ(recordedCommands(), before);

    const QString tare = governorFile(QStringLiteral("home/user/LoskGovernorApp/TiltTare.txt"));
    QFile::remove(tare);
    losk->calibrateTiltTare(1);
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return QFileInfo::exists(tare); }, 5000)) << tare.toStdString();
}

// Last: the tare goes, and the governor reboots and is started again.
TEST_F(DeviceRequestsRoad, ResettingTheTareRemovesItAndRebootsTheGovernor)
{
    const QString tare = governorFile(QStringLiteral("home/user/LoskGovernorApp/TiltTare.txt"));
    const QString before = recordedCommands();
    losk->resetTiltTare();
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return !QFileInfo::exists(tare); }, 5000));
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] { return recordedCommands().mid(before.size()).contains(QStringLiteral("reboot")); }, 5000))
        << recordedCommands().toStdString();
    QString printed;
    EXPECT_TRUE(roadProcess({QStringLiteral("restart"), QStringLiteral("governor")}, &printed)) << printed.toStdString();
    int again = -100;
    testing::runEventLoopUntil(
        [&] {
            again = upload(500.0f);
            return again == DanteDeviceSpecificsYub::ResultSuccess;
        },
        40000);
    EXPECT_EQ(again, DanteDeviceSpecificsYub::ResultSuccess);
}

// The second PC's part of the update test above, run only as its child.
TEST(SecondPcUpdate, BeginningAnUpdateTheFirstPcHoldsIsRefused)
{
    if (!qEnvironmentVariableIsSet("SONOPLEXIS_ROAD_SECOND_PC") || roadBase().isEmpty())
        GTEST_SKIP() << "runs as the second PC of the update test";
    QString failure;
    ASSERT_TRUE(writeDemoDefinitions(failure)) << failure.toStdString();
    RoadPc pc(QStringLiteral("SonoplexisPC-update"), roadHub());
    const QSharedPointer<DanteDeviceSpecificsLosk> second = pc.waitForLoudspeaker(listedWithinMs);
    ASSERT_TRUE(second);
    const int begun =
        runOnWorker([&](DanteThreadItem* worker) { return second->beginUpdate(worker) ? 1 : 0; }, operationBoundMs);
    EXPECT_EQ(begun, 0);
    if (begun == 1)
        runOnWorker([&](DanteThreadItem* worker) { return second->endUpdate(worker) ? 1 : 0; }, operationBoundMs);
}

} // namespace
} // namespace zok::roadtest
