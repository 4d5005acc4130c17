#include "devices/dante/queue/ParameterQueue.h"

#include "devices/dante/tests/yub/YubTestSupport.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"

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

} // namespace
} // namespace zok
