#include "devices/dante/queue/ParameterQueue.h"

#include "devices/dante/tests/yub/YubTestSupport.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace zok
