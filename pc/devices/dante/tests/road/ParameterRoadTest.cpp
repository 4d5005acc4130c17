#include "devices/dante/tests/road/RoadSupport.h"

#include "definitions/DefinitionLibrary.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/wire/MandolinMsg.h"
#include "devices/dante/YubReplyMsgUserData.h"
#include "devices/dante/tests/yub/YubTestSupport.h"
#include "service/services/DanteThreadItem.h"
#include "testing/TestSupport.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

// The parameter road against the daemons the CTest fixtures leave running:
// the hub, the loudspeaker's hardware with its SPI pipe and DSP model, the
// governor and the bridge. The checks run in this order in one process and
// share its connection to the network; the last one stops the governor and
// starts it again.

namespace zok::roadtest {
namespace {

const int listedWithinMs = 30000;
// Three tries of 5 s each, and the rest of a slow run.
const int silentUploadBoundMs = 25000;
const int operationBoundMs = 20000;

ZOKDeviceParameterInterface::TargetParameterMap snapshotValue(float value)
{
    ZOKDeviceParameterInterface::TargetParameterMap parameters;
    // Equal limits leave the value as given, so the loudspeaker judges it.
    parameters[3][snapshotParameter] = Param(value, 0.0f, 0.0f, 0.0f);
    return parameters;
}

// A specifics object's messaging state, reached through the member the
// product classes inherit.
struct MessagingAccess : DanteDeviceSpecificsYub
{
    static DanteDeviceSpecificsYub::PrivateImpl* of(DanteDeviceSpecificsYub* specifics)
    {
        return (specifics->*(&MessagingAccess::d)).get();
    }
};

class ParameterRoad : public LoskRoadSuite
{
protected:
    static void SetUpTestSuite() { startPc(QStringLiteral("SonoplexisPC")); }
    static void TearDownTestSuite() { stopPc(); }

    static int upload(float value, bool commit = false)
    {
        return runOnWorker(
            [value, commit](DanteThreadItem* worker) {
                return losk->uploadParameters(snapshotValue(value), commit, false, worker);
            },
            operationBoundMs);
    }
};

TEST_F(ParameterRoad, LoudspeakerIsListedWithLoskSpecificsAndItsDictionary)
{
    EXPECT_EQ(losk->productName(), QStringLiteral("Losk"));
    EXPECT_NE(losk->parameterDictionary(), nullptr);
    EXPECT_EQ(losk->groupIdOfKind(DanteDeviceSpecificsYub::SnapshotKind), 3);
    EXPECT_EQ(losk->groupIdOfKind(DanteDeviceSpecificsYub::GlobalKind), 2);
}

TEST_F(ParameterRoad, UploadedSnapshotValueReachesTheCurrentStateFile)
{
    quint32 held = 0;
    // The governor starts from its factory state in a fresh folder.
    ASSERT_TRUE(newestApplicationWord(roadBase(), snapshotParameter, held));
    ASSERT_NE(held, 0x447A0000u);
    ASSERT_EQ(upload(1000.0f), DanteDeviceSpecificsYub::ResultSuccess);
    EXPECT_TRUE(fileHolds(0x447A0000u))
        << "the newest current-state file holds " << (newestApplicationWord(roadBase(), snapshotParameter, held) ? held : 0u);
}

TEST_F(ParameterRoad, DownloadReadsTheUploadedValueBack)
{
    ASSERT_EQ(upload(1000.0f), DanteDeviceSpecificsYub::ResultSuccess);
    ZOKDeviceParameterInterface::TargetParameterMap read;
    read[3][snapshotParameter] = Param();
    const int result =
        runOnWorker([&](DanteThreadItem* worker) { return losk->downloadParameters(read, worker); }, operationBoundMs);
    ASSERT_EQ(result, DanteDeviceSpecificsYub::ResultSuccess);
    ASSERT_TRUE(read.contains(3) && read[3].contains(snapshotParameter));
    EXPECT_FLOAT_EQ(read[3][snapshotParameter].toFloat(), 1000.0f);
}

TEST_F(ParameterRoad, OutOfRangeValueIsRefusedAndNotStored)
{
    ASSERT_EQ(upload(1000.0f), DanteDeviceSpecificsYub::ResultSuccess);
    ASSERT_TRUE(fileHolds(0x447A0000u));
    EXPECT_EQ(upload(30000.0f), DanteDeviceSpecificsYub::ResultNack);
    // Longer than the governor's writer needs to save a change.
    testing::runEventLoopFor(1500);
    quint32 held = 0;
    ASSERT_TRUE(newestApplicationWord(roadBase(), snapshotParameter, held));
    EXPECT_EQ(held, 0x447A0000u);
}

TEST_F(ParameterRoad, SnapshotCrcMatchesTheGovernorsFile)
{
    ASSERT_EQ(upload(1000.0f), DanteDeviceSpecificsYub::ResultSuccess);
    quint32 read = 0;
    const int answered = runOnWorker(
        [&](DanteThreadItem* worker) { return losk->readSnapshotCrc(worker, read, 0) ? 1 : 0; }, operationBoundMs);
    ASSERT_EQ(answered, 1);
    quint32 computed = 0;
    // The file follows the image within the writer's pause.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return newestSnapshotBlockCrc(roadBase(), computed) && computed == read; }, 6000))
        << std::hex << "read 0x" << read << ", the file's block 0x" << computed;
}

// The commit stage asks the governor and the DSP for their snapshot CRCs,
// the DSP's NESTED through the governor; both answer, and agree.
TEST_F(ParameterRoad, UploadWithItsCommitStageSucceeds)
{
    const int result = upload(1000.0f, true);
    EXPECT_EQ(result, DanteDeviceSpecificsYub::ResultSuccess) << DanteDeviceSpecificsYub::syncResultText(result).toStdString();
}

// Asked to sync its current state, the governor pushes every value of its
// SNAPSHOT and GLOBAL targets; the demo dictionary lists only part of the GLOBAL one.
TEST_F(ParameterRoad, StateSyncFillsTheCurrentMapWithWhatTheGovernorHolds)
{
    ASSERT_EQ(upload(1000.0f), DanteDeviceSpecificsYub::ResultSuccess);
    const int synced =
        runOnWorker([](DanteThreadItem* worker) { return losk->sendSyncParamsMsg(worker); }, operationBoundMs);
    ASSERT_EQ(synced, DanteDeviceSpecificsYub::ResultSuccess);
    const int lastSnapshotId = 3049;
    const int lastGlobalId = 16;
    ZOKDeviceParameterInterface::TargetParameterMap current;
    const bool filled = testing::runEventLoopUntil(
        [&] {
            QMutexLocker lock(&losk->parameterMutex);
            current = losk->currentParameters;
            // Global values the PC read before can hold the last id already, so
            // only the whole count shows that the pushed values are in.
            return current.value(3).size() >= lastSnapshotId && current.value(2).size() >= lastGlobalId;
        },
        operationBoundMs);
    ASSERT_TRUE(filled) << current.value(3).size() << " Snapshot and " << current.value(2).size()
                        << " Global values";
    EXPECT_EQ(current.value(3).size(), lastSnapshotId);
    EXPECT_EQ(current.value(2).size(), lastGlobalId);
    EXPECT_FLOAT_EQ(current.value(3).value(snapshotParameter).toFloat(), 1000.0f);
}

// The second PC: this program again, as its own process on the same hub.
TEST_F(ParameterRoad, SecondPcNeverDispatchesTheFirstPcsReplies)
{
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SONOPLEXIS_ROAD_SECOND_PC"), QStringLiteral("1"));
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    QString printed;
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SecondPc.*")});
    const bool armed = testing::runEventLoopUntil(
        [&] {
            printed += QString::fromUtf8(second.readAll());
            return printed.contains(QStringLiteral("second pc armed"))
                   || second.state() == QProcess::NotRunning;
        },
        listedWithinMs + 10000);
    const bool ready = armed && printed.contains(QStringLiteral("second pc armed"));
    int uploaded = -100;
    int downloaded = -100;
    if (ready) {
        uploaded = upload(1000.0f);
        ZOKDeviceParameterInterface::TargetParameterMap read;
        read[3][snapshotParameter] = Param();
        downloaded = runOnWorker([&](DanteThreadItem* worker) { return losk->downloadParameters(read, worker); },
                                 operationBoundMs);
    }
    second.write("done\n");
    second.closeWriteChannel();
    const bool ended = testing::runEventLoopUntil(
        [&] {
            printed += QString::fromUtf8(second.readAll());
            return second.state() == QProcess::NotRunning;
        },
        15000);
    if (!ended) {
        second.kill();
        second.waitForFinished(5000);
    }
    printed += QString::fromUtf8(second.readAll());
    const int report = printed.indexOf(QStringLiteral("foreign SET replies"));
    if (report >= 0)
        std::printf("second PC: %s\n", qPrintable(printed.mid(report).section(QLatin1Char('\n'), 0, 0)));

    ASSERT_TRUE(ready) << printed.toStdString();
    EXPECT_EQ(uploaded, DanteDeviceSpecificsYub::ResultSuccess);
    EXPECT_EQ(downloaded, DanteDeviceSpecificsYub::ResultSuccess);
    ASSERT_TRUE(ended);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("[  PASSED  ] 1 test"))) << printed.toStdString();
}

// Last: the governor stops answering, then runs again in the same folder.
TEST_F(ParameterRoad, SilentLoudspeakerTimesOutThenServiceReturnsAfterARestart)
{
    QString printed;
    ASSERT_TRUE(roadProcess({QStringLiteral("stop"), QStringLiteral("governor"), QStringLiteral("--signal"),
                             QStringLiteral("KILL")},
                            &printed))
        << printed.toStdString();
    qint64 elapsed = 0;
    const int silent = runOnWorker(
        [](DanteThreadItem* worker) { return losk->uploadParameters(snapshotValue(1000.0f), false, false, worker); },
        silentUploadBoundMs, &elapsed);
    const bool restarted = roadProcess({QStringLiteral("restart"), QStringLiteral("governor")}, &printed);

    EXPECT_EQ(silent, DanteDeviceSpecificsYub::ResultTimeout);
    EXPECT_GE(elapsed, 3 * 5000 - 200);
    EXPECT_LT(elapsed, 3 * 5000 + 3000);
    ASSERT_TRUE(restarted) << printed.toStdString();
    // The bridge's pipe and the module's link carry the new governor's
    // traffic once it runs its main loop.
    int again = -100;
    testing::runEventLoopUntil(
        [&] {
            again = upload(500.0f);
            return again == DanteDeviceSpecificsYub::ResultSuccess;
        },
        40000);
    EXPECT_EQ(again, DanteDeviceSpecificsYub::ResultSuccess);
    EXPECT_TRUE(fileHolds(floatBits(500.0f)));
}

// The second PC's part, run only as the child of the test above: on the
// same hub under its own name and client id, it finds the loudspeaker with
// specifics of its own, and arms a worker on every request number 1 to 255
// awaiting SET replies. While the first PC uploads and downloads, the
// first PC's replies reach this process (counted as they arrive, by their
// client id), yet none may be dispatched to the armed worker.
TEST(SecondPc, ReceivesTheFirstPcsRepliesWithoutDispatchingThem)
{
    if (!qEnvironmentVariableIsSet("SONOPLEXIS_ROAD_SECOND_PC") || roadBase().isEmpty())
        GTEST_SKIP() << "runs as the second PC of the road's first";
    QString failure;
    ASSERT_TRUE(writeDemoDefinitions(failure)) << failure.toStdString();
    RoadPc pc(QStringLiteral("SonoplexisPC-2"), roadHub());
    ForeignReplyCounter foreign;
    pc.manager->addListener(&foreign);
    const QSharedPointer<DanteDeviceSpecificsLosk> losk = pc.waitForLoudspeaker(listedWithinMs);
    ASSERT_TRUE(losk);

    DanteThreadItem armedWorker;
    YubReplyMsgUserData record;
    record.awaitedId = MANDOLIN_ID_SET_APPLICATION_PARAMETER;
    armedWorker.setReplyUserData(&record);
    armedWorker.expectMessageReply();
    DanteDeviceSpecificsYub::PrivateImpl* messaging = MessagingAccess::of(losk.data());
    {
        QMutexLocker lock(&messaging->replyMutex);
        for (int sequence = 1; sequence <= 255; ++sequence)
            messaging->pendingReplies.insert(quint8(sequence), &armedWorker);
    }
    std::printf("second pc armed\n");
    std::fflush(stdout);

    std::atomic<bool> released{false};
    std::thread reader([&] {
        std::string line;
        std::getline(std::cin, line);
        released = true;
    });
    testing::runEventLoopUntil([&] { return released.load(); }, 60000);
    // Replies still on their way.
    testing::runEventLoopFor(500);
    const bool woken = armedWorker.waitForMessageReply(0);
    const quint8 storedId = record.replyMessage.id;
    // The armed worker does notice a dispatched reply: one carrying this
    // PC's own client id wakes it.
    yubtest::Message own;
    yubtest::buildWords(own, 7, MANDOLIN_ID_SET_APPLICATION_PARAMETER, {}, MANDOLIN_FLAG_REPLY);
    const yubtest::Bytes ownReply = yubtest::frameOf(own.message, DanteDeviceSpecificsYub::mandolinClientId());
    losk->handleVendorMessage(ownReply.data(), int(ownReply.size()));
    const bool ownWakes = armedWorker.waitForMessageReply(0);
    {
        QMutexLocker lock(&messaging->replyMutex);
        for (int sequence = 1; sequence <= 255; ++sequence)
            messaging->pendingReplies.remove(quint8(sequence));
    }
    pc.manager->removeListener(&foreign);
    // The first PC closes its end after the line, or by ending: either ends the read.
    reader.join();

    std::printf("foreign SET replies received %d, GET replies %d; armed worker woken %d, reply stored id %d\n",
                foreign.count(MANDOLIN_ID_SET_APPLICATION_PARAMETER),
                foreign.count(MANDOLIN_ID_GET_APPLICATION_PARAMETER), int(woken), int(storedId));
    EXPECT_GT(foreign.count(MANDOLIN_ID_SET_APPLICATION_PARAMETER), 0);
    EXPECT_GT(foreign.count(MANDOLIN_ID_GET_APPLICATION_PARAMETER), 0);
    EXPECT_FALSE(woken);
    EXPECT_NE(storedId, MANDOLIN_ID_SET_APPLICATION_PARAMETER);
    EXPECT_NE(storedId, MANDOLIN_ID_GET_APPLICATION_PARAMETER);
    EXPECT_TRUE(record.parameters.isEmpty());
    EXPECT_TRUE(ownWakes);
}

} // namespace
} // namespace zok::roadtest
