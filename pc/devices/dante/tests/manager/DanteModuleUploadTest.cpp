/*
 * Tests the firmware upload to a Dante module from end to end, with a simulated hub and simulated
 * modules in the test process. The upload asks the module to upgrade, and the module then fetches
 * the image by TFTP from a server on the PC's side. Uploads block, so they run on threads of their
 * own while the test's thread keeps the event loop turning. Text commands make a module misbehave
 * and read back what it received, and its message log shows the restart requests. The hub must be
 * up before the modules and the manager connect, and goes down after them.
 */
#include "devices/dante/tests/manager/ManagerFixture.h"

#include "devices/dante/DanteDeviceSpecificsQuembra.h"
#include "devices/dante/YubFirmwarePackage.h"
#include "devices/dante/tests/ModuleUploadTiming.h"
#include "devices/dante/tests/ProgressRecordingItem.h"
#include "devices/dante/tests/yub/YubTestSupport.h"
#include "platform/dante/DanteDeviceStatus.h"
#include "platform/dante/TftpPackets.h"
#include "service/services/DanteThreadItem.h"
#include "sim/dante/SimDanteController.h"
#include "sim/dante/SimDanteHub.h"
#include "testing/TestSupport.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zok::managertest::moduleupload {
namespace {

const char pcName[] = "SonoplexisPC";
const char moduleName[] = "Module-1";
// An array and not a pointer, so sizeof counts the terminating zero: 11 bytes for these 10
// characters. The size check of the request relies on it.
const char imageName[] = "module.dnt";

// What the module reports about its last upgrade. A status of -1 means that the reply held none.
// The first port is the one the request named, the data port the one the blocks came from, and
// received counts bytes.
struct ModuleState
{
    int status = -1;
    int port = 0;
    int dataPort = 0;
    int received = 0;
    std::vector<quint8> request;
    std::vector<quint8> image;
};

// Turns two digits into one byte, so "0a1f" gives 10 and 31. An odd last digit is dropped. Testing
// i + 1 against the size, and not i against size - 1, keeps empty text from wrapping around.
std::vector<quint8> fromHex(const std::string& text)
{
    std::vector<quint8> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(quint8(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Gives repeatable content: 3, 10, 17 and so on, wrapping at 256, so index 36 holds 255 and index
// 37 holds 6.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + 3) & 0xFF);
    return bytes;
}

// The manager connected to a hub in the test process, and a device on the
// network whose module takes the firmware.
class ModuleUploadTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the manager and the worker used below are its own.
        ManagerTest::SetUp();
        ASSERT_TRUE(hub.listening());
        hub.start();
        // Both variables have to be in place before connectNetwork() starts the run.
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(hub.port())).c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", pcName, 1);
        module = std::make_unique<sim::SimDanteController>(hub.port(), moduleName);
        ASSERT_TRUE(module->connected());
        manager->connectNetwork();
        DanteDevice* device = nullptr;
        ASSERT_TRUE(testing::runEventLoopUntil(
            [&] {
                device = manager->getDevice(QString::fromLatin1(moduleName));
                // The device comes up in stages. Waiting for its manufacturer versions and for the
                // worker's interface list, and not just for the name, keeps the uploads from
                // starting on half-known data.
                return device && device->manfVersions() && !worker->interfaceList.empty();
            },
            15000));
        // The prototype lives only until the end of this function, so the tests work with the
        // object the device returns.
        const DanteDeviceSpecificsQuembra prototype;
        device->setSpecifics(&prototype);
        specifics = device->specifics();
        dantetest::shortenModuleUpload(specifics->moduleUploadTiming);
    }

    // The manager and the module leave while the hub is still running, and the hub stops after
    // them. The variables are removed before the base fixture ends, so that no later test inherits
    // them.
    void TearDown() override
    {
        manager->disconnectNetwork();
        module.reset();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        ManagerTest::TearDown();
    }

    // Sends one setting to the simulated module, as in "module Module-1 upgrade-fail", and returns
    // its reply, which starts with "ok" on success. A setting stays in force for later uploads
    // until "upgrade-normal" clears it.
    std::string knob(const std::string& setting)
    {
        return module->command(std::string("module ") + moduleName + " " + setting);
    }

    // Runs the blocking upload on a second thread and turns the event loop here until it is done.
    // The buffer, the item and the result stay alive because the thread is joined before the
    // function returns.
    bool upload(const QByteArray& content, bool restart = false)
    {
        QByteArray copy = content;
        QBuffer image(&copy);
        std::atomic<bool> done{false};
        bool result = false;
        std::thread thread([&] {
            result = specifics->uploadDanteFirmwareFile(&image, QString::fromLatin1(imageName), &item, 0, 0, restart);
            done = true;
        });
        testing::runEventLoopUntil([&] { return done.load(); }, 60000);
        // The join is needed even after the loop has seen the flag: it makes the result readable
        // here, and a thread object destroyed unjoined would end the process.
        thread.join();
        return result;
    }

    // Reads the reply as words, each known one followed by its value. Unknown words are passed
    // over, and a field that is not mentioned keeps its default.
    ModuleState state()
    {
        std::istringstream words(knob("upgrade-state"));
        ModuleState read;
        std::string word, hex;
        while (words >> word) {
            if (word == "status")
                words >> read.status;
            else if (word == "port")
                words >> read.port;
            else if (word == "data-port")
                words >> read.dataPort;
            else if (word == "received")
                words >> read.received;
            else if (word == "request" && words >> hex)
                read.request = fromHex(hex);
            else if (word == "image" && words >> hex)
                read.image = fromHex(hex);
        }
        return read;
    }

    // Counts over the module's whole life and not per upload, so expected numbers add up within a
    // test. The request type is the big-endian 16-bit word at offset 2, hence the check for 4
    // bytes.
    int rebootRequests()
    {
        int count = 0;
        for (const sim::SimDanteMessage& message : module->received()) {
            const std::vector<uint8_t>& body = message.body;
            if (body.size() >= 4 && qFromBigEndian<quint16>(body.data() + 2) == DANTE_REQUEST_REBOOT)
                ++count;
        }
        return count;
    }

    // Declared before the module so that it is destroyed after it, should the set-up end early.
    sim::SimDanteHub hub;
    std::unique_ptr<sim::SimDanteController> module;
    // Owned by the device. Giving the device new specifics replaces the object and leaves this
    // pointer unusable.
    DanteDeviceSpecifics* specifics = nullptr;
    dantetest::ProgressRecordingItem item;
};

TEST_F(ModuleUploadTest, TheModuleFetchesTheImageInBlocksAndTheStatusEndsTheUpload)
{
    // Exactly two blocks of 512 bytes. TFTP ends a transfer with a block shorter than that, so an
    // empty third one must follow.
    const QByteArray content = pattern(1024);
    ASSERT_TRUE(upload(content));
    const ModuleState first = state();
    EXPECT_EQ(first.status, 2);
    EXPECT_EQ(first.image, std::vector<quint8>(content.begin(), content.end()));

    // The request: the header, the block at 48 and the name at 72.
    const std::vector<quint8>& request = first.request;
    // 72 bytes before the name and 11 for the name with its zero, so 83 in all.
    ASSERT_EQ(request.size(), 72u + sizeof imageName);
    const auto word16 = [&](size_t at) { return qFromBigEndian<quint16>(request.data() + at); };
    const auto word32 = [&](size_t at) { return qFromBigEndian<quint32>(request.data() + at); };
    EXPECT_EQ(word16(0), 0x0726);
    EXPECT_EQ(word16(2), 117);
    EXPECT_EQ(word32(4), 1000000u);
    EXPECT_EQ(word32(8), 0x8u);
    EXPECT_EQ(word32(12), 3u);
    EXPECT_EQ(word32(16), 3u);
    // Offsets count from the start of the request: this one leads to the block at 48, and the one
    // at 66 leads to the name at 72.
    EXPECT_EQ(word16(40), 48);
    EXPECT_EQ(word32(48), 0x2u | 0x4u | 0x8u | 0x10u | 0x20u);
    EXPECT_EQ(word16(56), 2);
    // The request has to name the port on which this upload's server really listens, or the module
    // would ask in vain.
    EXPECT_EQ(word16(58), first.port);
    EXPECT_EQ(std::vector<quint8>(request.begin() + 60, request.begin() + 64), (std::vector<quint8>{127, 0, 0, 1}));
    EXPECT_EQ(word16(66), 72);
    EXPECT_EQ(word32(68), 1024u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data() + 72)), imageName);

    // Blocks 1, 2 and an empty 3, then the installation half way and done.
    EXPECT_EQ(item.reported(), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.75f, 1.0f}));

    // The server listens in its range of request ports and sends the blocks
    // from a port of its own, in the range of transfer ports, to the socket
    // the module asked from (the module takes blocks from its first sender only).
    const auto requestPort = [](int port) { return port >= 57343 && port <= 57343 + 0x7FF; };
    // The request ports run from 57343 to 59390 and the transfer ports from 61439 to 63486, so the
    // two ranges do not overlap.
    const auto transferPort = [](int port) { return port >= 61439 && port <= 61439 + 0x7FF; };
    EXPECT_TRUE(requestPort(first.port)) << first.port;
    EXPECT_TRUE(transferPort(first.dataPort)) << first.dataPort;

    // Every upload takes the next ports; one that another program holds is
    // passed over. Which ports are free depends on the machine, so only the
    // order is certain.
    ASSERT_TRUE(upload(pattern(100)));
    const ModuleState second = state();
    EXPECT_EQ(second.received, 100);
    EXPECT_GT(second.port, first.port);
    EXPECT_GT(second.dataPort, first.dataPort);
    EXPECT_TRUE(requestPort(second.port)) << second.port;
    EXPECT_TRUE(transferPort(second.dataPort)) << second.dataPort;

    QUdpSocket holder;
    // The result of the bind does not matter: if it fails because another program has the port,
    // the port is taken all the same. The next upload must land at second.port + 2 or later.
    holder.bind(QHostAddress(QHostAddress::AnyIPv4), quint16(second.port + 1));
    ASSERT_TRUE(upload(pattern(10)));
    const ModuleState third = state();
    EXPECT_EQ(third.received, 10);
    EXPECT_GT(third.port, second.port + 1);
    EXPECT_GT(third.dataPort, second.dataPort);
}

TEST_F(ModuleUploadTest, LostAndRepeatedAcknowledgementsResendTheBlockUntilTooManyCameUnexpected)
{
    // Blocks of 512, 512 and 476 bytes; the short third one ends the transfer.
    const QByteArray content = pattern(1500);
    // rfind with position 0 tests whether the reply starts with "ok". It guards against a mistyped
    // setting, with which the upload would succeed without losing anything.
    ASSERT_EQ(knob("upgrade-drop-ack 2").rfind("ok", 0), 0u);
    EXPECT_TRUE(upload(content));
    EXPECT_EQ(state().received, 1500);

    knob("upgrade-normal");
    // Five repeats of the acknowledgement for block 2 are still tolerated, and the sixth, set
    // further down, ends the upload.
    knob("upgrade-repeat-ack 2 5");
    EXPECT_TRUE(upload(content));
    EXPECT_EQ(state().image, std::vector<quint8>(content.begin(), content.end()));

    knob("upgrade-repeat-ack 2 6");
    EXPECT_FALSE(upload(content));
    // Two full blocks had arrived when the upload gave up, and the last 476 bytes had not.
    EXPECT_EQ(state().received, 1024);
}

TEST_F(ModuleUploadTest, NoReadRequestOrAFailedInstallationFailsAndRequestsNoRestart)
{
    specifics->restartName = QString::fromLatin1(moduleName);
    knob("upgrade-no-read-request");
    // A restart is asked for in both failing uploads, so the zero requests counted below come from
    // the failure and not from the argument.
    EXPECT_FALSE(upload(pattern(600), true));
    EXPECT_EQ(state().received, 0);

    knob("upgrade-normal");
    knob("upgrade-fail");
    EXPECT_FALSE(upload(pattern(600), true));
    // All 600 bytes arrived, so it is the installation that failed and not the transfer.
    EXPECT_EQ(state().received, 600);
    const std::vector<float> fractions = item.reported();
    ASSERT_FALSE(fractions.empty());
    EXPECT_FLOAT_EQ(fractions.back(), 0.75f);
    // Gives a wrongly sent request time to reach the module before the count is taken.
    testing::runEventLoopFor(200);
    EXPECT_EQ(rebootRequests(), 0);

    // A restart after a good upload asks six times a pass; the device stays
    // listed, so all four passes run.
    knob("upgrade-normal");
    EXPECT_TRUE(upload(pattern(600), true));
    // Four passes of six requests make 24. The next upload adds one pass, and as the count goes
    // on, 30 is expected there.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return rebootRequests() == 24; }, 5000));

    // A device that kept its name has no restart name to await: one pass.
    specifics->restartName.clear();
    EXPECT_TRUE(upload(pattern(600), true));
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return rebootRequests() == 30; }, 5000));
    // Reaching 30 does not prove that the requests have ended, so the count is taken again after a
    // pause.
    testing::runEventLoopFor(200);
    EXPECT_EQ(rebootRequests(), 30);
}

// Two loudspeakers whose packages hold only their modules' firmware.
TEST_F(ModuleUploadTest, ModulesRestartOnlyOnceEveryRunningUpgradeHasSentItsImage)
{
    const char secondName[] = "Module-2";
    sim::SimDanteController second(hub.port(), secondName);
    ASSERT_TRUE(second.connected());
    DanteDevice* secondDevice = nullptr;
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            secondDevice = manager->getDevice(QString::fromLatin1(secondName));
            // The package below addresses the component "Brooklyn3", so both devices must be known
            // as such before the upgrades start.
            return secondDevice && secondDevice->manfVersions() && secondDevice->isBrooklyn3();
        },
        15000));
    DanteDevice* firstDevice = manager->getDevice(QString::fromLatin1(moduleName));
    ASSERT_TRUE(firstDevice->isBrooklyn3());
    const yubtest::YubTestProduct product;
    // The fixture's specifics belong to the first device and go with its new ones.
    const DanteDeviceSpecifics::ModuleUploadTiming timing = this->specifics->moduleUploadTiming;
    std::vector<DanteDeviceSpecificsYub*> loudspeakers;
    for (DanteDevice* device : {firstDevice, secondDevice}) {
        device->setSpecifics(&product);
        // The cast relies on the test product giving the device specifics of this type.
        auto* specifics = static_cast<DanteDeviceSpecificsYub*>(device->specifics());
        specifics->moduleUploadTiming = timing;
        specifics->moduleUploadTiming.ackPolls = 400;
        specifics->upgradeTiming.barrierStepMs = 20;
        loudspeakers.push_back(specifics);
    }
    // The second module loses its first acknowledgement and so ends late.
    ASSERT_EQ(second.command(std::string("module ") + secondName + " upgrade-drop-ack 1").rfind("ok", 0), 0u);

    QTemporaryDir folder;
    // One block of 512 bytes and one of 488. The total of 1000 is the number checked at the first
    // restart request.
    const std::string image = zipkit::testing::patternBytes(1000);
    // The file named here must match the entry of the same name in the archive built below.
    const std::string manifest =
        "<product name=\"Yub test\"><package name=\"main\"><scope model_id=\"5955425445535400\">"
        "<component name=\"Brooklyn3\"><file name=\"module.dnt\"/></component></scope></package></product>";
    const QString path = folder.filePath(QStringLiteral("modules.zokfw"));
    zipkit::testing::writeFile(path.toStdString(), zipkit::testing::buildZip({{"manifest.xml", manifest},
                                                                              {"module.dnt", image}}));
    ASSERT_TRUE(loudspeakers[0]->firmwarePackageMatches(path));

    std::atomic<int> finished{0};
    int results[2] = {-1, -1};
    std::vector<std::thread> upgrades;
    // Every worker's item exists before the first upgrade reads its own.
    std::vector<std::unique_ptr<DanteThreadItem>> items;
    for (int i = 0; i < 2; ++i)
        items.push_back(std::make_unique<DanteThreadItem>());
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop changes it while the threads run. Each
        // thread writes only its own result, which is read after the join.
        upgrades.emplace_back([&, i] {
            results[i] = loudspeakers[size_t(i)]->upgradeFirmware(path, items[size_t(i)].get());
            ++finished;
        });
    }
    const auto rebootsOf = [](sim::SimDanteController& controller) {
        int count = 0;
        for (const sim::SimDanteMessage& message : controller.received()) {
            if (message.body.size() >= 4 && qFromBigEndian<quint16>(message.body.data() + 2) == DANTE_REQUEST_REBOOT)
                ++count;
        }
        return count;
    };
    // Whichever module is asked first, the other has its whole image then.
    int receivedAtFirstReboot = -1;
    testing::runEventLoopUntil(
        [&] {
            if (receivedAtFirstReboot < 0 && (rebootsOf(*module) > 0 || rebootsOf(second) > 0)) {
                // If the first module has been asked, the second is the one to look at, and the
                // other way round.
                sim::SimDanteController& other = rebootsOf(*module) > 0 ? second : *module;
                const std::string other_name = &other == &second ? secondName : moduleName;
                std::istringstream words(other.command("module " + other_name + " upgrade-state"));
                std::string word;
                while (words >> word && word != "received") {
                }
                // The number follows the word "received". If the reply lacked that word, the read
                // would leave -1 and the next turn would ask again.
                words >> receivedAtFirstReboot;
            }
            // The reboot requests may reach the modules after both upgrades ended.
            return finished == 2 && receivedAtFirstReboot >= 0;
        },
        30000);
    // Both threads are joined even if the wait ran out, as they use locals of this test.
    for (std::thread& upgrade : upgrades)
        upgrade.join();
    EXPECT_EQ(results[0], UpgradeFinished);
    EXPECT_EQ(results[1], UpgradeFinished);
    EXPECT_EQ(receivedAtFirstReboot, 1000);
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return rebootsOf(*module) == 1 && rebootsOf(second) == 1; }, 5000));
}

// The PC's server listens on the network: a read request is served only
// when it names the image and comes from the device's own address.
TEST_F(ModuleUploadTest, OnlyTheDeviceAskingForTheImageIsServed)
{
    struct Case
    {
        const char* sender;
        const char* name;
    };
    // Each case breaks one condition only: first the right address with a wrong name, then the
    // right name from another loopback address.
    const Case cases[] = {{"127.0.0.1", "other.dnt"}, {"127.0.0.2", imageName}};
    int previousPort = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sender) + " " + c.name);
        // The module itself stays silent, so the request sent below is the only one the server
        // gets, and the upload has to fail.
        knob("upgrade-no-read-request");
        QByteArray copy = pattern(600);
        QBuffer image(&copy);
        std::atomic<bool> done{false};
        bool result = true;
        std::thread thread([&] {
            result = specifics->uploadDanteFirmwareFile(&image, QString::fromLatin1(imageName), &item, 0, 0, false);
            done = true;
        });
        int port = 0;
        ASSERT_TRUE(testing::runEventLoopUntil(
            [&] {
                port = state().port;
                // The module goes on reporting the port of the previous case until the new request
                // reaches it, so an unchanged port does not count. An upload that ended early also
                // ends the wait.
                return (port > 0 && port != previousPort) || done;
            },
            5000));
        previousPort = port;
        QUdpSocket rogue;
        // Port 0 lets the system choose; only the sender's address matters here.
        ASSERT_TRUE(rogue.bind(QHostAddress(QString::fromLatin1(c.sender)), 0));
        quint8 packet[TFTP_PACKET_MAX];
        const size_t size = tftp_read_request_write(packet, sizeof packet, c.name, "octet");
        rogue.writeDatagram(reinterpret_cast<const char*>(packet), qint64(size), QHostAddress::LocalHost,
                            quint16(port));
        testing::runEventLoopUntil([&] { return done.load(); }, 20000);
        thread.join();
        EXPECT_FALSE(result);
        // The refusal must be silent, with neither a block nor an error sent back. A datagram that
        // came while the loop was running is found as pending, and the wait covers one that comes
        // late.
        EXPECT_FALSE(rogue.hasPendingDatagrams() || rogue.waitForReadyRead(100));
    }
}

} // namespace
} // namespace zok::managertest::moduleupload
