#include "StatusProduct.h"

#include "devices/tarix/TarixDeviceFtpManager.h"
#include "devices/tarix/services/TarixLog.h"
#include "testing/MessageCapture.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

QString component(const QString& build, const QString& file, const QString& location)
{
    const QString where = location.isNull() ? QString() : QStringLiteral(" location='%1'").arg(location);
    return QStringLiteral("<component name='dsp' build='%1'><file name='%2'%3/></component>").arg(build, file, where);
}

QString manifest(const QString& components, const QString& product = QStringLiteral("name='KVQ' model='3549'"),
                 const QString& package = QStringLiteral("main"))
{
    return QStringLiteral("<product %1><package name='%2'><scope name='processor'>%3</scope></package></product>")
        .arg(product, package, components);
}

// Upgrades run as the firmware worker runs them: on a thread of their own.
class TarixFirmware : public StatusDeviceOnLink
{
protected:
    void SetUp() override
    {
        StatusDeviceOnLink::SetUp();
        QLoggingCategory::setFilterRules(QStringLiteral("zok.tarix.debug=true"));
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->setValue("tarix/ftpPort", sim.ftpPort(0));
        settings->remove("tarix/ftpUser");
        settings->remove("tarix/ftpPassword");
        makeDevice(statusProduct::amplifier, 1500);
        QObject::connect(device.get(), &OnlineDevice::firmwareUpgradeFinished, &receiver, [this](int result) {
            results.append(result);
            events.append(QStringLiteral("finished %1").arg(result));
            finishedAt = clock.elapsed();
        });
        QObject::connect(device.get(), &OnlineDevice::firmwareUpgradeSetProgress, &receiver, [this](float fraction) {
            progress.append(fraction);
            events.append(QStringLiteral("progress %1").arg(fraction));
        });
        worker.start();
        context.moveToThread(&worker);
    }

    void TearDown() override
    {
        StatusDeviceOnLink::TearDown();
        worker.quit();
        worker.wait();
    }

    QString package(const QString& manifestText, const std::vector<zipkit::testing::TestEntry>& files = {})
    {
        std::vector<zipkit::testing::TestEntry> entries{{"manifest.xml", manifestText.toStdString()}};
        entries.insert(entries.end(), files.begin(), files.end());
        const QString path = folder.filePath(QStringLiteral("p%1.zokfw").arg(++packages));
        zipkit::testing::writeFile(QDir::toNativeSeparators(path).toStdString(), zipkit::testing::buildZip(entries));
        return path;
    }

    void upgrade(const QString& path)
    {
        clock.start();
        QMetaObject::invokeMethod(&context, [this, path] { device->firmwareUpgrade(path); });
    }

    bool finished(int timeoutMs = 20000)
    {
        return sim.waitFor([&] { return !results.isEmpty(); }, timeoutMs);
    }

    QStringList stored() const { return sim.printed().filter(QRegularExpression("^ftp stored ")); }

    QTemporaryDir folder;
    int packages = 0;
    QThread worker;
    QObject context;
    QObject receiver;
    QVector<int> results;
    QVector<float> progress;
    QStringList events;
    QElapsedTimer clock;
    qint64 finishedAt = 0;
};

const std::vector<zipkit::testing::TestEntry> builds = {
    {"1444.bin", "old"}, {"1638.bin", std::string(3000, 'n')}, {"1700.bin", "newest"}};

TEST_F(TarixFirmware, TheFirstNewerComponentGoesToTheDefaultLocationWithTheConfiguredLogin)
{
    const QString path = package(manifest(component("1700", "1700.bin", "/c.dfw") + component("1444", "1444.bin", "/a.dfw") +
                                          component("1638", "1638.bin", "")),
                                 builds);
    MessageCapture capture;
    upgrade(path);
    ASSERT_TRUE(finished());
    EXPECT_EQ(results, QVector<int>{0});
    EXPECT_EQ(stored(), QStringList{"ftp stored /firmware.dfw 3000"}) << sim.printed().filter("ftp").join('\n').toStdString();
    EXPECT_EQ(sim.printed().filter("ftp login"), QStringList{"ftp login zbboTJR Provo37"});
    ASSERT_GE(events.size(), 2);
    EXPECT_EQ(events.mid(events.size() - 2), (QStringList{"progress 1", "finished 0"}));
    // The device is given its settle time before the upgrade counts as done.
    EXPECT_GE(finishedAt, TarixDeviceFtpManager::settleDelayMs);
    EXPECT_FALSE(capture.lines.join("\n").contains("Provo37"));
}

TEST_F(TarixFirmware, WithNothingNewerTheNewestComponentGoes)
{
    QSettings* settings = WorkspaceSettings::instance()->settings;
    settings->setValue("tarix/ftpUser", "service");
    settings->setValue("tarix/ftpPassword", "p@ss:w/rd");
    const QString path = package(manifest(component("1450", "1450.bin", "/fw/b.dfw") + component("1444", "1444.bin", "/a.dfw")),
                                 {{"1444.bin", "old"}, {"1450.bin", "newer"}});
    upgrade(path);
    ASSERT_TRUE(finished());
    EXPECT_EQ(results, QVector<int>{0});
    EXPECT_EQ(stored(), QStringList{"ftp stored /fw/b.dfw 5"});
    EXPECT_EQ(sim.printed().filter("ftp login"), QStringList{"ftp login service p@ss:w/rd"});
}

TEST_F(TarixFirmware, PackageProblemsEndWithTheirCodeAndUploadNothing)
{
    const struct
    {
        QString manifest;
        int result;
    } cases[] = {
        // The chosen component's file is not in the package.
        {manifest(component("1638", "missing.bin", "/a.dfw")), 0},
        {manifest(component("1638", "1638.bin", "/a.dfw"), "name='KVQ' model='3549'", "other"), 5},
        {manifest(component("1638", "1638.bin", "/a.dfw"), "name='KVQ' model='3550'"), 4},
        // Locations that would send the login and the file elsewhere, or out of the root.
        {manifest(component("1638", "1638.bin", "@other.host/x")), 5},
        {manifest(component("1638", "1638.bin", "/x@other.host/y")), 5},
        {manifest(component("1638", "1638.bin", "/x?y")), 5},
        {manifest(component("1638", "1638.bin", "/x#y")), 5},
        {manifest(component("1638", "1638.bin", "/fw/../../etc/x")), 5},
        {manifest(component("1638", "1638.bin", "relative.dfw")), 5},
        {manifest(component("1638", "1638.bin", "/a&#13;&#10;DELE /b")), 5},
        // A component that names no location at all.
        {manifest(component("1638", "1638.bin", QString())), 5},
        {"<product", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manifest.toStdString());
        results.clear();
        upgrade(package(c.manifest, builds));
        ASSERT_TRUE(finished(5000));
        EXPECT_EQ(results, QVector<int>{c.result});
    }
    results.clear();
    upgrade(folder.filePath("absent.zokfw"));
    ASSERT_TRUE(finished(5000));
    EXPECT_EQ(results, QVector<int>{7});
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(sim.printed().filter("ftp login").isEmpty());
}

TEST_F(TarixFirmware, ADamagedComponentFileIsNotPassedOffAsUploaded)
{
    const std::string payload = "FIRMWARE-PAYLOAD-0123456789";
    std::string bytes = zipkit::testing::buildZip(
        {{"manifest.xml", manifest(component("1638", "1638.bin", "/a.dfw")).toStdString()},
         {"1638.bin", payload, ZIP_CM_STORE}});
    bytes[bytes.find(payload) + 3] ^= 0x20;
    const QString path = folder.filePath("damaged.zokfw");
    zipkit::testing::writeFile(QDir::toNativeSeparators(path).toStdString(), bytes);
    upgrade(path);
    ASSERT_TRUE(finished(5000));
    EXPECT_EQ(results, QVector<int>{5});
    EXPECT_TRUE(sim.printed().filter("ftp login").isEmpty());
}

// Without help from the server the client gives up before it stores anything.
TEST_F(TarixFirmware, AnUploadTheServerNeverStoredIsNoSuccess)
{
    const QString path = package(manifest(component("1638", "1638.bin", "/a.dfw")), builds);
    ASSERT_TRUE(sim.command("ftp 0 nohelp"));
    upgrade(path);
    ASSERT_TRUE(finished());
    EXPECT_EQ(results, QVector<int>{6}) << sim.printed().filter("ftp").join('\n').toStdString();
    EXPECT_TRUE(sim.printed().filter("ftp command STOR").isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(TarixFirmware, ARefusedStoreFailsAndACancelIsReportedAsCancelled)
{
    const QString path = package(manifest(component("1638", "1638.bin", "/a.dfw")), builds);
    ASSERT_TRUE(sim.command("ftp 0 refuse"));
    WorkspaceSettings::instance()->settings->setValue("tarix/ftpPassword", "p@ss:w/rd %x");
    // The error text of the refusal holds the address with the login.
    MessageCapture capture;
    upgrade(path);
    ASSERT_TRUE(finished());
    EXPECT_EQ(results, QVector<int>{6});

    results.clear();
    ASSERT_TRUE(sim.command("ftp 0 stall"));
    upgrade(path);
    ASSERT_TRUE(sim.waitFor([&] { return sim.printed().filter("ftp login").size() == 2; }));
    sim.waitFor([] { return false; }, 300);
    device->cancelFirmwareUpgrade(false);
    ASSERT_TRUE(finished());
    EXPECT_EQ(results, QVector<int>{1});
    EXPECT_TRUE(stored().isEmpty());
    const QString logged = capture.lines.join("\n");
    EXPECT_TRUE(logged.contains("ftp://zbboTJR@127.0.0.2:")) << logged.toStdString();
    for (const char* secret : {"p@ss", "p%40ss", "w/rd", "w%2Frd"})
        EXPECT_FALSE(logged.contains(secret, Qt::CaseInsensitive)) << secret;
}

TEST_F(TarixFirmware, ACancelOnTheDevicesOwnThreadIsReportedOnce)
{
    const QString path = package(manifest(component("1638", "1638.bin", "/a.dfw")), builds);
    ASSERT_TRUE(sim.command("ftp 0 stall"));
    device->firmwareUpgrade(path);
    ASSERT_TRUE(sim.waitFor([&] { return !sim.printed().filter("ftp login").isEmpty(); }));
    sim.waitFor([] { return false; }, 300);
    device->cancelFirmwareUpgrade(false);
    ASSERT_TRUE(finished());
    sim.waitFor([] { return false; }, 300);
    EXPECT_EQ(results, QVector<int>{1});
}

TEST_F(TarixFirmware, ADeviceWithoutAnAddressGetsNothing)
{
    const QString path = package(manifest(component("1638", "1638.bin", "/a.dfw")), builds);
    makeDevice(statusProduct::amplifier, 1500, 0);
    QObject::connect(device.get(), &OnlineDevice::firmwareUpgradeFinished, &receiver,
                     [this](int result) { results.append(result); });
    upgrade(path);
    ASSERT_TRUE(finished(5000));
    EXPECT_EQ(results, QVector<int>{6});
    EXPECT_TRUE(sim.printed().filter("ftp login").isEmpty());
}

TEST_F(TarixFirmware, AStalledTransferTimesOutAndSlowProgressKeepsItAlive)
{
    const QString path = package(manifest(component("1638", "1638.bin", "/a.dfw")), builds);
    ASSERT_TRUE(sim.command("ftp 0 stall"));
    QElapsedTimer clock;
    clock.start();
    upgrade(path);
    ASSERT_TRUE(finished(15000));
    EXPECT_EQ(results, QVector<int>{2});
    EXPECT_GE(clock.elapsed(), TarixDeviceFtpManager::firstProgressTimeoutMs - 500);

    // The file goes at once, the server confirms it 12 s later: the progress moved
    // the watchdog on to 20000 ms.
    results.clear();
    ASSERT_TRUE(sim.command("ftp 0 slow 12000"));
    upgrade(path);
    ASSERT_TRUE(finished(30000));
    EXPECT_EQ(results, QVector<int>{0});
    EXPECT_EQ(stored(), QStringList{"ftp stored /a.dfw 3000"});
}

TEST_F(TarixFirmware, DestroyingTheDeviceAbortsItsTransfer)
{
    const QString path = package(manifest(component("1638", "1638.bin", "/a.dfw")), builds);
    ASSERT_TRUE(sim.command("ftp 0 stall"));
    upgrade(path);
    ASSERT_TRUE(sim.waitFor([&] { return !sim.printed().filter("ftp login").isEmpty(); }));
    sim.waitFor([] { return false; }, 300);
    device.reset();
    // The aborted transfer closes its connection to the server.
    ASSERT_TRUE(sim.waitFor([&] { return sim.printed().contains("ftp closed"); }, 3000));
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(TarixFirmware, TheProcessorBuildComesFromTheFirstScope)
{
    const auto packageWith = [&](const QString& product, const QString& scope) {
        return package(QStringLiteral("<product %1><package name='main'><scope %2/></package></product>").arg(product, scope));
    };
    const struct
    {
        QString product;
        QString scope;
        int build;
    } cases[] = {
        {"name='kvq' model='3549'", "name='PROCESSOR' build='1638'", 1638},
        {"name='kvq' model='3549:r1'", "name='processor' build='1638'", 1638},
        {"name='kvq' model='3549'", "name='processor' build='16x8'", 0},
        {"name='kvq' model='3549'", "name='processor' build='0'", 0},
        {"name='kvq' model='3549'", "name='dsp' build='1638'", 0},
        {"name='kvq' model='13549'", "name='processor' build='1638'", 0},
        {"name='other' model='3549'", "name='processor' build='1638'", 0},
        {"model='3549'", "name='processor' build='1638'", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(device->packageProcessorBuild(packageWith(c.product, c.scope)), c.build) << c.product.toStdString() << c.scope.toStdString();
    EXPECT_EQ(device->packageProcessorBuild(folder.filePath("absent.zokfw")), 0);
}

TEST(TarixFtpSecret, EveryFormOfThePasswordIsHidden)
{
    QUrl url;
    url.setScheme("ftp");
    url.setHost("127.0.0.2");
    url.setPath("/a.dfw");
    url.setUserName("service", QUrl::DecodedMode);
    url.setPassword("p@ss:w/rd %x", QUrl::DecodedMode);
    const QString text = "failed: " + url.toString() + " / " + url.toString(QUrl::FullyEncoded) + " / " +
                         url.password(QUrl::FullyDecoded) + " / " + url.password(QUrl::FullyEncoded) + " / " +
                         QString::fromLatin1(QUrl::toPercentEncoding("p@ss:w/rd %x"));
    const QString hidden = withoutSecret(text, url);
    EXPECT_EQ(hidden, "failed: ftp://service@127.0.0.2/a.dfw / ftp://service@127.0.0.2/a.dfw / *** / *** / ***");
    QUrl open = url;
    open.setPassword(QString());
    EXPECT_EQ(withoutSecret("nothing here", open), "nothing here");
}

} // namespace
