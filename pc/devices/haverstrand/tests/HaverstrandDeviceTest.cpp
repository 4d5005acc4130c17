/*
 * Checks the rules a device applies to its announced keys and state values, and what becomes of a
 * message collector it has let go. These tests need no amplifier: they build devices straight from
 * key maps and look at the accessors, the change notices and the lifetime of child objects.
 */
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandMessageCollector.h"
#include "testing/TestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok {
namespace {

using Info = QMap<QString, QString>;

// Counts the device's plain change notices.
class Notices : public node::BaseNode::Listener
{
public:
    // Registers for the object's whole life and keeps a reference, so a Notices has to be declared
    // after its device and thereby destroyed before it.
    explicit Notices(HaverstrandDevice& device) : device_(device) { device_.addListener(this); }
    ~Notices() override { device_.removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice& notice) override
    {
        // Notices of another kind, or with flags set, are left out, so that the count rises only
        // for plain changes.
        if (notice.kind == node::BaseNode::Notice::Changed && notice.flags == 0)
            ++changes;
    }
    int changes = 0;

private:
    HaverstrandDevice& device_;
};

TEST(HaverstrandDeviceRules, TheOlderModelNameIsMendedOnlyForItsProductionRun)
{
    struct Case
    {
        const char* model;
        const char* maker;
        const char* serial;
        const char* expected;
    };
    // The first row is mended and the others each change one condition: a serial starting 2227
    // instead of 2226, another maker, and a model that already has its full name. Each of those
    // keeps its model as announced.
    for (const Case& c : std::vector<Case>{{"KV7111", "ZOK", "2226000001", "KVQ7111"},
                                           {"KV7111", "ZOK", "2227000001", "KV7111"},
                                           {"KV7111", "Other", "2226000001", "KV7111"},
                                           {"KVQ7113", "ZOK", "2226000001", "KVQ7113"}}) {
        HaverstrandDevice device(QHostAddress(), 7621,
                                 Info{{"model", c.model}, {"manufacturer", c.maker}, {"serial", c.serial}});
        EXPECT_EQ(device.model(), QLatin1String(c.expected)) << c.model << " " << c.maker << " " << c.serial;
    }
}

TEST(HaverstrandDeviceRules, NamesAndNumbersComeFromTheTxtKeys)
{
    HaverstrandDevice named(QHostAddress(QStringLiteral("127.0.0.5")), 7621,
                            Info{{"model", "KVQ7113"}, {"device_name", "Hall A"}, {"vendor_id", "14x"},
                                 {"model_id", "13"}, {"software_id", "-1"}, {"serial", "2226000005"}});
    EXPECT_EQ(named.displayName(), QStringLiteral("KVQ7113: Hall A"));
    // An id that is not wholly an unsigned number reads as 0: "14x" is not cut down to 14, and
    // "-1" does not wrap round to a huge value. The plain "13" comes through as 13.
    EXPECT_EQ(named.vendorId(), 0u);
    EXPECT_EQ(named.modelId(), 13u);
    EXPECT_EQ(named.softwareId(), 0u);
    EXPECT_EQ(named.serial(), QStringLiteral("2226000005"));
    EXPECT_EQ(named.typeName(), "HaverstrandDevice");
    // A new device counts as responsive before anything was sent to it, although it is not
    // connected.
    EXPECT_TRUE(named.isResponsive());
    EXPECT_FALSE(named.isConnected());

    HaverstrandDevice bare(QHostAddress(), 7621, Info{{"device_name", "Hall A"}});
    // Without a model the name stands alone, with no colon in front.
    EXPECT_EQ(bare.displayName(), QStringLiteral("Hall A"));
    EXPECT_TRUE(bare.firmwareVersion().isEmpty());
}

TEST(HaverstrandDeviceRules, OnlyCollectedValuesChangeButPasswordNamesAlwaysNotify)
{
    HaverstrandDevice device(QHostAddress(), 7621, Info{{"serial", "2226000006"}});
    Notices notices(device);
    // Nothing has been collected on this device, so it knows no such name: the value is dropped
    // and no listener hears of it.
    device.setStateValue(QStringLiteral("SETUP.LAN.IP"), QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(device.stateValue(QStringLiteral("SETUP.LAN.IP")).isValid());
    EXPECT_EQ(notices.changes, 0);
    // The password name is not stored either, and both password queries stay false, but listeners
    // are still told. The count of 1 comes from this call alone.
    device.setStateValue(QLatin1String(HaverstrandDevice::passwordEnableName), true);
    EXPECT_FALSE(device.stateValue(QLatin1String(HaverstrandDevice::passwordEnableName)).isValid());
    EXPECT_FALSE(device.isPasswordEnabled());
    EXPECT_FALSE(device.isPasswordLocked());
    EXPECT_EQ(notices.changes, 1);
}

TEST(HaverstrandDeviceRules, ACollectorLetGoWithItsQueriesUnsentGoesWithItsDevice)
{
    // The address belongs to a range reserved for documentation, so no amplifier answers and the
    // collector's state is driven by hand below.
    auto device = std::make_unique<HaverstrandDevice>(QHostAddress(QStringLiteral("192.0.2.1")), 7621,
                                                      Info{{"serial", "2226000007"}});
    device->collectSystemInfo();
    // Finding the collector with findChild shows that it is a child of the device. The QPointer
    // turns null when it is deleted, which makes its end visible.
    QPointer<HaverstrandMessageCollector> first = device->findChild<HaverstrandMessageCollector*>();
    ASSERT_FALSE(first.isNull());
    // The connection came up, so the queries wait for the event loop; a second
    // collection lets the first collector go before they are sent.
    first->onConnectionStateChanged(QAbstractSocket::ConnectedState);
    device->collectSystemInfo();
    device.reset();
    // The replaced collector was still waiting to send, and has to be gone together with the
    // device. Running the event loop afterwards gives anything left queued for either object its
    // chance to run and fail here.
    EXPECT_TRUE(first.isNull());
    testing::runEventLoopFor(20);
}

} // namespace
} // namespace zok
