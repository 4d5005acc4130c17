#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixLibrary.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;

// Records the notices of one node.
struct NoticeRecorder : node::BaseNode::Listener
{
    void nodeChanged(const node::BaseNode::Notice& notice) override { notices.push_back({notice.kind, notice.flags}); }
    std::vector<std::pair<int, int>> notices;
};

// An endpoint whose identity discovery would have filled in; its link is never opened.
class TarixDeviceAnswers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initTarixLibrary();
        connection = new TarixConnection(0x12340000, 1, 0x7F000002, 0x7F000001, 0xC10A0B0C, 0x001D, "Amp 7", "Tovra");
        endpoint = std::make_unique<TarixDeviceT>(connection);
        TarixDeviceIdentity& identity = connection->identity();
        identity.modelName = "KVQ7120";
        identity.deviceName = "Stage left";
        identity.modelNumber = 3547;
        identity.firmwareVersion = 1638;
        identity.danteId = "00:1d:c1:aa:bb:cc";
    }

    void setModel(quint16 model, quint16 firmware)
    {
        connection->identity().modelNumber = model;
        connection->identity().firmwareVersion = firmware;
    }

    TarixConnection* connection = nullptr;
    std::unique_ptr<TarixDeviceT> endpoint;
};

TEST_F(TarixDeviceAnswers, IdentityComesFromTheEndpoint)
{
    TarixDevice device(endpoint.get());
    EXPECT_TRUE(device.hasMacAddress());
    EXPECT_EQ(device.macAddress(), "00:1D:C1:0A:0B:0C");
    EXPECT_EQ(device.displayName(), "KVQ7120: Stage left");
    EXPECT_EQ(device.deviceName(), "Stage left");
    EXPECT_EQ(device.deviceLabel(), "Stage left");
    EXPECT_EQ(device.modelName(), "KVQ7120");
    EXPECT_EQ(device.family(), "Tovra");
    EXPECT_EQ(device.discoveryName(), "Amp 7");
    EXPECT_EQ(device.reservedId(), 0u);
    EXPECT_EQ(device.modelNumber(), 3547);
    EXPECT_EQ(device.firmwareVersion(), 1638);
    EXPECT_EQ(device.danteId(), "00:1d:c1:aa:bb:cc");
    EXPECT_EQ(device.productCode(), 0x4B56513731323000ull);
    EXPECT_FALSE(device.isOnline());
    EXPECT_FALSE(device.isConnected());
    EXPECT_FALSE(device.isDisconnecting());

    TarixDevice wrapper(endpoint.get());
    EXPECT_TRUE(device.isSameEndpoint(&wrapper));
    EXPECT_TRUE(device.isOtherDevice(&wrapper));
    EXPECT_FALSE(device.isSameEndpoint(nullptr));

    QSignalSpy changes(&device, &TarixDevice::goChange);
    device.setDeviceName("Stage right");
    device.setDeviceName("Stage right");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(device.displayName(), "KVQ7120: Stage right");

    // Without its endpoint the device answers nothing.
    endpoint.reset();
    EXPECT_EQ(device.endpoint(), nullptr);
    EXPECT_FALSE(device.hasMacAddress());
    EXPECT_TRUE(device.displayName().isEmpty());
    EXPECT_EQ(device.modelNumber(), 0);
    EXPECT_FALSE(device.isSameEndpoint(&wrapper));
    device.connectDevice();
    device.disconnectDevice();
}

TEST_F(TarixDeviceAnswers, FirmwareIsSupportedByModel)
{
    const struct {
        quint16 model;
        quint16 firmware;
        bool supported;
    } cases[] = {
        {3547, 1500, false}, {3547, 1444, true}, {3547, 1638, true}, {3547, 1443, false}, {3547, 1445, false},
        {3549, 1444, true},  {3549, 2000, true}, {3549, 1637, false}, {3550, 1500, false}, {3550, 1463, true},
        {3550, 1545, true},  {3550, 1544, false}, {3548, 1700, false}, {1234, 1444, false},
    };
    TarixDevice device(endpoint.get());
    for (const auto& c : cases) {
        setModel(c.model, c.firmware);
        EXPECT_EQ(device.isFirmwareSupported(), c.supported) << c.model << " at " << c.firmware;
    }
}

TEST_F(TarixDeviceAnswers, APackageIsUsableOnlyWhileTheDeviceIsOnline)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("fits.zokfw");
    zipkit::testing::writeFile(
        QDir::toNativeSeparators(path).toStdString(),
        zipkit::testing::buildZip({{"manifest.xml", "<product name='KVQ7' model='3547'/>"}}));
    TarixDevice device(endpoint.get());
    EXPECT_FALSE(device.isPackageUsable(path));
    connection->updateResponseTime();
    EXPECT_TRUE(device.isOnline());
    EXPECT_TRUE(device.isPackageUsable(path));
    setModel(3549, 1638);
    EXPECT_FALSE(device.isPackageUsable(path));
}

struct MeterCounter : OnlineMeterListener
{
    void metersUpdated(OnlineDevice*, const OnlineMeterValues&) override {}
};

TEST_F(TarixDeviceAnswers, MeterListenersRunTheUpdateTimer)
{
    TarixDevice device(endpoint.get());
    MeterCounter first;
    MeterCounter second;
    device.setUpdateInterval(80);
    device.subscribeToMeters(true, &first);
    device.subscribeToMeters(true, &first);
    device.subscribeToMeters(true, &second);
    EXPECT_EQ(device.meterListeners(), (QVector<OnlineMeterListener*>{&first, &second}));
    EXPECT_TRUE(device.updateTimer()->isActive());
    device.subscribeToMeters(false, &first);
    EXPECT_TRUE(device.updateTimer()->isActive());
    device.subscribeToMeters(false, &second);
    EXPECT_FALSE(device.updateTimer()->isActive());
    EXPECT_TRUE(device.meterListeners().isEmpty());
}

TEST_F(TarixDeviceAnswers, LinkStatesBecomeSignalsAndUndoableNotices)
{
    NoticeRecorder recorder;
    {
        TarixDevice device(endpoint.get());
        device.addListener(&recorder);
        QSignalSpy disconnected(&device, &TarixDevice::goDisconnected);
        QSignalSpy changed(&device, &TarixDevice::goChange);
        connection->updateResponseTime();
        connection->checkResponseTime();
        EXPECT_EQ(disconnected.count(), 0);
        endpoint->setDanteId("00:1d:c1:00:00:01");
        EXPECT_EQ(changed.count(), 1);
        ASSERT_EQ(changed.at(0).at(0).value<TarixDevice*>(), &device);
        connection->stateChanged(TarixConnection::Disconnected);
        EXPECT_EQ(disconnected.count(), 1);
        const std::vector<std::pair<int, int>> expected{{node::BaseNode::Notice::Changed, 6},
                                                        {node::BaseNode::Notice::Changed, 6}};
        EXPECT_EQ(recorder.notices, expected);
    }
    ASSERT_EQ(recorder.notices.size(), 3u);
    EXPECT_EQ(recorder.notices.back(), std::make_pair(int(node::BaseNode::Notice::Removed), 6));
}

} // namespace
