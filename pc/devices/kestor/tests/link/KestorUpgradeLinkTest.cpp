#include "devices/dante/DanteVersions.h"
#include "devices/kestor/KestorUpgradeBarrier.h"
#include "devices/kestor/tests/link/KestorLinkFixture.h"
#include "service/services/DanteThreadItem.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace zok::kestortest {
namespace {

using Kestor = DanteDeviceSpecificsKestor;

enum ImageTypes { BootloaderType = 2, MainType = 3, ExtendedFormat = 6 };
enum { RebootId = sim::kestorwire::Reboot, FileOpenId = sim::kestorwire::FileOpen };

const char moduleName[] = "KesModule";

// A Main or Bootloader image: its 64-byte header (format, stated size, and
// with the extended format the type and the variant), then the body.
QByteArray image(quint32 format, const QByteArray& body, int type = 0, int variant = 0, int statedExtra = 0)
{
    QByteArray head(64, '\0');
    qToLittleEndian<quint32>(format, head.data());
    qToLittleEndian<quint32>(quint32(body.size() + statedExtra), head.data() + 12);
    if (format == ExtendedFormat) {
        head[27] = char(type);
        head[28] = char(variant);
    }
    head[40] = char(0x5A);
    return head + body;
}

QByteArray body(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

QString hexId(quint64 id)
{
    return QStringLiteral("0x%1").arg(id, 16, 16, QLatin1Char('0'));
}

struct Entry
{
    QString name;
    QByteArray data;
};

class KestorUpgradeLink : public KestorLinks
{
protected:
    void SetUp() override
    {
        KestorLinks::SetUp();
        KestorLinkTiming timing;
        timing.queryRetryMs = QueryRetryMs;
        timing.visitPeriodMs = VisitPeriodMs;
        timing.reconnectMs = 200;
        timing.connectRetryMs = 300;
        links->setTiming(timing);
        rescans = QObject::connect(links, &KestorConnectionManager::postGUIMessage,
                                   [this](const KestorConnectionManagerMessage& message) {
                                       if (message.kind == KestorConnectionManagerMessage::Rescan)
                                           rescanFlags.push_back(message.flag);
                                   });
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        QObject::disconnect(rescans);
        KestorLinks::TearDown();
    }

    // The loudspeaker of the product's hardware, started with the commands.
    void startLoudspeaker(const QStringList& commands = {}, const QStringList& arguments = {})
    {
        sim = &startSim(QStringLiteral("127.0.0.2"), QStringList{QStringLiteral("--model-code=35")} + arguments);
        for (const QString& command : commands)
            ASSERT_TRUE(sim->command(command)) << command.toStdString();
        device = settledDevice(*sim);
        kestor = kestorOf(device);
        kestor->upgradeTiming.settleMs = 100;
        // The loudspeaker's own restart runs in real time: the polls leave it ten real
        // seconds, so a loaded machine does not look like a device that stays away.
        kestor->upgradeTiming.handshakePollMs = 500;
        kestor->upgradeTiming.handshakePolls = 100;
        kestor->upgradeTiming.infoWaitMs = 3000;
        kestor->moduleUploadTiming.acceptWaitMs = 50;
        kestor->moduleUploadTiming.acceptRetryMs = 10;
        // The device maintenance's seconds pass five times faster.
        kestor->privateState()->sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms / 5)); };
    }

    // Each package a file of its own, named after its number unless named.
    QString package(const QString& manifest, const std::vector<Entry>& entries, QString name = QString())
    {
        if (name.isEmpty())
            name = QStringLiteral("fw%1.zokfw").arg(++packages);
        std::vector<zipkit::testing::TestEntry> files;
        if (!manifest.isNull())
            files.emplace_back("manifest.xml", manifest.toStdString());
        for (const Entry& entry : entries)
            files.emplace_back(entry.name.toStdString(), entry.data.toStdString());
        return write(name, QByteArray::fromStdString(zipkit::testing::buildZip(files)));
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A manifest of the product with one scope per (model id, components),
    // each component named with its file.
    static QString manifest(const QList<QPair<quint64, QList<QPair<QString, QString>>>>& scopes,
                            const QString& packageName = QStringLiteral("main"), const QString& product = productText())
    {
        QString text = QStringLiteral("<product name='%1'><package name='%2'>").arg(product, packageName);
        for (const auto& scope : scopes) {
            text += QStringLiteral("<scope model_id='%1'>").arg(hexId(scope.first));
            for (const auto& component : scope.second)
                text += QStringLiteral("<component name='%1'><file name='missing.bin'/><file name='%2'/></component>")
                            .arg(component.first, component.second);
            text += QStringLiteral("</scope>");
        }
        return text + QStringLiteral("</package></product>");
    }

    int upgrade(const QString& path)
    {
        std::atomic<bool> finished{false};
        int result = -100;
        DanteThreadItem worker;
        std::thread thread([&] {
            result = kestor->upgradeFirmware(path, &worker);
            finished = true;
        });
        const bool ended = testing::runEventLoopUntil([&] { return finished.load(); }, 60000);
        if (!ended)
            worker.cancel();
        thread.join();
        EXPECT_TRUE(ended);
        // The rescan that lets go of the link is served before the next upgrade
        // starts, however long a loaded machine takes to post it.
        testing::runEventLoopFor(50);
        testing::runEventLoopUntil([&] { return !rescanFlags.empty() && !rescanFlags.back(); }, 10000);
        return result;
    }

    // The images the loudspeaker put together, in the order their files closed.
    std::vector<QPair<uint32_t, QByteArray>> images(int from) const
    {
        std::vector<QPair<uint32_t, QByteArray>> found;
        for (const SimKestorProcess::Line& line : sim->lines(QStringLiteral("image"), from)) {
            const QStringList fields = line.text.split(QLatin1Char(' '));
            found.push_back({fields.value(0).toUInt(nullptr, 16), QByteArray::fromHex(fields.value(1).toLatin1())});
        }
        return found;
    }

    QStringList reboots(int from) const
    {
        QStringList kinds;
        for (const SimKestorProcess::Line& line : sim->lines(QStringLiteral("rebooting"), from))
            kinds << line.text;
        return kinds;
    }

    // The ids of what the loudspeaker heard, in order.
    std::vector<int> heardIds(int from) const
    {
        std::vector<int> ids;
        for (const SimKestorProcess::Heard& message : sim->heard(from))
            ids.push_back(message.id);
        return ids;
    }

    bool heardUpdateEvent(int from, uint32_t event) const
    {
        for (const SimKestorProcess::Heard& message : sim->heard(from))
            if (message.id == SystemEventId && !message.payload.empty() && message.payload[0] == event)
                return true;
        return false;
    }

    void expectReleased()
    {
        EXPECT_FALSE(kestor->upgradeInProgress());
        ASSERT_FALSE(rescanFlags.empty());
        EXPECT_FALSE(rescanFlags.back());
        EXPECT_EQ(kestorUpgradeBarrier::count(), 0);
    }

    SimKestorProcess* sim = nullptr;
    DanteDevice* device = nullptr;
    Kestor* kestor = nullptr;
    QTemporaryDir folder;
    QMetaObject::Connection rescans;
    std::vector<bool> rescanFlags;
    int packages = 0;
};

// Running the bootloader, the main image is written first; the reboot into
// the main application lets the bootloader image follow.
TEST_F(KestorUpgradeLink, FromTheBootloaderMainGoesFirstAndTheImagesArriveWithoutTheirHeaders)
{
    startLoudspeaker({QStringLiteral("image-kind 1")});
    const QByteArray mainBody = body(2500, 1);
    const QByteArray bootBody = body(1100, 2);
    const QString path = package(manifest({{product(), {{"Bootloader", "boot.bin"}, {"Main", "main.bin"}}}}),
                                 {{"boot.bin", image(BootloaderType, bootBody)}, {"main.bin", image(MainType, mainBody)}},
                                 QStringLiteral("FW.ZOKFW"));
    const int from = sim->size();
    EXPECT_EQ(upgrade(path), 0) << sim->printed();
    const auto received = images(from);
    ASSERT_EQ(received.size(), 2u) << sim->printed();
    EXPECT_EQ(received[0].first, uint32_t(MainType));
    EXPECT_EQ(received[0].second, mainBody);
    EXPECT_EQ(received[1].first, uint32_t(BootloaderType));
    EXPECT_EQ(received[1].second, bootBody);
    EXPECT_EQ(reboots(from), QStringList{QStringLiteral("2")});
    // Main's file opens before the reboot, the bootloader's after it.
    const std::vector<int> ids = heardIds(from);
    const auto firstOpen = std::find(ids.begin(), ids.end(), int(FileOpenId));
    const auto reboot = std::find(ids.begin(), ids.end(), int(RebootId));
    ASSERT_NE(reboot, ids.end());
    EXPECT_LT(firstOpen, reboot);
    EXPECT_NE(std::find(reboot, ids.end(), int(FileOpenId)), ids.end());
    expectReleased();
}

TEST_F(KestorUpgradeLink, AVariantOneDeviceTakesTheScopeWithTheLowestBitSet)
{
    startLoudspeaker({}, {QStringLiteral("--variant=1")});
    const QByteArray mainBody = body(700, 3);
    const QByteArray bootBody = body(300, 4);
    const QString path = package(
        manifest({{product(), {{"Main", "plain-main.bin"}, {"Bootloader", "plain-boot.bin"}}},
                  {product() | 1u, {{"Main", "main.bin"}, {"Bootloader", "boot.bin"}}}}),
        {{"plain-main.bin", image(MainType, body(10, 9))},
         {"plain-boot.bin", image(BootloaderType, body(10, 9))},
         {"main.bin", image(ExtendedFormat, mainBody, MainType, 1)},
         {"boot.bin", image(ExtendedFormat, bootBody, BootloaderType, 1)}});
    const int from = sim->size();
    EXPECT_EQ(upgrade(path), 0) << sim->printed();
    const auto received = images(from);
    ASSERT_EQ(received.size(), 2u) << sim->printed();
    // Running the main application, the bootloader goes first.
    EXPECT_EQ(received[0].second, bootBody);
    EXPECT_EQ(received[1].second, mainBody);
    EXPECT_EQ(reboots(from), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    expectReleased();
}

// Packages come from users: whatever is wrong with one is answered before
// the loudspeaker is rebooted, updated or sent a file.
TEST_F(KestorUpgradeLink, PackagesThatDoNotFitAreAnsweredBeforeAnythingIsSent)
{
    startLoudspeaker();
    const QByteArray boot = image(BootloaderType, body(100, 5));
    const auto oneImage = [&](const QByteArray& data) {
        return package(manifest({{product(), {{"Bootloader", "boot.bin"}}}}), {{"boot.bin", data}});
    };
    const struct
    {
        const char* what;
        QString path;
        int answer;
    } cases[] = {
        {"extended type 6", oneImage(image(ExtendedFormat, body(100, 5), 6, 0)), 3},
        {"another variant byte", oneImage(image(ExtendedFormat, body(100, 5), BootloaderType, 1)), 3},
        {"a main image as bootloader", oneImage(image(MainType, body(100, 5))), 3},
        {"shorter than its header", oneImage(boot.left(40)), 3},
        {"shorter than it states", oneImage(image(BootloaderType, body(100, 5), 0, 0, 1)), 3},
        {"no manifest", package(QString(), {{"boot.bin", boot}}), 2},
        {"a damaged archive", write(QStringLiteral("damaged.zokfw"), QByteArrayLiteral("PK\x03\x04 not a zip")), 2},
        {"an unreadable manifest", package(QStringLiteral("<product"), {{"boot.bin", boot}}), 4},
        {"another package", package(manifest({{product(), {{"Bootloader", "boot.bin"}}}}, QStringLiteral("extra")),
                                    {{"boot.bin", boot}}),
         4},
        {"no scope for the model", package(manifest({{product() + 2, {{"Bootloader", "boot.bin"}}}}),
                                           {{"boot.bin", boot}}),
         4},
        {"another product",
         package(manifest({{product(), {{"Bootloader", "boot.bin"}}}}, QStringLiteral("main"), QStringLiteral("OTHER")),
                 {{"boot.bin", boot}}),
         3},
        {"another suffix", write(QStringLiteral("fw.zip"), QByteArrayLiteral("anything")), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int from = sim->size();
        rescanFlags.clear();
        EXPECT_EQ(upgrade(c.path), c.answer);
        const std::vector<int> ids = heardIds(from);
        EXPECT_EQ(std::find(ids.begin(), ids.end(), int(RebootId)), ids.end());
        EXPECT_EQ(std::find(ids.begin(), ids.end(), int(FileOpenId)), ids.end());
        EXPECT_FALSE(heardUpdateEvent(from, 8));
        expectReleased();
    }
}

// The bound link's handshake is done as the upgrade begins, but the link it
// goes on with is the held one that replaces it, however long that takes to
// come: nothing is asked on the first, or in between.
TEST_F(KestorUpgradeLink, TheUpgradeAsksOnlyOverTheLinkItHolds)
{
    startLoudspeaker();
    ASSERT_TRUE(kestor->handshakeDone);
    const int from = sim->size();
    ASSERT_TRUE(sim->command(QStringLiteral("refuse 1000")));
    EXPECT_EQ(upgrade(write(QStringLiteral("damaged.zokfw"), QByteArrayLiteral("PK\x03\x04 not a zip"))), 2);
    const auto connections = sim->lines(QStringLiteral("connected"), from);
    ASSERT_FALSE(connections.empty());
    std::vector<qint64> asked;
    for (const SimKestorProcess::Heard& message : sim->heard(from))
        if (message.id == SoftwareInfoId)
            asked.push_back(message.us);
    ASSERT_EQ(asked.size(), 1u) << sim->printed();
    EXPECT_GT(asked.front(), connections.front().time) << sim->printed();
}

TEST_F(KestorUpgradeLink, RefusedUpdatesAndAFailedTransferAnswerTheirCodes)
{
    startLoudspeaker();
    DanteVersions versions;
    versions.model = QString::fromLatin1(moduleName);
    device->setVersions(versions);
    const QString path = package(manifest({{product(), {{"Bootloader", "boot.bin"}}}}),
                                 {{"boot.bin", image(BootloaderType, body(100, 6))}});
    const struct
    {
        const char* command;
        int answer;
        bool ended;
    } cases[] = {{"begin refuse", 6, false}, {"posts refuse", 7, true}, {"end refuse", 9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(sim->command(QString::fromLatin1(c.command)));
        const int from = sim->size();
        EXPECT_EQ(upgrade(path), c.answer);
        EXPECT_EQ(heardUpdateEvent(from, 9), c.ended);
        expectReleased();
        for (const char* back : {"begin ok", "posts ok", "end ok"})
            ASSERT_TRUE(sim->command(QString::fromLatin1(back)));
    }

    // The Dante module's image goes to the module's upload, which no module
    // answers here; without its file present there is nothing more to do.
    const QString withModule = package(manifest({{product(), {{"Bootloader", "boot.bin"}, {moduleName, "module.dnt"}}}}),
                                       {{"boot.bin", image(BootloaderType, body(100, 6))}, {"module.dnt", body(50, 7)}});
    EXPECT_EQ(upgrade(withModule), 10);
    expectReleased();
    const QString moduleMissing = package(manifest({{product(), {{"Bootloader", "boot.bin"}, {moduleName, "gone.dnt"}}}}),
                                          {{"boot.bin", image(BootloaderType, body(100, 6))}});
    EXPECT_EQ(upgrade(moduleMissing), 0);
    expectReleased();
}

// The device does not come back from its reboot: the upgrade answers 5
// between leaving the rendezvous and entering it again, and leaves it once.
TEST_F(KestorUpgradeLink, AFailedRebootAnswers5AndLeavesTheRendezvousOnce)
{
    startLoudspeaker({QStringLiteral("reboot-time 600000")});
    const QString path = package(manifest({{product(), {{"Main", "main.bin"}}}}),
                                 {{"main.bin", image(MainType, body(100, 8))}});
    const int from = sim->size();
    EXPECT_EQ(upgrade(path), 5);
    EXPECT_EQ(reboots(from), QStringList{QStringLiteral("1")});
    expectReleased();
}

} // namespace
} // namespace zok::kestortest
