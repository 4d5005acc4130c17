// The output driver check end to end: a display loudspeaker on the simulated
// Dante network (hub, the display line's hardware with its front panel, the
// governor and the bridge, each a process of its own) and the PC's Dante
// layer, whose driver-test notifier follows the walk that the loudspeaker
// announces, started and steered from the PC or from the front panel.
#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/OutputDriverTestNotifier.h"
#include "roadharness/RoadPc.h"
#include "roadharness/RoadWorker.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zok::drivercheckroad {
namespace {

constexpr int listedWithinMs = 30000;
constexpr int operationBoundMs = 20000;
// Between tries of a store the governor refused.
constexpr int storeRetryMs = 250;
// The test preset loads for 5 s before the first driver, and the settings
// from before for 5 s after the last one.
constexpr int firstDriverWithinMs = 15000;
constexpr int endWithinMs = 15000;
// 36 drivers half a second apart, with room for a loaded machine.
constexpr int wholeWalkWithinMs = 60000;
constexpr int drivers = 36;
constexpr int walkEnded = -1;
constexpr int testPreset = 1001;
const char speaker[] = "QK5-1";
// What the governor prints for each output-check request from the network.
const char testRequestLine[] = "MANDOLIN_handle_TEST:TEST ID 81:OUTPUT_CHECK\n";

enum DriverTestCommand { StartOrEnd = 0 };

std::string listed(const std::vector<int>& heard)
{
    std::ostringstream text;
    for (int driver : heard)
        text << driver << ' ';
    return text.str();
}

// The drivers 1 to the last one, each once and in order.
bool countsUp(const std::vector<int>& heard)
{
    for (size_t i = 0; i < heard.size(); ++i)
        if (heard[i] != int(i) + 1)
            return false;
    return true;
}

// The drivers heard are 1 to the last one, each once and in order, then the end.
::testing::AssertionResult walkedInOrder(const std::vector<int>& heard, size_t atLeast)
{
    if (heard.size() < atLeast + 1 || heard.back() != walkEnded
        || !countsUp(std::vector<int>(heard.begin(), heard.end() - 1)))
        return ::testing::AssertionFailure() << "heard " << listed(heard);
    return ::testing::AssertionSuccess();
}

// A step by hand that comes within half a second of the last one is
// announced at once and again when it is played: one driver heard twice.
std::vector<int> withoutRepeats(const std::vector<int>& heard)
{
    std::vector<int> once;
    for (int driver : heard)
        if (once.empty() || once.back() != driver)
            once.push_back(driver);
    return once;
}

class DriverCheckRoad : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        ASSERT_TRUE(base.isValid());
        sim::SimNetworkPrograms programs{DORNET_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP};
        programs.displayLine = true;
        network = std::make_unique<sim::SimNetwork>(programs, base.path().toStdString(), speaker, 0);
        ASSERT_TRUE(network->ready());
        ASSERT_TRUE(network->displayLoudspeaker());
        // The module reports the line's model, so that the PC takes its specifics.
        ASSERT_EQ(simtest::hubCommand(network->hubPort(), std::string("module ") + speaker + " model QK5 QK5"),
                  "ok model QK5 QK5");
        pc = std::make_unique<road::RoadPc>(QStringLiteral("DriverCheckPC"),
                                            QStringLiteral("127.0.0.1:%1").arg(network->hubPort()));
        testing::runEventLoopUntil(
            [&] {
                DanteDevice* device = pc->manager->getDevice(QString::fromLatin1(speaker));
                dornet = device ? device->sharedSpecifics().dynamicCast<DanteDeviceSpecificsDornetHP>() : nullptr;
                return bool(dornet);
            },
            listedWithinMs);
        ASSERT_TRUE(dornet) << "the loudspeaker was not listed with its line's specifics";
        notifier = dornet->driverTestNotifier();
        QObject::connect(notifier, &OutputDriverTestNotifier::driverChanged,
                         [this](int driver) { heard.push_back(driver); });
        // The walk plays its drivers from the test preset, stored here from
        // the loudspeaker's present settings. A governor whose DSP links are still
        // starting refuses the store, which on a loaded machine takes a while.
        QElapsedTimer since;
        since.start();
        int stored = 0;
        while (!stored && since.elapsed() < listedWithinMs) {
            stored = road::runOnWorker(
                [this](DanteThreadItem* worker) { return dornet->storeSnapshot(worker, testPreset) ? 1 : 0; },
                operationBoundMs);
            if (!stored)
                testing::runEventLoopFor(storeRetryMs);
        }
        ASSERT_EQ(stored, 1);
    }

    void TearDown() override
    {
        notifier = nullptr;
        dornet.reset();
        pc.reset();
        network.reset();
        SettingsFixture::TearDown();
    }

    bool heardDriver(int driver, int withinMs)
    {
        return testing::runEventLoopUntil(
            [&] { return !heard.empty() && (heard.back() >= driver || heard.back() == walkEnded); }, withinMs);
    }
    bool heardEnd(int withinMs)
    {
        return testing::runEventLoopUntil([&] { return !heard.empty() && heard.back() == walkEnded; }, withinMs);
    }

    sim::SimFrontPanel& panel() { return network->displayLoudspeaker()->frontPanel(); }
    // A short press of the encoder's switch: a click once the click window
    // has passed.
    bool click() { return panel().press(true) && panel().press(false); }

    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
    std::unique_ptr<road::RoadPc> pc;
    QSharedPointer<DanteDeviceSpecificsDornetHP> dornet;
    OutputDriverTestNotifier* notifier = nullptr;
    std::vector<int> heard;
};

TEST_F(DriverCheckRoad, AWalkStartedFromThePanelIsFollowedDriverByDriverToItsEnd)
{
    // The PC's start shows the walk's screen on the panel; ended from there,
    // its "Start" begins the next walk.
    notifier->OnDriverTestCommand(StartOrEnd);
    ASSERT_TRUE(heardDriver(1, firstDriverWithinMs)) << listed(heard);
    notifier->OnDriverTestCommand(StartOrEnd);
    ASSERT_TRUE(heardEnd(endWithinMs)) << listed(heard);
    EXPECT_TRUE(walkedInOrder(heard, 1));

    heard.clear();
    ASSERT_TRUE(click());
    ASSERT_TRUE(heardEnd(firstDriverWithinMs + wholeWalkWithinMs + endWithinMs)) << listed(heard);
    EXPECT_TRUE(walkedInOrder(heard, drivers));
    EXPECT_EQ(heard.size(), size_t(drivers) + 1) << listed(heard);
    // Only the first walk's start and end came from the PC.
    const std::string& printed = network->governor().printed();
    size_t requests = 0;
    for (size_t at = printed.find(testRequestLine); at != std::string::npos;
         at = printed.find(testRequestLine, at + 1))
        ++requests;
    EXPECT_EQ(requests, 2u);
    network->echo(0);
}

TEST_F(DriverCheckRoad, ThePanelsEncoderStepsTheWalkAndItsSwitchEndsIt)
{
    notifier->OnDriverTestCommand(StartOrEnd);
    ASSERT_TRUE(heardDriver(2, firstDriverWithinMs)) << listed(heard);
    ASSERT_TRUE(panel().turn(1));
    // Played within half a second; then held for 5 s, with nothing else
    // announced meanwhile.
    testing::runEventLoopFor(1500);
    const std::vector<int> stepped = withoutRepeats(heard);
    ASSERT_GE(stepped.size(), 3u) << listed(heard);
    EXPECT_TRUE(countsUp(stepped)) << listed(heard);
    testing::runEventLoopFor(2000);
    EXPECT_EQ(withoutRepeats(heard), stepped) << listed(heard);

    // Back by one, then the switch ends the walk.
    ASSERT_TRUE(panel().turn(-1));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return withoutRepeats(heard).size() > stepped.size(); }, 5000))
        << listed(heard);
    ASSERT_TRUE(click());
    ASSERT_TRUE(heardEnd(endWithinMs)) << listed(heard);
    std::vector<int> expected = stepped;
    expected.push_back(stepped.back() - 1);
    expected.push_back(walkEnded);
    EXPECT_EQ(withoutRepeats(heard), expected) << listed(heard);
    network->echo(0);
}

} // namespace
} // namespace zok::drivercheckroad
