#include "FirmwareTestSupport.h"
#include "SimAmplifierProcess.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/tests/DanteManagerFixture.h"
#include "devices/dante/tests/HubFixture.h"
#include "devices/dante/tests/ModuleUploadTiming.h"
#include "devices/dante/tests/yub/YubTestSupport.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandFirmwarePackage.h"
#include "network/services/NetworkLogWindow.h"
#include "platform/dante/DanteDeviceStatus.h"
#include "sim/dante/SimDanteController.h"
#include "sim/dante/SimDanteHub.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace zok {
namespace {

using firmwaretest::amplifierModel;
using firmwaretest::manifestOf;
using firmwaretest::RecordingItem;
using testing::SimAmplifierProcess;
using zipkit::testing::patternBytes;

const char moduleName[] = "Amp-Dante";

// The amplifier's Dante module on a hub in the test process, and the amplifier
// itself, which names the module's MAC address.
class HaverstrandDanteFirmware : public dantetest::DanteManagerFixture<yubtest::QuietListener>
{
protected:
    void SetUp() override
    {
        DanteManagerFixture::SetUp();
        dantetest::startHubForManager(hub);
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        module = std::make_unique<sim::SimDanteController>(hub.port(), moduleName);
        ASSERT_TRUE(module->connected());
        ASSERT_TRUE(sim.started());
        ASSERT_TRUE(sim.control(QStringLiteral("firmware-reboot 0 none")));
    }

    void TearDown() override
    {
        support.reset();
        amplifier.reset();
        manager->disconnectNetwork();
        module.reset();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        DanteManagerFixture::TearDown();
    }

    std::string knob(const std::string& setting)
    {
        return module->command(std::string("module ") + moduleName + " " + setting);
    }

    // The module as the manager finds it, of the type and at the address, then the
    // amplifier that names it.
    void bringUp(const std::string& type, const std::string& address = "127.0.0.1")
    {
        ASSERT_EQ(knob("type " + type).rfind("ok", 0), 0u);
        ASSERT_EQ(knob("address " + address).rfind("ok", 0), 0u);
        manager->connectNetwork();
        ASSERT_TRUE(testing::runEventLoopUntil(
            [&] {
                dante = manager->getDevice(QString::fromLatin1(moduleName));
                return dante && dante->versions() && dante->manfVersions() && dante->networkInterface()
                       && !worker->interfaceList.empty();
            },
            15000));
        // The PC's Dante interface is the loopback one, a /8.
        quint32 pcAddress = 0;
        quint32 netmask = 0;
        ASSERT_TRUE(manager->firstInterface(&pcAddress, &netmask));
        ASSERT_EQ(pcAddress, 0x7F000001u);
        ASSERT_EQ(netmask, 0xFF000000u);
        const DanteDeviceSpecificsHaverstrand prototype;
        dante->setSpecifics(&prototype);
        dantetest::shortenModuleUpload(dante->specifics()->moduleUploadTiming);

        ASSERT_TRUE(sim.control(QStringLiteral("value SYSTEM.DANTE.MAC \"%1\"").arg(dante->id().toUpper())));
        amplifier = std::make_unique<HaverstrandDevice>(QHostAddress(QHostAddress::LocalHost), sim.linePort(),
                                                        QMap<QString, QString>{{QStringLiteral("model"),
                                                                                QString::fromStdString(amplifierModel)},
                                                                               {QStringLiteral("device_name"),
                                                                                QStringLiteral("Rack 2")}});
        amplifier->connection().setHttpPort(sim.httpPort());
        amplifier->collectSystemInfo();
        ASSERT_TRUE(testing::runEventLoopUntil([&] { return !amplifier->isCollecting(); }, 10000));
        ASSERT_EQ(amplifier->danteMac(), dante->id());
        support = std::make_unique<HaverstrandNetworkSupport>(amplifier.get());
        support->timing = firmwaretest::shortTiming();
    }

    QString danteOnlyPackage()
    {
        return packages.write("dante.zokfw", {{"manifest.xml", manifestOf(amplifierModel, {{"UltimoX2", {"module.dnt"}}})},
                                              {"module.dnt", image}});
    }

    std::vector<quint8> receivedImage()
    {
        std::istringstream words(knob("upgrade-state"));
        std::string word, hex;
        while (words >> word) {
            if (word == "image" && words >> hex)
                break;
        }
        std::vector<quint8> bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(quint8(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return bytes;
    }

    int rebootRequests()
    {
        int count = 0;
        for (const sim::SimDanteMessage& message : module->received()) {
            if (message.body.size() >= 4 && qFromBigEndian<quint16>(message.body.data() + 2) == DANTE_REQUEST_REBOOT)
                ++count;
        }
        return count;
    }

    // Runs the upgrade; when is called with the item once it has begun.
    template <typename During>
    int upgrade(const QString& path, During during)
    {
        return firmwaretest::runUpgrade(*support, path, item, [&] { during(); });
    }

    // Waits for the upgrade to report the message.
    bool reached(const QString& message)
    {
        return testing::runEventLoopUntil([&] { return item.messages().contains(message); }, 10000);
    }

    sim::SimDanteHub hub;
    std::unique_ptr<sim::SimDanteController> module;
    SimAmplifierProcess sim;
    DanteDevice* dante = nullptr;
    std::unique_ptr<HaverstrandDevice> amplifier;
    std::unique_ptr<HaverstrandNetworkSupport> support;
    firmwaretest::Packages packages;
    RecordingItem item;
    const std::string image = patternBytes(1500);
};

// A host image not named ".bin" is passed over; the module's goes on.
TEST_F(HaverstrandDanteFirmware, TheModuleOnThePcsSubnetTakesItsImageAndIsRestarted)
{
    bringUp("UltimoX2");
    const QString path = packages.write(
        "both.zokfw", {{"manifest.xml", manifestOf(amplifierModel, {{"Host", {"host.img"}}, {"UltimoX2", {"module.dnt"}}})},
                       {"host.img", "host image"},
                       {"module.dnt", image}});
    EXPECT_EQ(upgrade(path, [] {}), HvUpgradeFinished);
    EXPECT_TRUE(sim.lines(QStringLiteral("http")).isEmpty());
    EXPECT_EQ(receivedImage(), std::vector<quint8>(image.begin(), image.end()));
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return rebootRequests() > 0; }, 5000));
    const QStringList messages = item.messages();
    EXPECT_TRUE(messages.startsWith(QStringLiteral("Wait Dante Device"))) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("Waiting Dante IP Address")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Sending Dante FW")));
    EXPECT_EQ(messages.last(), QString());
    // The transfer flag is down again.
    EXPECT_FALSE(dante->specifics()->waitingForDevice());
}

TEST_F(HaverstrandDanteFirmware, AModuleOffTheSubnetThroughEveryWaitStillTakesItsImage)
{
    // A module without an address of its own yet.
    bringUp("UltimoX2", "0.0.0.0");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(upgrade(danteOnlyPackage(), [] {}), HvUpgradeFinished);
    // The address wait and its eight checks all ran out (the wait for the module may
    // end early, at a change of the module).
    EXPECT_GE(clock.elapsed(), 300 + 8 * 30);
    EXPECT_EQ(receivedImage(), std::vector<quint8>(image.begin(), image.end()));
}

TEST_F(HaverstrandDanteFirmware, CancellingTheWaitForTheModuleEndsAtOnce)
{
    bringUp("UltimoX2");
    support->timing.danteAppearMs = HaverstrandNetworkSupport::danteAppearMs;
    QElapsedTimer clock;
    const int result = upgrade(danteOnlyPackage(), [&] {
        ASSERT_TRUE(reached(QStringLiteral("Wait Dante Device")));
        clock.start();
        support->abort();
    });
    EXPECT_EQ(result, HvUpgradeAborted);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(receivedImage().empty());
}

TEST_F(HaverstrandDanteFirmware, AModuleThatLeavesWhileItsAddressIsAwaitedFails)
{
    bringUp("UltimoX2", "0.0.0.0");
    support->timing.danteAddressMs = 2000;
    support->timing.danteAddressCheckMs = 2000;
    const int result = upgrade(danteOnlyPackage(), [&] {
        ASSERT_TRUE(reached(QStringLiteral("Waiting Dante IP Address")));
        ASSERT_EQ(module->command(std::string("remove ") + moduleName).rfind("ok", 0), 0u);
    });
    EXPECT_EQ(result, HvUpgradeDanteNoAddress);
    EXPECT_TRUE(receivedImage().empty());
}

TEST_F(HaverstrandDanteFirmware, AModuleThatNeverComesBackFails)
{
    bringUp("UltimoX2");
    support->timing.danteAppearMs = 5000;
    const int result = upgrade(danteOnlyPackage(), [&] {
        ASSERT_TRUE(reached(QStringLiteral("Wait Dante Device")));
        ASSERT_EQ(module->command(std::string("remove ") + moduleName).rfind("ok", 0), 0u);
    });
    EXPECT_EQ(result, HvUpgradeDanteNotBack);
}

TEST_F(HaverstrandDanteFirmware, AModuleOfAnUnknownTypeIsLoggedAndLeftAlone)
{
    NetworkLogWindow log;
    bringUp("Brooklyn");
    EXPECT_EQ(upgrade(danteOnlyPackage(), [] {}), HvUpgradeFinished);
    const QVector<NetworkLogWindow::Line> lines = log.takeLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().text, QStringLiteral("KVQ7113: Rack 2: Unknown dante type Brooklyn"));
    EXPECT_EQ(lines.first().kind, NetworkLogWindow::Normal);
    EXPECT_TRUE(item.messages().isEmpty());
    EXPECT_TRUE(receivedImage().empty());
}

} // namespace
} // namespace zok
