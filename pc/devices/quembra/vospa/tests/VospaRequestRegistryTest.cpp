#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/quembra/vospa/VospaPayloadListener.h"
#include "devices/quembra/vospa/VospaRequestRegistry.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace zok {
namespace {

struct Heard
{
    int group;
    QByteArray bytes;
};

class RecordingListener : public VospaPayloadListener
{
public:
    void payloadReceived(int payloadId, const QByteArray& bytes) override
    {
        heard.push_back({payloadId, bytes});
        if (onPayload)
            onPayload();
    }

    std::vector<Heard> heard;
    std::function<void()> onPayload;
};

class VospaRequestRegistryTest : public ::testing::Test
{
protected:
    // A connection with no link: what it is asked to send shows as its sender's signal.
    void SetUp() override
    {
        QObject::connect(&connection_.sender(), &COAPSender::sendMessage,
            [this](const QByteArray& bytes) { sent_.push_back(bytes); });
    }

    VospaConnection connection_{VospaDiscoveryInfo()};
    std::vector<QByteArray> sent_;
    VospaRequestRegistry registry_;
    RecordingListener a_;
    RecordingListener b_;
};

TEST_F(VospaRequestRegistryTest, APendingRequestIsAnsweredOnceAndAfterTheDeviceListeners)
{
    registry_.addPendingRequest(0x900, QStringLiteral("status/ampli/base"), 7, &a_);
    std::vector<int> order;
    a_.onPayload = [&] { order.push_back(1); };
    b_.onPayload = [&] { order.push_back(2); };
    registry_.dispatch(0x900, QByteArrayLiteral("\x01\x02"), {&b_});
    registry_.dispatch(0x900, QByteArrayLiteral("\x03"), {&b_});
    ASSERT_EQ(a_.heard.size(), 1u);
    EXPECT_EQ(a_.heard[0].group, 7);
    EXPECT_EQ(a_.heard[0].bytes, QByteArrayLiteral("\x01\x02"));
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(registry_.pendingCount(), 0);

    // A token nobody registered reaches nobody, not even the device's listeners.
    registry_.dispatch(0x12345, QByteArrayLiteral("\x04"), {&b_});
    EXPECT_EQ(b_.heard.size(), 1u);
}

TEST_F(VospaRequestRegistryTest, ObservationsDeliverEveryNotificationToEachListenerOnce)
{
    registry_.addObservation(0x801, QStringLiteral("ampli/main_gain"), 3, &a_);
    EXPECT_TRUE(registry_.addObservationListener(3, &b_));
    EXPECT_TRUE(registry_.addObservationListener(3, &b_));
    EXPECT_FALSE(registry_.addObservationListener(4, &b_));
    registry_.dispatch(0x801, QByteArrayLiteral("x"), {});
    registry_.dispatch(0x801, QByteArrayLiteral("y"), {});
    EXPECT_EQ(a_.heard.size(), 2u);
    EXPECT_EQ(b_.heard.size(), 2u);
    EXPECT_EQ(registry_.tokenOfPath(QStringLiteral("ampli/main_gain")), 0x801u);
    EXPECT_EQ(registry_.tokenOfPath(QStringLiteral("ampli/other")), 0u);

    EXPECT_FALSE(registry_.removeObservationListener(3, &a_));
    EXPECT_TRUE(registry_.removeObservationListener(3, &b_));
    EXPECT_FALSE(registry_.isObserved(3));
    registry_.dispatch(0x801, QByteArrayLiteral("z"), {});
    EXPECT_EQ(b_.heard.size(), 2u);
}

TEST_F(VospaRequestRegistryTest, RenewalMovesEveryRegistrationToANewToken)
{
    registry_.addObservation(0x900, QStringLiteral("ampli/main_gain"), 5, &a_);
    registry_.addObservation(0x901, QStringLiteral("ampli/pwron_cmd"), 2, &a_);
    registry_.addPendingRequest(0x902, QStringLiteral("system/rev"), 9, &b_);
    registry_.renewAll(connection_);

    ASSERT_EQ(sent_.size(), 1u);
    // The sender holds one message at a time: the first renewal, the group 2
    // observation, is what went out; the others wait in its queue.
    const COAPMessage first(sent_.front());
    EXPECT_EQ(first.code, COAPMessage::codeGet);
    EXPECT_EQ(first.tokenLength(), 4);
    EXPECT_EQ(first.token, 2049u);
    EXPECT_EQ(connection_.sender().queuedCount(), 2);

    registry_.dispatch(0x900, QByteArrayLiteral("old"), {});
    registry_.dispatch(0x901, QByteArrayLiteral("old"), {});
    registry_.dispatch(0x902, QByteArrayLiteral("old"), {});
    EXPECT_TRUE(a_.heard.empty());
    EXPECT_TRUE(b_.heard.empty());

    // Group 2 first, then group 5, then the pending request.
    EXPECT_EQ(registry_.tokenOfPath(QStringLiteral("ampli/pwron_cmd")), 2049u);
    EXPECT_EQ(registry_.tokenOfPath(QStringLiteral("ampli/main_gain")), 2050u);
    registry_.dispatch(2050, QByteArrayLiteral("new"), {});
    registry_.dispatch(2051, QByteArrayLiteral("new"), {});
    ASSERT_EQ(a_.heard.size(), 1u);
    EXPECT_EQ(a_.heard[0].group, 5);
    ASSERT_EQ(b_.heard.size(), 1u);
    EXPECT_EQ(b_.heard[0].group, 9);
}

TEST_F(VospaRequestRegistryTest, RemovingAListenerEverywhereTellsTheDeviceNothing)
{
    registry_.addObservation(0x900, QStringLiteral("ampli/main_gain"), 5, &a_);
    registry_.addObservation(0x901, QStringLiteral("ampli/dev_labels"), 6, &a_);
    registry_.addObservationListener(6, &b_);
    registry_.addPendingRequest(0x902, QStringLiteral("system/rev"), 9, &a_);
    registry_.removeListenerEverywhere(&a_);

    EXPECT_TRUE(sent_.empty());
    EXPECT_FALSE(registry_.isObserved(5));
    EXPECT_TRUE(registry_.isObserved(6));
    EXPECT_EQ(registry_.pendingCount(), 0);
    registry_.dispatch(0x900, QByteArrayLiteral("late"), {});
    registry_.dispatch(0x901, QByteArrayLiteral("kept"), {});
    EXPECT_TRUE(a_.heard.empty());
    EXPECT_EQ(b_.heard.size(), 1u);
}

TEST_F(VospaRequestRegistryTest, AListenerMayRegisterAndLeaveWhileItHearsAPayload)
{
    registry_.addObservation(0x900, QStringLiteral("ampli/main_gain"), 5, &a_);
    a_.onPayload = [&] {
        registry_.addObservation(0x905, QStringLiteral("ampli/pwron_cmd"), 8, &a_);
        registry_.addPendingRequest(0x906, QStringLiteral("system/rev"), 9, &a_);
        registry_.removeObservationListener(5, &a_);
    };
    registry_.dispatch(0x900, QByteArrayLiteral("x"), {});
    EXPECT_EQ(a_.heard.size(), 1u);
    EXPECT_FALSE(registry_.isObserved(5));
    EXPECT_TRUE(registry_.isObserved(8));
    EXPECT_EQ(registry_.pendingCount(), 1);
}

} // namespace
} // namespace zok
