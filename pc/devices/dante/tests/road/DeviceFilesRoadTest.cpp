/*
 * Runs the device's blocking file operations on a second thread while the test's own thread turns
 * the event loop, then compares the governor's directory on disk with what was sent or read. The
 * small helpers reach that directory directly, so a test can change the device's side without the
 * PC taking part. The loudspeaker, its files and the record of commands are shared by the tests of
 * the suite, so each test first writes the files or removes the cached copies it depends on.
 */
#include "devices/dante/tests/road/RoadSupport.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/YubFirmwarePackage.h"
#include "devices/dante/tests/ProgressRecordingItem.h"
#include "service/services/DanteThreadItem.h"
#include "testing/TestSupport.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Files to and from the Losk against the road's daemons: posts, reads
// through the cache, notes, cleared logs and firmware packages, whose
// reboots the test answers by starting the governor again.

namespace zok::roadtest {
namespace {

// Time an operation gets before it is cancelled. It is no hard limit, since the thread is still
// joined after that.
const int operationBoundMs = 60000;

// Paths are relative to the governor application's own directory, where posted files arrive too.
QString governorFile(const QString& relative)
{
    return QDir(roadBase()).filePath(QStringLiteral("governor/home/user/LoskGovernorApp/") + relative);
}

// The marker keeps a file that cannot be opened apart from an empty one when contents are
// compared.
QByteArray governorBytes(const QString& relative)
{
    QFile file(governorFile(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The old contents are truncated, so a shorter log leaves no tail of a longer one. The file is
// closed on return, which puts all bytes on disk before the governor is asked for them. A failed
// ASSERT leaves only this helper; the calling test goes on with the failure recorded.
void writeGovernorFile(const QString& relative, const QByteArray& bytes)
{
    QFile file(governorFile(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Without a record the text is empty, so counting reboots in it gives 0.
QString recordedCommands()
{
    QFile file(QDir(roadBase()).filePath(QStringLiteral("governor/.platform/recorded-commands.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Byte i is (i * 13 + seed) modulo 256: seed 1 gives 1, 14, 27 and, at i = 20, 261 - 256 = 5. The
// small seeds used here differ at every position, so two patterns already part at their first
// byte.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + seed) & 0xFF);
    return bytes;
}

class DeviceFilesRoad : public LoskRoadSuite
{
protected:
    static void SetUpTestSuite() { startPc(QStringLiteral("SonoplexisPC-files")); }
    static void TearDownTestSuite() { stopPc(); }

    // Runs the operation on a worker of its own; a governor that exits for
    // a reboot meanwhile is started again, as the loudspeaker would.
    static int runRestarting(const std::function<int(DanteThreadItem*)>& operation, dantetest::ProgressRecordingItem& item)
    {
        // done is atomic because both threads use it during the run. result is a plain int and is
        // read only after the join.
        std::atomic<bool> done{false};
        int result = -100;
        std::thread thread([&] {
            result = operation(&item);
            done = true;
        });
        // The record may already hold reboots, so only a rise above this count calls for a
        // restart.
        int reboots = int(recordedCommands().count(QStringLiteral("reboot")));
        testing::runEventLoopUntil(
            [&] {
                const int now = int(recordedCommands().count(QStringLiteral("reboot")));
                if (now > reboots) {
                    // Updated before the restart, so that the next check does not answer the same
                    // reboot twice.
                    reboots = now;
                    QString printed;
                    EXPECT_TRUE(roadProcess({QStringLiteral("restart"), QStringLiteral("governor")}, &printed))
                        << printed.toStdString();
                }
                return done.load();
            },
            operationBoundMs);
        // The cancel asks an overdue operation to give up. The join must follow in either case:
        // the thread refers to locals of this function, and destroying a joinable std::thread ends
        // the program.
        if (!done)
            item.cancel();
        thread.join();
        return result;
    }

    // For operations whose progress is of no interest; a reboot on the way is still answered.
    static int run(const std::function<int(DanteThreadItem*)>& operation)
    {
        dantetest::ProgressRecordingItem item;
        return runRestarting(operation, item);
    }
};

TEST_F(DeviceFilesRoad, APostedFileArrivesWholeAndLogsReadBackThroughTheCache)
{
    const QByteArray content = pattern(3000, 1);
    dantetest::ProgressRecordingItem item;
    EXPECT_EQ(runRestarting(
                  [&](DanteThreadItem* worker) {
                      // QBuffer works on a byte array it does not own, so the copy is declared
                      // first and outlives it.
                      QByteArray copy = content;
                      QBuffer buffer(&copy);
                      return losk->postFile(&buffer, QStringLiteral("roadUpload.bin"), worker) ? 1 : 0;
                  },
                  item),
              1);
    EXPECT_EQ(governorBytes(QStringLiteral("roadUpload.bin")), content);
    const std::vector<float> fractions = item.reported();
    // 3000 bytes are reported after 1024, 2048 and 3000, about 0.341, 0.683 and 1.
    ASSERT_EQ(fractions.size(), 3u);
    EXPECT_FLOAT_EQ(fractions[0], 1024.0f / 3000.0f);
    EXPECT_FLOAT_EQ(fractions[1], 2048.0f / 3000.0f);
    EXPECT_FLOAT_EQ(fractions[2], 1.0f);

    const QString log = QStringLiteral("ErrorLog.dat");
    // Makes the first read start without a local copy.
    QFile::remove(losk->cachedFilePath(log));
    const auto read = [&] {
        QByteArray data;
        const int result = run([&](DanteThreadItem* worker) { return losk->getFile(log, data, worker) ? 1 : 0; });
        return result == 1 ? data : QByteArray("<failed>");
    };
    writeGovernorFile(QStringLiteral("Log/ErrorLog.dat"), pattern(2500, 2));
    EXPECT_EQ(read(), pattern(2500, 2));
    // The log grows from 2500 to 3200 bytes with its head unchanged, so the cached copy is a true
    // beginning of the new file.
    writeGovernorFile(QStringLiteral("Log/ErrorLog.dat"), pattern(2500, 2) + pattern(700, 3));
    EXPECT_EQ(read(), pattern(2500, 2) + pattern(700, 3));
    const QString cache = losk->cachedFilePath(log);
    // The device id in the name keeps the same log of two devices apart: an id of aa:bb would give
    // aabb_ErrorLog.dat.
    EXPECT_EQ(QFileInfo(cache).fileName(), QString(loskDeviceId()).remove(QLatin1Char(':')) + QStringLiteral("_") + log);
    // Cleared and rewritten, then changed behind a head that still matches.
    writeGovernorFile(QStringLiteral("Log/ErrorLog.dat"), pattern(1800, 4));
    EXPECT_EQ(read(), pattern(1800, 4));
    QByteArray changed = pattern(1800, 4);
    // The XOR is certain to alter the byte. Size and first 1500 bytes stay the same, so neither
    // gives the change away.
    changed[1500] = char(changed[1500] ^ 0x11);
    writeGovernorFile(QStringLiteral("Log/ErrorLog.dat"), changed);
    EXPECT_EQ(read(), changed);

    // The governor does not open an empty file for reading.
    writeGovernorFile(QStringLiteral("Log/ErrorLog.dat"), QByteArray());
    // The cache still has the 1800 bytes read before; they must not be passed off as the log.
    EXPECT_EQ(read(), QByteArray("<failed>"));

    // The platform maps every absolute path of a command into the governor's
    // root, where a file of zeros stands in for the zero device.
    const QString zero = QDir(roadBase()).filePath(QStringLiteral("governor/dev/zero"));
    QFile::remove(zero);
    QFile zeros(zero);
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
    zeros.write(QByteArray(16, '\0'));
    // Closed by hand because the object lives to the end of the test, and buffered bytes could
    // otherwise reach the disk after the command has run.
    zeros.close();
    writeGovernorFile(QStringLiteral("Log/ErrorLog.dat"), pattern(300, 5));
    writeGovernorFile(QStringLiteral("Log/TemperatureLog.dat"), pattern(300, 6));
    losk->clearLogs(5);
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] {
            // Each log must shrink from 300 bytes to one zero byte. A deleted log would read as
            // the missing marker and fail.
            return governorBytes(QStringLiteral("Log/ErrorLog.dat")) == QByteArray(1, '\0')
                   && governorBytes(QStringLiteral("Log/TemperatureLog.dat")) == QByteArray(1, '\0');
        },
        5000));
}

TEST_F(DeviceFilesRoad, NotesComeBackAsTheyWereSaved)
{
    // The umlauts lie outside ASCII and the euro sign outside Latin-1 as well, so a lossy text
    // conversion in either direction shows.
    const QString text = QStringLiteral("Gehäuse geprüft, Teile 12 €");
    EXPECT_EQ(run([&](DanteThreadItem* worker) { return losk->saveNotes(text, worker) ? 1 : 0; }), 1);
    // Without the cached copy the notes have to come from the governor.
    QFile::remove(losk->cachedFilePath(QStringLiteral("diagnosticNotes.txt")));
    QString loaded;
    EXPECT_EQ(run([&](DanteThreadItem* worker) { return losk->loadNotes(loaded, worker) ? 1 : 0; }), 1);
    EXPECT_EQ(loaded, text);
}

TEST_F(DeviceFilesRoad, AGovernorPackageIsInstalledInSlicesAndTheLoudspeakerRebootsIntoIt)
{
    QTemporaryDir folder;
    const std::string application = "#!/bin/sh\necho road\n";
    const std::string manifest =
        "<product name=\"Losk\"><package name=\"main\"><scope model_id=\"4C4F534B00000000\">"
        "<component name=\"Governor\"><file name=\"LoskGovernorApp\"/><file name=\"roadSettings.txt\"/></component>"
        "</scope></package></product>";
    const QString path = folder.filePath(QStringLiteral("governor.ZOKFW"));
    zipkit::testing::writeFile(path.toStdString(),
                               zipkit::testing::buildZip({{"manifest.xml", manifest},
                                                          {"LoskGovernorApp", application},
                                                          {"roadSettings.txt", "settings\n"}}));
    ASSERT_TRUE(losk->firmwarePackageMatches(path));
    losk->upgradeTiming.rebootSettleMs = 500;
    dantetest::ProgressRecordingItem item;
    EXPECT_EQ(runRestarting([&](DanteThreadItem* worker) { return losk->upgradeFirmware(path, worker); }, item),
              UpgradeFinished);

    QFile installed(governorFile(QStringLiteral("LoskGovernorApp")));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll().toStdString(), application);
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(installed.fileName()).constData(), &info), 0);
    // st_mode also carries the file type, hence the mask. The application must be executable after
    // the install, or the governor could not be started from it.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(governorBytes(QStringLiteral("roadSettings.txt")), QByteArray("settings\n"));

    // Five steps: post and process each file, then the reboot.
    const std::vector<float> fractions = item.reported();
    // Two files with two steps each and one reboot make five slices of 0.2, which puts the inner
    // borders at 0.2, 0.4, 0.6 and 0.8.
    ASSERT_FALSE(fractions.empty());
    for (size_t i = 1; i < fractions.size(); ++i)
        EXPECT_GE(fractions[i] + 1e-6f, fractions[i - 1]);
    for (const float slice : {0.2f, 0.4f, 0.6f, 0.8f})
        EXPECT_NE(std::find_if(fractions.begin(), fractions.end(),
                               [slice](float value) { return std::abs(value - slice) < 1e-4f; }),
                  fractions.end())
            << slice;
    EXPECT_FLOAT_EQ(fractions.back(), 1.0f);
    // The reboot slice has no reports in between: progress goes from at most 0.8 straight to 1.
    EXPECT_LE(fractions[fractions.size() - 2], 0.8f + 1e-4f);
    EXPECT_TRUE(recordedCommands().contains(QStringLiteral("reboot")));
}

TEST_F(DeviceFilesRoad, ADspImagePackageIsFlashedAndTheDspsComeBack)
{
    QTemporaryDir folder;
    std::string image;
    const std::vector<uint16_t> words = {0x000A, 0x0B0B, 0x0C0C, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005};
    // The image opens with two 32-bit values, a zero and the word count 8, lowest byte first, so
    // the count becomes 08 00 00 00. With the eight 16-bit words the file has 8 + 16 = 24 bytes.
    for (uint32_t word : {0u, uint32_t(words.size())}) {
        for (int i = 0; i < 4; ++i)
            image += char(word >> (8 * i));
    }
    for (uint16_t word : words) {
        // Low byte first again: 0x1002 is stored as 02 10.
        image += char(word);
        image += char(word >> 8);
    }
    const std::string manifest =
        "<product name=\"Losk\"><package name=\"main\"><scope model_id=\"4C4F534B00000000\">"
        "<component name=\"Sharc\"><file name=\"DSPImage.ldr\"/></component></scope></package></product>";
    // The suffix is in lower case here and in upper case for the governor package, so the upgrade
    // has to accept both.
    const QString path = folder.filePath(QStringLiteral("dsp.zokfw"));
    zipkit::testing::writeFile(path.toStdString(), zipkit::testing::buildZip({{"manifest.xml", manifest},
                                                                              {"DSPImage.ldr", image}}));
    losk->dspStartTiming.startDelayMs = 1000;
    losk->dspStartTiming.stepMs = 200;
    // Well below operationBoundMs, so that DSPs that stay away use up this budget before the test
    // cancels the operation.
    losk->dspStartTiming.budgetMs = 20000;
    WorkspaceSettings::instance()->settings->setValue("internal", false);
    EXPECT_EQ(run([&](DanteThreadItem* worker) { return losk->upgradeFirmware(path, worker); }), UpgradeFinished);
    QFile installed(governorFile(QStringLiteral("DSPImage.ldr")));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    // Both conversions go by length, so the zero bytes in the image do not cut the comparison
    // short.
    EXPECT_EQ(installed.readAll().toStdString(), image);
}

} // namespace
} // namespace zok::roadtest
