/*
 * Runs a QuembraManager against simulated amplifier processes and checks which devices it
 * announces, holds back, forgets and reports as removed. A test starts its simulators and gives
 * them their commands first, since startManager needs their ports, and then waits for the listener
 * callbacks to fill added_, removed_ and changed_. The manager and the tests read the same
 * ScaledClock, so grace times are compared in protocol milliseconds. The simulators' own log lines
 * serve as the second witness, for what went over the wire and not just what the manager says.
 */
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"

#include "QuembraDeviceInitFile.h"
#include "QuembraFixtureDefinition.h"
#include "ScaledClock.h"
#include "SimAmpProcess.h"

#include "core/WorkspaceSettings.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace zok {
namespace {

using namespace quembra_test;
using namespace vospa_test;

// The id expected of a simulator started without --uid. deviceByUid takes it in this text form or
// as the same twelve raw bytes.
const QString simUidText = QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:0c");

// An empty uid or name leaves its option out, and the simulator then uses its own: simUidText and
// the name "Sim amp".
QStringList simArguments(const QString& uid = QString(), const QString& name = QString())
{
    // SIM_QUEMBRA_DEFINITION must be a string literal, as it is joined to the option text at
    // compile time. It names the file installFixtureDefinition reads, so amplifier and library
    // agree on the resources.
    QStringList arguments{QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION), QStringLiteral("--heartbeat-ms=100")};
    if (!uid.isEmpty())
        arguments << QStringLiteral("--uid=") + uid;
    if (!name.isEmpty())
        arguments << QStringLiteral("--name=") + name;
    return arguments;
}

// A manager whose discovery asks simulated amplifiers on loopback, its protocol
// time running faster than real time; it records what its listeners hear.
class QuembraManagerTest : public ::testing::Test, public QuembraManagerListener
{
protected:
    // A fatal failure here keeps the test body from running without a definition in the library.
    void SetUp() override { ASSERT_NE(installFixtureDefinition(), nullptr); }

    // Also called by hand between the rounds of a test, so it must cope with a manager that is
    // already gone. The disconnect comes while the fixture still listens, and the manager goes
    // before the clock it points to.
    void TearDown() override
    {
        if (manager_) {
            manager_->networkDisconnect();
            manager_->removeListener(this);
            pause(50);
            manager_.reset();
        }
        // The setting belongs to the whole process and would otherwise carry over into the next
        // test.
        setInternal(false);
        pause(100);
    }

    // The simulators must be running, and an earlier manager must be gone: assigning clock_ frees
    // the old clock, to which that manager's configuration holds a bare pointer.
    void startManager(const std::vector<SimAmpProcess*>& sims, int factor)
    {
        clock_ = std::make_unique<ScaledClock>(factor);
        VospaDiscoveryConfig config;
        config.interfacePolicy = VospaDiscoveryConfig::InterfacePolicy::UnicastTargets;
        config.bindPort = 0;
        config.clock = clock_.get();
        for (SimAmpProcess* sim : sims) {
            ASSERT_TRUE(sim->running());
            config.unicastTargets.append({QHostAddress(QHostAddress::LocalHost), sim->primaryPort});
        }
        manager_ = std::make_unique<QuembraManager>(config);
        // Listener and reply counter are in place before discovery starts, so the first reply is
        // not missed. The lambda captures the fixture, which outlives the manager that sends the
        // signal.
        manager_->addListener(this);
        QObject::connect(&manager_->discovery(), &VospaConnectionManager::deviceUpdated,
            [this](const vospa::UID&, const QDateTime&) { ++replies_; });
        manager_->discovery().startDiscovery();
    }

    static void setInternal(bool on)
    {
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), on);
    }

    // Lets protocol time pass with discovery replies coming in.
    void letPass(qint64 spanMs)
    {
        // The limit of the wait is the same number without the clock's factor, so at factor 10 a
        // span of 3000 should be over after about 300 real milliseconds.
        const qint64 end = clock_->nowMs() + spanMs;
        waitUntil([&] { return clock_->nowMs() >= end; }, int(spanMs));
    }

    // Takes the request with observe=1 on .vospa/writers as the end of the handshake. It is read
    // from the simulator's log, so it also works for a device the manager does not announce.
    bool handshakeDone(SimAmpProcess& sim)
    {
        return sim.waitForLine(rx(QStringLiteral("^rx primary type=0 code=1 .*observe=1 path=\\.vospa/writers")), 5000);
    }

    void devicesRemoved() override { events_ << QStringLiteral("devices removed"); }
    void devicesReset() override { events_ << QStringLiteral("devices reset"); }
    void deviceAdded(QuembraDevice* device) override
    {
        events_ << QStringLiteral("added");
        added_.push_back(device);
    }
    void deviceRemoved(QuembraDevice* device) override
    {
        // Still whole while it is told.
        events_ << QStringLiteral("removed %1").arg(device->deviceName());
        removed_.push_back(device);
        removedAtMs_ = clock_->nowMs();
    }
    void deviceChanged(QuembraDevice* device) override { changed_.push_back(device); }

    std::unique_ptr<ScaledClock> clock_;
    std::unique_ptr<QuembraManager> manager_;
    QStringList events_;
    // Bare pointers that own nothing. After a removal the object may be deleted, so they are then
    // good for comparing addresses only.
    std::vector<QuembraDevice*> added_;
    std::vector<QuembraDevice*> removed_;
    std::vector<QuembraDevice*> changed_;
    qint64 removedAtMs_ = 0;
    // Counts the replies of all simulators together and is not reset; tests compare it with an
    // earlier reading.
    int replies_ = 0;
};

TEST_F(QuembraManagerTest, RepliesDuringAHandshakeMakeOneDevice)
{
    SimAmpProcess sim(simArguments());
    // Without heartbeats the handshake stays open, which leaves time for ten more replies to
    // arrive in the middle of it.
    ASSERT_TRUE(sim.command(QStringLiteral("heartbeats off")));
    startManager({&sim}, 10);
    while (replies_ < 10) {
        manager_->discovery().sendDiscoveryMessageInternal();
        // The old count is captured by value; by reference the condition could not become true.
        ASSERT_TRUE(waitUntil([&, before = replies_] { return replies_ > before; }, 3000));
    }
    EXPECT_TRUE(added_.empty());
    ASSERT_TRUE(sim.command(QStringLiteral("heartbeats on")));
    ASSERT_TRUE(waitUntil([&] { return !added_.empty(); }, 5000));
    // Time for a second, unwanted device to turn up before the count is taken.
    letPass(3000);
    ASSERT_EQ(added_.size(), 1u);
    // One request with observe=0 means one handshake was begun, however many replies came in.
    EXPECT_EQ(sim.count(rx(QStringLiteral("^rx primary type=0 code=1 .*observe=0 path=\\.vospa/writers"))), 1);
    EXPECT_EQ(manager_->devices(), std::vector<QuembraDevice*>{added_.front()});
    EXPECT_EQ(manager_->deviceByUid(simUidText), added_.front());
    EXPECT_EQ(manager_->deviceByUid(QByteArray::fromHex("0102030405060708090a0b0c")), added_.front());
    EXPECT_EQ(manager_->deviceByUid(QStringLiteral("00:00:00:00:00:00:00:00:00:00:00:00")), nullptr);
}

TEST_F(QuembraManagerTest, TheNetworkAddressIsTheOneTheAmplifierReports)
{
    SimAmpProcess sim(simArguments());
    // Stored before the manager starts, so that the handshake already finds it.
    ASSERT_TRUE(sim.command(QStringLiteral("store system/network 017f000001ff00000000000000")));
    startManager({&sim}, 10);
    ASSERT_TRUE(waitUntil([&] { return !added_.empty(); }, 5000));
    QuembraDevice* device = added_.front();
    EXPECT_EQ(device->networkAddress(), QHostAddress(QHostAddress::LocalHost).toIPv4Address());
    EXPECT_EQ(device->networkAddress(), device->address().toIPv4Address());
    ASSERT_NE(device->deviceId(), nullptr);
    EXPECT_NE(device->firmwareRevision(), nullptr);
}

TEST_F(QuembraManagerTest, OnlyTheMainMakerIsAnnouncedOutsideInternalMode)
{
    struct Case
    {
        const char* maker;
        bool internal;
        bool announced;
    };
    const Case cases[] = {{"0x80", false, true}, {"0x40", false, false}, {"0x40", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("maker %1, internal %2").arg(QLatin1String(c.maker)).arg(c.internal).toStdString());
        SimAmpProcess sim(simArguments());
        ASSERT_TRUE(sim.command(QStringLiteral("maker ") + QLatin1String(c.maker)));
        setInternal(c.internal);
        startManager({&sim}, 10);
        // Without this an empty device list could just mean that the handshake was still under
        // way.
        ASSERT_TRUE(handshakeDone(sim));
        // The result is not checked, because for a maker that is held back the wait is meant to
        // run out.
        waitUntil([&] { return !added_.empty(); }, 500);
        EXPECT_EQ(added_.size(), c.announced ? 1u : 0u);
        EXPECT_EQ(manager_->devices().size(), c.announced ? 1u : 0u);
        EXPECT_EQ(manager_->deviceByUid(simUidText) != nullptr, c.announced);
        manager_->networkDisconnect();
        // Announced or not, the device is told gone.
        EXPECT_EQ(removed_.size(), 1u);
        // Ends this round's manager while its simulator still lives, so that the next round can
        // replace the clock. The lists are cleared after it, since the disconnect has filled
        // removed_.
        TearDown();
        added_.clear();
        removed_.clear();
    }
}

TEST_F(QuembraManagerTest, AnUpgradedDeviceIsForgottenOnlyAfterItsGraceTime)
{
    SimAmpProcess sim(simArguments());
    startManager({&sim}, 20);
    ASSERT_TRUE(waitUntil([&] { return added_.size() == 1; }, 5000));
    // The QPointer turns null when the device is deleted, while the bare pointer below keeps the
    // address to compare with removed_.
    QPointer<QuembraDevice> upgraded = added_.front();
    QuembraDevice* const upgradedObject = upgraded.data();
    // Emitting the signal by hand plays the upgrade without any transfer.
    emit upgraded->firmwareUpgradeStarted();
    EXPECT_EQ(changed_.back(), upgraded.data());
    // During the upgrade the device leaves the public list but still holds its id, so discovery
    // replies do not make a second device of it.
    EXPECT_TRUE(manager_->devices().empty());
    EXPECT_EQ(manager_->deviceByUid(simUidText), upgraded.data());

    letPass(QuembraManager::upgradeGraceMs / 2);
    // Read before the notice, so that the manager's own stamp of the end is no earlier.
    const qint64 finishedMs = clock_->nowMs();
    emit upgraded->firmwareUpgradeFinished(0);
    const int repliesBefore = replies_;
    ASSERT_TRUE(waitUntil([&] { return !removed_.empty(); }, 5000));
    EXPECT_GT(removedAtMs_ - finishedMs, QuembraManager::upgradeGraceMs);
    // The amplifier went on answering during the grace time, so it was the grace and not silence
    // that held back a new device.
    EXPECT_GE(replies_ - repliesBefore, 7);
    EXPECT_EQ(removed_.front(), upgradedObject);
    EXPECT_EQ(added_.size(), 1u);
    EXPECT_TRUE(events_.contains(QStringLiteral("removed Sim amp")));

    ASSERT_TRUE(waitUntil([&] { return added_.size() == 2; }, 5000));
    EXPECT_TRUE(upgraded.isNull());
    EXPECT_EQ(manager_->devices(), std::vector<QuembraDevice*>{added_.back()});
}

TEST_F(QuembraManagerTest, AWrittenDeviceInitFileRebootsTheAmplifierAndShortensTheGrace)
{
    SimAmpProcess sim(simArguments());
    startManager({&sim}, 10);
    ASSERT_TRUE(waitUntil([&] { return added_.size() == 1; }, 5000));
    QPointer<QuembraDevice> device = added_.front();
    std::vector<int> results;
    qint64 finishedMs = 0;
    QObject::connect(device.data(), &QuembraDevice::deviceInitTransferFinished, [&](int code) {
        results.push_back(code);
        finishedMs = clock_->nowMs();
    });
    // The handshake's own disconnect has ended.
    ASSERT_TRUE(waitUntil([&] { return !device->isConnected(); }, 3000));
    // The size is no multiple of 512, so the last block is a short one: 1300 - 2 * 512 = 276.
    const DeviceInitInfo info = deviceInitOfSize(1300);
    ASSERT_EQ(info.toSetupFile().size(), 1300);
    device->sendDeviceInit(info);
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); }, 10000));
    EXPECT_EQ(results, std::vector<int>{0});
    if (results != std::vector<int>{0})
        qWarning().noquote() << sim.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(manager_->devices().empty());
    EXPECT_EQ(manager_->deviceByUid(simUidText), device.data());

    const QRegularExpression put(
        QStringLiteral("^rx primary type=0 code=3 mid=\\d+ token=([0-9a-f]{8}) .*path=system/dev_init payload=(\\w*)$"));
    QStringList tokens;
    QList<int> sizes;
    for (const QString& line : sim.lines().filter(put)) {
        const QRegularExpressionMatch match = put.match(line);
        tokens << match.captured(1);
        // The log shows the payload in hex, two characters a byte, so 1024 characters are a block
        // of 512.
        sizes << match.captured(2).size() / 2;
    }
    EXPECT_EQ(tokens, QStringList({"10000801", "10000802", "10000803"}));
    EXPECT_EQ(sizes, QList<int>({512, 512, 276}));
    EXPECT_EQ(sim.count(rx(QStringLiteral("^rx primary type=0 code=2 .*token=10000804 .*path=system/dev_init "))), 1);
    EXPECT_EQ(sim.count(rx(QStringLiteral("^transfer path=system/dev_init bytes=1300 match=1$"))), 1);
    EXPECT_TRUE(sim.waitForLine(rx(QStringLiteral("^command path=\\.vospa/reboot payload=b80b$")), 3000));

    ASSERT_TRUE(waitUntil([&] { return !removed_.empty(); }, 5000));
    // The manager stamps the end in its own slot of the same notice, which runs
    // first: the test's reading may come a moment of a loaded machine later.
    constexpr qint64 stampSlackMs = 500;
    // The clock runs at factor 10, so the slack of 500 is about 50 real milliseconds.
    EXPECT_GT(removedAtMs_ - finishedMs, QuembraManager::deviceInitGraceMs - stampSlackMs);
    EXPECT_LT(removedAtMs_ - finishedMs, QuembraManager::upgradeGraceMs);
    ASSERT_TRUE(waitUntil([&] { return added_.size() == 2; }, 5000));
    EXPECT_TRUE(device.isNull());
}

// Brings four simulators into four states: announced, upgrading, stuck in the handshake for want
// of heartbeats, and held back for its maker. Two of them are announced, yet the disconnect must
// tell of all four.
TEST_F(QuembraManagerTest, DisconnectingTellsOfEveryDeviceInEveryCollection)
{
    SimAmpProcess announced(simArguments(QStringLiteral("0102030405060708090a0b01"), QStringLiteral("announced")));
    SimAmpProcess upgrading(simArguments(QStringLiteral("0102030405060708090a0b02"), QStringLiteral("upgrading")));
    SimAmpProcess handshaking(simArguments(QStringLiteral("0102030405060708090a0b03"), QStringLiteral("handshaking")));
    SimAmpProcess partner(simArguments(QStringLiteral("0102030405060708090a0b04"), QStringLiteral("partner")));
    ASSERT_TRUE(handshaking.command(QStringLiteral("heartbeats off")));
    ASSERT_TRUE(partner.command(QStringLiteral("maker 0x40")));
    startManager({&announced, &upgrading, &handshaking, &partner}, 20);
    ASSERT_TRUE(waitUntil([&] { return added_.size() == 2; }, 5000));
    ASSERT_TRUE(handshakeDone(partner));
    QuembraDevice* toUpgrade = manager_->deviceByUid(QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:02"));
    ASSERT_NE(toUpgrade, nullptr);
    emit toUpgrade->firmwareUpgradeStarted();

    // Never stamped, the entry holds its id however long discovery still sees it.
    letPass(QuembraManager::upgradeGraceMs + 10000);
    EXPECT_TRUE(removed_.empty());
    EXPECT_EQ(added_.size(), 2u);
    EXPECT_EQ(manager_->deviceByUid(QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:02")), toUpgrade);

    events_.clear();
    manager_->networkDisconnect();
    // One notice for the whole list and four for the single devices.
    ASSERT_EQ(events_.size(), 5);
    EXPECT_EQ(events_.front(), QStringLiteral("devices removed"));
    const QStringList removedNames = events_.mid(1);
    // Compared as sets, because the order among the devices is not fixed.
    EXPECT_EQ(QSet<QString>(removedNames.begin(), removedNames.end()),
        QSet<QString>({"removed announced", "removed upgrading", "removed handshaking", "removed partner"}));
    EXPECT_TRUE(manager_->devices().empty());
    for (const char* last : {"01", "02", "03", "04"})
        EXPECT_EQ(manager_->deviceByUid(QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:") + QLatin1String(last)),
            nullptr);
    // Nothing is left to tell a second time.
    events_.clear();
    manager_->networkDisconnect();
    EXPECT_EQ(events_, QStringList({"devices removed"}));
}

} // namespace
} // namespace zok
