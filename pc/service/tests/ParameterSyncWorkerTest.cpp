#include "service/ParameterSyncWorker.h"

#include "devices/dante/tests/yub/YubTestSupport.h"
#include "service/InputSelectionDialog.h"
#include "testing/TestSupport.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <thread>

namespace {

using zok::yubtest::YubFixture;
using Map = zok::ZOKDeviceParameterInterface::TargetParameterMap;

// Every signal of a worker, with its first argument, in the order emitted.
struct Signals
{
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
    empty[3];
    worker.setParameterSets(empty);
    Signals seen(worker);
    worker.run();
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
    worker.running = true;
    QThreadPool::globalInstance()->start(&worker);
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return !sent().empty(); }, 5000));
    worker.cancel();
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return !worker.running; }, 5000));
    QThreadPool::globalInstance()->waitForDone(5000);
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
    worker.cancel();
    worker.run();
    zok::testing::runEventLoopFor(50);
    EXPECT_TRUE(seen.sync.empty());
    EXPECT_TRUE(seen.uploaded.empty());
    EXPECT_FALSE(worker.running);
}

TEST_F(ParameterSyncDeviceTest, InputsNeedADeviceWithSpecificsOfAKnownProduct)
{
    QList<int> values{4};
    EXPECT_TRUE(InputSelectionDialog::loadInputs(nullptr, values).isEmpty());
    EXPECT_TRUE(values.isEmpty());
    values = {4};
    // The test product has no definition in the library.
    EXPECT_TRUE(InputSelectionDialog::loadInputs(device, values).isEmpty());
    EXPECT_TRUE(values.isEmpty());
}

} // namespace
