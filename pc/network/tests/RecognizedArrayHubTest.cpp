#include "conmon/ConMonClientInternal.h"
#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DanteNeighbor.h"
#include "devices/dante/tests/HubFixture.h"
#include "network/SelfRecognizedArray.h"
#include "sim/dante/SimDanteController.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace zok {
namespace {

const int listedWithinMs = 15000;

// Two devices on a hub in the test process, found by the Dante layer, reporting each
// other one above the other.
class RecognizedArrayHub : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        manager = DanteManager::instance();
        ASSERT_NO_FATAL_FAILURE(dantetest::startHubForManager(hub));
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        for (const char* name : {"Top-1", "Bottom-1"}) {
            peers.push_back(std::make_unique<sim::SimDanteController>(hub.port(), name));
            ASSERT_TRUE(peers.back()->connected());
        }
        manager->connectNetwork();
        ASSERT_TRUE(testing::runEventLoopUntil(
            [this] {
                const DanteDevice* top = manager->getDevice(QStringLiteral("Top-1"));
                const DanteDevice* bottom = manager->getDevice(QStringLiteral("Bottom-1"));
                return top && bottom && !top->id().isEmpty() && !bottom->id().isEmpty();
            },
            listedWithinMs));
        top()->mergeNeighbors({{DantePositionBottom, DanteNeighbor{bottom()->id(), 0, 0, 0}}});
        bottom()->mergeNeighbors({{DantePositionTop, DanteNeighbor{top()->id(), 0, 0, 0}}});
    }

    void TearDown() override
    {
        manager->disconnectNetwork();
        peers.clear();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        cmc_free_queues(&manager->worker()->context);
        delete manager;
        SettingsFixture::TearDown();
    }

    DanteDevice* top() const { return manager->getDevice(QStringLiteral("Top-1")); }
    DanteDevice* bottom() const { return manager->getDevice(QStringLiteral("Bottom-1")); }

    DanteManager* manager = nullptr;
    sim::SimDanteHub hub;
    std::vector<std::unique_ptr<sim::SimDanteController>> peers;
};

// Copies of a recognised array travel in drag data and dialogs while the Dante layer
// owns the records its cells name: a record removed meanwhile empties its cells in
// every copy, which the sanitizer's build shows to read no freed record.
TEST_F(RecognizedArrayHub, ACopyHeldWhileItsDeviceGoesReadsAnEmptyCell)
{
    SelfRecognizedArray array;
    ASSERT_TRUE(array.recognize(top()));
    ASSERT_EQ(array.moduleCount(), 2);
    const QString bottomId = bottom()->id();
    const SelfRecognizedArray held(array);
    const std::vector<SelfRecognizedArray> dragged{array.flipped()};

    EXPECT_EQ(peers.front()->command("remove Bottom-1"), "ok removed Bottom-1");
    ASSERT_TRUE(testing::runEventLoopUntil([this] { return bottom() == nullptr; }, listedWithinMs));

    const SelfRecognizedArray* copies[] = {&array, &held, &dragged.front()};
    for (const SelfRecognizedArray* copy : copies) {
        EXPECT_EQ(copy->moduleCount(), 1);
        int angle = 99;
        EXPECT_EQ(copy->moduleAt(0, 0, copy->isFlipped() ? 0 : 1, angle), nullptr);
        EXPECT_EQ(angle, 0);
        EXPECT_EQ(copy->moduleAt(0, 0, copy->isFlipped() ? 1 : 0, angle), top());
    }
    // The cell still names what stood there, and copies made now are as empty.
    EXPECT_EQ(held.grid().front().front()[1].deviceId(), bottomId);
    const SelfRecognizedArray later(held);
    EXPECT_EQ(later.moduleCount(), 1);
    EXPECT_TRUE(later.contains(top()));
}

} // namespace
} // namespace zok
