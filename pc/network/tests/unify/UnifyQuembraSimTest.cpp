// The KVQ7126 reboot warning against a simulated amplifier: Apply sends the
// device-init record only for rows that were modified or edited.
#include "network/UnifyProcessCommsWarnQuembraDialog.h"

#include "core/tests/SettingsFixture.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"

#include "QuembraFixtureDefinition.h"
#include "ScaledClock.h"
#include "SimAmpProcess.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok {
namespace {

using namespace quembra_test;
using namespace vospa_test;

const QString danteMac = QStringLiteral("00:1d:c1:aa:bb:cc");
// Anchored at both ends, so it counts only complete log lines for this one path that end in
// match=1. The byte count may be any number.
const QRegularExpression transfer = rx(QStringLiteral("^transfer path=system/dev_init bytes=\\d+ match=1$"));

// The fixture is its own listener on the manager, and the tests take the amplifier from the list
// that deviceAdded fills.
class RebootWarningOnSimulatedAmplifier : public SettingsFixture, public QuembraManagerListener
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        ASSERT_NE(installFixtureDefinition(), nullptr);
        ASSERT_TRUE(sim.running());
        // Its identity and network, as the device-init record needs them.
        const QByteArray id = QByteArray("SN-1").leftJustified(16, '\0');
        // The record is written as hex: six address bytes followed by the serial id, padded with
        // zero bytes to sixteen.
        ASSERT_TRUE(sim.command(QStringLiteral("store system/dev_id 0a0b0c0d0e0f") + QString::fromLatin1(id.toHex())));
        ASSERT_TRUE(sim.command(QStringLiteral("store system/network 00170101a800ffffff0101a8c0")));
        // The configuration takes a raw pointer to the clock, so the clock is a member declared
        // before the manager and is destroyed after it.
        clock = std::make_unique<ScaledClock>(1);
        VospaDiscoveryConfig config;
        config.interfacePolicy = VospaDiscoveryConfig::InterfacePolicy::UnicastTargets;
        // Port 0 lets the system pick a free port, which avoids a clash with other processes on
        // the machine.
        config.bindPort = 0;
        config.clock = clock.get();
        config.unicastTargets.append({QHostAddress(QHostAddress::LocalHost), sim.primaryPort});
        manager = std::make_unique<QuembraManager>(config);
        // Added before discovery starts so that the first deviceAdded cannot be missed.
        manager->addListener(this);
        manager->discovery().startDiscovery();
        ASSERT_TRUE(waitUntil([&] { return !added.empty(); }, 10000));
        // The handshake's own disconnect has ended.
        ASSERT_TRUE(waitUntil([&] { return !added.front()->isConnected(); }, 5000));
    }

    void TearDown() override
    {
        manager->networkDisconnect();
        // The listener goes before the manager is destroyed, so the teardown makes no calls back
        // into the fixture.
        manager->removeListener(this);
        pause(50);
        manager.reset();
        SettingsFixture::TearDown();
    }

    void devicesRemoved() override {}
    void devicesReset() override {}
    void deviceAdded(QuembraDevice* device) override { added.push_back(device); }
    void deviceRemoved(QuembraDevice*) override {}
    void deviceChanged(QuembraDevice*) override {}

    SimAmpProcess sim{{QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION), QStringLiteral("--heartbeat-ms=100")}};
    std::unique_ptr<ScaledClock> clock;
    std::unique_ptr<QuembraManager> manager;
    // Borrowed pointers, of use only while the manager lives.
    std::vector<QuembraDevice*> added;
};

TEST_F(RebootWarningOnSimulatedAmplifier, OnlyModifiedOrEditedRowsAreSent)
{
    QuembraDevice* amplifier = added.front();
    // The record is built from this data, so without it the zero counts below would prove nothing.
    ASSERT_TRUE(amplifier->deviceInitInfo().isComplete());
    const QString serial = amplifier->deviceInitInfo().id;
    {
        // Unchanged and not edited: nothing goes out.
        UnifyProcessCommsWarnQuembraDialog warning(nullptr);
        warning.addJoinRow(amplifier, danteMac, serial, false);
        warning.show();
        QTest::mouseClick(warning.findChild<QPushButton*>("btnApply"), Qt::LeftButton);
        EXPECT_EQ(warning.result(), QDialog::Accepted);
    }
    // That nothing was sent can only be shown by waiting. A transfer started by the click gets
    // half a second to show up in the log.
    pause(500);
    EXPECT_EQ(sim.count(transfer), 0);
    {
        // Edited to an id that is too long: refused, nothing goes out.
        UnifyProcessCommsWarnQuembraDialog warning(nullptr);
        warning.addJoinRow(amplifier, danteMac, serial, false);
        warning.show();
        // One character over the limit of sixteen. The row counts as edited, so only the length
        // check keeps it from being sent.
        warning.findChild<QLineEdit*>("lineEditSerialId")->setText(QString(17, 'S'));
        QTest::mouseClick(warning.findChild<QPushButton*>("btnApply"), Qt::LeftButton);
        EXPECT_NE(warning.result(), QDialog::Accepted);
    }
    pause(500);
    EXPECT_EQ(sim.count(transfer), 0);
    {
        // A modified row goes out with the new Dante interface.
        UnifyProcessCommsWarnQuembraDialog warning(nullptr);
        warning.addJoinRow(amplifier, danteMac, serial, true);
        warning.show();
        QTest::mouseClick(warning.findChild<QPushButton*>("btnApply"), Qt::LeftButton);
        EXPECT_EQ(warning.result(), QDialog::Accepted);
    }
    ASSERT_TRUE(sim.waitForLine(transfer, 10000)) << sim.lines().join('\n').toStdString();
    // The count covers the whole run, so one in total means the two earlier dialogs sent nothing
    // even later on.
    EXPECT_EQ(sim.count(transfer), 1);
}

} // namespace
} // namespace zok
