#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/vospa/COAPMessage.h"

#include "QuembraDeviceFixture.h"

#include "core/WorkspaceSettings.h"
#include "testing/MessageCapture.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <thread>

namespace zok {
namespace {

using namespace quembra_test;

// A firmware package for the product, with its governor component's build.
QString writePackage(const QTemporaryDir& folder, const QString& name, const QString& product, int governorBuild)
{
    const QString manifest = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><product name='%1' model='61'>"
                                            "<package name='main'><scope name='processor' build='1'>"
                                            "<component name='governor' build='%2'><file name='g.bin'/></component>"
                                            "</scope></package></product>")
                                 .arg(product)
                                 .arg(governorBuild);
    const QString path = folder.filePath(name);
    zipkit::testing::writeFile(QDir::toNativeSeparators(path).toStdString(),
        zipkit::testing::buildZip({{"manifest.xml", manifest.toStdString()}, {"g.bin", "bytes"}}));
    return path;
}

QString hex8(quint32 token)
{
    return QStringLiteral("%1").arg(token, 8, 16, QLatin1Char('0'));
}

class QuembraDeviceTest : public QuembraDeviceFixture
{
protected:
    // The acknowledgements the device sent for a message the sim sent.
    int acknowledgementsOf(const QString& sentLine)
    {
        const QString mid = sentLine.section(QLatin1Char('='), 1);
        return sim_.count(rx(QStringLiteral("^rx primary type=2 code=69 mid=%1 ").arg(mid)));
    }

    QString lastSent() const { return sim_.lines().filter(rx(QStringLiteral("^sent mid="))).last(); }

    SimAmpProcess sim_{simArguments()};
};

TEST_F(QuembraDeviceTest, ThePartnersAmplifierIsNamedByItsModel)
{
    ASSERT_TRUE(sim_.command(QStringLiteral("maker 0x40")));
    ASSERT_TRUE(sim_.command(QStringLiteral("device-type 2")));
    ASSERT_TRUE(sim_.command(QStringLiteral("model 0x013D")));
    ASSERT_NE(makeDevice(sim_), nullptr);
    EXPECT_EQ(device_->makerCode(), 0x40);
    EXPECT_FALSE(device_->isAmplifier());
    EXPECT_EQ(device_->modelId(), 61);
    EXPECT_EQ(device_->displayName(), QStringLiteral("VT 9000: Sim amp"));
    EXPECT_EQ(device_->uid(), vospa::UID(simUid));
    EXPECT_EQ(device_->typeName(), "QuembraDevice");
}

TEST_F(QuembraDeviceTest, TheHandshakeAsksOnceConnectedThenDisconnects)
{
    ASSERT_TRUE(sim_.command(QStringLiteral("heartbeats off")));
    ASSERT_NE(makeDevice(sim_), nullptr);
    device_->netHandshake();
    ASSERT_TRUE(sim_.waitForLine(rx(QStringLiteral("path=\\.vospa/writers")), 3000));
    pause(300);
    const QRegularExpression systemGet(QStringLiteral("^rx primary type=0 code=1 .* observe=- path=(system|status)/"));
    EXPECT_EQ(sim_.count(systemGet), 0);
    EXPECT_TRUE(events_.isEmpty());

    ASSERT_TRUE(sim_.command(QStringLiteral("heartbeats on")));
    ASSERT_TRUE(waitUntil([&] { return events_.contains(QStringLiteral("handshake")); }, 5000));
    // The six system records and the device's own status record.
    EXPECT_EQ(sim_.count(systemGet), 7);
    ASSERT_GE(events_.size(), 2);
    EXPECT_EQ(events_[0], QStringLiteral("handshake"));
    EXPECT_TRUE(events_[1].startsWith(QStringLiteral("state ")));
    EXPECT_FALSE(device_->isHandshaking());
    const QRegularExpression deregistration(QStringLiteral("^rx primary type=0 code=1 .*observe=1 path=\\.vospa/writers"));
    EXPECT_TRUE(sim_.waitForLine(deregistration, 3000));
    EXPECT_TRUE(waitUntil([&] { return !device_->isConnected(); }, 3000));
}

TEST_F(QuembraDeviceTest, NotificationsAreCheckedAcknowledgedAndDelivered)
{
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(connectAndWait());
    PayloadRecorder listener;
    PayloadRecorder deviceListener;
    device_->addPayloadListener(&deviceListener);
    const int gain = groupId("ampli/main_gain");
    ASSERT_TRUE(device_->observe(QStringLiteral("ampli/main_gain"), gain, &listener, QuembraDevice::Register));
    ASSERT_TRUE(waitUntil([&] { return listener.payloads.size() == 1; }, 3000));
    EXPECT_EQ(listener.groups.front(), gain);
    EXPECT_EQ(deviceListener.payloads.size(), 1u);
    const quint32 token = device_->registry().tokenOfPath(QStringLiteral("ampli/main_gain"));
    ASSERT_NE(token, 0u);

    testing::MessageCapture log;
    const int receivedBefore = received_;
    ASSERT_TRUE(sim_.command(QStringLiteral("send con %1 wrong 0102030405").arg(hex8(token))));
    const QString badLine = lastSent();
    pause(300);
    EXPECT_EQ(acknowledgementsOf(badLine), 0);
    EXPECT_EQ(listener.payloads.size(), 1u);
    EXPECT_EQ(received_, receivedBefore);
    EXPECT_FALSE(log.lines.filter(QStringLiteral("QuembraDevice: failed CRC")).isEmpty());

    ASSERT_TRUE(sim_.command(QStringLiteral("send con %1 none 0a0b0c0d0e").arg(hex8(token))));
    const QString plainLine = lastSent();
    ASSERT_TRUE(waitUntil([&] { return listener.payloads.size() == 2; }, 3000));
    EXPECT_EQ(listener.payloads.back(), QByteArray::fromHex("0a0b0c0d0e"));
    EXPECT_TRUE(waitUntil([&] { return acknowledgementsOf(plainLine) == 1; }, 3000));
    EXPECT_EQ(received_, receivedBefore + 1);

    // The firmware worker's lock notifications only get their acknowledgement.
    device_->setFirmwareToken(0x10000801);
    ASSERT_TRUE(sim_.command(QStringLiteral("send con 10000801 right 01")));
    const QString firmwareLine = lastSent();
    EXPECT_TRUE(waitUntil([&] { return acknowledgementsOf(firmwareLine) == 1; }, 3000));
    pause(100);
    EXPECT_EQ(received_, receivedBefore + 1);
    EXPECT_EQ(deviceListener.payloads.size(), 2u);
}

TEST_F(QuembraDeviceTest, ARebootWhileConnectedIsAnnouncedAndSentLowByteFirst)
{
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(connectAndWait());
    device_->sendCommand(QuembraDevice::Reboot, 3000);
    EXPECT_TRUE(events_.contains(QStringLiteral("quiet 8000")));
    EXPECT_TRUE(sim_.waitForLine(rx(QStringLiteral("^command path=\\.vospa/reboot payload=b80b$")), 3000));

    // The firmware worker asking for a connection hears that there is one.
    std::vector<int> answers;
    QObject::connect(device_.get(), &QuembraDevice::firmwareMessageTx, [&](int value) { answers.push_back(value); });
    device_->firmwareMessageRx(1);
    EXPECT_EQ(answers, std::vector<int>{3});
}

TEST_F(QuembraDeviceTest, ObservationsMadeWhileDisconnectedGoOutOnConnection)
{
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(sim_.command(QStringLiteral("store ampli/main_gain 0000803f01")));
    PayloadRecorder listener;
    const int gain = groupId("ampli/main_gain");
    EXPECT_FALSE(device_->observe(QStringLiteral("ampli/main_gain"), gain, &listener, QuembraDevice::Register));
    EXPECT_TRUE(device_->registry().isObserved(gain));
    ASSERT_TRUE(connectAndWait());
    ASSERT_TRUE(waitUntil([&] { return !listener.payloads.empty(); }, 3000));
    EXPECT_EQ(listener.payloads.front(), QByteArray::fromHex("0000803f01"));
    EXPECT_EQ(sim_.count(rx(QStringLiteral("^rx primary type=0 code=1 .*observe=0 path=ampli/main_gain"))), 1);

    // A write reaches the amplifier, whose notification comes back to the listener.
    device_->setPayload(QStringLiteral("ampli/main_gain"), QByteArray::fromHex("0000000000"), gain);
    ASSERT_TRUE(waitUntil([&] { return listener.payloads.size() == 2; }, 3000));
    EXPECT_EQ(listener.payloads.back(), QByteArray::fromHex("0000000000"));

    // The last listener leaving ends the observation on the amplifier.
    device_->observe(QStringLiteral("ampli/main_gain"), gain, &listener, QuembraDevice::Deregister);
    EXPECT_FALSE(device_->registry().isObserved(gain));
    EXPECT_TRUE(sim_.waitForLine(rx(QStringLiteral("^rx primary type=0 code=1 .*observe=1 path=ampli/main_gain")), 3000));
}

TEST_F(QuembraDeviceTest, APowerOnWhileDisconnectedWaitsForTheNextConnection)
{
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_FALSE(device_->isConnected());
    const QRegularExpression powerPut(QStringLiteral("^rx primary type=0 code=3 .*path=ampli/pwron_cmd payload=01$"));
    device_->sendCommand(QuembraDevice::PowerOn, QVariant());
    EXPECT_TRUE(events_.filter(QStringLiteral("quiet")).isEmpty());
    ASSERT_TRUE(sim_.waitForLine(powerPut, 5000));
    EXPECT_TRUE(events_.contains(QStringLiteral("quiet 8500")));
    const QRegularExpression deregistration(QStringLiteral("^rx primary type=0 code=1 .*observe=1 path=\\.vospa/writers"));
    ASSERT_TRUE(sim_.waitForLine(deregistration, 3000));
    EXPECT_TRUE(waitUntil([&] { return !device_->isConnected(); }, 3000));

    ASSERT_TRUE(connectAndWait());
    pause(300);
    EXPECT_EQ(sim_.count(powerPut), 1);
    EXPECT_EQ(events_.filter(QStringLiteral("quiet")).size(), 1);
}

TEST_F(QuembraDeviceTest, APowerOnOfAnObservedSwitchReadsItBackUnderItsToken)
{
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(connectAndWait());
    PayloadRecorder listener;
    ASSERT_TRUE(device_->observe(QStringLiteral("ampli/pwron_cmd"), groupId("ampli/pwron_cmd"), &listener,
        QuembraDevice::Register));
    ASSERT_TRUE(waitUntil([&] { return listener.payloads.size() == 1; }, 3000));
    const QString token = hex8(device_->registry().tokenOfPath(QStringLiteral("ampli/pwron_cmd")));

    device_->sendCommand(QuembraDevice::PowerOn, QVariant());
    const QRegularExpression put(QStringLiteral("^rx primary type=0 code=3 .*token=%1 .*path=ampli/pwron_cmd payload=01$").arg(token));
    const QRegularExpression readBack(QStringLiteral("^rx primary type=0 code=1 .*token=%1 observe=- path=ampli/pwron_cmd").arg(token));
    ASSERT_TRUE(sim_.waitForLine(put, 3000));
    ASSERT_TRUE(sim_.waitForLine(readBack, 3000));
    pause(300);
    EXPECT_EQ(sim_.count(readBack), 1);
    EXPECT_EQ(listener.payloads.back(), QByteArray::fromHex("01"));
}

TEST_F(QuembraDeviceTest, FromLevel18APackageNeedsAGovernorOfLevel18)
{
    QTemporaryDir folder;
    const QString old = writePackage(folder, QStringLiteral("old.zokfw"), QStringLiteral("KVQ7126"), 17);
    const QString current = writePackage(folder, QStringLiteral("current.zokfw"), QStringLiteral("KVQ7126"), 18);
    const QString other = writePackage(folder, QStringLiteral("other.zokfw"), QStringLiteral("KVQ7120"), 18);
    ASSERT_TRUE(sim_.command(QStringLiteral("api 19")));
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(connectAndWait());
    EXPECT_FALSE(device_->isPackageUsable(old));
    EXPECT_TRUE(device_->isPackageUsable(current));
    EXPECT_FALSE(device_->isPackageUsable(other));
    {
        // Internal mode asks only whether the package is for the product.
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), true);
        EXPECT_TRUE(device_->isPackageUsable(old));
        EXPECT_FALSE(device_->isPackageUsable(other));
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), false);
    }
}

TEST_F(QuembraDeviceTest, BelowLevel18AnyGovernorWillDo)
{
    QTemporaryDir folder;
    const QString old = writePackage(folder, QStringLiteral("old.zokfw"), QStringLiteral("KVQ7126"), 17);
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(connectAndWait());
    ASSERT_EQ(device_->firmwareFeatureLevel(), 3);
    EXPECT_TRUE(device_->isPackageUsable(old));
}

TEST_F(QuembraDeviceTest, TwoThreadsSendingTransfersNeverShareAToken)
{
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(connectAndWait());
    const std::shared_ptr<VospaTokenCounter> tokens = device_->transferTokens();
    ASSERT_NE(tokens, nullptr);
    constexpr int perThread = 20;
    auto sendFromThisThread = [&] {
        for (int i = 0; i < perThread; ++i) {
            COAPMessage put(COAPMessage::Confirmable, COAPMessage::codePut);
            put.setToken(tokens->next(), VospaConnection::tokenLength);
            put.setUriPath(QStringLiteral("ampli/main_gain"));
            put.payload = QByteArray(5, char(i));
            QMetaObject::invokeMethod(device_.get(), "sendMessage", Qt::QueuedConnection,
                Q_ARG(QByteArray, put.toByteArray()));
        }
    };
    std::thread first(sendFromThisThread);
    std::thread second(sendFromThisThread);
    first.join();
    second.join();
    const QRegularExpression put(QStringLiteral("^rx primary type=0 code=3 .*token=(1[0-9a-f]{7}) .*path=ampli/main_gain"));
    ASSERT_TRUE(waitUntil([&] { return sim_.count(put) >= 2 * perThread; }, 10000));
    QSet<QString> seen;
    for (const QString& line : sim_.lines().filter(put))
        seen.insert(put.match(line).captured(1));
    EXPECT_EQ(seen.size(), 2 * perThread);
}

} // namespace
} // namespace zok
