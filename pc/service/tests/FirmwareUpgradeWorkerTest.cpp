/*
 * Runs the firmware upgrade worker on a real thread and checks which code it reports, that it
 * reports once, and how quickly an abort ends it. WorkerRun starts the thread, the worker calls
 * the device's specifics, and WaitingSpecifics blocks there until the abort; the signals come back
 * through the test's event loop. Further tests work without a thread: they check the worker
 * numbering, the texts made from a result code and a device family, and the choice of that family
 * from the device's type.
 */
#include "service/FirmwareUpgradeResults.h"
#include "service/FirmwareUpgradeWorker.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/tests/DanteRecordTestSpecifics.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/tarix/tests/StubOnlineDevice.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace zok {
namespace {

// The specifics' upgrade blocks on its item as the real ones do, and answers
// 7 when the wait ends early.
class WaitingSpecifics : public recordtest::BareSpecifics
{
public:
    explicit WaitingSpecifics(std::shared_ptr<std::atomic<int>> calls) : calls(std::move(calls)) {}
    DanteDeviceSpecifics* clone() const override { return new WaitingSpecifics(calls); }
    int upgradeFirmware(const QString&, DanteThreadItem* worker) override
    {
        ++*calls;
        // Reported just before blocking, so a test that sees 0.25 knows the upgrade has reached
        // its wait.
        worker->reportProgress(0.25f);
        worker->expectReply();
        // No reply is sent in these tests, so the abort is what ends this wait, and the 7 shows
        // that it did.
        return worker->waitForReply(60000) ? 0 : 7;
    }

    // Shared with every clone, so calls made on a clone still count where the test can read them.
    std::shared_ptr<std::atomic<int>> calls;
};

// A worker on its own one-shot thread, as the window starts it.
class WorkerRun
{
public:
    WorkerRun(node::BaseNode* device, const QString& file)
    {
        // Device and file are set before the thread starts, because runUpgrade may read them as
        // soon as it does.
        worker.device = device;
        worker.firmwareFile = file;
        QObject::connect(&thread, &QThread::started, &worker, &FirmwareUpgradeWorker::runUpgrade);
        QObject::connect(&worker, &FirmwareUpgradeWorker::upgradeFinished, &context,
                         [this](int code) { results.push_back(code); });
        QObject::connect(&worker, &FirmwareUpgradeWorker::progress, &context,
                         [this](float fraction) { progress.push_back(fraction); });
        worker.moveToThread(&thread);
        thread.start(QThread::InheritPriority);
        // Asking for the end at once does not cut the upgrade short: the started signal runs
        // runUpgrade before the thread enters its event loop, and the loop then ends immediately.
        // This makes the thread one-shot.
        thread.quit();
    }
    // Joins before the members go away, since destroying a running QThread aborts the program.
    ~WorkerRun() { thread.wait(); }

    // Results are queued to context on the test's thread, so they arrive only while its event loop
    // runs. Gives false when none has come after 20 seconds.
    bool finished() { return testing::runEventLoopUntil([this] { return !results.empty(); }, 20000); }

    QObject context;
    FirmwareUpgradeWorker worker;
    QThread thread;
    std::vector<int> results;
    std::vector<float> progress;
};

class FirmwareUpgradeWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Seven bytes that are no real package. They are enough here, because the worker still
        // hands such a file to the specifics.
        file.write("package");
    }

    QTemporaryDir folder;
    // Built from folder in its initializer, so folder has to be declared above it.
    const QString package = folder.filePath(QStringLiteral("any.zokfw"));
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
};

TEST_F(FirmwareUpgradeWorkerTest, AnUpgradeThatCannotStartEndsWithElevenOnce)
{
    DanteDevice bare(QStringLiteral("bare"), QStringLiteral("bare"), QStringLiteral("id1"));
    DanteDevice module(QStringLiteral("module"), QStringLiteral("module"), QStringLiteral("id2"));
    WaitingSpecifics prototype(calls);
    // This device could run an upgrade, so in the first case the missing file is the only thing in
    // the way.
    module.setSpecifics(&prototype);
    DanteInterface plain;
    const QString deleted = folder.filePath(QStringLiteral("deleted.zokfw"));
    // A copy is deleted instead of the package itself, because the other cases need the package to
    // exist.
    QFile::copy(package, deleted);
    struct Case
    {
        const char* what;
        node::BaseNode* device;
        QString file;
    };
    const Case cases[] = {
        {"a package deleted before the thread starts", &module, deleted},
        {"no device", nullptr, package},
        {"a Dante device without specifics", &bare, package},
        {"a device of no family", &plain, package},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes before WorkerRun, whose constructor already starts the thread. After the first
        // round there is nothing left to remove.
        QFile::remove(deleted);
        WorkerRun run(c.device, c.file);
        ASSERT_TRUE(run.finished());
        // Leaves time for a second result, which the comparison with a one-element list would
        // catch.
        testing::runEventLoopFor(50);
        EXPECT_EQ(run.results, std::vector<int>{FirmwareUpgradeWorker::notStarted});
    }
    // The specifics were not reached, not even in the case where the device has them.
    EXPECT_EQ(*calls, 0);
}

TEST_F(FirmwareUpgradeWorkerTest, ADanteDeviceReportsItsSpecificsResultAndAbortEndsTheirWaits)
{
    DanteDevice module(QStringLiteral("module"), QStringLiteral("module"), QStringLiteral("id"));
    WaitingSpecifics prototype(calls);
    module.setSpecifics(&prototype);
    WorkerRun run(&module, package);
    // Waits for the progress report so that the abort meets an upgrade already under way.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !run.progress.empty(); }, 10000));
    EXPECT_EQ(run.progress.front(), 0.25f);
    QElapsedTimer clock;
    clock.start();
    run.worker.abort();
    // The wait in the specifics would last 60 seconds; ending within one second shows that the
    // abort woke it.
    ASSERT_TRUE(run.thread.wait(1000));
    EXPECT_LT(clock.elapsed(), 1000);
    // The thread has ended, but its result may still be queued for the test's thread and needs the
    // event loop to arrive.
    testing::runEventLoopFor(50);
    EXPECT_EQ(run.results, std::vector<int>{7});
    EXPECT_EQ(*calls, 1);
    EXPECT_TRUE(run.worker.isCancelled());
}

// The ids are taken without a worker object, so the count belongs to the class. The first
// expectation holds only when no id was taken earlier in the same process.
TEST_F(FirmwareUpgradeWorkerTest, WorkerIdentitiesCountFromOne)
{
    EXPECT_EQ(FirmwareUpgradeWorker::nextWorkerId(), 1u);
    EXPECT_EQ(FirmwareUpgradeWorker::nextWorkerId(), 2u);
    EXPECT_EQ(FirmwareUpgradeWorker::nextWorkerId(), 3u);
}

TEST(FirmwareUpgradeResults, EachCodeReadsInItsFamilysTable)
{
    using F = UpgradeResultFamily;
    // The %1 is still in the text that describeUpgradeResult returns; filling it in is left to the
    // caller.
    const QString unknown = QStringLiteral("%1: An unknown error has caused the upgrade to fail.");
    const QString success = QStringLiteral("%1: The upgrade completed successfully.");
    const QString wrongProduct = QStringLiteral("%1: The upgrade failed because the firmware file is for a different product.");
    struct Case
    {
        F family;
        int code;
        QString status;
        QString message;
    };
    // The same number can mean different things: 105 is unknown for Dante but an unresponsive
    // device for an amplifier, and a wrong product is 3 for Dante and Haverstrand but 4 for an
    // amplifier. Codes outside a family's table, such as -1, keep their number in the status.
    const Case cases[] = {
        {F::Dante, 0, "Finished", success},
        {F::Dante, 3, "Failed (3): Wrong product", wrongProduct},
        {F::Dante, 5, "Failed (5): Device unresponsive",
         "%1: The upgrade failed because the device became unresponsive."},
        {F::Dante, 8, "Failed (8): Unknown", unknown},
        {F::Dante, 11, "Failed (11): Unknown", unknown},
        {F::Dante, 13, "Failed (13): Unknown", unknown},
        {F::Dante, -1, "Failed (-1): Unknown", unknown},
        {F::Dante, 105, "Failed (105): Unknown", unknown},
        {F::Amplifier, 0, "Upgrade Completing on Device", success},
        {F::Amplifier, 1, "Aborted", success},
        {F::Amplifier, 2, "Failed (2): Timeout", "%1: The upgrade failed because the transfer process timed out."},
        {F::Amplifier, 4, "Failed (4): Wrong product", wrongProduct},
        {F::Amplifier, 8, "Failed (8)", "%1: The upgrade failed because a connection to the device could not be made."},
        {F::Amplifier, 9, "Failed (9)", "%1: The upgrade failed because the Dante IP could not be found."},
        {F::Amplifier, 11, "Failed (11): Unknown", unknown},
        {F::Amplifier, 105, "Failed (105): Device unresponsive",
         "%1: The upgrade failed because the device became unresponsive."},
        {F::Haverstrand, 3, "Failed (3): Wrong product", wrongProduct},
        {F::Haverstrand, 101, "Aborted", success},
        {F::Haverstrand, 108, "Failed (108)",
         "%1: The upgrade failed because the upgrading device has not come back online."},
        {F::Haverstrand, 109, "Failed (109)",
         "%1: The upgrade failed because the upgrader could not determine the Dante IP address."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.family)).arg(c.code).toStdString());
        const UpgradeResultText text = describeUpgradeResult(c.family, c.code);
        EXPECT_EQ(text.status, c.status);
        EXPECT_EQ(text.message, c.message);
    }
}

// Tarix and Quembra devices share the Amplifier family and so read their codes in one table.
TEST(FirmwareUpgradeResults, TheFamilyFollowsTheDevicesType)
{
    DanteDevice module(QStringLiteral("module"), QStringLiteral("module"), QStringLiteral("id"));
    testing::StubOnlineDevice tarix("KVQ7120");
    QuembraDevice quembra(nullptr);
    HaverstrandDevice haverstrand(QHostAddress(QHostAddress::LocalHost), 80, {});
    EXPECT_EQ(upgradeResultFamilyOf(&module), UpgradeResultFamily::Dante);
    EXPECT_EQ(upgradeResultFamilyOf(&tarix), UpgradeResultFamily::Amplifier);
    EXPECT_EQ(upgradeResultFamilyOf(&quembra), UpgradeResultFamily::Amplifier);
    EXPECT_EQ(upgradeResultFamilyOf(&haverstrand), UpgradeResultFamily::Haverstrand);
}

} // namespace
} // namespace zok
