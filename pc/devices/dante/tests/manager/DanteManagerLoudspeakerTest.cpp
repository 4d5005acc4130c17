/*
 * Tests the manager against a whole simulated network, in which the hub, the governor and the
 * bridge run as processes of their own and the loudspeaker's hardware is simulated inside the
 * test. SetUp starts them one after another and waits for each to be ready before the next depends
 * on it, then connects the manager. The tests run the Qt event loop until the loudspeaker is
 * listed and compare what the manager holds with the hub's own answers. The leaving tests also run
 * an upload on a second thread while a hub command takes the loudspeaker's name off the network.
 */
#include "devices/dante/tests/manager/ManagerFixture.h"

#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteSpecificsPrototypes.h"
#include "devices/dante/DanteVersions.h"
#include "service/services/DanteThreadItem.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimHubPort.h"
#include "sim/loudspeaker/SimLoudspeaker.h"
#include "sim/loudspeaker/SimSpiPipeLink.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace zok::managertest {
namespace {

const char loudspeakerName[] = "Loudspeaker-1";
// An upper bound, not a delay: the wait ends as soon as its condition holds.
const int listedWithinMs = 20000;

// The whole road: the hub, a loudspeaker's simulated hardware with its
// governor, the bridge on its Dante module, and the manager on the network.
class ManagerLoudspeakerTest : public ManagerTest
{
protected:
    // A failed assertion returns from here early and leaves the later members null. GoogleTest
    // still calls TearDown then, so TearDown has to cope with a half-built setup.
    void SetUp() override
    {
        ManagerTest::SetUp();
        ASSERT_TRUE(base.isValid());
        const std::string root = base.path().toStdString();
        for (const char* folder : {"hub", "governor", "bridge"})
            ASSERT_TRUE(QDir().mkpath(base.filePath(QString::fromLatin1(folder))));

        // Port 0 lets the system choose a free port, so the test does not depend on a fixed one.
        // The chosen port is taken from the running hub afterwards, and 0 counts as failure.
        hub = std::make_unique<sim::DaemonProcess>(SIM_DANTE_HUB_APP, root + "/hub",
                                                   std::vector<std::string>{"--port=0"}, true);
        port = sim::SimHubPort(*hub);
        ASSERT_NE(port, 0) << hub->printed();

        loudspeaker = std::make_unique<sim::SimLoudspeaker>(root + "/governor");
        // The pipe lies below the folder that is also given to the bridge process, and it is made
        // before the bridge starts.
        link = std::make_unique<sim::SimSpiPipeLink>(root + "/bridge/dev/spi/pipe8", loudspeaker->module());
        ASSERT_TRUE(loudspeaker->ready());
        ASSERT_TRUE(link->ready());

        governor = std::make_unique<sim::DaemonProcess>(LOSK_GOVERNOR_APP, root + "/governor",
                                                        std::vector<std::string>{});
        // The bridge is started only after the governor has printed that its main loop begins.
        ASSERT_TRUE(governor->waitFor("main - starting main loop\n")) << governor->printed();
        const std::string hubSetting = "127.0.0.1:" + std::to_string(port);
        // These settings go to the bridge process alone. The manager in this process gets another
        // name through setenv below, so the two appear on the hub as separate devices.
        bridge = std::make_unique<sim::DaemonProcess>(
            DIVED_APP, root + "/bridge", std::vector<std::string>{}, true,
            std::vector<std::string>{"SONOPLEXIS_DANTE_HUB=" + hubSetting,
                                     std::string("SONOPLEXIS_DANTE_NAME=") + loudspeakerName});
        ASSERT_TRUE(bridge->waitFor("conmon_handle_networks_changed\n")) << bridge->printed();

        setenv("SONOPLEXIS_DANTE_HUB", hubSetting.c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        manager->connectNetwork();
    }

    void TearDown() override
    {
        manager->disconnectNetwork();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        // Null if SetUp stopped before starting it. The bridge goes before the governor, the
        // reverse of their start.
        if (bridge)
            bridge->kill(SIGTERM);
        if (governor)
            governor->kill(SIGTERM);
        ManagerTest::TearDown();
    }

    // Gives the loudspeaker once it is listed and meets the condition, or null when the time runs
    // out. The condition is tested again after the wait, because a timeout can leave a device that
    // is listed but not ready.
    DanteDevice* listedDevice(const std::function<bool(const DanteDevice&)>& ready)
    {
        DanteDevice* device = nullptr;
        testing::runEventLoopUntil(
            [&] {
                device = manager->getDevice(QString::fromLatin1(loudspeakerName));
                return device && ready(*device);
            },
            listedWithinMs);
        return device && ready(*device) ? device : nullptr;
    }

    // Declared first and so destroyed last: the processes, the link and the hardware below are
    // gone before their folders are removed.
    QTemporaryDir base;
    uint16_t port = 0;
    std::unique_ptr<sim::DaemonProcess> hub;
    std::unique_ptr<sim::SimLoudspeaker> loudspeaker;
    std::unique_ptr<sim::SimSpiPipeLink> link;
    std::unique_ptr<sim::DaemonProcess> governor;
    std::unique_ptr<sim::DaemonProcess> bridge;
};

TEST_F(ManagerLoudspeakerTest, ListsARunningLoudspeakerWithItsMacTextAndVersions)
{
    // Waiting for the name alone would not do, since versions() can still be null for a listed
    // device.
    DanteDevice* device = listedDevice([](const DanteDevice& listed) { return listed.versions() != nullptr; });
    ASSERT_TRUE(device) << qPrintable(listener.events.join('\n'));
    const QString mac = listedMacText(simtest::hubCommand(port, "devices"), loudspeakerName);
    ASSERT_FALSE(mac.isEmpty());
    EXPECT_EQ(device->id(), mac);
    EXPECT_TRUE(listener.events.contains(QStringLiteral("added ") + loudspeakerName));
    // What the module's firmware reports of itself.
    EXPECT_EQ(device->versions()->model, QStringLiteral("Brooklyn 3"));
    EXPECT_EQ(device->versions()->firmwareVersion, 1u << 24 | 1u << 16);
    EXPECT_EQ(device->versions()->firmwareBuild, 1u);
}

// The loudspeaker leaves the network, by the hub's command, while an upload
// to it waits for its reply: the upload ends at once as unanswered, and what
// it works on stays whole until it has ended.
class LoudspeakerLeavingTest : public ManagerLoudspeakerTest
{
    // The thread on which the specifics announced their removal.
    struct RemovalThread : node::BaseNode::Listener
    {
        // Runs on whichever thread sends the notice. Without a removal notice the thread stays
        // null, and the comparison with the GUI thread fails.
        void nodeChanged(const node::BaseNode::Notice& notice) override
        {
            if (notice.kind == node::BaseNode::Notice::Removed)
                thread = QThread::currentThread();
        }
        QThread* thread = nullptr;
    };

protected:
    // Starts an upload on a second thread, gives the hub the command while the reply is held back,
    // and checks the result, the thread of the removal notice and the end of the specifics' life.
    void uploadWhileLeaving(const std::string& command)
    {
        registerDeviceSpecificsPrototypes();
        DanteDevice* device = listedDevice([](const DanteDevice& listed) {
            return dynamic_cast<DanteDeviceSpecificsYub*>(listed.specifics()) != nullptr;
        });
        ASSERT_TRUE(device) << qPrintable(listener.events.join('\n'));
        // The hold a worker's starter takes on the GUI thread and hands over:
        // the worker lets go last.
        QSharedPointer<DanteDeviceSpecificsYub> held = device->sharedSpecifics().dynamicCast<DanteDeviceSpecificsYub>();
        // Shows when the specifics are destroyed without keeping them alive itself.
        const QWeakPointer<DanteDeviceSpecificsYub> watched = held;
        RemovalThread removal;
        held->addListener(&removal);

        // Replies stay on their way longer than the device stays listed.
        ASSERT_EQ(simtest::hubCommand(port, "delay 4000"), "ok delay 4000");
        ZOKDeviceParameterInterface::TargetParameterMap parameters;
        parameters[3][9] = Param(1000.0f, 0.0f, 0.0f, 0.0f);
        DanteThreadItem item;
        // Set last in the upload thread, so once it reads true the result is written and the
        // thread's hold is released.
        std::atomic<bool> done{false};
        int result = -100;
        QElapsedTimer clock;
        clock.start();
        // Moving the pointer leaves this thread without a hold of its own. The lambda is mutable
        // so that it can reset the pointer before it reports done.
        std::thread upload([&, specifics = std::move(held)]() mutable {
            result = specifics->uploadParameters(parameters, false, false, &item);
            specifics.reset();
            done = true;
        });
        // Gives the upload time to send and begin waiting, while the manager's events on this
        // thread are still handled.
        testing::runEventLoopFor(300);
        const std::string answer = simtest::hubCommand(port, command);
        const bool ended = testing::runEventLoopUntil([&] { return done.load(); }, 20000);
        const qint64 elapsed = clock.elapsed();
        // Joined before any assertion can return, since destroying a std::thread that is still
        // joinable ends the program.
        upload.join();
        const bool destroyed = testing::runEventLoopUntil([&] { return watched.isNull(); }, 1000);

        // rfind from position 0 matches only at the start: an answer beginning with "ok " gives 0,
        // any other gives npos.
        EXPECT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        ASSERT_TRUE(ended);
        EXPECT_EQ(result, DanteDeviceSpecificsYub::ResultTimeout);
        EXPECT_TRUE(listener.events.contains(QStringLiteral("removed ") + loudspeakerName));
        ASSERT_TRUE(destroyed);
        // Their listeners hear of it where they live.
        EXPECT_EQ(removal.thread, QThread::currentThread());
        // Well before a single reply could have timed out.
        EXPECT_LT(elapsed, 4000);
    }
};

TEST_F(LoudspeakerLeavingTest, RemovedWhileAnUploadWaitsEndsItUnanswered)
{
    uploadWhileLeaving(std::string("remove ") + loudspeakerName);
}

// A rename takes the old name off the list, so the manager must report Loudspeaker-1 as removed
// just as for a real removal.
TEST_F(LoudspeakerLeavingTest, RenamedWhileAnUploadWaitsEndsItUnanswered)
{
    uploadWhileLeaving(std::string("rename ") + loudspeakerName + " Loudspeaker-2");
}

} // namespace
} // namespace zok::managertest
