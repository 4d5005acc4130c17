#include "core/ZipArchive.h"
#include "devices/kestor/KestorFirmwarePackage.h"
#include "devices/kestor/KestorUpgradeBarrier.h"
#include "devices/kestor/tests/KestorLinkSupport.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace zok::kestortest {
namespace {

using Kestor = DanteDeviceSpecificsKestor;

QString modelText(quint64 id)
{
    QByteArray text;
    for (int shift = 56; shift >= 0 && ((id >> shift) & 0xff) != 0; shift -= 8)
        text += char((id >> shift) & 0xff);
    return QString::fromLatin1(text);
}

std::string manifestWith(const QString& product, const QString& scopes)
{
    return QStringLiteral("<product name='%1'><package name='main'>%2</package></product>")
        .arg(product, scopes)
        .toStdString();
}

QString scope(const QString& modelId)
{
    return QStringLiteral("<scope model_id='%1'><component name='Main'><file name='m.bin'/></component></scope>")
        .arg(modelId);
}

ZipArchive archiveOf(const std::string& manifest)
{
    const std::string bytes = zipkit::testing::buildZip({{"manifest.xml", manifest}});
    return ZipArchive("package", bytes.data(), bytes.size());
}

TEST(KestorFirmwarePackage, APackageFitsByItsScopesModelIdOrByThePackedProductName)
{
    const quint64 model = kestorModelIds[0];
    const QString product = modelText(model);
    const QString id = QStringLiteral("%1").arg(model, 16, 16, QLatin1Char('0'));
    const struct
    {
        const char* what;
        std::string manifest;
        bool fits;
    } cases[] = {
        {"the model's scope", manifestWith(product, scope("0x" + id)), true},
        {"punctuation in the id", manifestWith(product, scope(id.left(4) + "-" + id.mid(4).toUpper())), true},
        {"a scope without an id", manifestWith(product, "<scope/>"), true},
        {"no scope at all", manifestWith(product, QString()), true},
        {"only other models", manifestWith(product, "<scope/>" + scope("0x1234")), false},
        {"an id of seventeen digits ending in the model's", manifestWith(product, scope("1" + id)), false},
        {"an id of any length", manifestWith(product, scope(QString(5000, QLatin1Char('f')))), false},
        {"another product", manifestWith(QStringLiteral("OTHER"), scope(id)), false},
        {"no package", QStringLiteral("<product name='%1'/>").arg(product).toStdString(), false},
        {"another root", QStringLiteral("<firmware name='%1'><package/></firmware>").arg(product).toStdString(),
         false},
        {"an unreadable manifest", "<product name=", false},
        // The document model recursed through every level and overflowed the stack.
        {"a manifest nested 30,000 deep",
         manifestWith(product, scope("0x" + id) + QStringLiteral("<x>").repeated(30000) + QStringLiteral("</x>").repeated(30000)),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kestorfirmware::packageFits(archiveOf(c.manifest), product, model), c.fits);
    }
    // A name of eight characters packs into no model id.
    const QString eight = QStringLiteral("ABCDEFGH");
    EXPECT_FALSE(kestorfirmware::packageFits(archiveOf(manifestWith(eight, QString())), eight,
                                             packedAsciiCode(eight.toLatin1())));
}

TEST(KestorFirmwarePackage, OnlyAZokfwFileThatOpensAsAnArchiveIsLookedAt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Kestor kestor(maker(), kestorModelIds[0], 0);
    const std::string fitting = zipkit::testing::buildZip({{"manifest.xml", manifestWith(kestor.productName(), {})}});
    const auto write = [&](const QString& name, const std::string& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return file.fileName();
    };
    EXPECT_TRUE(kestor.firmwarePackageMatches(write(QStringLiteral("fw.ZOKFW"), fitting)));
    EXPECT_FALSE(kestor.firmwarePackageMatches(write(QStringLiteral("fw.zip"), fitting)));
    EXPECT_FALSE(kestor.firmwarePackageMatches(write(QStringLiteral("damaged.zokfw"), fitting.substr(0, 30))));
    EXPECT_FALSE(kestor.firmwarePackageMatches(folder.filePath(QStringLiteral("absent.zokfw"))));
    const std::string withoutManifest = zipkit::testing::buildZip({{"other.xml", "<product/>"}});
    EXPECT_FALSE(kestor.firmwarePackageMatches(write(QStringLiteral("bare.zokfw"), withoutManifest)));
}

// Two upgrades reboot together; a third that comes later waits at its
// first rendezvous until the two reach their next one.
TEST(KestorUpgradeRendezvous, UpgradesRebootTogetherAndALaterOneWaitsForTheOthers)
{
    using namespace std::chrono_literals;
    ASSERT_EQ(kestorUpgradeBarrier::count(), 0);
    std::atomic<int> passed[3] = {};
    std::atomic<bool> thirdInside{false};
    std::atomic<bool> bReachesSecond{false};
    std::atomic<int> started{0};
    const auto twoRounds = [&](int index, std::chrono::milliseconds before) {
        KestorUpgradePresence presence;
        // Started together: both are inside before either reaches a rendezvous.
        ++started;
        while (started != 2)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(before);
        presence.leaveAndWait();
        passed[index] = 1;
        presence.enter();
        while (!thirdInside)
            std::this_thread::sleep_for(5ms);
        if (index == 1)
            while (!bReachesSecond)
                std::this_thread::sleep_for(5ms);
        presence.leaveAndWait();
        passed[index] = 2;
    };
    std::thread a(twoRounds, 0, 0ms);
    std::thread b(twoRounds, 1, 200ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(passed[0], 0);
    while (passed[0] != 1 || passed[1] != 1)
        std::this_thread::sleep_for(5ms);

    std::thread c([&] {
        KestorUpgradePresence presence;
        thirdInside = true;
        presence.leaveAndWait();
        passed[2] = 1;
    });
    std::this_thread::sleep_for(150ms);
    // The first is at its next rendezvous, the second not yet.
    EXPECT_EQ(passed[2], 0);
    EXPECT_EQ(passed[0], 1);
    bReachesSecond = true;
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(passed[2], 1);
    EXPECT_EQ(kestorUpgradeBarrier::count(), 0);
}

using KestorUpgradeStart = KestorLink;

// Both at once: the second is refused at once, however close they start.
TEST_F(KestorUpgradeStart, TwoUpgradesOfOneDeviceStartedTogetherRunOnce)
{
    kestor->upgradeTiming.settleMs = 200;
    kestor->upgradeTiming.handshakePollMs = 10;
    kestor->upgradeTiming.handshakePolls = 5;
    std::atomic<bool> go{false};
    int answers[2] = {-1, -1};
    const auto run = [&](int index) {
        while (!go)
            std::this_thread::yield();
        DanteThreadItem worker;
        answers[index] = kestor->upgradeFirmware(QStringLiteral("none.zokfw"), &worker);
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    go = true;
    first.join();
    second.join();
    std::sort(std::begin(answers), std::end(answers));
    // The one that ran found no link.
    EXPECT_EQ(answers[0], 1);
    EXPECT_EQ(answers[1], 5);
    EXPECT_FALSE(kestor->upgradeInProgress());
    EXPECT_EQ(kestorUpgradeBarrier::count(), 0);
}

} // namespace
} // namespace zok::kestortest
