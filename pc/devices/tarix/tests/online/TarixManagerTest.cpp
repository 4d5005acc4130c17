#include "OnlineTestSupport.h"

#include "core/WorkspaceSettings.h"
#include "devices/tarix/TarixClock.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "testing/TestSupport.h"
#include "win/IpHelper.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace zok;
using zok::testing::SimTarixProcess;
using zok::testing::discoverAmps;

const QString macA = QStringLiteral("00:1D:C1:0A:0B:02");
const QString macB = QStringLiteral("00:1D:C1:0A:0B:03");
const QString macC = QStringLiteral("00:1D:C1:0A:0B:04");

// Writes the manager's calls into a log, device by discovery name.
struct ManagerRecorder : TarixManagerListener
{
    void stopped() override { log.append("stopped"); }
    void started() override { log.append("started"); }
    void deviceAdded(TarixDevice* device) override { log.append("added " + device->discoveryName()); }
    void deviceRemoved(TarixDevice* device) override
    {
        log.append("removed " + names.value(device));
        if (onRemoved)
            onRemoved(device);
    }
    void deviceChanged(TarixDevice*) override {}
    void deviceGoConnecting(TarixDevice* device) override { log.append("connecting " + device->discoveryName()); }
    void deviceGoConnected(TarixDevice* device) override { log.append("connected " + device->discoveryName()); }

    QStringList log;
    // Removed devices may be half destroyed: they are named by what they were.
    QHash<TarixDevice*, QString> names;
    std::function<void(TarixDevice*)> onRemoved;
};

// Discovery over the simulated amplifiers, with the kernel's neighbour table
// standing in for ARP; the manager is made when a test asks for it.
class TarixManagerOnNetwork : public ::testing::Test
{
protected:
    void SetUp() override { win::setNeighbourTable(&neighbours); }

    void TearDown() override
    {
        if (manager)
            manager->removeListener(&recorder);
        TarixManager::deleteInstance();
        WEXADiscoveryService::deleteInstance();
        win::setNeighbourTable(nullptr);
    }


    TarixManager* makeManager()
    {
        manager = TarixManager::instance();
        manager->addListener(&recorder);
        return manager;
    }

    void name(TarixDevice* device)
    {
        if (device)
            recorder.names.insert(device, device->discoveryName());
    }

    const QHash<win::IPAddr, quint64> neighbours{
        {0x7F000002, 0x001DC10A0B02ull}, {0x7F000003, 0x001DC10A0B03ull}, {0x7F000004, 0x001DC10A0B04ull}};
    TarixManager* manager = nullptr;
    ManagerRecorder recorder;
};

TEST_F(TarixManagerOnNetwork, ManagedModelsBecomeDevicesKeyedByTheirMac)
{
    SimTarixProcess sim({"address=127.0.0.2;name=A;model=3547;firmware=1638",
                         "address=127.0.0.3;name=Other;model=3548;firmware=1638",
                         "address=127.0.0.5;name=Z1;model=3549;firmware=1638",
                         "address=127.0.0.6;name=Z2;model=3550;firmware=1600"});
    makeManager();
    discoverAmps(sim, {"A", "Other", "Z1", "Z2"});
    ASSERT_TRUE(sim.waitFor([&] { return recorder.log.size() == 3; }));
    recorder.log.sort();
    EXPECT_EQ(recorder.log, (QStringList{"added A", "added Z1", "added Z2"}));

    // Devices whose MAC is unknown would share the key of all zeros.
    const TarixManager::DeviceMap devices = manager->devices();
    EXPECT_EQ(devices.size(), 3);
    EXPECT_TRUE(devices.contains(macA));
    ASSERT_TRUE(devices.contains("Z1"));
    ASSERT_TRUE(devices.contains("Z2"));
    EXPECT_EQ(devices["Z1"]->macAddress(), "00:00:00:00:00:00");

    recorder.log.clear();
    EXPECT_EQ(manager->findDeviceByName("Other"), nullptr);
    EXPECT_EQ(manager->getDevice(macA.toLower()), devices[macA]);
    EXPECT_EQ(manager->findDeviceByName("Z2"), devices["Z2"]);
    TarixDevice* zero = manager->getDevice("00:00:00:00:00:00");
    EXPECT_TRUE(zero == devices["Z1"] || zero == devices["Z2"]);
    EXPECT_EQ(manager->devices().size(), 3);
    EXPECT_TRUE(recorder.log.isEmpty()) << recorder.log.join(", ").toStdString();

    // The devices' link states reach the listeners.
    devices[macA]->connectDevice();
    ASSERT_TRUE(sim.waitFor([&] { return recorder.log.contains("connected A"); }));
    EXPECT_EQ(recorder.log.first(), "connecting A");
}

TEST_F(TarixManagerOnNetwork, TheKeyADeviceIsKeptUnderFindsItAgainAsTheTreeHandsItOut)
{
    // Amp1 has no MAC on the network; A has one.
    SimTarixProcess sim({"address=127.0.0.5;name=Amp1;model=3547;firmware=1638",
                         "address=127.0.0.2;name=A;model=3547;firmware=1638"});
    makeManager();
    discoverAmps(sim, {"Amp1", "A"});
    ASSERT_TRUE(sim.waitFor([&] { return manager->devices().size() == 2; }));
    const TarixManager::DeviceMap devices = manager->devices();
    ASSERT_TRUE(devices.contains("Amp1"));
    ASSERT_TRUE(devices.contains(macA));
    struct Lookup
    {
        QString key;
        QString found;
    };
    // As a design's binding holds it, in the form the tree's drag gave it or typed.
    const Lookup lookups[] = {
        {"Amp1", "Amp1"},           {macA, "A"}, {macA.toLower(), "A"}, {"00:1d:C1:0a:0B:02", "A"},
        {"AMP1", QString()},        {"amp1", QString()}, {"A", QString()}, {QString(), QString()},
        {"00:00:00:00:00:00", "Amp1"},
    };
    for (const Lookup& lookup : lookups) {
        TarixDevice* device = manager->getDevice(lookup.key);
        EXPECT_EQ(device ? device->discoveryName() : QString(), lookup.found) << lookup.key.toStdString();
    }
    for (auto entry = devices.cbegin(); entry != devices.cend(); ++entry)
        EXPECT_EQ(TarixManager::deviceKey(entry.key()), entry.key());
    EXPECT_EQ(TarixManager::deviceKey(macA.toLower()), macA);
    EXPECT_EQ(TarixManager::deviceKey("Amp1"), "Amp1");
    EXPECT_EQ(manager->devices().size(), 2);

    // A device that went from the table is made again under its name, once.
    name(devices["Amp1"]);
    recorder.log.clear();
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "removeDevice", Q_ARG(QString, QStringLiteral("Amp1"))));
    EXPECT_EQ(recorder.log, QStringList{"removed Amp1"});
    TarixDevice* again = manager->getDevice("Amp1");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(manager->devices().value("Amp1"), again);
    EXPECT_EQ(manager->getDevice("Amp1"), again);
    EXPECT_EQ(recorder.log, (QStringList{"removed Amp1", "added Amp1"}));
}

TEST_F(TarixManagerOnNetwork, DevicesAreMadeOnDemandAndAnnounced)
{
    SimTarixProcess sim({"address=127.0.0.2;name=A;model=3547;firmware=1638",
                         "address=127.0.0.3;name=B;model=3549;firmware=1638"});
    discoverAmps(sim, {"A", "B"});
    // Made after discovery announced them: only asking makes the devices.
    makeManager();
    EXPECT_TRUE(manager->devices().isEmpty());
    TarixDevice* a = manager->findDeviceByName("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager->findDeviceByName("A"), a);
    TarixDevice* b = manager->getDevice(macB.toLower());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->discoveryName(), "B");
    EXPECT_EQ(manager->getDevice(macC), nullptr);
    EXPECT_EQ(recorder.log, (QStringList{"added A", "added B"}));
    EXPECT_EQ(manager->devices().value(macA), a);
}

TEST_F(TarixManagerOnNetwork, OldFirmwareIsReportedOnceUntilTheCheckIsReset)
{
    SimTarixProcess sim({"address=127.0.0.2;name=Old1;model=3547;firmware=1443",
                         "address=127.0.0.3;name=Old2;model=3550;firmware=1462",
                         "address=127.0.0.4;name=Old3;model=3549;firmware=1443",
                         "address=127.0.0.5;name=Current;model=3549;firmware=1444",
                         "address=127.0.0.6;name=Unmanaged;model=3548;firmware=1"});
    discoverAmps(sim, {"Old1", "Old2", "Old3", "Current", "Unmanaged"});
    makeManager();
    QSignalSpy outOfDate(manager, &TarixManager::deviceFirmwareOutOfDate);
    ASSERT_NE(manager->findDeviceByName("Current"), nullptr);
    EXPECT_EQ(manager->findDeviceByName("Unmanaged"), nullptr);
    EXPECT_EQ(outOfDate.count(), 0);
    ASSERT_NE(manager->findDeviceByName("Old1"), nullptr);
    EXPECT_EQ(outOfDate.count(), 1);
    ASSERT_NE(manager->findDeviceByName("Old2"), nullptr);
    EXPECT_EQ(outOfDate.count(), 1);
    manager->resetFirmwareCheck();
    ASSERT_NE(manager->findDeviceByName("Old3"), nullptr);
    EXPECT_EQ(outOfDate.count(), 2);
}

TEST_F(TarixManagerOnNetwork, ADeviceOfflineWhenAddedIsCheckedOnceItConnects)
{
    SimTarixProcess sim({"address=127.0.0.2;name=Old;model=3550;firmware=1462"});
    discoverAmps(sim, {"Old"});
    makeManager();
    QSignalSpy outOfDate(manager, &TarixManager::deviceFirmwareOutOfDate);
    tarix::advanceClock(7.0);
    TarixDevice* device = manager->findDeviceByName("Old");
    ASSERT_NE(device, nullptr);
    ASSERT_FALSE(device->isOnline());
    EXPECT_EQ(outOfDate.count(), 0);
    device->connectDevice();
    ASSERT_TRUE(sim.waitFor([&] { return outOfDate.count() == 1; }));
    EXPECT_TRUE(device->isConnected());
}

TEST_F(TarixManagerOnNetwork, ShutdownStopsThenRemovesEveryDevice)
{
    SimTarixProcess sim({"address=127.0.0.2;name=A;model=3547;firmware=1638",
                         "address=127.0.0.3;name=B;model=3549;firmware=1638"});
    makeManager();
    discoverAmps(sim, {"A", "B"});
    ASSERT_TRUE(sim.waitFor([&] { return manager->devices().size() == 2; }));
    const QPointer<TarixDevice> a = manager->getDevice(macA);
    const QPointer<TarixDevice> b = manager->getDevice(macB);
    name(a);
    name(b);
    recorder.log.clear();
    manager->shutdown();
    ASSERT_EQ(recorder.log.size(), 3);
    EXPECT_EQ(recorder.log[0], "stopped");
    QStringList removals = recorder.log.mid(1);
    removals.sort();
    EXPECT_EQ(removals, (QStringList{"removed A", "removed B"}));
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(manager->devices().isEmpty());
    // Discovery has stopped and knows nobody: nothing comes back.
    EXPECT_EQ(manager->getDevice(macA), nullptr);
}

TEST_F(TarixManagerOnNetwork, ADeviceUnderTheSameKeyReplacesTheOldOneWhichGoes)
{
    // Two devices behind one address give one MAC.
    SimTarixProcess sim({"address=127.0.0.2;name=First;model=3547;firmware=1638",
                         "address=127.0.0.2;name=Second;model=3547;firmware=1638"});
    makeManager();
    QVector<QPointer<TarixDevice>> added;
    QObject::connect(WEXADiscoveryService::instance(), &WEXADiscoveryService::deviceAdded, [&] {
        for (TarixDevice* device : manager->devices()) {
            name(device);
            if (!added.contains(device))
                added.append(device);
        }
    });
    discoverAmps(sim, {"First", "Second"});
    ASSERT_TRUE(sim.waitFor([&] { return recorder.log.size() == 3; }));
    ASSERT_EQ(added.size(), 2);
    const QString replaced = recorder.log[0].mid(6);
    const QString kept = recorder.log[2].mid(6);
    EXPECT_NE(replaced, kept);
    EXPECT_EQ(recorder.log, (QStringList{"added " + replaced, "removed " + replaced, "added " + kept}));
    EXPECT_TRUE(added[0].isNull());
    ASSERT_EQ(manager->devices().size(), 1);
    EXPECT_EQ(manager->devices().value(macA)->discoveryName(), kept);

    // Discovery losing the replaced endpoint leaves the device that replaced it.
    WEXADiscoveryService* service = WEXADiscoveryService::instance();
    emit service->deviceRemoved(service->identifiedDevice(replaced));
    EXPECT_EQ(manager->devices().size(), 1);
    emit service->deviceRemoved(service->identifiedDevice(kept));
    EXPECT_TRUE(manager->devices().isEmpty());
    EXPECT_EQ(recorder.log.last(), "removed " + kept);
}

TEST_F(TarixManagerOnNetwork, AListenerMayShutDownWhileADestroyedDeviceIsRemoved)
{
    SimTarixProcess sim({"address=127.0.0.2;name=A;model=3547;firmware=1638",
                         "address=127.0.0.3;name=B;model=3549;firmware=1638"});
    discoverAmps(sim, {"A", "B"});
    makeManager();
    TarixDevice* a = manager->findDeviceByName("A");
    name(a);
    name(manager->findDeviceByName("B"));
    recorder.log.clear();
    recorder.onRemoved = [this](TarixDevice*) {
        recorder.onRemoved = nullptr;
        manager->shutdown();
    };
    delete a;
    EXPECT_EQ(recorder.log, (QStringList{"removed A", "stopped", "removed B"}));
    EXPECT_TRUE(manager->devices().isEmpty());
}

} // namespace
