/*
 * Drives the device manager against simulated amplifier processes on loopback, from the discovery
 * query through collecting system values to the listener calls, and on to timeouts and removal.
 * The fixture writes the simulators' discovery targets to the settings, then makes a fresh
 * manager, then the recorder that listens to it; teardown takes these apart again. Tests steer the
 * simulators with control commands, advance a shared clock instead of sleeping through long
 * timeouts, and call the discovery tick by hand. The manager's own timer can tick too while the
 * event loop runs, so the checks have to allow for extra queries.
 */
#include "SimAmplifierProcess.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandClock.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "testing/TestSupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok {
namespace {

using testing::SimAmplifierProcess;

const QString firstSerial = QStringLiteral("2226000001");

// What the manager tells, one line each, with whether the device still exists then.
class Recorder : public HaverstrandDeviceManagerListener
{
public:
    // Registers with whichever manager exists at this moment, so a recorder has to be made after
    // the manager under test, and made anew when that one is replaced.
    Recorder() { HaverstrandDeviceManager::instance()->addListener(this); }
    ~Recorder()
    {
        // Asks for an existing manager only, so that a recorder outliving its manager neither
        // dereferences null nor brings a new manager into being.
        if (HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance())
            manager->removeListener(this);
    }

    void networkDisconnected() override { events << QStringLiteral("disconnected"); }
    void networkConnected() override { events << QStringLiteral("connected"); }
    void deviceAdded(HaverstrandDevice* device) override
    {
        events << QStringLiteral("added ") + device->serial();
        // Kept without ownership. Once a device has been removed and the event loop has run, its
        // entry here dangles, so only entries of devices still present may be dereferenced.
        added.push_back(device);
    }
    void deviceRemoved(HaverstrandDevice* device) override
    {
        // The device is still whole while its removal is told.
        events << QStringLiteral("removed %1 %2").arg(device->serial(), device->isResponsive() ? "1" : "0");
    }
    void deviceChanged(HaverstrandDevice* device) override
    {
        // Goes to its own list, because the number and moment of change calls vary with timing,
        // while events is compared as an exact sequence.
        changes << QStringLiteral("%1 %2").arg(device->serial(), device->isResponsive() ? "1" : "0");
    }

    QStringList events;
    QStringList changes;
    std::vector<HaverstrandDevice*> added;
};

class HaverstrandManager : public ::testing::Test
{
protected:
    // The amplifiers to start, by loopback address.
    void start(const QStringList& addresses)
    {
        QStringList targets;
        for (const QString& address : addresses) {
            sims.push_back(std::make_unique<SimAmplifierProcess>(address));
            ASSERT_TRUE(sims.back()->started());
            targets << sims.back()->mdnsTarget();
        }
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->setValue(QStringLiteral("haverstrand/targets"), targets.join(QLatin1Char(',')));
        settings->setValue(QStringLiteral("haverstrand/bindPort"), 0);
        // The settings are already written here, so the new manager starts with them in place.
        // Dropping any earlier instance first is what makes instance() build a new one.
        HaverstrandDeviceManager::deleteInstance();
        manager = HaverstrandDeviceManager::instance();
        recorder = std::make_unique<Recorder>();
    }

    void TearDown() override
    {
        // Leaving the network comes first, while the recorder still listens; the short run of the
        // event loop then lets devices queued for deletion go before the manager itself is
        // deleted.
        if (manager && manager->isOnNetwork())
            manager->networkDisconnect();
        testing::runEventLoopFor(50);
        recorder.reset();
        HaverstrandDeviceManager::deleteInstance();
        // Removes the whole settings group, so that the targets of this test do not reach the next
        // one.
        WorkspaceSettings::instance()->settings->remove(QStringLiteral("haverstrand"));
    }

    bool waitForAdded(size_t count, int timeoutMs = 8000)
    {
        // Counts every announcement since the recorder was made, not just new ones. To wait for
        // one more, a caller passes the earlier size plus one.
        return testing::runEventLoopUntil([&] { return recorder->added.size() >= count; }, timeoutMs);
    }

    // One query now, waited for at the amplifier, and its answer's effect.
    void askAgain(SimAmplifierProcess& sim)
    {
        // Taken before the query is sent, so that the wait below cannot be satisfied by a query
        // already in the log.
        const int from = sim.allLines().size();
        emit manager->sendDiscoMessage();
        ASSERT_GE(sim.waitFor(QStringLiteral("mdns-query"), QString(), 5000, from), 0);
        // The log line only proves that the query arrived. This gives the answer time to come back
        // and be handled by the manager.
        testing::runEventLoopFor(100);
    }

    std::vector<std::unique_ptr<SimAmplifierProcess>> sims;
    HaverstrandDeviceManager* manager = nullptr;
    std::unique_ptr<Recorder> recorder;
};

TEST_F(HaverstrandManager, ADiscoveredAmplifierCollectsItsSystemValuesOnceAndIsAnnounced)
{
    start({QStringLiteral("127.0.0.11")});
    SimAmplifierProcess& sim = *sims[0];
    // The first answer held back, so that collecting is seen under way however loaded the machine.
    ASSERT_TRUE(sim.control(QStringLiteral("delay 1500")));
    manager->networkConnect();
    EXPECT_EQ(recorder->events.value(0), QStringLiteral("connected"));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return manager->findDevice(firstSerial) != nullptr; }, 5000))
        << sim.printed();
    // A device can be found by serial as soon as its answer is read, but joins readyDevices only
    // when its values are collected. The held-back answer keeps it between the two stages here.
    EXPECT_TRUE(manager->readyDevices().empty()) << "still collecting";
    ASSERT_TRUE(sim.control(QStringLiteral("delay 0")));
    ASSERT_TRUE(waitForAdded(1)) << sim.printed();

    // The first query carries the id 2, exactly as built.
    const auto queries = sim.lines(QStringLiteral("mdns-query"));
    ASSERT_FALSE(queries.isEmpty());
    // The logged text is the id, the size in bytes and the datagram in hex. The id 2 appears again
    // as the leading 0002, and the 40 bytes are a 12-byte header, a 24-byte name and 4 bytes for
    // type and class.
    EXPECT_EQ(queries[0].text, QStringLiteral("2 40 000200000001000000000000"
                                              "0b5f71656e636f6e6e656374045f746370056c6f63616c00000c0001"));

    HaverstrandDevice* device = recorder->added[0];
    EXPECT_EQ(device, manager->findDevice(firstSerial));
    EXPECT_EQ(device->address().toString(), QStringLiteral("127.0.0.11"));
    EXPECT_EQ(device->port(), sim.linePort());
    EXPECT_EQ(device->deviceName(), QStringLiteral("Stage Left"));
    EXPECT_EQ(device->model(), QStringLiteral("KVQ7113"));
    EXPECT_EQ(device->modelId(), 13u);
    EXPECT_EQ(device->danteMac(), QStringLiteral("00:1d:c1:0a:0b:0c"));
    EXPECT_EQ(device->stateValue(QStringLiteral("SETUP.WIFI.ENABLE")).toString(), QStringLiteral("OFF"));
    EXPECT_EQ(device->stateValue(QStringLiteral("SYSTEM.STATUS.POWER")).toString(), QStringLiteral("ON"));
    // None of the six groups asked for while collecting covers the outputs, so this value is still
    // unknown.
    EXPECT_FALSE(device->stateValue(QStringLiteral("OUT-1.GAIN")).isValid());
    EXPECT_EQ(manager->readyDevices(), std::vector<HaverstrandDevice*>{device});

    // The list of received lines is complete only once the collecting connection has closed.
    ASSERT_GE(sim.waitFor(QStringLiteral("closed")), 0) << sim.printed();
    QStringList received;
    for (const auto& line : sim.lines(QStringLiteral("rx")))
        received << line.text;
    EXPECT_EQ(received, (QStringList{"GET SYSTEM.DANTE.*", "GET SYSTEM.DEVICE.*", "GET SYSTEM.SECURITY.*",
                                     "GET SYSTEM.STATUS.*", "GET SETUP.LAN.*", "GET SETUP.WIFI.*"}));
    // One accepted connection for six queries: collecting uses a single session.
    EXPECT_EQ(sim.lines(QStringLiteral("accept")).size(), 1);

    // Later answers only refresh the device; the next query counts on.
    askAgain(sim);
    askAgain(sim);
    EXPECT_EQ(recorder->events, (QStringList{"connected", "added " + firstSerial}));
    const auto later = sim.lines(QStringLiteral("mdns-query"));
    // Ids begin at 2, so the last of n queries carries n + 1; after three queries the line begins
    // with "4 ". Taking n from the log keeps this true if the manager's own timer has asked as
    // well.
    EXPECT_TRUE(later.last().text.startsWith(QString::number(later.size() + 1) + QLatin1Char(' ')));
    EXPECT_EQ(sim.lines(QStringLiteral("accept")).size(), 1);

    // Told to restart, the amplifier counts as unresponsive until it answers again.
    emit device->sigUnresponsiveAsyc();
    EXPECT_FALSE(device->isResponsive());
    EXPECT_TRUE(recorder->changes.contains(firstSerial + " 0"));
    // Remembered so that the wait below ends only on an answer newer than the restart. The tick
    // called by hand then judges the device by that answer without waiting for the timer.
    const QDateTime markedUnseen = device->lastSeen();
    askAgain(sim);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return device->lastSeen() > markedUnseen; }, 5000));
    manager->onDiscoTimer();
    EXPECT_TRUE(device->isResponsive());
}

TEST_F(HaverstrandManager, RefusedQueriesStillEndCollectingWithWhatCame)
{
    start({QStringLiteral("127.0.0.11")});
    // The text is a prefix that fits two of the six queries, SYSTEM.SECURITY.* and
    // SYSTEM.STATUS.*. The other four are still answered.
    ASSERT_TRUE(sims[0]->control(QStringLiteral("refuse GET SYSTEM.S")));
    manager->networkConnect();
    ASSERT_TRUE(waitForAdded(1)) << sims[0]->printed();
    HaverstrandDevice* device = recorder->added[0];
    EXPECT_EQ(device->danteMac(), QStringLiteral("00:1d:c1:0a:0b:0c"));
    EXPECT_FALSE(device->stateValue(QStringLiteral("SYSTEM.STATUS.POWER")).isValid());
    // With no security values collected, the password counts as off; a refused query does not lock
    // the device.
    EXPECT_FALSE(device->isPasswordEnabled());
    EXPECT_TRUE(device->stateValue(QStringLiteral("SETUP.LAN.IP")).isValid());
}

TEST_F(HaverstrandManager, PortsBelow1024BecomeTheLineProtocolsDefault)
{
    start({QStringLiteral("127.0.0.11")});
    // The cases sit on both sides of the limit: 1023 is replaced by 7621, while 1024 is kept as
    // announced.
    for (const auto& [announced, expected] : std::vector<std::pair<int, int>>{{80, 7621}, {1023, 7621}, {1024, 1024}}) {
        ASSERT_TRUE(sims[0]->control(QStringLiteral("mdns port %1").arg(announced)));
        manager->networkConnect();
        // Waits only until the device is known, not until it is announced, because the port is set
        // from the answer and nothing need be listening there.
        ASSERT_TRUE(testing::runEventLoopUntil([&] { return manager->findDevice(firstSerial) != nullptr; }, 5000));
        EXPECT_EQ(manager->findDevice(firstSerial)->port(), expected) << announced;
        // Leaving the network drops the device, so the next announced port is read into a new one
        // and not into a refreshed old one.
        manager->networkDisconnect();
        EXPECT_EQ(manager->findDevice(firstSerial), nullptr);
    }
}

TEST_F(HaverstrandManager, ASilentAmplifierTurnsUnresponsiveThenGoesAndLeavingRemovesEveryDeviceInOrder)
{
    start({QStringLiteral("127.0.0.12"), QStringLiteral("127.0.0.11"), QStringLiteral("127.0.0.13")});
    // The second simulator keeps the default serial 2226000001. The serials thus run in a
    // different order from the start order, and the removal order checked at the end cannot pass
    // by following the start order.
    ASSERT_TRUE(sims[0]->control(QStringLiteral("mdns host 2226000002")));
    ASSERT_TRUE(sims[2]->control(QStringLiteral("mdns host 2226000003")));
    manager->networkConnect();
    ASSERT_TRUE(waitForAdded(3));
    ASSERT_TRUE(sims[2]->control(QStringLiteral("mdns silent on")));
    // A guarded pointer turns null when the device is deleted, which lets the test tell removal
    // from deletion.
    QPointer<HaverstrandDevice> silent = manager->findDevice(QStringLiteral("2226000003"));
    // A tick whose query the two speaking amplifiers have answered.
    const auto tickHeard = [&] {
        // Uses the shifted clock, the one the devices' times are compared with here. An answer
        // counts only if its device was last seen at or after this moment.
        const QDateTime asked = haverstrand::clockNow();
        manager->onDiscoTimer();
        return testing::runEventLoopUntil(
            [&] {
                for (const QString& serial : {firstSerial, QStringLiteral("2226000002")})
                    if (manager->findDevice(serial)->lastSeen() < asked)
                        return false;
                return true;
            },
            5000);
    };

    // One second short of the limit, then two more seconds: the first tick finds the silent device
    // still responsive and the second finds it one second past the limit. The answering devices
    // are refreshed in between and stay responsive.
    haverstrand::advanceClock(HaverstrandDevice::unresponsiveAfterMs - 1000);
    ASSERT_TRUE(tickHeard());
    EXPECT_TRUE(silent->isResponsive());
    haverstrand::advanceClock(2000);
    ASSERT_TRUE(tickHeard());
    EXPECT_FALSE(silent->isResponsive());
    EXPECT_TRUE(manager->findDevice(firstSerial)->isResponsive());
    EXPECT_TRUE(recorder->changes.contains(QStringLiteral("2226000003 0"))) << recorder->changes.join('|').toStdString();

    // Real time passes too, so the steps leave it room.
    haverstrand::advanceClock(HaverstrandDeviceManager::removeAfterMs - 11000 - 2000);
    ASSERT_TRUE(tickHeard());
    EXPECT_NE(manager->findDevice(QStringLiteral("2226000003")), nullptr) << "not yet 30000 ms";
    haverstrand::advanceClock(2001);
    // Called without running the event loop afterwards, so that the removal can be seen while the
    // device object still exists.
    manager->onDiscoTimer();
    EXPECT_EQ(manager->findDevice(QStringLiteral("2226000003")), nullptr);
    EXPECT_EQ(recorder->events.last(), QStringLiteral("removed 2226000003 0"));
    EXPECT_FALSE(silent.isNull()) << "deleted only once control returns to the event loop";
    testing::runEventLoopFor(100);
    EXPECT_TRUE(silent.isNull());

    recorder->events.clear();
    manager->networkDisconnect();
    EXPECT_FALSE(manager->isOnNetwork());
    // The disconnect is told before the removals, and the devices then go by ascending serial.
    // Both had been answering, hence the 1.
    EXPECT_EQ(recorder->events, (QStringList{"disconnected", "removed 2226000001 1", "removed 2226000002 1"}));
    EXPECT_TRUE(manager->readyDevices().empty());
}

TEST_F(HaverstrandManager, AnUnlockOutlivesItsDeviceForTenSeconds)
{
    start({QStringLiteral("127.0.0.11")});
    SimAmplifierProcess& sim = *sims[0];
    manager->networkConnect();
    ASSERT_TRUE(waitForAdded(1));
    HaverstrandDevice* device = recorder->added[0];
    EXPECT_FALSE(device->isPasswordLocked());

    // Another client has protected the amplifier; the amplifier hands out its hash.
    const QString hash = QStringLiteral("$2a$10$N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy");
    // Collecting closed its own connection, so a new one is needed before anything can be set.
    device->netConnect();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return device->isConnected(); }, 5000)) << sim.printed();
    device->setPasswordEnabled(false);
    ASSERT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET SYSTEM.SECURITY.PASSWORD_ENABLE 0")), 0);
    device->setPasswordEnabled(true);
    // Sent as raw text over the connection, past the manager's setPasswordHash. The amplifier
    // therefore has a hash that the manager was never given, which is what makes the device locked
    // below.
    device->connection().sendText(QStringLiteral("SET SYSTEM.SECURITY.PASSWORD_HASH \"%1\"").arg(hash));
    ASSERT_GE(sim.waitFor(QStringLiteral("tx"), QStringLiteral("*SET SYSTEM.SECURITY.PASSWORD_HASH \"") + hash + "\""), 0);
    EXPECT_TRUE(device->isPasswordEnabled());
    EXPECT_EQ(device->stateValue(QLatin1String(HaverstrandDevice::passwordHashName)).toString(), hash)
        << "the amplifier's answer carries its new hash";
    EXPECT_TRUE(device->isPasswordLocked()) << "not the hash this program holds";

    // Lets the device time out, moves the clock on by afterMs counted from its removal, and has
    // the amplifier speak again. The outer device pointer is replaced at the end, because the old
    // object does not survive this.
    const auto rediscover = [&](qint64 afterMs) {
        ASSERT_TRUE(sim.control(QStringLiteral("mdns silent on")));
        haverstrand::advanceClock(HaverstrandDeviceManager::removeAfterMs + 1);
        manager->onDiscoTimer();
        ASSERT_EQ(manager->findDevice(firstSerial), nullptr);
        haverstrand::advanceClock(afterMs);
        // The manager's own tick may ask first.
        const size_t before = recorder->added.size();
        ASSERT_TRUE(sim.control(QStringLiteral("mdns silent off")));
        askAgain(sim);
        ASSERT_TRUE(waitForAdded(before + 1));
        device = recorder->added.back();
    };

    // The amplifier keeps its hash, so the new device collects it and is locked again: no unlock
    // has been given yet that could be carried over.
    rediscover(1000);
    EXPECT_TRUE(device->isPasswordEnabled());
    EXPECT_TRUE(device->isPasswordLocked());
    manager->setPasswordHash(device, hash.toUtf8());
    EXPECT_FALSE(device->isPasswordLocked());
    // The 1 is the responsive flag, not the lock state. Unlocking is told to listeners as an
    // ordinary change.
    EXPECT_TRUE(recorder->changes.contains(firstSerial + " 1"));

    // The two gaps lie on either side of ten seconds: after 9000 ms the new device takes over the
    // unlock, after 11000 ms the hash has to be given again.
    rediscover(9000);
    EXPECT_FALSE(device->isPasswordLocked()) << "kept within 10 s";
    rediscover(11000);
    EXPECT_TRUE(device->isPasswordLocked()) << "emptied after 11 s";
    // A hash that differs from the amplifier's leaves the device locked.
    manager->setPasswordHash(device, "other");
    EXPECT_TRUE(device->isPasswordLocked());
}

TEST_F(HaverstrandManager, AConnectAskedForDuringTheHoldOffFollowsOnceAfterIt)
{
    start({QStringLiteral("127.0.0.11")});
    SimAmplifierProcess& sim = *sims[0];
    manager->networkConnect();
    ASSERT_TRUE(waitForAdded(1));
    HaverstrandDevice* device = recorder->added[0];
    // The collecting connection has to be over first, as it is the first of the two accepted
    // connections counted at the end.
    ASSERT_GE(sim.waitFor(QStringLiteral("closed")), 0);

    QElapsedTimer clock;
    // Started just before the disconnect and measuring real time, so the lower bound below covers
    // the full hold-off plus the extra delay of a held connect.
    clock.start();
    device->netDisconnect();
    device->netConnect();
    testing::runEventLoopFor(500);
    // A second request within the hold-off must merge with the first and not queue another
    // connection.
    device->netConnect();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return device->isConnected(); }, 6000));
    EXPECT_GE(clock.elapsed(), HaverstrandDevice::connectHoldOffMs + HaverstrandDevice::heldConnectDelayMs);
    // Time for a surplus connection to show itself. The count of 2 is the collecting session and
    // the one held connect.
    testing::runEventLoopFor(500);
    EXPECT_EQ(sim.lines(QStringLiteral("accept")).size(), 2) << sim.printed();
}

TEST_F(HaverstrandManager, TwoSerialsAtOneAddressDisconnectTheFirstAtEveryAnnouncementOfTheSecond)
{
    start({QStringLiteral("127.0.0.11")});
    SimAmplifierProcess& sim = *sims[0];
    manager->networkConnect();
    ASSERT_TRUE(waitForAdded(1));
    HaverstrandDevice* first = recorder->added[0];
    ASSERT_GE(sim.waitFor(QStringLiteral("closed")), 0);
    first->netConnect();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return first->isConnected(); }, 6000));

    // The same simulator now announces another serial as well, so two devices share one address.
    ASSERT_TRUE(sim.control(QStringLiteral("mdns second 2226000002")));
    askAgain(sim);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !first->isConnected(); }, 3000));
    ASSERT_NE(manager->findDevice(QStringLiteral("2226000002")), nullptr);
    EXPECT_EQ(manager->findDevice(QStringLiteral("2226000002"))->address(), first->address());

    // Either outcome may come first: the first device connected again, or the second collected and
    // announced.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return first->isConnected() || recorder->added.size() >= 2; }, 6000));
    // Waits out the hold-off that follows a disconnect, so that the connect below is not held
    // back.
    testing::runEventLoopFor(HaverstrandDevice::connectHoldOffMs + 500);
    first->netConnect();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return first->isConnected(); }, 6000));
    // The second device is already known by now. Its announcement still disconnects the first, so
    // this does not happen only on first discovery.
    askAgain(sim);
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return !first->isConnected(); }, 3000));
}

TEST_F(HaverstrandManager, ATxtSerialApartFromTheHostNameLeavesOneDeviceAndOneSession)
{
    start({QStringLiteral("127.0.0.11")});
    SimAmplifierProcess& sim = *sims[0];
    // The serial in the TXT record differs from the one in the host name, and the TXT one wins:
    // the device is found under 2226000099 alone.
    ASSERT_TRUE(sim.control(QStringLiteral("mdns txt serial=2226000099")));
    manager->networkConnect();
    ASSERT_TRUE(waitForAdded(1));
    // Repeated answers would show up as extra devices or extra accepted connections if the two
    // serials were ever taken for two amplifiers.
    for (int i = 0; i < 10; ++i)
        askAgain(sim);
    testing::runEventLoopFor(300);
    EXPECT_EQ(manager->findDevice(firstSerial), nullptr);
    ASSERT_NE(manager->findDevice(QStringLiteral("2226000099")), nullptr);
    EXPECT_EQ(manager->readyDevices().size(), 1u);
    EXPECT_EQ(recorder->added.size(), 1u);
    EXPECT_EQ(sim.lines(QStringLiteral("accept")).size(), 1) << sim.printed();
}

TEST_F(HaverstrandManager, SpoiltAnswersFindNoAmplifier)
{
    start({QStringLiteral("127.0.0.11")});
    SimAmplifierProcess& sim = *sims[0];
    // The query that going on the network sends finds the answers unspoilt yet.
    ASSERT_TRUE(sim.control(QStringLiteral("mdns silent on")));
    manager->networkConnect();
    // The first query must have reached the silent amplifier before it may speak again, or it
    // could still get a clean answer.
    ASSERT_GE(sim.waitFor(QStringLiteral("mdns-query")), 0);
    ASSERT_TRUE(sim.control(QStringLiteral("mdns silent off")));
    for (const char* spoil : {"mdns aaaa on", "mdns nsec on", "mdns foreign on", "mdns pointer self",
                              "mdns pointer forward"}) {
        // Silent while switching, so that the manager's own tick never sees a clean answer.
        ASSERT_TRUE(sim.control(QStringLiteral("mdns silent on")));
        // Clears all the settings before applying the next, so that each turn tests a single kind
        // of spoilt answer.
        ASSERT_TRUE(sim.control(QStringLiteral("mdns aaaa off")));
        ASSERT_TRUE(sim.control(QStringLiteral("mdns nsec off")));
        ASSERT_TRUE(sim.control(QStringLiteral("mdns foreign off")));
        ASSERT_TRUE(sim.control(QStringLiteral("mdns pointer back")));
        ASSERT_TRUE(sim.control(QLatin1String(spoil)));
        ASSERT_TRUE(sim.control(QStringLiteral("mdns silent off")));
        askAgain(sim);
        EXPECT_EQ(manager->findDevice(firstSerial), nullptr) << spoil;
    }
    // Only the pointer setting is left from the loop, as its last turn had cleared the others.
    ASSERT_TRUE(sim.control(QStringLiteral("mdns pointer back")));
    ASSERT_TRUE(sim.control(QStringLiteral("mdns class3 on")));
    ASSERT_TRUE(sim.control(QStringLiteral("mdns txt api_version=1.4")));
    // With model_id gone and the API version at 1.4, the id 13 has to be worked out from the model
    // name. The class 3 record added above must be skipped without spoiling the answer.
    ASSERT_TRUE(sim.control(QStringLiteral("mdns txt-remove model_id")));
    askAgain(sim);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return manager->findDevice(firstSerial) != nullptr; }, 5000));
    HaverstrandDevice* device = manager->findDevice(firstSerial);
    EXPECT_EQ(device->address().toString(), QStringLiteral("127.0.0.11"));
    EXPECT_EQ(device->modelId(), 13u);
}

} // namespace
} // namespace zok
