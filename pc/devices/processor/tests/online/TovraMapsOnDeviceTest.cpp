/*
 * Checks how a TovraParamMap and its channel maps use a device: they subscribe to ids, take in the
 * values the amplifier pushes, send what the program sets, and move all of it when the device
 * changes or goes. A subscription shows on the wire as PlantAssign and its end as FlushAssign, so
 * the tests count these messages at the simulator. Listeners are locals of the tests and are
 * released before they go out of scope where they are still registered.
 */
#include "devices/processor/tests/online/TovraSimAmps.h"

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

using tarix::MethodCode;
namespace product = tovraProduct;

// Writes every value it hears to the device, as the device side of a processor does.
class DeviceWriter : public ParamChangeListener
{
public:
    explicit DeviceWriter(OnlineDevice* device) : device(device) {}
    // Passes on whatever it is told without looking at where the value came from, so a pushed
    // value that reached the device again would show up as a SetParam.
    void valueChanged(int id, const QVariant& value) override { device->setParameter(id, value); }
    bool wantsRawValues() const override { return true; }

private:
    // Not owned; the device has to outlive the writer's subscriptions.
    OnlineDevice* device;
};

// The maps on the simulated amplifiers.
class TovraMapsOnDevice : public TovraSimAmps
{
protected:
    // Adds up the ids of the device map and of each channel map, since each keeps a table of its
    // own. The sum is the number of PlantAssign messages a newly set device should receive.
    static size_t subscribedIds(const TovraParamMap& map)
    {
        size_t ids = map.subscriptions().ids().size();
        for (int i = 0; i < map.inputCount(); ++i)
            ids += map.input(i)->subscriptions().ids().size();
        for (int i = 0; i < map.outputCount(); ++i)
            ids += map.output(i)->subscriptions().ids().size();
        return ids;
    }
};

TEST_F(TovraMapsOnDevice, AValueTheAmplifierPushesIsStoredAndNotSentBack)
{
    auto map = build("KV72");
    map->setDevice(devices[0].get());
    DeviceWriter writer(devices[0].get());
    const int trim = product::input(0).aesTrim();
    ASSERT_EQ(trim, 12);
    ASSERT_TRUE(map->requestSubscription(trim, &writer, true));
    ASSERT_TRUE(map->requestSubscription(product::level, &writer, true));
    // The values may change only after both subscriptions have arrived, otherwise the changes
    // might not be pushed.
    ASSERT_TRUE(sim.waitFor([&] {
        return countAt(0, MethodCode::PlantAssign, product::aesTrimObject, product::aesTrimMethod) == 1 &&
               countAt(0, MethodCode::PlantAssign, product::levelObject, product::levelMethod) == 1;
    }));

    // +3 dB at the channel, -6 dB at the device level.
    ASSERT_TRUE(sim.command("set 0 109 2 0258"));
    // The field is signed and counts 200 steps to the dB: 0258 is 600, which gives +3 dB, and fb50
    // is -1200, which gives -6 dB.
    ASSERT_TRUE(sim.command("set 0 3 2 fb50"));
    ASSERT_TRUE(sim.waitFor([&] {
        return map->input(0)->params().at(trim).value().toFloat() == 3.0f &&
               map->params().at(product::level).value().toFloat() == -6.0f;
    }));
    // A count of zero proves something only when any echo has had time to arrive, so the fence
    // goes before the counts.
    ASSERT_TRUE(fence(0));
    EXPECT_EQ(countAt(0, MethodCode::SetParam, product::aesTrimObject, product::aesTrimMethod), 0);
    EXPECT_EQ(countAt(0, MethodCode::SetParam, product::levelObject, product::levelMethod), 0);

    // What the program sets does go out.
    ASSERT_TRUE(map->setParamAnywhere(trim, 5.0f, ParamManagerI::FromProgram, false));
    // The level belongs to the device map itself, so setParam() is enough; the trim is held by the
    // first input's map and is reached from here with setParamAnywhere().
    ASSERT_TRUE(map->setParam(product::level, -12.0f, ParamManagerI::FromProgram, false));
    EXPECT_TRUE(sim.waitFor([&] {
        return countAt(0, MethodCode::SetParam, product::aesTrimObject, product::aesTrimMethod) == 1 &&
               countAt(0, MethodCode::SetParam, product::levelObject, product::levelMethod) == 1;
    }));
    // The writer is destroyed before the map, being declared after it, so the map must drop its
    // pointer first.
    map->releaseListener(&writer);
}

TEST_F(TovraMapsOnDevice, AnIdIsSubscribedOnceAndEndedWithItsLastListener)
{
    auto map = build("ZPT72");
    map->setDevice(devices[0].get());
    HeardValues first;
    HeardValues second;
    const int trim = product::input(0).aesTrim();
    ASSERT_TRUE(map->requestSubscription(trim, &first, true));
    ASSERT_TRUE(map->requestSubscription(trim, &second, true));
    ASSERT_TRUE(fence(0));
    EXPECT_EQ(countAt(0, MethodCode::PlantAssign, product::aesTrimObject, product::aesTrimMethod), 1);

    map->releaseParam(trim, &first);
    // The first listener is released at both levels. However often that happens, the second still
    // listens, so the subscription has to stay.
    map->input(0)->releaseParam(trim, &first);
    ASSERT_TRUE(fence(0));
    EXPECT_EQ(countAt(0, MethodCode::FlushAssign), 0);
    map->input(0)->releaseParam(trim, &second);
    ASSERT_TRUE(sim.waitFor([&] { return countAt(0, MethodCode::FlushAssign) == 1; }));
    // The total is 1 and so is the count for this address, so no other subscription was ended.
    EXPECT_EQ(countAt(0, MethodCode::FlushAssign, product::aesTrimObject, product::aesTrimMethod), 1);
}

TEST_F(TovraMapsOnDevice, AnotherDeviceTakesOverEverySubscriptionOfTheTables)
{
    auto map = build("KV72");
    HeardValues listener;
    // No device is set yet: the maps only note the ids, and the messages follow with setDevice().
    ASSERT_TRUE(map->requestSubscription(product::fanMode, &listener, true));
    ASSERT_TRUE(map->requestSubscription(product::input(1).meter(), &listener, true));
    const int subscribed = int(subscribedIds(*map));
    // The test asks for two ids, so a number above 30 shows that the maps hold subscriptions of
    // their own, which have to move as well.
    ASSERT_GT(subscribed, 30);

    map->setDevice(devices[0].get());
    ASSERT_TRUE(sim.waitFor([&] { return countAt(0, MethodCode::PlantAssign) == subscribed; }));
    // Setting the same device again must neither plant nor flush; both counts are taken after a
    // fence.
    map->setDevice(devices[0].get());
    ASSERT_TRUE(fence(0));
    EXPECT_EQ(countAt(0, MethodCode::PlantAssign), subscribed);
    EXPECT_EQ(countAt(0, MethodCode::FlushAssign), 0);

    map->setDevice(nullptr);
    EXPECT_EQ(map->device(), nullptr);
    EXPECT_EQ(map->input(1)->device(), nullptr);
    // Every id planted has to be flushed, or the first amplifier would go on pushing to a map that
    // has left it.
    ASSERT_TRUE(sim.waitFor([&] { return countAt(0, MethodCode::FlushAssign) == subscribed; }));
    map->setDevice(devices[1].get());
    ASSERT_TRUE(sim.waitFor([&] { return countAt(1, MethodCode::PlantAssign) == subscribed; }));
    EXPECT_EQ(map->output(1)->device(), devices[1].get());

    // The first amplifier's values reach the map no more; the second's do.
    ASSERT_TRUE(sim.command("set 0 3 6 0002"));
    ASSERT_TRUE(sim.command("set 1 3 6 0003"));
    ASSERT_TRUE(sim.waitFor([&] { return map->params().at(product::fanMode).value() == QVariant(3u); }));
    // Gives a value from the first amplifier the time to arrive; if it still reached the map, the
    // 3 could be overwritten by 2.
    ASSERT_TRUE(fence(0));
    EXPECT_EQ(map->params().at(product::fanMode).value(), QVariant(3u));
    map->releaseListener(&listener);
}

TEST_F(TovraMapsOnDevice, ADeviceThatGoesLeavesTheMapWithoutOne)
{
    auto map = build("KV72");
    map->setDevice(devices[1].get());
    // Waits for live subscriptions, so the device goes while the map is in use.
    ASSERT_TRUE(sim.waitFor([&] { return countAt(1, MethodCode::PlantAssign) > 0; }));
    devices[1].reset();
    EXPECT_EQ(map->device(), nullptr);
    EXPECT_EQ(map->input(0)->device(), nullptr);
    // Without a device the request is refused through the return value.
    EXPECT_FALSE(map->requestParamFromDevice(product::level, map.get()));
    map->setDevice(devices[0].get());
    // The map stays usable after the loss, and a device set on it reaches the channel maps too.
    EXPECT_EQ(map->output(1)->device(), devices[0].get());
}

} // namespace
} // namespace zok::testing
