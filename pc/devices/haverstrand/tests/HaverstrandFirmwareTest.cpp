/*
 * Runs firmware upgrades from small packages built on the spot against a simulated amplifier, and
 * checks the result code, the bytes sent and the progress shown. One fixture owns its device, so
 * that the object survives the upgrade; the other lets the device manager find the amplifier, lose
 * it during the restart and find it again. The upgrade runs either directly through
 * HaverstrandNetworkSupport with shortened timing, or through FirmwareUpgradeWorker on a thread of
 * its own. The simulator's HTTP port has to be handed to the device before an upgrade that sends
 * something.
 */
#include "FirmwareTestSupport.h"
#include "SimAmplifierProcess.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandFirmwarePackage.h"
#include "service/FirmwareUpgradeWorker.h"
#include "testing/TestSupport.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace zok {
namespace {

using firmwaretest::Component;
using firmwaretest::amplifierModel;
using firmwaretest::manifestOf;
using firmwaretest::RecordingItem;
using testing::SimAmplifierProcess;
using zipkit::testing::buildZip;
using zipkit::testing::patternBytes;

const QString firmwareRequest = QStringLiteral("POST /api/firmware");

// The model given here is the one hostPackage() writes into its manifests, so those packages match
// the device by default.
QMap<QString, QString> announcement()
{
    return {{QStringLiteral("model"), QString::fromStdString(amplifierModel)},
            {QStringLiteral("serial"), QStringLiteral("2226000001")},
            {QStringLiteral("device_name"), QStringLiteral("Rack 1")}};
}

// Listening on port 0 lets the system choose a free port, and closing the server leaves nobody
// listening there. The number has to be read before close(), after which serverPort() returns 0.
quint16 closedTcpPort()
{
    QTcpServer server;
    server.listen(QHostAddress(QHostAddress::LocalHost), 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// The file name goes into both the manifest and the archive, so the two agree whatever name a test
// picks. Passing "host.img" thus tests the suffix alone, not a missing file.
std::string hostPackage(const std::string& image, const std::string& file = "host.bin")
{
    return buildZip({{"manifest.xml", manifestOf(amplifierModel, {{"Host", {file}}})}, {file, image}});
}

TEST(HaverstrandPackage, BelongsToAnAmplifierOnlyAsAnExistingArchiveWithTheModelsManifest)
{
    const HaverstrandDevice device(QHostAddress(QHostAddress::LocalHost), 7621, announcement());
    firmwaretest::Packages packages;
    const std::string good = hostPackage("image");
    struct Case
    {
        const char* what;
        QString path;
        bool expected;
    };
    // Each false row spoils one thing: the suffix, the file, the archive or the manifest. The
    // suffix is compared with regard to case, so "good.ZOKFW" is turned down although its bytes
    // equal those of the accepted file.
    const Case cases[] = {
        {"the model's package", packages.write("good.zokfw", good), true},
        {"another suffix", packages.write("good.zip", good), false},
        {"a suffix in capitals", packages.write("good.ZOKFW", good), false},
        {"a missing file", packages.folder.filePath(QStringLiteral("missing.zokfw")), false},
        {"no manifest", packages.write("bare.zokfw", {{"host.bin", "image"}}), false},
        {"a manifest that does not parse", packages.write("broken.zokfw", {{"manifest.xml", "<product name="}}), false},
        {"a root other than product", packages.write("root.zokfw", {{"manifest.xml", "<package name=\"KVQ7113\"/>"}}),
         false},
        {"another product", packages.write("other.zokfw", {{"manifest.xml", manifestOf("KVQ7217", {})}}), false},
        {"bytes that are no archive", packages.write("noise.zokfw", patternBytes(300)), false},
        {"a folder", packages.folder.path() + QStringLiteral("/"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HaverstrandNetworkSupport::isPackageFor(c.path, &device), c.expected) << c.what;
    // Even the good package belongs to nothing when there is no device.
    EXPECT_FALSE(HaverstrandNetworkSupport::isPackageFor(cases[0].path, nullptr));
}

// An amplifier of its own, not the manager's, so that it stays through the upgrade.
class HaverstrandFirmware : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.started());
        // Images are answered without a restart unless a test asks for one.
        ASSERT_TRUE(sim.control(QStringLiteral("firmware-reboot 0 none")));
        device = std::make_unique<HaverstrandDevice>(QHostAddress(QHostAddress::LocalHost), sim.linePort(),
                                                     announcement());
        device->connection().setHttpPort(sim.httpPort());
    }

    // Makes a new uploader for each call, so that no state carries over from one case to the next.
    // Tests that need other timing or have to abort build their own, because support is out of
    // reach here.
    int upgrade(const QString& path, RecordingItem& item)
    {
        HaverstrandNetworkSupport support(device.get());
        support.timing = firmwaretest::shortTiming();
        return firmwaretest::runUpgrade(support, path, item);
    }

    // The simulator logs one "http" line for each request, with headers and body logged under
    // other kinds, so the number of these lines is the number of posts.
    int posts() const { return sim.lines(QStringLiteral("http")).size(); }

    SimAmplifierProcess sim;
    std::unique_ptr<HaverstrandDevice> device;
    firmwaretest::Packages packages;
};

TEST_F(HaverstrandFirmware, PackageFaultsEndWithTheirCodesAndSendNothing)
{
    std::string damaged = buildZip({{"manifest.xml", manifestOf(amplifierModel, {{"Host", {"host.bin"}}})},
                                    {"host.bin", patternBytes(40000)}});
    const zipkit::testing::EntryLayout image = zipkit::testing::locateEntry(damaged, "host.bin");
    // Flips a single bit inside the image's data. The archive still opens and its manifest still
    // reads, but host.bin no longer matches its checksum, so the fault shows only when the image
    // is unpacked.
    damaged[image.data + 30000] ^= 4;
    struct Case
    {
        const char* what;
        QString path;
        int expected;
    };
    std::string deep = manifestOf(amplifierModel, {{"Host", {"h.bin"}}});
    // The nested elements are balanced and sit inside the scope of an otherwise valid manifest, so
    // nothing but their depth can get it rejected. The helper has to keep writing "</scope>":
    // without it find() returns npos and insert() throws.
    deep.insert(deep.find("</scope>"),
                QStringLiteral("<x>").repeated(30000).toStdString() + QStringLiteral("</x>").repeated(30000).toStdString());
    // Three outcomes are told apart. A manifest for another model gives HvUpgradeOtherProduct, and
    // a package or manifest that cannot be used gives HvUpgradeBadManifest. A good manifest whose
    // host image is absent, damaged or wrongly named gives HvUpgradeFinished, because that stage
    // is skipped and not counted as an error.
    const Case cases[] = {
        {"another product", packages.write("other.zokfw", {{"manifest.xml", manifestOf("KVQ7111", {{"Host", {"h.bin"}}})},
                                                           {"h.bin", "image"}}),
         HvUpgradeOtherProduct},
        {"no package", packages.write("nopackage.zokfw", {{"manifest.xml", "<product name=\"KVQ7113\"/>"}}),
         HvUpgradeBadManifest},
        {"a package not named main",
         packages.write("notmain.zokfw", {{"manifest.xml", manifestOf(amplifierModel, {{"Host", {"h.bin"}}}, "extra")},
                                          {"h.bin", "image"}}),
         HvUpgradeBadManifest},
        {"a scope not for the amplifier",
         packages.write("scope.zokfw", {{"manifest.xml", manifestOf(amplifierModel, {{"Host", {"h.bin"}}}, "main", "dante")},
                                        {"h.bin", "image"}}),
         HvUpgradeBadManifest},
        {"a manifest that does not parse", packages.write("broken.zokfw", {{"manifest.xml", "<product"}}),
         HvUpgradeBadManifest},
        // The document model recursed through every level and overflowed the stack.
        {"a manifest nested 30,000 deep",
         packages.write("deep.zokfw", {{"manifest.xml", deep}, {"h.bin", "image"}}),
         HvUpgradeBadManifest},
        {"a path without the suffix", packages.write("host.zip", hostPackage("image")), HvUpgradeBadManifest},
        {"a missing file", packages.folder.filePath(QStringLiteral("missing.zokfw")), HvUpgradeBadManifest},
        {"no manifest", packages.write("bare.zokfw", {{"host.bin", "image"}}), HvUpgradeBadManifest},
        {"bytes that are no archive", packages.write("noise.zokfw", patternBytes(5000)), HvUpgradeBadManifest},
        // The host stage ends without sending; there is nothing else to do.
        {"a host file without .bin", packages.write("img.zokfw", hostPackage("image", "host.img")), HvUpgradeFinished},
        {"a host file the archive lacks",
         packages.write("absent.zokfw", {{"manifest.xml", manifestOf(amplifierModel, {{"Host", {"host.bin"}}})}}),
         HvUpgradeFinished},
        {"a damaged host image", packages.write("damaged.zokfw", damaged), HvUpgradeFinished},
        {"a host component without files", packages.write("empty.zokfw", {{"manifest.xml", manifestOf(amplifierModel, {{"Host", {}}})}}),
         HvUpgradeFinished},
    };
    for (const Case& c : cases) {
        RecordingItem item;
        EXPECT_EQ(upgrade(c.path, item), c.expected) << c.what;
    }
    // A request sent late would reach the simulator only after the last upgrade returned, so it
    // gets time to arrive before the posts are counted.
    testing::runEventLoopFor(200);
    EXPECT_EQ(posts(), 0) << sim.printed();
}

TEST_F(HaverstrandFirmware, OnlyTheExactAnswerOfSuccessFinishes)
{
    const QString path = packages.write("host.zokfw", hostPackage("image bytes"));
    struct Case
    {
        const char* answer;
        int expected;
    };
    // The answer is read trimmed.
    const Case cases[] = {{"Success.", HvUpgradeFinished},     {"Success.%0D%0A", HvUpgradeFinished},
                          {"Error", HvUpgradeSendFailed},      {"Success", HvUpgradeSendFailed},
                          {"Success.%20Not", HvUpgradeSendFailed}, {"success.", HvUpgradeSendFailed},
                          {"%20", HvUpgradeSendFailed}};
    for (const Case& c : cases) {
        // The percent codes are for the simulator to decode. They survive here because arg() is
        // called once and replaces only the %1 of the format string, not anything inside the
        // inserted text.
        ASSERT_TRUE(sim.control(QStringLiteral("firmware-answer %1").arg(QLatin1String(c.answer))));
        RecordingItem item;
        EXPECT_EQ(upgrade(path, item), c.expected) << c.answer;
    }
    // Seven cases and seven posts: each upgrade sent its image exactly once, so a wrong answer
    // leads to no second try.
    EXPECT_EQ(posts(), int(std::size(cases)));

    // Nobody listening is a failed transfer.
    device->connection().setHttpPort(closedTcpPort());
    RecordingItem item;
    EXPECT_EQ(upgrade(path, item), HvUpgradeSendFailed);
}

TEST_F(HaverstrandFirmware, TheImageGoesOutWholeWithTheFixedHeadersAndFillsItsShareOfTheBar)
{
    const std::string image = patternBytes(300000);
    const QString path = packages.write("host.zokfw", hostPackage(image));
    RecordingItem item;
    ASSERT_EQ(upgrade(path, item), HvUpgradeFinished);

    const int post = sim.waitFor(QStringLiteral("http"), firmwareRequest);
    ASSERT_GE(post, 0) << sim.printed();
    // The search starts at the request's own line, and the headers are the lines logged between
    // the two. If no body is logged, the index is negative, the loop below collects nothing and
    // the header checks fail.
    const int body = sim.waitFor(QStringLiteral("http-body"), QString(), 5000, post);
    QStringList headers;
    for (int i = post + 1; i < body; ++i)
        headers << sim.allLines().at(i).text;
    for (const QString& header : {QStringLiteral("Content-Type: application/octet-stream"),
                                  QStringLiteral("User-Agent: Zok Sonoplexis"), QStringLiteral("Connection: keep-alive"),
                                  QStringLiteral("Accept: application/json, text/plain, */*"),
                                  QStringLiteral("Content-Length: 300000")})
        EXPECT_TRUE(headers.contains(header)) << header.toStdString() << "\n" << headers.join('\n').toStdString();
    // The simulator logs the size and SHA-256 of what it received. Comparing both with the image
    // shows a lost, added or altered byte without logging 300,000 of them.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(image), QCryptographicHash::Sha256).toHex();
    EXPECT_GE(sim.find(QStringLiteral("firmware"), QStringLiteral("300000 ") + QString::fromLatin1(digest)), 0)
        << sim.printed();

    // One host file and no Dante file: two steps, the transfer and the reboot wait.
    const std::vector<RecordingItem::Event> events = item.taken();
    QStringList messages;
    // Both indexes stay at -1 until their message is seen, so the checks in the loop can tell
    // which stage a progress value belongs to. This relies on messages and fractions being
    // recorded in one common order.
    int sendingAt = -1;
    int rebootAt = -1;
    float last = 0.0f;
    for (size_t i = 0; i < events.size(); ++i) {
        const RecordingItem::Event& event = events[i];
        if (event.message) {
            messages << event.text;
            if (event.text == QLatin1String("Sending Firmware"))
                sendingAt = int(i);
            if (event.text == QLatin1String("Reboot"))
                rebootAt = int(i);
            continue;
        }
        // Equal values may repeat, but the bar may not move backwards, not even where the transfer
        // hands over to the reboot wait.
        EXPECT_GE(event.fraction, last) << i;
        last = event.fraction;
        // With two steps, the transfer owns the bar from 0 to 0.5 and the reboot wait the rest.
        // One hundredth of the transfer is therefore 0.01 × 0.5 = 0.005 of the bar, or 3,000 of
        // the 300,000 bytes. The check works both ways: the message may come neither later nor
        // earlier than that.
        if (rebootAt < 0) {
            EXPECT_LE(event.fraction, 0.5f) << i;
            // The transfer is told once a hundredth of it is out.
            EXPECT_EQ(sendingAt >= 0, event.fraction >= 0.005f) << i << " " << event.fraction;
        } else {
            EXPECT_GT(event.fraction, 0.5f) << i;
        }
    }
    // The whole list is compared, so a repeated or additional message fails as well as a missing
    // one.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Starting..."), QStringLiteral("Sending Firmware"), QString(),
                                     QStringLiteral("Reboot")}));
    // The amplifier stays unresponsive, so the wait runs all its polls to the end.
    EXPECT_FLOAT_EQ(last, 1.0f);
}

TEST_F(HaverstrandFirmware, AnAmplifierThatStopsTakingTheImageFailsTheTransfer)
{
    // More than the sender's and the receiver's socket buffers hold.
    const QString path = packages.write("host.zokfw", hostPackage(std::string(24 << 20, 'x')));
    // With the simulator no longer reading, the 24 << 20 = 25,165,824 bytes cannot all disappear
    // into the buffers, so the sender really comes to a halt. A small image could seem to be sent
    // in full.
    ASSERT_TRUE(sim.control(QStringLiteral("firmware-stall on")));
    HaverstrandNetworkSupport support(device.get());
    support.timing = firmwaretest::shortTiming();
    // Set after shortTiming(), which replaces the whole timing. One second without progress is
    // then enough to give up.
    support.timing.uploadIdleMs = 1000;
    RecordingItem item;
    EXPECT_EQ(firmwaretest::runUpgrade(support, path, item), HvUpgradeSendFailed);
    EXPECT_GE(sim.find(QStringLiteral("firmware-stalled"), QString()), 0) << sim.printed();
    // find() gives a negative index when nothing matches. The missing "firmware" line shows that
    // the simulator did not record a complete image.
    EXPECT_LT(sim.find(QStringLiteral("firmware"), QString()), 0);
}

TEST_F(HaverstrandFirmware, CancellingStopsTheTransfer)
{
    const QString path = packages.write("host.zokfw", hostPackage(patternBytes(200000)));
    HaverstrandNetworkSupport support(device.get());
    support.timing = firmwaretest::shortTiming();
    // The callback below runs while the upgrade is in progress. It waits for the first message
    // because that proves the upgrade has begun; an abort from then on has to give
    // HvUpgradeAborted, however far the image has got.
    RecordingItem item;
    // Once the upgrade has begun, before or while the image goes out.
    const int result = firmwaretest::runUpgrade(support, path, item, [&] {
        testing::runEventLoopUntil([&] { return !item.messages().isEmpty(); }, 5000);
        support.abort();
    });
    EXPECT_EQ(result, HvUpgradeAborted);
}

// The program's firmware worker runs the upgrade on its thread and reports its code.
TEST_F(HaverstrandFirmware, TheFirmwareWorkerRunsTheUpgradeForAnAmplifier)
{
    struct Case
    {
        const char* what;
        QString path;
        int expected;
    };
    // The missing file gives notStarted here, while the direct upgrade above answers
    // HvUpgradeBadManifest for one. The worker thus turns it away before the upgrade proper
    // begins.
    const Case cases[] = {
        {"a package without a host image", packages.write("img.zokfw", hostPackage("image", "host.img")),
         HvUpgradeFinished},
        {"another product's package",
         packages.write("other.zokfw", {{"manifest.xml", manifestOf("KVQ7217", {})}}), HvUpgradeOtherProduct},
        {"no file", packages.folder.filePath(QStringLiteral("absent.zokfw")), FirmwareUpgradeWorker::notStarted},
    };
    for (const Case& c : cases) {
        FirmwareUpgradeWorker worker;
        // File and device are set before the thread starts, since runUpgrade() reads them over
        // there.
        worker.firmwareFile = c.path;
        worker.device = device.get();
        QThread thread;
        QObject::connect(&thread, &QThread::started, &worker, &FirmwareUpgradeWorker::runUpgrade);
        std::vector<int> results;
        // The device serves as context object, so the lambda runs on the test's thread, where the
        // device lives, and results is touched by one thread only. That delivery is queued, which
        // is why the test has to run its event loop to see the code.
        QObject::connect(&worker, &FirmwareUpgradeWorker::upgradeFinished, device.get(),
                         [&](int code) { results.push_back(code); });
        // The worker has to move before start(), or runUpgrade() would not run on the new thread.
        worker.moveToThread(&thread);
        thread.start();
        EXPECT_TRUE(testing::runEventLoopUntil([&] { return !results.empty(); }, 10000)) << c.what;
        // The thread has to be finished before it and the worker go out of scope, as destroying a
        // running QThread aborts the program. The short loop after it delivers anything still
        // queued, so a code reported twice would show as a second result.
        thread.quit();
        thread.wait();
        testing::runEventLoopFor(20);
        EXPECT_EQ(results, std::vector<int>{c.expected}) << c.what;
    }
}

// A second run of the same worker deletes the first run's uploader before it makes its own.
TEST_F(HaverstrandFirmware, ASecondRunOfTheWorkerReplacesItsUploader)
{
    // An uploader registers as a listener of its device, which makes it findable from outside the
    // worker. QPointers are kept because a new uploader may get the old one's address, where
    // comparing raw pointers would see no change.
    const auto uploaders = [this] {
        std::vector<QPointer<HaverstrandNetworkSupport>> found;
        for (node::BaseNode::Listener* listener : device->listeners())
            if (auto* support = dynamic_cast<HaverstrandNetworkSupport*>(listener))
                found.emplace_back(support);
        return found;
    };
    FirmwareUpgradeWorker worker;
    worker.firmwareFile = packages.write("img.zokfw", hostPackage("image", "host.img"));
    worker.device = device.get();
    QThread thread;
    std::vector<int> results;
    QObject::connect(&worker, &FirmwareUpgradeWorker::upgradeFinished, device.get(),
                     [&](int code) { results.push_back(code); });
    worker.moveToThread(&thread);
    thread.start();
    std::vector<QPointer<HaverstrandNetworkSupport>> first;
    for (size_t run = 1; run <= 2; ++run) {
        // The worker lives on the other thread, so this call is queued to it and returns at once.
        // The thread is started only once, so its started signal could not trigger the second run.
        QMetaObject::invokeMethod(&worker, &FirmwareUpgradeWorker::runUpgrade);
        ASSERT_TRUE(testing::runEventLoopUntil([&] { return results.size() == run; }, 10000)) << run;
        testing::runEventLoopFor(20);
        const std::vector<QPointer<HaverstrandNetworkSupport>> now = uploaders();
        // The uploader stays after its run, so exactly one is found each time. If the second run
        // kept the first uploader, two would be listening here.
        ASSERT_EQ(now.size(), 1u) << run;
        if (run == 1)
            first = now;
        else
            EXPECT_TRUE(first.front().isNull());
    }
    thread.quit();
    thread.wait();
    EXPECT_EQ(results, (std::vector<int>{HvUpgradeFinished, HvUpgradeFinished}));
}

// The manager's amplifier: its object goes once the image is in, and the amplifier
// comes back as a new one with its new version.
class HaverstrandFirmwareRestart : public ::testing::Test
{
protected:
    // existingInstance() avoids creating a manager only to take it down, for instance when the
    // test stopped early. Removing the "haverstrand" group keeps this simulator's targets out of
    // later tests, which share the same settings.
    void TearDown() override
    {
        if (HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance())
            manager->networkDisconnect();
        testing::runEventLoopFor(50);
        HaverstrandDeviceManager::deleteInstance();
        WorkspaceSettings::instance()->settings->remove(QStringLiteral("haverstrand"));
    }

    SimAmplifierProcess sim;
    firmwaretest::Packages packages;
};

TEST_F(HaverstrandFirmwareRestart, TheDeviceIsRemovedAndTheRestartedAmplifierAppearsAnew)
{
    ASSERT_TRUE(sim.started());
    // Unlike the other fixture, this one has the simulator restart after taking the image and come
    // back as version 2.2.0.
    ASSERT_TRUE(sim.control(QStringLiteral("firmware-reboot 1500 2.2.0")));
    QSettings* settings = WorkspaceSettings::instance()->settings;
    settings->setValue(QStringLiteral("haverstrand/targets"), sim.mdnsTarget());
    settings->setValue(QStringLiteral("haverstrand/bindPort"), 0);
    // A manager left from before is dropped once the settings are in place, so that the new one
    // starts out with this simulator as its target.
    HaverstrandDeviceManager::deleteInstance();
    HaverstrandDeviceManager* manager = HaverstrandDeviceManager::instance();
    manager->networkConnect();
    // The manager owns this object and deletes it during the upgrade. As a QPointer, before turns
    // null then and can be checked without touching freed memory.
    QPointer<HaverstrandDevice> before;
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            const std::vector<HaverstrandDevice*> ready = manager->readyDevices();
            before = ready.empty() ? nullptr : ready.front();
            return before != nullptr;
        },
        10000));
    EXPECT_EQ(before->firmwareVersion(), QStringLiteral("2.1.0"));
    // This device was made by the manager, so the HTTP port can be set only after it was found.
    before->connection().setHttpPort(sim.httpPort());

    const QString path = packages.write("host.zokfw", hostPackage(patternBytes(1000)));
    HaverstrandNetworkSupport support(before);
    support.timing = firmwaretest::shortTiming();
    RecordingItem item;
    // The upgrade has to end as finished although its device is removed on the way, so support
    // must cope with losing it.
    EXPECT_EQ(firmwaretest::runUpgrade(support, path, item), HvUpgradeFinished);
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return before.isNull(); }, 2000));

    EXPECT_GE(sim.waitFor(QStringLiteral("rebooted"), QStringLiteral("2.2.0"), 5000), 0) << sim.printed();
    HaverstrandDevice* after = nullptr;
    // The old object is known to be gone by now, so a ready device found here is a new one. The
    // version changing from 2.1.0 to 2.2.0 confirms that its data was read again after the
    // restart.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            const std::vector<HaverstrandDevice*> ready = manager->readyDevices();
            after = ready.empty() ? nullptr : ready.front();
            return after != nullptr;
        },
        15000));
    EXPECT_EQ(after->firmwareVersion(), QStringLiteral("2.2.0"));
}

} // namespace
} // namespace zok
