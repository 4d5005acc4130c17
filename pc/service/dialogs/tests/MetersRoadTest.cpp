// The module meters and the input watcher against a simulated loudspeaker on the
// simulated Dante network (hub, hardware with its SPI pipe, governor and bridge,
// each a process of its own), driven as the diagnostics window shows them.
#include "service/dialogs/MetersWidget.h"

#include "service/InputTypeChangeWatcher.h"
#include "service/dialogs/MeterWidgetItem.h"
#include "service/tests/road/LoskRoadFixture.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QTest>

namespace {

using namespace zok;

constexpr int answeredWithinMs = 20000;
constexpr int shortPeriodMs = 50;
// The number that ends a frame of the Losk DSP's meters.
constexpr uint32_t loskFrameEnd = 77;

using MetersRoad = servicetest::LoskRoad;

TEST_F(MetersRoad, TheWatcherReadsTheModulesInputSource)
{
    // The governor starts on its analog input.
    std::vector<int> told;
    InputTypeChangeWatcher watcher(device, shortPeriodMs);
    QObject::connect(&watcher, &InputTypeChangeWatcher::inputTypeChanged, [&](int type) { told.push_back(type); });
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return !told.empty(); }, answeredWithinMs));
    EXPECT_EQ(told.front(), 1);
}

TEST_F(MetersRoad, ShowingTheMetersMetersTheModuleAndItsLevelsMoveTheBars)
{
    auto widget = std::make_unique<MetersWidget>(nullptr, device, nullptr);
    ASSERT_FALSE(device->isMetering());
    MeterWidgetItem* input = widget->inputMeterItem();
    ASSERT_TRUE(input) << "the demo Losk meters its input";
    // Meter 1 is the input, 2 and 3 the two outputs.
    ASSERT_EQ(input->meterIdValue(), 1);
    ASSERT_TRUE(widget->meterItem(2) && widget->meterItem(3));

    widget->resize(400, 300);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    EXPECT_TRUE(device->isMetering()) << "showing switches metering on";
    EXPECT_TRUE(zok::testing::runEventLoopUntil(
        [&] {
            network->loudspeaker().dsp().sendMeterFrame({{1, -12.0f}, {2, -20.5f}, {3, 3.0f}}, loskFrameEnd);
            return input->levelValue() == -12.0f;
        },
        answeredWithinMs))
        << "the loudspeaker's levels reach the input bar";
    EXPECT_FLOAT_EQ(widget->meterItem(2)->levelValue(), -20.5f);
    EXPECT_FLOAT_EQ(widget->meterItem(3)->levelValue(), 0.0f) << "held at the top of its scale";

    widget->hide();
    EXPECT_FALSE(device->isMetering()) << "hiding switches it off";

    // Visible and unmetered: a change below the device switches metering on again,
    // a change of the device itself does not.
    widget->show();
    ASSERT_TRUE(device->setMetering(false));
    device->notifyChanged(false, true);
    EXPECT_FALSE(device->isMetering());
    ASSERT_FALSE(device->getChildren().empty());
    device->getChildren().front()->notifyChanged(false, true);
    EXPECT_TRUE(device->isMetering());

    // The device goes: the meters stay with their last values.
    const float last = input->levelValue();
    widget->onMuteChanged(true);
    pc.reset();
    QApplication::processEvents();
    EXPECT_FALSE(widget->shownDevice());
    ASSERT_EQ(widget->inputMeterItem(), input);
    EXPECT_FLOAT_EQ(input->levelValue(), last);
    widget.reset();
}

} // namespace
