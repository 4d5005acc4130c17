/*
 * Sets out what Param promises: clamping to its limits, strict types on writing, free conversion
 * on reading, and a notice to its listeners when the stored value changes. The setters return
 * whether the value changed, and many tests read that result together with the call count of a
 * RecordingListener. The last tests deal with ParamValue, the tagged 32-bit payload that a Param
 * holds, and with its text form and comparison.
 */
#include "assistant/services/Param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zok {
namespace {

// Records which Param told it, in order; may be told to remove itself when called.
class RecordingListener : public ParamListener {
public:
    // The vector is shared by several listeners so that it shows their order across objects. It
    // stays the caller's and must outlive the listener; null turns the recording off.
    explicit RecordingListener(std::vector<const RecordingListener*>* order = nullptr)
        : m_order(order)
    {
    }

    // Removing itself from inside the call changes the Param's listener list while that list is
    // being walked, which the Param has to withstand.
    void paramChanged(Param* param) override
    {
        ++calls;
        last = param;
        if (m_order)
            m_order->push_back(this);
        if (removeSelf)
            param->removeListener(this);
    }

    int calls = 0;
    Param* last = nullptr;
    bool removeSelf = false;

private:
    std::vector<const RecordingListener*>* m_order;
};

TEST(ParamLimits, FullUnsignedRangeAcceptsEveryValue)
{
    // The arguments are value, default, minimum and maximum, in this order throughout the tests.
    Param param(0u, 0u, 0u, 0xFFFFFFFFu);
    // Zero comes last because the Param starts at zero, and setInt returns true only for a real
    // change.
    for (uint32_t value : {1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0u}) {
        EXPECT_TRUE(param.setInt(value)) << value;
        EXPECT_EQ(param.value().intPayload(), value);
    }
}

TEST(ParamLimits, IntegerLimitsCompareUnsigned)
{
    // Read as signed, 0x80000000 would be below 1 and be clamped up to it.
    Param param(5u, 5u, 1u, 0x80000000u);
    EXPECT_TRUE(param.setInt(0x80000000u));
    EXPECT_EQ(param.value().intPayload(), 0x80000000u);
    EXPECT_FALSE(param.setInt(0xFFFFFFFFu)) << "clamps to the maximum it already holds";
    // Zero is below the minimum, so 1 is stored. That still differs from the value held before, so
    // the call counts as a change.
    EXPECT_TRUE(param.setInt(0u));
    EXPECT_EQ(param.value().intPayload(), 1u);
    // Both limits are 0 and therefore do not clamp. Read as signed, the same bits would give a
    // negative float.
    EXPECT_FLOAT_EQ(Param(0x80000000u, 0u, 0u, 0u).toFloat(), 2147483648.0f);
}

TEST(ParamLimits, FloatBelowMinimumStoresMinimumAndNotifiesOnce)
{
    Param param(1000.0f, 1000.0f, 20.0f, 20000.0f);
    RecordingListener listener;
    param.addListener(&listener);

    // The result tells whether the stored value changed, not whether the request was met: 5
    // becomes 20, which differs from 1000, so the call returns true.
    EXPECT_TRUE(param.setFloat(5.0f));
    EXPECT_FLOAT_EQ(param.toFloat(), 20.0f);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.last, &param);

    EXPECT_FALSE(param.setFloat(20.0f));
    EXPECT_FALSE(param.setFloat(3.0f)) << "clamps to the value it already holds";
    EXPECT_EQ(listener.calls, 1);

    EXPECT_TRUE(param.setFloat(1e9f));
    EXPECT_FLOAT_EQ(param.toFloat(), 20000.0f);
}

TEST(ParamLimits, EqualLimitsDoNotClamp)
{
    // A Param built without arguments holds a float and has equal limits; clamping to those would
    // pin it to a single value.
    Param param;
    EXPECT_TRUE(param.setFloat(-1234.5f));
    EXPECT_FLOAT_EQ(param.toFloat(), -1234.5f);
}

TEST(ParamLimits, NaNPassesUnclamped)
{
    Param param(1.0f, 1.0f, 0.0f, 10.0f);
    // Every ordered comparison with NaN is false, so neither limit takes hold. Code that reads a
    // float Param can therefore meet a NaN in spite of the limits.
    EXPECT_TRUE(param.setFloat(std::nanf("")));
    EXPECT_TRUE(std::isnan(param.toFloat()));
}

TEST(ParamLimits, SetMinimumMovesValueWithOneNotification)
{
    Param param(20.0f, 20.0f, 20.0f, 20000.0f);
    RecordingListener listener;
    param.addListener(&listener);

    // The value 20 now lies below the new minimum and is pulled up to 30. Listeners hear of that
    // move once, not once for the limit and once for the value.
    param.setMinimum(30.0f);
    EXPECT_FLOAT_EQ(param.minimumAsFloat(), 30.0f);
    EXPECT_FLOAT_EQ(param.toFloat(), 30.0f);
    EXPECT_EQ(listener.calls, 1);

    // 30000 is above the maximum of 20000. The limit is refused as a whole, not cut to fit, and
    // the value does not move.
    param.setMinimum(30000.0f);
    EXPECT_FLOAT_EQ(param.minimumAsFloat(), 30.0f) << "not below the maximum";
    param.setMinimum(30u);
    EXPECT_FLOAT_EQ(param.minimumAsFloat(), 30.0f) << "wrong type";
    EXPECT_EQ(listener.calls, 1);
}

TEST(ParamLimits, SetMaximumMovesValueDown)
{
    Param param(15.0f, 0.0f, -15.0f, 15.0f);
    param.setMaximum(6.0f);
    EXPECT_FLOAT_EQ(param.maximumAsFloat(), 6.0f);
    EXPECT_FLOAT_EQ(param.toFloat(), 6.0f);
    param.setMaximum(-20.0f);
    EXPECT_FLOAT_EQ(param.maximumAsFloat(), 6.0f) << "not above the minimum";
}

TEST(ParamLimits, DefaultOutsideLimitsIsRefused)
{
    Param param(10.0f, 10.0f, 0.0f, 50.0f);
    // A default out of range is ignored, not clamped, so the old one stays. The limits themselves
    // are allowed, as 50 shows.
    param.setDefault(100.0f);
    EXPECT_FLOAT_EQ(param.defaultAsFloat(), 10.0f);
    param.setDefault(50.0f);
    EXPECT_FLOAT_EQ(param.defaultAsFloat(), 50.0f);
}

TEST(ParamTypes, SettersOfAnotherTypeAreRefused)
{
    Param real(1.0f, 1.0f, 0.0f, 10.0f);
    EXPECT_FALSE(real.setInt(3u));
    EXPECT_FALSE(real.setBool(true));
    EXPECT_FLOAT_EQ(real.toFloat(), 1.0f);

    Param integer(1u, 1u, 0u, 10u);
    EXPECT_FALSE(integer.setValue(ParamValue::fromFloat(3.0f)));
    // Stores 30 although the maximum is 10. The type is still checked, as the line above shows,
    // but the range is left to the caller.
    EXPECT_TRUE(integer.setValue(ParamValue::fromInt(30u))) << "setValue does not clamp";
    EXPECT_EQ(integer.toInt(), 30);
}

TEST(ParamTypes, ReadersConvertAnyTag)
{
    const Param real(-2.7f, 0.0f, -10.0f, 10.0f);
    // The conversion cuts towards zero: -2.7 gives -2, where rounding down would give -3.
    EXPECT_EQ(real.toInt(), -2);
    EXPECT_TRUE(real.toBool());
    const Param flag(true, false, false, true);
    EXPECT_EQ(flag.toInt(), 1);
    EXPECT_FLOAT_EQ(flag.toFloat(), 1.0f);
    EXPECT_FLOAT_EQ(flag.defaultAsFloat(), 0.0f);
    // The constructor keeps the value 0 although the minimum is 3; clamped, it would read as true.
    const Param integer(0u, 7u, 3u, 9u);
    EXPECT_FALSE(integer.toBool());
    EXPECT_EQ(integer.minimumAsInt(), 3);
    EXPECT_FLOAT_EQ(integer.maximumAsFloat(), 9.0f);
}

TEST(ParamTypes, ResetRestoresDefaultAndNotifiesOnlyOnChange)
{
    Param param(3u, 7u, 0u, 9u);
    RecordingListener listener;
    param.addListener(&listener);
    param.reset();
    EXPECT_EQ(param.toInt(), 7);
    // The value is already 7, so the second reset changes nothing and the count stays at one.
    param.reset();
    EXPECT_EQ(listener.calls, 1);
}

TEST(ParamCopy, CopyHasNoListenersButTheValues)
{
    Param param(100.0f, 50.0f, 20.0f, 20000.0f);
    RecordingListener a, b, c;
    param.addListener(&a);
    param.addListener(&b);
    param.addListener(&c);

    // Listeners belong to the one object they were added to, so a copy starts with none and a
    // change to it stays unheard.
    Param copy(param);
    EXPECT_FLOAT_EQ(copy.toFloat(), 100.0f);
    EXPECT_FLOAT_EQ(copy.defaultAsFloat(), 50.0f);
    EXPECT_FLOAT_EQ(copy.minimumAsFloat(), 20.0f);
    EXPECT_FLOAT_EQ(copy.maximumAsFloat(), 20000.0f);
    EXPECT_FALSE(copy.hasListener(&a) || copy.hasListener(&b) || copy.hasListener(&c));
    copy.setFloat(200.0f);
    EXPECT_EQ(a.calls + b.calls + c.calls, 0);
}

TEST(ParamCopy, AssignmentKeepsOwnListenersAndNotifiesOnChange)
{
    Param target(1u, 1u, 0u, 5u);
    RecordingListener listener;
    target.addListener(&listener);

    // Assignment takes over type, limits and value, so an integer Param becomes a float one here.
    // That goes beyond setValue, which refuses another type, and the target's listeners stay
    // through it.
    target = Param(2.5f, 1.0f, 0.0f, 10.0f);
    EXPECT_EQ(target.value().tag, uint32_t(ParamValue::FloatTag));
    EXPECT_FLOAT_EQ(target.toFloat(), 2.5f);
    EXPECT_EQ(listener.calls, 1);

    target = Param(2.5f, 1.0f, 0.0f, 10.0f);
    EXPECT_EQ(listener.calls, 1) << "same value, no notice";
    EXPECT_TRUE(target.hasListener(&listener));
}

TEST(ParamListeners, NotifiedLastAddedFirstOnceEachAndMaySelfRemove)
{
    std::vector<const RecordingListener*> order;
    RecordingListener first(&order), second(&order), third(&order);
    Param param(0u, 0u, 0u, 10u);
    param.addListener(&first);
    param.addListener(&second);
    // A second add of the same listener and the null below must leave no trace: the order expected
    // further down has each listener once.
    param.addListener(&second);
    param.addListener(&third);
    param.addListener(nullptr);
    second.removeSelf = true;

    param.setInt(1u);
    // The listener in the middle removes itself during its own call, and the one after it must
    // still be reached. Walking the list without care for the removal could skip it.
    EXPECT_EQ(order, (std::vector<const RecordingListener*>{&third, &second, &first}));
    EXPECT_FALSE(param.hasListener(&second));

    order.clear();
    param.setInt(2u);
    EXPECT_EQ(order, (std::vector<const RecordingListener*>{&third, &first}));
}

TEST(ParamValueText, WritesThePayloadByTag)
{
    EXPECT_EQ(ParamValue::fromBool(true).toStdString(), "1");
    EXPECT_EQ(ParamValue::fromBool(false).toStdString(), "0");
    EXPECT_EQ(ParamValue::fromFloat(0.5f).toStdString(), "0.5");
    // The number is above the largest signed 32-bit value, so a signed reading would print it as
    // negative.
    EXPECT_EQ(ParamValue::fromInt(4000000000u).toStdString(), "4000000000");
}

TEST(ParamValueCompare, ReadsInTheLeftOperandsType)
{
    EXPECT_FALSE(ParamValue::fromFloat(std::nanf("")) == ParamValue::fromFloat(std::nanf("")));
    ParamValue wideBool = ParamValue::fromBool(true);
    // The low byte of 0x101 is 1 and the rest is to be ignored; a comparison of whole payloads
    // would find 0x101 and 1 different.
    wideBool.payload = 0x101;
    EXPECT_TRUE(wideBool == ParamValue::fromBool(true)) << "only the low byte of a bool counts";
    EXPECT_TRUE(ParamValue::fromInt(1u) == ParamValue::fromBool(true));
}

} // namespace
} // namespace zok
