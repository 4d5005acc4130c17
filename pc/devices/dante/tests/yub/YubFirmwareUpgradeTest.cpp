#include "devices/dante/tests/yub/YubRequestFixture.h"

#include "devices/dante/YubFirmwarePackage.h"
#include "devices/dante/YubUpgradeBarrier.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace zok::yubtest {
namespace {

// The shaped product's model id as the manifest writes it.
const char shapeModelHex[] = "59554253:48415045";

std::string manifest(const std::string& product, const std::string& scopes)
{
    return "<?xml version=\"1.0\"?><product name=\"" + product + "\"><package name=\"main\">" + scopes +
           "</package></product>";
}

class YubFirmwareUpgradeTest : public YubRequestFixture
{
protected:
    void SetUp() override
    {
        YubRequestFixture::SetUp();
        shape([](ShapedProduct& product) { product.name = QStringLiteral("YUBSHAPE"); });
        shaped->moduleUploadTiming.acceptWaitMs = 50;
        shaped->moduleUploadTiming.acceptRetryMs = 10;
        ASSERT_TRUE(folder.isValid());
    }

    QString package(const std::string& name, const std::vector<zipkit::testing::TestEntry>& entries)
    {
        const QString path = folder.filePath(QString::fromStdString(name));
        zipkit::testing::writeFile(path.toStdString(), zipkit::testing::buildZip(entries));
        return path;
    }

    QString plainFile(const std::string& name, const std::string& bytes)
    {
        const QString path = folder.filePath(QString::fromStdString(name));
        zipkit::testing::writeFile(path.toStdString(), bytes);
        return path;
    }

    // The upgrade's result, with nothing answered.
    int upgrade(const QString& path)
    {
        RunningRequest request([&](DanteThreadItem* item) { return shaped->upgradeFirmware(path, item); });
        testing::runEventLoopUntil([&] { return request.done.load(); }, 20000);
        return request.finish();
    }

    static bool resubscribed(const std::vector<SentFrame>& frames)
    {
        if (frames.size() < 2)
            return false;
        const SentFrame& list = frames[frames.size() - 2];
        const SentFrame& subscribe = frames.back();
        return list.id == MANDOLIN_ID_CREATE_PARAMETER_LIST && subscribe.id == MANDOLIN_ID_SUBSCRIBE_APPLICATION_PARAMETER
               && subscribe.payload.size() > 0 && subscribe.payload[0] != 0;
    }

    QTemporaryDir folder;
};

TEST_F(YubFirmwareUpgradeTest, ResultsNameWhatIsWrongWithThePackageAndTheDeviceIsReleasedAfterEach)
{
    using zipkit::testing::TestEntry;
    const std::string otherModel = "<scope model_id=\"0x12\"><component name=\"Governor\"><file name=\"a\"/>"
                                   "</component></scope>";
    const std::string noModel = "<scope><component name=\"Governor\"><file name=\"a\"/></component></scope>";
    struct Row
    {
        const char* what;
        QString path;
        int result;
    };
    const Row rows[] = {
        {"no manifest", package("a.zokfw", {TestEntry("a", "x")}), UpgradeNoManifest},
        {"not an archive", plainFile("b.ZOKFW", "not a zip"), UpgradeNoManifest},
        {"another product", package("c.zokfw", {TestEntry("manifest.xml", manifest("OTHER", noModel))}),
         UpgradeOtherProduct},
        {"other models only", package("d.zokfw", {TestEntry("manifest.xml", manifest("YUBSHAPE", otherModel))}),
         UpgradeBadManifest},
        // "YUBSHAPE" packs to the model id, but a name of eight characters never matches.
        {"eight characters", package("e.zokfw", {TestEntry("manifest.xml", manifest("YUBSHAPE", noModel))}),
         UpgradeBadManifest},
        {"not xml", package("f.zokfw", {TestEntry("manifest.xml", "<product")}), UpgradeBadManifest},
        {"a file leaving its folder",
         package("g.zokfw", {TestEntry("manifest.xml",
                                       manifest("YUBSHAPE", std::string("<scope model_id=\"") + shapeModelHex +
                                                                "\"><component name=\"Governor\">"
                                                                "<file name=\"../LoskGovernorApp\"/></component>"
                                                                "</scope>"))}),
         UpgradeBadManifest},
        {"module image", plainFile("image.DNT", "image"), UpgradeImageFailed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t before = sent().size();
        EXPECT_EQ(upgrade(row.path), row.result);
        const std::vector<SentFrame> frames = sentAfter(before, 3);
        for (const SentFrame& frame : frames)
            EXPECT_NE(frame.id, MANDOLIN_ID_FILE_OPEN);
        EXPECT_TRUE(resubscribed(frames));
        EXPECT_EQ(shaped->messaging()->upgradeRunning, 0);
        EXPECT_EQ(yubupgrade::runningUpgradeCount(), 0);
    }
}

TEST_F(YubFirmwareUpgradeTest, PackagesMatchByModelOrByTheProductNamePackedIntoIt)
{
    using zipkit::testing::TestEntry;
    const std::string matching = std::string("<scope model_id=\"0x1\"/><scope model_id=\"") + shapeModelHex + "\"/>";
    EXPECT_TRUE(shaped->firmwarePackageMatches(
        package("m.ZOKFW", {TestEntry("manifest.xml", manifest("YUBSHAPE", matching))})));
    EXPECT_FALSE(shaped->firmwarePackageMatches(
        package("m.zip", {TestEntry("manifest.xml", manifest("YUBSHAPE", matching))})));
    EXPECT_FALSE(shaped->firmwarePackageMatches(
        package("o.zokfw", {TestEntry("manifest.xml", manifest("YUBSHAPE", "<scope model_id=\"2\"/>"))})));
    EXPECT_FALSE(shaped->firmwarePackageMatches(folder.filePath(QStringLiteral("missing.zokfw"))));
    EXPECT_EQ(shaped->upgradeFirmware(folder.filePath(QStringLiteral("missing.zokfw")), nullptr), UpgradeNoManifest);

    EXPECT_EQ(packedModelId(QStringLiteral("LOSK")), quint64(0x4C4F534B) << 32);
    EXPECT_EQ(packedModelId(QStringLiteral("EIGHTCHR")), 0u);
    ManifestScope scope;
    ASSERT_EQ(readManifestScope(QByteArray::fromStdString(manifest(
                                    "LOSK", "<scope><component name=\"Governor\"><file name=\"a\"/><file name=\"b\"/>"
                                            "</component><component name=\"Other\"><file name=\"c\"/></component>"
                                            "</scope>")),
                                QStringLiteral("LOSK"), packedModelId(QStringLiteral("LOSK")), true, &scope),
              ManifestCheck::Matches);
    EXPECT_EQ(countUpgradeSteps(scope, QString()), 5);
    // Without any scope the packed name still matches, but there is nothing
    // to install.
    const QByteArray scopeless = QByteArray::fromStdString(manifest("LOSK", ""));
    EXPECT_EQ(readManifestScope(scopeless, QStringLiteral("LOSK"), packedModelId(QStringLiteral("LOSK")), false, nullptr),
              ManifestCheck::Matches);
    EXPECT_EQ(readManifestScope(scopeless, QStringLiteral("LOSK"), packedModelId(QStringLiteral("LOSK")), true, &scope),
              ManifestCheck::NoScope);
    // The document model recursed through every level and overflowed the stack.
    const QByteArray deep = QByteArray::fromStdString(
        manifest("LOSK", QStringLiteral("<x>").repeated(30000).toStdString() + QStringLiteral("</x>").repeated(30000).toStdString()));
    EXPECT_EQ(readManifestScope(deep, QStringLiteral("LOSK"), packedModelId(QStringLiteral("LOSK")), false, nullptr),
              ManifestCheck::Unreadable);
    ManifestScope empty;
    empty.components << ManifestComponent{QStringLiteral("OS"), {}};
    EXPECT_EQ(countUpgradeSteps(empty, QString()), 0);
    ManifestScope mixed;
    mixed.components << ManifestComponent{QStringLiteral("OS"), {QStringLiteral("k")}}
                     << ManifestComponent{QStringLiteral("Sharc"), {QStringLiteral("d")}}
                     << ManifestComponent{QStringLiteral("Brooklyn3"), {QStringLiteral("m")}};
    EXPECT_EQ(countUpgradeSteps(mixed, QStringLiteral("Brooklyn3")), 4 + 3 + 1);
    EXPECT_EQ(countUpgradeSteps(mixed, QString()), 4 + 3);
}

TEST_F(YubFirmwareUpgradeTest, ASecondUpgradeOfTheDeviceIsRefusedAndSendsNothing)
{
    const QString file = plainFile("notes.txt", "x");
    RunningRequest first([&](DanteThreadItem* item) { return shaped->upgradeFirmware(file, item); });
    // The first waits for its BEGIN_UPDATE answer.
    std::vector<SentFrame> frames;
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            frames = sent();
            return !frames.empty() && frames.back().id == MANDOLIN_ID_TRIGGER_SYSTEM_EVENT;
        },
        5000));
    const size_t before = sent().size();
    DanteThreadItem item;
    EXPECT_EQ(shaped->upgradeFirmware(file, &item), UpgradeAlreadyRunning);
    QByteArray data;
    EXPECT_FALSE(shaped->getFile(QStringLiteral("ErrorLog.dat"), data, &item));
    EXPECT_EQ(sent().size(), before);
    EXPECT_EQ(first.finish(), UpgradeBeginRefused);
}

// A file of no bytes is still a file of the package: it is sent, not
// skipped as missing.
TEST_F(YubFirmwareUpgradeTest, AnEmptyPackageFileIsSentLikeAnyOther)
{
    using zipkit::testing::TestEntry;
    shaped->upgradeTiming.rebootSettleMs = 10;
    const QString path = package(
        "empty.zokfw", {TestEntry("manifest.xml", manifest("YUBSHAPE", std::string("<scope model_id=\"") + shapeModelHex +
                                                                           "\"><component name=\"Governor\">"
                                                                           "<file name=\"resetMarker\"/></component>"
                                                                           "</scope>")),
                        TestEntry("resetMarker", "")});
    const quint32 fileId = 7;
    std::vector<QByteArray> opened;
    size_t handled = sent().size();
    RunningRequest request([&](DanteThreadItem* item) { return shaped->upgradeFirmware(path, item); });
    while (!request.done) {
        testing::runEventLoopUntil([&] { return request.done || sent().size() > handled; }, 20000);
        const std::vector<SentFrame> frames = sent();
        for (; handled < frames.size(); ++handled) {
            const SentFrame& frame = frames[handled];
            if (frame.id == MANDOLIN_ID_FILE_OPEN) {
                QByteArray name;
                for (size_t i = 4; i < 4 * frame.payload.size(); ++i)
                    name.append(char(frame.payload[i / 4] >> (24 - 8 * (i % 4))));
                opened.push_back(name.left(name.indexOf('\0')));
                receiveShaped(replyFrame({1, fileId}, frame.id, frame.sequence));
            } else if (frame.id == MANDOLIN_ID_GET_INFO) {
                // Ready, no bytes, and the CRC of nothing.
                receiveShaped(replyFrame({2, fileId, 0, 1, 0}, frame.id, frame.sequence));
            } else {
                receiveShaped(replyFrame({}, frame.id, frame.sequence));
            }
        }
    }
    EXPECT_EQ(request.finish(), UpgradeFinished);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QByteArray("resetMarker"));
}

TEST(YubUpgradeBarrier, ACancelledWaiterStopsWaitingForAStuckUpgrade)
{
    yubupgrade::countIn();
    DanteThreadItem waiter;
    QElapsedTimer timer;
    timer.start();
    std::thread cancel([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        waiter.cancel();
    });
    EXPECT_FALSE(yubupgrade::waitUntilNoneRunning(&waiter, 20));
    cancel.join();
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(yubupgrade::runningUpgradeCount(), 1);

    DanteThreadItem released;
    std::thread leave([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        yubupgrade::countOut();
    });
    EXPECT_TRUE(yubupgrade::waitUntilNoneRunning(&released, 10000));
    leave.join();
}

} // namespace
} // namespace zok::yubtest
