#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/tests/StubOnlineDevice.h"
#include "testing/TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

using zok::OnlineDevice;
using zok::OnlineDeviceListener;
using zok::OnlineMeterListener;
using zok::OnlineMeterValue;
using zok::OnlineMeterValues;

// The base's own behaviour: a device whose only doing is to record what reaches the
// QVariant form of setParameter, and to let a test register meter listeners.
class RecordingDevice : public zok::testing::StubOnlineDevice
{
public:
    explicit RecordingDevice(const QString& model = QStringLiteral("KVQ7120")) : StubOnlineDevice(model) {}

    void addMeterListener(OnlineMeterListener* listener) { meterListenerList.append(listener); }
    void addMeterValue(const OnlineMeterValue& value) { meterValueList.append(value); }

    using OnlineDevice::setParameter;
    void setParameter(int id, const QVariant& value) override { written.append({id, value}); }

    QVector<QPair<int, QVariant>> written;
};

struct MeterRecorder : OnlineMeterListener
{
    void metersUpdated(OnlineDevice* device, const OnlineMeterValues& values) override
    {
        ++calls;
        from = device;
        levels.clear();
        for (const OnlineMeterValue& value : values)
            levels.append(value.level);
    }
    int calls = 0;
    OnlineDevice* from = nullptr;
    QVector<float> levels;
};

TEST(OnlineDevice, TheUpdateTimerRunsOnlyForMeterListeners)
{
    RecordingDevice device;
    EXPECT_EQ(device.typeName(), "OnlineDevice");
    EXPECT_NE(device.productCode(), 0u);
    EXPECT_EQ(RecordingDevice("no such model").productCode(), 0u);

    device.setUpdateInterval(0);
    EXPECT_EQ(device.updateTimer(), nullptr);
    device.setUpdateInterval(80);
    ASSERT_NE(device.updateTimer(), nullptr);
    EXPECT_EQ(device.updateTimer()->interval(), 80);
    EXPECT_FALSE(device.updateTimer()->isActive());

    MeterRecorder meters;
    device.addMeterListener(&meters);
    device.addMeterValue({OnlineMeterValue::Output, 3, -12.5f, 0.0f, true});
    device.setUpdateInterval(20);
    EXPECT_TRUE(device.updateTimer()->isActive());
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return meters.calls >= 2; }, 2000));
    EXPECT_EQ(meters.from, &device);
    EXPECT_EQ(meters.levels, QVector<float>{-12.5f});

    device.setUpdateInterval(0);
    EXPECT_EQ(device.updateTimer(), nullptr);
    const int calls = meters.calls;
    zok::testing::runEventLoopFor(100);
    EXPECT_EQ(meters.calls, calls);
}

TEST(OnlineDevice, CopyingTakesTheOthersListenersValuesAndInterval)
{
    MeterRecorder first;
    MeterRecorder second;
    RecordingDevice source;
    source.addMeterListener(&first);
    source.addMeterListener(&second);
    source.addMeterValue({OnlineMeterValue::Input, 1, -3.0f, 0.0f, false});
    source.setUpdateInterval(80);

    RecordingDevice copy;
    copy.setUpdateInterval(500);
    copy.addMeterValue({OnlineMeterValue::Output, 8, 0.0f, 1.0f, true});
    copy.copyFrom(source);
    ASSERT_NE(copy.updateTimer(), nullptr);
    EXPECT_NE(copy.updateTimer(), source.updateTimer());
    EXPECT_EQ(copy.updateTimer()->interval(), 80);
    EXPECT_TRUE(copy.updateTimer()->isActive());
    EXPECT_EQ(copy.meterListeners(), (QVector<OnlineMeterListener*>{&first, &second}));
    ASSERT_EQ(copy.meterValues().size(), 1);
    EXPECT_EQ(copy.meterValues()[0].level, -3.0f);

    // Onto itself it keeps what it has.
    copy.copyFrom(copy);
    ASSERT_NE(copy.updateTimer(), nullptr);
    EXPECT_EQ(copy.updateTimer()->interval(), 80);
    EXPECT_EQ(copy.meterListeners().size(), 2);

    RecordingDevice timerless;
    copy.copyFrom(timerless);
    EXPECT_EQ(copy.updateTimer(), nullptr);
    EXPECT_TRUE(copy.meterListeners().isEmpty());
}

TEST(OnlineDevice, TypedSettersReachTheVariantFormWithTheirOwnTypes)
{
    RecordingDevice device;
    device.setParameter(1, true);
    device.setParameter(2, 7);
    device.setParameter(3, 2.5);
    device.setParameter(4, QStringLiteral("name"));
    device.setParameter(5, QByteArray("\x01\x02", 2));
    ASSERT_EQ(device.written.size(), 5);
    const int types[] = {QMetaType::Bool, QMetaType::Int, QMetaType::Double, QMetaType::QString,
                         QMetaType::QByteArray};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(device.written[i].first, i + 1);
        EXPECT_EQ(device.written[i].second.userType(), types[i]) << i;
    }
    EXPECT_EQ(device.written[0].second, QVariant(true));
}

TEST(OnlineDevice, ADeviceIsItselfAndNoOther)
{
    RecordingDevice device;
    RecordingDevice other;
    EXPECT_TRUE(device.isSameDevice(&device));
    EXPECT_FALSE(device.isOtherDevice(&device));
    EXPECT_TRUE(device.isOtherDevice(nullptr));
    EXPECT_TRUE(device.isOtherDevice(&other));
}

} // namespace
