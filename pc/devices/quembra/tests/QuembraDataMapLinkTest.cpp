#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPayload.h"

#include "QuembraDeviceFixture.h"

#include <QElapsedTimer>

namespace zok {
namespace {

using namespace quembra_test;

class Silent : public ParamChangeListener
{
public:
    void valueChanged(int, const QVariant& value) override { values.push_back(value); }
    std::vector<QVariant> values;
};

class MeterLog : public QuembraMeterListener
{
public:
    void metersUpdated(QuembraMeters*) override { ++updates; }
    int updates = 0;
};

// A data map of the fixture definition bound to a device on the simulated amplifier.
class QuembraDataMapLink : public QuembraDeviceFixture
{
protected:
    void SetUp() override
    {
        QuembraDeviceFixture::SetUp();
        ASSERT_NE(makeDevice(sim_), nullptr);
        ASSERT_TRUE(connectAndWait());
        map_ = std::make_unique<QuembraDataMap>(definition_, nullptr);
    }

    void TearDown() override
    {
        map_.reset();
        QuembraDeviceFixture::TearDown();
    }

    // Once the amplifier has answered the observations of the attached map.
    void attach()
    {
        map_->setDevice(device_.get());
        pause(400);
    }

    QuembraParameter& member(const char* path) { return *map_->findParameter(QLatin1String(path)); }

    static QRegularExpression put(const char* path)
    {
        return rx(QStringLiteral("^rx primary type=0 code=3 .*path=%1 payload=").arg(QLatin1String(path)));
    }
    static QRegularExpression observe(const char* path, int value)
    {
        return rx(QStringLiteral("^rx primary type=0 code=1 .*observe=%1 path=%2 payload=").arg(value).arg(QLatin1String(path)));
    }

    SimAmpProcess sim_{simArguments()};
    std::unique_ptr<QuembraDataMap> map_;
};

TEST_F(QuembraDataMapLink, TheFirstListenerObservesTheResourceOnce)
{
    map_->setDevice(device_.get());
    Silent listener;
    QuembraParameter& gain = member("ampli/main_gain/gain");
    gain.addListener(&listener);
    gain.addListener(&listener);
    EXPECT_EQ(gain.listeners().size(), 1u);
    EXPECT_TRUE(gain.payload()->isObserved());
    ASSERT_TRUE(sim_.waitForLine(observe("ampli/main_gain", 0), 3000));
    pause(200);
    EXPECT_EQ(sim_.count(observe("ampli/main_gain", 0)), 1);

    gain.removeListener(&listener);
    EXPECT_FALSE(gain.payload()->isObserved());
    EXPECT_TRUE(sim_.waitForLine(observe("ampli/main_gain", 1), 3000));
}

TEST_F(QuembraDataMapLink, ABurstOfChangesIsWrittenOnceAfterTheLast)
{
    attach();
    QuembraParameter& gain = member("ampli/main_gain/gain");
    QElapsedTimer sinceLast;
    // Each change restarts the send timer; the clock starts before it, so that it
    // spans the whole wait after the last.
    for (float value : {1.0f, 2.0f, 3.0f}) {
        sinceLast.start();
        gain.setValue(value);
        pause(30);
    }
    ASSERT_TRUE(sim_.waitForLine(put("ampli/main_gain"), 3000));
    EXPECT_GE(sinceLast.elapsed(), QuembraPayload::defaultSendDelayMs);
    pause(300);
    // The payload is the members little-endian, under the device's own path.
    EXPECT_EQ(sim_.count(put("ampli/main_gain")), 1);
    EXPECT_EQ(sim_.count(rx(QStringLiteral("path=ampli/main_gain payload=0000404000$"))), 1);
    EXPECT_FALSE(gain.payload()->isDirty());
}

TEST_F(QuembraDataMapLink, AMuteSwitchingOnGoesAtOnceAndOffAfterTheChannelDelay)
{
    attach();
    QuembraParameter& mute = member("spkr/1/in_mute/enable");
    QElapsedTimer clock;
    clock.start();
    mute.setValue(1);
    ASSERT_TRUE(sim_.waitForLine(rx(QStringLiteral("path=spkr/1/in_mute payload=01$")), 3000));
    EXPECT_LT(clock.elapsed(), QuembraPayload::channelSendDelayMs);
    // The amplifier's notification of the write comes back before the next change.
    pause(300);

    clock.restart();
    mute.setValue(0);
    ASSERT_TRUE(sim_.waitForLine(rx(QStringLiteral("path=spkr/1/in_mute payload=00$")), 3000));
    EXPECT_GE(clock.elapsed(), QuembraPayload::channelSendDelayMs);
    EXPECT_EQ(sim_.count(put("spkr/1/in_mute")), 2);
}

TEST_F(QuembraDataMapLink, WithoutAutoSendOnlyTheLocalChangeWrites)
{
    attach();
    QuembraPayload& labels = *map_->findPayload(QStringLiteral("ampli/dev_labels"));
    Silent listener;
    QuembraParameter& name = member("ampli/dev_labels/device_name");
    name.addListener(&listener);
    labels.setAutoSend(false);
    name.setValue(QStringLiteral("Bulk"));
    EXPECT_EQ(listener.values.size(), 1u);
    pause(300);
    EXPECT_EQ(sim_.count(put("ampli/dev_labels")), 0);
    labels.setAutoSend(true);
    labels.localChange();
    ASSERT_TRUE(sim_.waitForLine(put("ampli/dev_labels"), 3000));
    pause(200);
    EXPECT_EQ(sim_.count(put("ampli/dev_labels")), 1);
    name.removeListener(&listener);
}

TEST_F(QuembraDataMapLink, TheHoldOffEndsWithItsDelayedWrite)
{
    attach();
    Silent listener;
    QuembraParameter& gain = member("ampli/main_gain/gain");
    gain.addListener(&listener);
    ASSERT_TRUE(sim_.waitForLine(observe("ampli/main_gain", 0), 3000));
    pause(100);

    QuembraPayload& payload = *gain.payload();
    payload.setHoldOff(500);
    gain.setValue(2.0f);
    // The write's notification is held back and answered by the delayed write, whose
    // own notification is taken in.
    ASSERT_TRUE(waitUntil([&] { return sim_.count(put("ampli/main_gain")) == 2; }, 3000));
    EXPECT_EQ(payload.holdOff(), 0);
    pause(400);
    EXPECT_EQ(sim_.count(put("ampli/main_gain")), 2);

    ASSERT_TRUE(sim_.command(QStringLiteral("store ampli/main_gain 0000a04001")));
    ASSERT_TRUE(waitUntil([&] { return gain.value() == QVariant(5.0f); }, 3000));
    pause(200);
    EXPECT_EQ(sim_.count(put("ampli/main_gain")), 2);
    gain.removeListener(&listener);
}

TEST_F(QuembraDataMapLink, MeterSubscriptionsMoveWithTheDevice)
{
    MeterLog meters;
    const int id = map_->addMeterListener(QStringLiteral("meters/base"), &meters);
    ASSERT_GE(id, 0);
    QuembraMeters* base = map_->findPayload(QStringLiteral("meters/base"))->meters();
    map_->setDevice(device_.get());
    ASSERT_TRUE(sim_.waitForLine(observe("meters/base", 0), 3000));
    map_->setDevice(device_.get());
    pause(200);
    EXPECT_EQ(sim_.count(observe("meters/base", 0)), 1);

    QuembraDevice other(connection());
    map_->setDevice(&other);
    ASSERT_TRUE(waitUntil([&] { return sim_.count(observe("meters/base", 0)) == 2; }, 3000));
    EXPECT_TRUE(sim_.waitForLine(observe("meters/base", 1), 3000));
    EXPECT_EQ(base->device(), &other);
    EXPECT_EQ(device_->dataMap(), nullptr);
    EXPECT_EQ(other.dataMap(), map_.get());

    ASSERT_TRUE(sim_.command(QStringLiteral("store meters/base 010002000300040000000000")));
    ASSERT_TRUE(waitUntil([&] { return base->value(1) == 2.0f; }, 3000));
    EXPECT_GT(meters.updates, 0);
    map_->setDevice(nullptr);
    EXPECT_EQ(base->device(), nullptr);
}

} // namespace
} // namespace zok
