/*
 * Runs the discovery worker and the discovery service against simulated amplifiers on loopback
 * addresses, and checks both what is announced and what the amplifiers were sent. The tests of the
 * service first write its group, port and interface to the workspace settings, then start it and
 * call tick() themselves. Replies are handled while the tests wait on the event loop. A fixed
 * neighbour table supplies the hardware address, and the service is deleted after each test so
 * that its entries do not carry over.
 */
#include "SimTarixProcess.h"

#include "core/WorkspaceSettings.h"
#include "devices/tarix/TarixClock.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "devices/tarix/WEXAWorker.h"
#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"
#include "win/IpHelper.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::SimTarixProcess;

// How many identity requests of (object, method) the amplifier received.
int requestsAtSim(const SimTarixProcess& sim, int amp, int object, int methodIndex)
{
    int count = 0;
    for (const QByteArray& frame : sim.received(amp)) {
        // The size test has to come first, because it keeps the at() calls within the frame. Only
        // the low byte of the object and of the method index is compared, so this works for
        // numbers up to 255.
        if (frame.size() >= 31 && frame.at(4) == 'D' && quint8(frame.at(24)) == object &&
            quint8(frame.at(26)) == tarix::MethodCode::GetParam && quint8(frame.at(28)) == methodIndex)
            ++count;
    }
    return count;
}

class WexaDiscovery : public ::testing::Test
{
protected:
    // The simulation must be up before this is called, as its discovery port is read here, and the
    // tests call it before they create the service.
    void point(const SimTarixProcess& sim)
    {
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->setValue("wexa/group", "127.0.0.2");
        settings->setValue("wexa/port", sim.discoveryPort());
        settings->setValue("wexa/interfaces", "127.0.0.1");
    }
    void SetUp() override { win::setNeighbourTable(&neighbours); }
    void TearDown() override
    {
        // The service goes first, while the table it may look addresses up in is still set. The
        // pointer is then reset because the table is a member of the fixture and dies with it.
        WEXADiscoveryService::deleteInstance();
        win::setNeighbourTable(nullptr);
    }

    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B0Cull}};
};

TEST_F(WexaDiscovery, TheWorkerHandsOnRepliesWithTheInterfaceAddress)
{
    // Two amplifiers are simulated but a single packet is expected, the one named Good; the entry
    // with byte13=0a is not handed on.
    SimTarixProcess sim({"address=127.0.0.2;name=Bad;byte13=0a", "address=127.0.0.2;name=Good;family=Tovra"});
    ASSERT_TRUE(sim.started());
    WEXAWorker worker(QHostAddress("127.0.0.2"), sim.discoveryPort(), {"127.0.0.1"});
    QVector<QByteArray> replies;
    QObject::connect(&worker, &WEXAWorker::deviceDiscovered,
                     [&](const WEXApacket& packet) { replies.append(packet.bytes()); });
    worker.tick();
    ASSERT_TRUE(sim.waitFor([&] { return !replies.isEmpty(); }));
    // The extra time lets a second reply come in, so that the count of one does not pass merely
    // because it was taken early.
    zok::testing::runEventLoopFor(200);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].mid(13, 4), QByteArray::fromHex("7f000001"));
    // Each text follows a byte with its length, 4 for Good and 5 for Tovra.
    EXPECT_EQ(replies[0].mid(21), QByteArray("\x04" "Good" "\x05" "Tovra"));
    // The port is stored low byte first, unlike the address: 50000, which is 0xC350, would be 50
    // c3. Index 1 is the second simulated amplifier, Good.
    EXPECT_EQ(replies[0].mid(7, 2), QByteArray::fromHex("") + char(sim.tcpPort(1) & 0xFF) + char(sim.tcpPort(1) >> 8));
    worker.closeSockets();
}

TEST_F(WexaDiscovery, DevicesAreFoundIdentifiedAndAnnouncedBySupportedModel)
{
    // The first entry's model name ends in a blank, which must be gone from modelName() further
    // down. The last entry has a model number that is not supported.
    SimTarixProcess sim({
        "address=127.0.0.2;name=A1450;family=Tovra;model=3547;firmware=1450;modelname=KVQ7120 ;danteid=001DC1AABBCC",
        "address=127.0.0.2;name=A1500;family=Tovra;model=3547;firmware=1500",
        "address=127.0.0.2;name=A1400;family=Tovra;model=3547;firmware=1400",
        "address=127.0.0.2;name=Other;family=Tovra;model=1234;firmware=1500",
    });
    ASSERT_TRUE(sim.started());
    point(sim);
    WEXADiscoveryService* service = WEXADiscoveryService::instance();
    QStringList added;
    QObject::connect(service, &WEXADiscoveryService::deviceAdded,
                     [&](TarixDeviceT* device) { added.append(device->connection()->name()); });
    // Capturing starts before discovery does, so the counts below cover every line logged from the
    // first reply on.
    zok::testing::MessageCapture capture;
    service->startDiscovery();
    service->tick();
    // Three and not four: Other is identified but never announced, which is why it is waited for
    // separately.
    ASSERT_TRUE(sim.waitFor([&] { return added.size() == 3; }, 10000)) << capture.lines.join('\n').toStdString();
    ASSERT_TRUE(sim.waitFor([&] { return service->identifiedDevice("Other") != nullptr; }));
    // Sorted because the order in which the amplifiers finish identification is not part of the
    // check.
    added.sort();
    EXPECT_EQ(added, (QStringList{"A1400", "A1450", "A1500"}));

    const QStringList found = capture.lines.filter("Discovery: device found =>");
    ASSERT_EQ(found.size(), 4);
    const QString a1450 = found.filter("A1450").value(0);
    EXPECT_TRUE(a1450.contains("(node=\"Tovra\"")) << a1450.toStdString();
    EXPECT_TRUE(a1450.contains("|id 00:1d:c1:0a:0b:0c")) << a1450.toStdString();
    EXPECT_TRUE(a1450.contains("|ip 127.0.0.2")) << a1450.toStdString();

    // Firmware 1450 asks for the Dante id only, 1500 for the object-6 version too, 1400 for neither.
    const std::tuple<int, int, int> further[] = {{0, 1, 0}, {1, 1, 1}, {2, 0, 0}, {3, 0, 0}};
    for (const auto& [amp, danteRequests, versionRequests] : further) {
        // Every amplifier gets this request once, even the unsupported one. Amplifier 3 has
        // firmware 1500 but an unknown model, so it gets neither of the two further requests.
        EXPECT_EQ(requestsAtSim(sim, amp, 1, 20), 1) << amp;
        EXPECT_EQ(requestsAtSim(sim, amp, 6, 4), danteRequests) << amp;
        EXPECT_EQ(requestsAtSim(sim, amp, 6, 1), versionRequests) << amp;
    }
    EXPECT_EQ(capture.lines.filter("UNKNOWN MODEL: 1234").size(), 1);
    EXPECT_EQ(capture.lines.filter(":=WEXA=DISCOVERED================ IGNORED -- NOT AN ZOK PRODUCT").size(), 1);
    EXPECT_EQ(capture.lines.filter(":=WEXA=DISCOVERED================ ZOK PRODUCT").size(), 3);

    TarixDeviceT* device = service->identifiedDevice("A1450");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->modelName(), "KVQ7120");
    EXPECT_EQ(device->danteId(), "00:1d:c1:aa:bb:cc");
    EXPECT_EQ(device->macAddress(), "00:1D:C1:0A:0B:0C");
    // All four devices share the hardware address, so this shows only that one of them is found,
    // not which.
    EXPECT_EQ(service->identifiedDeviceByMac("00:1d:c1:0a:0b:0c") != nullptr, true);
    // Identified devices' links are closed.
    EXPECT_TRUE(sim.waitFor([&] { return sim.count("closed 0") == 1; }));
    EXPECT_FALSE(device->connection()->hasSocket());

    // Further replies only refresh what is known.
    service->tick();
    // Leaves time for a second round of replies; the counts after it must still be four devices
    // and one connection to the first amplifier.
    zok::testing::runEventLoopFor(300);
    EXPECT_EQ(capture.lines.filter("Discovery: device found =>").size(), 4);
    EXPECT_EQ(service->deviceNames().size(), 4);
    EXPECT_EQ(sim.count("connected 0"), 1);
}

TEST_F(WexaDiscovery, NamelessDevicesAreOneEntry)
{
    // Devices are kept by name, so two that send none fall under the same empty name.
    SimTarixProcess sim({"address=127.0.0.2", "address=127.0.0.2"});
    ASSERT_TRUE(sim.started());
    point(sim);
    WEXADiscoveryService* service = WEXADiscoveryService::instance();
    service->startDiscovery();
    service->tick();
    ASSERT_TRUE(sim.waitFor([&] { return !service->deviceNames().isEmpty(); }));
    // The first reply ends the wait above, so the second one needs this time to arrive before the
    // entries are compared.
    zok::testing::runEventLoopFor(300);
    EXPECT_EQ(service->deviceNames(), QStringList{QString()});
}

TEST_F(WexaDiscovery, SilentDevicesAgeAndAreRemoved)
{
    // Without heartbeat answers the device stays in identification with its link up.
    SimTarixProcess sim({"address=127.0.0.2;name=Quiet"});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.command("heartbeat off"));
    point(sim);
    WEXADiscoveryService* service = WEXADiscoveryService::instance();
    QPointer<TarixDeviceT> removed;
    bool aliveWhenRemoved = false;
    // The connection is read inside the signal to show that the device is still whole at that
    // moment, while the QPointer shows afterwards that it has been destroyed.
    QObject::connect(service, &WEXADiscoveryService::deviceRemoved, [&](TarixDeviceT* device) {
        removed = device;
        aliveWhenRemoved = device->connection() != nullptr;
    });
    service->startDiscovery();
    service->tick();
    ASSERT_TRUE(sim.waitFor([&] { return sim.count("connected 0") == 1; }));
    ASSERT_TRUE(sim.command("quiet"));
    TarixDeviceT* device = nullptr;
    QObject::connect(service, &WEXADiscoveryService::deviceRemoved, [&](TarixDeviceT* gone) { device = gone; });

    // The device has not been announced yet, so it is fetched as a child of the service.
    const QPointer<TarixDeviceT> endpoint = service->findChild<TarixDeviceT*>();
    ASSERT_FALSE(endpoint.isNull());
    EXPECT_EQ(endpoint->connection()->state(), TarixConnection::Connecting);
    // After 10 seconds the link is given up, but the entry stays and no removal is signalled.
    tarix::advanceClock(10.0);
    service->tick();
    EXPECT_EQ(endpoint->connection()->state(), TarixConnection::Disconnected);
    EXPECT_TRUE(service->deviceNames().contains("Quiet"));
    EXPECT_EQ(device, nullptr);

    // At 16 seconds in all the entry goes too, and the device is already destroyed when tick()
    // returns. The pointer in device is only compared with null, never followed.
    tarix::advanceClock(6.0);
    service->tick();
    EXPECT_TRUE(aliveWhenRemoved);
    EXPECT_NE(device, nullptr);
    EXPECT_TRUE(removed.isNull());
    EXPECT_TRUE(service->deviceNames().isEmpty());

    // Stopping does not halt the timer at once; the next tick does.
    service->stopDiscovery();
    EXPECT_TRUE(service->isTimerActive());
    service->tick();
    EXPECT_FALSE(service->isTimerActive());
}

} // namespace
