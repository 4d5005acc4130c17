/*
 * Checks which product names the online device manager has a parameter table for, and how it
 * relays discovered devices to its listeners. The table test needs only definitions added to the
 * library. The relay test runs discovery against a simulated amplifier, with a neighbour table
 * that supplies the address the device is found by, and follows the device from being added
 * through a rename and a connection to shutdown. Listeners write to one shared log, so the order
 * between them can be compared as a whole.
 */
#include "OnlineTestSupport.h"

#include "../TarixTestProduct.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/OnlineDeviceRecord.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixManager.h"
#include "win/IpHelper.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::discoverAmps;
using zok::testing::SimTarixProcess;

// Writes what the manager relays into a log shared by several listeners.
struct Relayed : OnlineDeviceManagerListener
{
    // The log is held by reference, so it must outlive the listener. The name marks whose entry it
    // is.
    Relayed(QStringList& log, const QString& name) : log(log), name(name) {}
    void stopped() override { log.append(name + " stopped"); }
    void started() override { log.append(name + " started"); }
    void deviceAdded(OnlineDevice* device) override { log.append(name + " added " + device->deviceName()); }
    void deviceRemoved(OnlineDevice* device) override
    {
        log.append(name + " removed");
        // Kept so that the test can compare the pointer; the device itself is not used here, and
        // the log entry leaves out its name.
        removed.append(device);
    }
    void deviceChanged(OnlineDevice* device) override { log.append(name + " changed " + device->deviceName()); }
    void deviceGoConnected(OnlineDevice* device) override
    {
        log.append(name + " connected " + device->deviceName());
    }

    QStringList& log;
    QString name;
    QVector<OnlineDevice*> removed;
};

class OnlineDeviceManagerOf : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The managers are deleted before the discovery service whose devices they handle. The
        // table is reset last, so that the next test does not see one that was local to this test.
        OnlineDeviceManager::deleteInstance();
        TarixManager::deleteInstance();
        WEXADiscoveryService::deleteInstance();
        win::setNeighbourTable(nullptr);
    }

    // A definition under the ident, with network data of the family and parameter
    // file, and the test product's Tarix parameters.
    static void addDefinition(const QString& ident, NetworkDeviceType type, const QString& parameterFile)
    {
        QFile file(zok::testing::testProductParametersPath());
        // A failed ASSERT here leaves only this helper and not the calling test, and the
        // definition is then not added.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ZokDefinitionFile definition;
        definition.ident = ident;
        definition.networkData = std::make_unique<NetworkData>();
        definition.networkData->setDeviceType(type);
        definition.networkData->param_file = parameterFile;
        ASSERT_TRUE(definition.networkData->tarixParameters.load(QString::fromUtf8(file.readAll())));
        DefinitionLibrary::instance()->addDefinition(definition);
    }

    // Without network data the definition has only its ident, which is enough to be found by name
    // but not to give a table.
    static void addBareDefinition(const QString& ident)
    {
        ZokDefinitionFile definition;
        definition.ident = ident;
        DefinitionLibrary::instance()->addDefinition(definition);
    }
};

TEST_F(OnlineDeviceManagerOf, TablesAreBuiltOncePerNameAsAsked)
{
    OnlineDeviceManager* manager = OnlineDeviceManager::instance();
    EXPECT_EQ(OnlineDeviceManager::instance(), manager);

    // A product without the Tovra tables is remembered as such: no second search.
    addDefinition("Plain", NetworkDeviceType::Tarix, "other");
    EXPECT_EQ(manager->getDevice("Plain"), nullptr);
    // This definition would give a table if the name were searched again, so the null that follows
    // proves the first answer was kept.
    addDefinition("Plain", NetworkDeviceType::Tarix, "zpt72");
    EXPECT_EQ(manager->getDevice("Plain"), nullptr);

    // A name no definition carries is searched again next time.
    EXPECT_EQ(manager->getDevice("Later"), nullptr);
    addDefinition("Later", NetworkDeviceType::Tarix, "Roded");
    const OnlineDeviceRecord* later = manager->getDevice("Later");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(manager->getDevice("Later"), later);
    // Only the first segment, the device's own.
    EXPECT_EQ(later->params().size(), 2u);
    EXPECT_EQ(later->params().at(zok::testing::testProduct::label).name(), "DeviceSettingsLabel");

    // Found without regard to case, kept under the text as asked.
    addDefinition("KV72", NetworkDeviceType::Tarix, "zpt72");
    const OnlineDeviceRecord* upper = manager->getDevice("KV72");
    const OnlineDeviceRecord* lower = manager->getDevice("kv72");
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    // Both spellings find the same definition, but each asked text gets a record of its own, so
    // the pointers differ.
    EXPECT_NE(upper, lower);

    // A definition of the name without network data is passed over.
    addBareDefinition("BARE");
    // BARE and bare both match the asked name when case is ignored, so the search has to go on
    // past the one without network data.
    addDefinition("bare", NetworkDeviceType::Tarix, "zpt72");
    EXPECT_NE(manager->getDevice("Bare"), nullptr);

    // The whole parameter file name has to match, in any case: ZPT72 and rODED do, while zpt7 is
    // only the beginning of a known name. KeyE has the right file but the wrong family. Each row
    // uses a new ident, since an answer of no table is remembered.
    const struct
    {
        const char* ident;
        NetworkDeviceType type;
        const char* parameterFile;
        bool hasTable;
    } keys[] = {
        {"KeyA", NetworkDeviceType::Tarix, "ZPT72", true},   {"KeyB", NetworkDeviceType::Tarix, "rODED", true},
        {"KeyC", NetworkDeviceType::Tarix, "zpt7", false},   {"KeyD", NetworkDeviceType::Tarix, "", false},
        {"KeyE", NetworkDeviceType::Quembra, "zpt72", false},
    };
    for (const auto& key : keys) {
        addDefinition(key.ident, key.type, key.parameterFile);
        EXPECT_EQ(manager->getDevice(key.ident) != nullptr, key.hasTable) << key.ident;
    }
}

TEST_F(OnlineDeviceManagerOf, DiscoveredDevicesReachItsListenersInOrder)
{
    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}};
    win::setNeighbourTable(&neighbours);
    SimTarixProcess sim({"address=127.0.0.2;name=A;modelname=KVQ7120;devname=Stage Left;firmware=1638"});
    QStringList log;
    Relayed first(log, "first");
    Relayed second(log, "second");
    Relayed absent(log, "absent");
    OnlineDeviceManager* manager = OnlineDeviceManager::instance();
    manager->addListener(&first);
    manager->addListener(&second);
    // Adding first again must not double its entries, and removing a listener that was never added
    // must do no harm. The exact log comparisons below cover both.
    manager->addListener(&first);
    manager->removeListener(&absent);

    discoverAmps(sim, {"A"});
    ASSERT_TRUE(sim.waitFor([&] { return log.size() >= 2; }));
    // The device is announced under its devname, Stage Left, and not under its network name A,
    // which is the one discovery waits for.
    EXPECT_EQ(log, (QStringList{"first added Stage Left", "second added Stage Left"}));

    OnlineDevice* device = manager->findTarixDevice(QStringLiteral("00:1d:c1:0a:0b:02"));
    ASSERT_NE(device, nullptr);
    // The address may be asked for as QString or QByteArray and in either case, although the map
    // key is in capitals.
    EXPECT_EQ(manager->findTarixDevice(QByteArray("00:1D:C1:0A:0B:02")), device);
    EXPECT_EQ(manager->findTarixDevice(QStringLiteral("00:1d:c1:0a:0b:03")), nullptr);
    EXPECT_EQ(manager->allDevices(), (OnlineDeviceManager::DeviceMap{{"00:1D:C1:0A:0B:02", device}}));
    EXPECT_EQ(manager->devicesOfModel("kvq7120"), manager->allDevices());
    // A model has to match in full: KVQ712 finds nothing although KVQ7120 begins with it.
    EXPECT_TRUE(manager->devicesOfModel("KVQ712").isEmpty());

    log.clear();
    device->setDeviceName(QStringLiteral("Stage Right"));
    device->connectDevice();
    ASSERT_TRUE(sim.waitFor([&] { return log.size() >= 4; }));
    // Each event reaches both listeners, in the order they were added, before the next event is
    // relayed.
    EXPECT_EQ(log, (QStringList{"first changed Stage Right", "second changed Stage Right", "first connected Stage Right",
                                "second connected Stage Right"}));

    log.clear();
    manager->removeListener(&second);
    // The log is compared without running the event loop, so shutdown() has to relay both calls
    // before it returns, stopped first. The listener removed above hears neither.
    TarixManager::instance()->shutdown();
    EXPECT_EQ(log, (QStringList{"first stopped", "first removed"}));
    EXPECT_EQ(first.removed, QVector<OnlineDevice*>{device});
}

} // namespace
