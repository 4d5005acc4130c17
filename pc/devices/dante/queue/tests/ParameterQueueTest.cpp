#include "devices/dante/queue/ParameterQueue.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/tests/yub/YubTestSupport.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zok {
namespace {

using ParameterQueueTest = yubtest::YubFixture;

TEST_F(ParameterQueueTest, WithTheDanteWorkerStoppedNothingLeaves)
{
    ASSERT_FALSE(manager->worker()->isRunning());
    Model document;
    auto* binding = new NetworkDanteDevice(&document);
    {
        ParameterQueue queue(nullptr, &document, nullptr);
        EXPECT_EQ(ParameterQueue::current(), &queue);
        ASSERT_TRUE(binding->setDeviceFromTexts(device->id(), device->name()));
        bool uploaded = false;
        QObject::connect(&queue, &ParameterQueue::paramsUploaded, [&](NetworkDanteDevice*, bool) { uploaded = true; });
        queue.queueUpload(binding, 0, 1, Param(1.0f, 0.0f, 0.0f, 0.0f));
        zok::testing::runEventLoopFor(500);
        EXPECT_FALSE(uploaded);
        EXPECT_TRUE(sent().empty());
    }
    EXPECT_EQ(ParameterQueue::current(), nullptr);
    delete binding;
}

// The main window lets its document go before the view that owns the queue.
TEST_F(ParameterQueueTest, ADocumentThatGoesFirstIsForgotten)
{
    auto document = std::make_unique<Model>();
    auto queue = std::make_unique<ParameterQueue>(nullptr, document.get(), nullptr);
    document.reset();
    // Its destructor would otherwise unregister from the freed document.
    queue.reset();
    EXPECT_EQ(ParameterQueue::current(), nullptr);
}

// The queue sends only while the Dante thread runs: with the simulated
// device list it runs without a network, and the fixture's device is listed
// there too.
class RunningParameterQueueTest : public yubtest::YubFixture
{
protected:
    void SetUp() override
    {
        YubFixture::SetUp();
        WorkspaceSettings::instance()->settings->setValue("internal", true);
        WorkspaceSettings::instance()->settings->setValue("debugDeviceList", true);
        worker->simulatedTable.insert(device->name(), device);
        worker->start();
    }

    // Ended without the manager's stop, which would forget the fixture's device.
    void TearDown() override
    {
        worker->stopFlag = 1;
        worker->wait();
        worker->simulatedTable.remove(device->name());
        YubFixture::TearDown();
    }

    // True once a batch waits for the device's answer; the reply lock is then
    // held, so the batch cannot end until it is let go.
    bool holdBatchWaitingForReply()
    {
        QMutex& lock = specifics->messaging()->replyMutex;
        return zok::testing::runEventLoopUntil(
            [&] {
                lock.lock();
                if (!specifics->messaging()->pendingReplies.isEmpty())
                    return true;
                lock.unlock();
                return false;
            },
            5000);
    }
};

// While the queue waits for a cancelled batch it handles every pending event;
// a node removed meanwhile drops the very worker it waits on.
TEST_F(RunningParameterQueueTest, ANodeRemovedWhileItsGoneDevicesBatchIsWaitedOn)
{
    Model document;
    auto* binding = new NetworkDanteDevice(&document);
    ParameterQueue queue(nullptr, &document, nullptr);
    ASSERT_TRUE(binding->setDeviceFromTexts(device->id(), device->name()));
    bool uploaded = false;
    QObject::connect(&queue, &ParameterQueue::paramsUploaded, [&](NetworkDanteDevice*, bool) { uploaded = true; });
    queue.queueUpload(binding, 0, 1, Param(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(holdBatchWaitingForReply());
    QMutex& replies = specifics->messaging()->replyMutex;
    QTimer::singleShot(0, [&] {
        replies.unlock();
        binding->notifyRemoved();
        delete binding;
        binding = nullptr;
    });
    queue.deviceRemoved(device);
    EXPECT_EQ(binding, nullptr);
    zok::testing::runEventLoopFor(300);
    EXPECT_FALSE(uploaded);
    delete binding;
}

} // namespace
} // namespace zok
