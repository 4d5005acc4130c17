// The subwoofer group of the demo project in the running program's network view,
// one of its modules bound to the simulated loudspeaker on the simulated hub: the
// group's meter turns active and follows the level the loudspeaker's DSP reports.
#include "devices/dante/DanteDevice.h"
#include "loudspeaker/mandolin/MandolinIds.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkLineArrayGroup.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "shell/tests/DemoWindowFixture.h"
#include "shell/tests/LoskRoadWindow.h"
#include "shell/tests/NetworkItemShot.h"

#include <cstring>

namespace zok::testing {
namespace {

// The hub's routing, the governor's reports and the worker's reads on a loaded
// machine.
constexpr int shownWithinMs = 30000;
// The meters' range of the DSP's parameter set.
constexpr uint32_t meterRange = 0x100;
// Meter 1 at -12 dB: a half-unit byte ending its word.
constexpr uint32_t meterAtMinus12 = 0x7E7E7EE8u;

class NetworkArraysOnTheRoad : public LoskRoadWindow<DemoWindow>
{
};

TEST_F(NetworkArraysOnTheRoad, TheGroupMeterFollowsItsBoundLoudspeaker)
{
    releaseDemoBindings();
    action("actionConnect")->trigger();
    DanteDevice* device = loudspeaker();
    ASSERT_TRUE(device) << "the loudspeaker was not listed with Losk specifics";

    action("actionShowNetworkView")->trigger();
    NetworkLineArrayGroup* group = nullptr;
    for (QGraphicsItem* item : window->networkView()->scene()->items()) {
        if (auto* found = dynamic_cast<NetworkLineArrayGroup*>(item))
            group = found;
    }
    ASSERT_TRUE(group);
    NetAudioMeter* bar = group->meter()->bar();
    EXPECT_TRUE(bar->flags() & NetworkMeterFlag::Inactive);

    LineArrayItem* module = group->group()->columns().front()->items().front();
    ASSERT_TRUE(module->networkDevice());
    ASSERT_TRUE(module->networkDevice()->setDeviceFromTexts(device->id(), device->name()));
    EXPECT_EQ(group->meterDevice(), device);
    EXPECT_FALSE(bar->flags() & NetworkMeterFlag::Inactive);
    EXPECT_TRUE(device->isMetering());

    network->loudspeaker().dsp().sendRequest(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, {1, meterRange, meterAtMinus12});
    EXPECT_TRUE(runEventLoopUntil([&] { return bar->level() == -12.0; }, shownWithinMs))
        << "level " << bar->level();
    QTest::qWait(100);
    saveItemShot(group, QStringLiteral("network-view-group-meter"));
}

} // namespace
} // namespace zok::testing
