#include "devices/dante/tests/manager/ManagerFixture.h"

#include "devices/dante/DanteVersions.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimHubPort.h"
#include "sim/loudspeaker/SimLoudspeaker.h"
#include "sim/loudspeaker/SimSpiPipeLink.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace zok::managertest {
namespace {

const char loudspeakerName[] = "Loudspeaker-1";

// The whole road: the hub, a loudspeaker's simulated hardware with its
// governor, the bridge on its Dante module, and the manager on the network.
class ManagerLoudspeakerTest : public ManagerTest
{
};

TEST_F(ManagerLoudspeakerTest, ListsARunningLoudspeakerWithItsMacTextAndVersions)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const std::string root = base.path().toStdString();
    for (const char* folder : {"hub", "governor", "bridge"})
        ASSERT_TRUE(QDir().mkpath(base.filePath(QString::fromLatin1(folder))));

    sim::DaemonProcess hub(SIM_DANTE_HUB_APP, root + "/hub", {"--port=0"}, true);
    const uint16_t port = sim::SimHubPort(hub);
    ASSERT_NE(port, 0) << hub.printed();

    sim::SimLoudspeaker loudspeaker(root + "/governor");
    sim::SimSpiPipeLink link(root + "/bridge/dev/spi/pipe8", loudspeaker.module());
    ASSERT_TRUE(loudspeaker.ready());
    ASSERT_TRUE(link.ready());

    sim::DaemonProcess governor(LOSK_GOVERNOR_APP, root + "/governor", {});
    ASSERT_TRUE(governor.waitFor("main - starting main loop\n")) << governor.printed();
    const std::string hubSetting = "127.0.0.1:" + std::to_string(port);
    sim::DaemonProcess bridge(DIVED_APP, root + "/bridge", {}, true,
                              {"SONOPLEXIS_DANTE_HUB=" + hubSetting,
                               std::string("SONOPLEXIS_DANTE_NAME=") + loudspeakerName});
    ASSERT_TRUE(bridge.waitFor("conmon_handle_networks_changed\n")) << bridge.printed();

    setenv("SONOPLEXIS_DANTE_HUB", hubSetting.c_str(), 1);
    setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
    manager->connectNetwork();
    DanteDevice* device = nullptr;
    const bool listed = testing::runEventLoopUntil(
        [&] {
            device = manager->getDevice(QString::fromLatin1(loudspeakerName));
            return device && device->versions();
        },
        20000);
    const QString mac = listedMacText(simtest::hubCommand(port, "devices"), loudspeakerName);
    const QString id = listed ? device->id() : QString();
    const DanteVersions versions = listed ? *device->versions() : DanteVersions();
    manager->disconnectNetwork();
    unsetenv("SONOPLEXIS_DANTE_HUB");
    unsetenv("SONOPLEXIS_DANTE_NAME");
    bridge.kill(SIGTERM);
    governor.kill(SIGTERM);

    ASSERT_TRUE(listed) << qPrintable(listener.events.join('\n'));
    ASSERT_FALSE(mac.isEmpty());
    EXPECT_EQ(id, mac);
    EXPECT_TRUE(listener.events.contains(QStringLiteral("added ") + loudspeakerName));
    // What the module's firmware reports of itself.
    EXPECT_EQ(versions.model, QStringLiteral("Brooklyn 3"));
    EXPECT_EQ(versions.firmwareVersion, 1u << 24 | 1u << 16);
    EXPECT_EQ(versions.firmwareBuild, 1u);
}

} // namespace
} // namespace zok::managertest
