// The firmware worker on a Tarix amplifier against the simulated amplifier and its
// FTP server, a process of its own.
#include "service/FirmwareUpgradeWorker.h"

#include "devices/tarix/tests/online/StatusProduct.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// Ties a file name inside the zip to the location /a.dfw, which is the path the simulator later
// prints for the stored file.
QString manifest(const QString& file)
{
    return QStringLiteral("<product name='KVQ' model='3549'><package name='main'><scope name='processor'>"
                          "<component name='dsp' build='1700'><file name='%1' location='/a.dfw'/></component>"
                          "</scope></package></product>")
        .arg(file);
}

// The worker on its thread as the window starts a Tarix upgrade: the thread keeps
// its loop running for the device's transfer.
class FirmwareUpgradeTarix : public StatusDeviceOnLink
{
protected:
    // The simulator's FTP port goes into the settings before the device is made, so the port is
    // already there for whatever reads it afterwards.
    void SetUp() override
    {
        StatusDeviceOnLink::SetUp();
        ASSERT_TRUE(folder.isValid());
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->setValue("tarix/ftpPort", sim.ftpPort(0));
        makeDevice(statusProduct::amplifier, 1500);
        package = folder.filePath("amp.zokfw");
        // The payload is 200000 bytes long, and the same number is expected in the simulator's
        // stored line.
        zipkit::testing::writeFile(
            QDir::toNativeSeparators(package).toStdString(),
            zipkit::testing::buildZip({{"manifest.xml", manifest("1700.bin").toStdString()},
                                       {"1700.bin", std::string(200000, 'n')}}));
    }

    // The worker holds a raw pointer to the device, so its thread is stopped and joined before the
    // base class tears down its part.
    void TearDown() override
    {
        thread.quit();
        thread.wait();
        StatusDeviceOnLink::TearDown();
    }

    // The handlers run on the thread of receiver, which is the test's own, so the lists need no
    // lock but fill only while the test runs its event loop.
    void start()
    {
        worker.firmwareFile = package;
        worker.device = device.get();
        QObject::connect(&thread, &QThread::started, &worker, &FirmwareUpgradeWorker::runUpgrade);
        QObject::connect(&worker, &FirmwareUpgradeWorker::upgradeFinished, &receiver, [this](int code) {
            results.append(code);
            events.append(QStringLiteral("finished %1").arg(code));
            // Sampled when the result arrives: true means the worker's thread had not ended by
            // then.
            loopRanOn = thread.isRunning();
        });
        QObject::connect(&worker, &FirmwareUpgradeWorker::progress, &receiver, [this](float fraction) {
            progress.append(fraction);
            events.append(QStringLiteral("progress"));
        });
        worker.moveToThread(&thread);
        thread.start(QThread::InheritPriority);
    }

    QStringList stored() const { return sim.printed().filter(QRegularExpression("^ftp stored ")); }

    QTemporaryDir folder;
    QString package;
    FirmwareUpgradeWorker worker;
    // Declared after the worker and so destroyed before it. A QThread must not be running when it
    // is destroyed, which the wait in TearDown ensures.
    QThread thread;
    QObject receiver;
    QVector<int> results;
    QVector<float> progress;
    QStringList events;
    bool loopRanOn = false;
};

TEST_F(FirmwareUpgradeTarix, ProgressComesFirstAndTheResultLaterFromTheDevice)
{
    start();
    ASSERT_TRUE(sim.waitFor([&] { return !results.isEmpty(); }, 30000));
    // The condition is never true, so this just lets 200 ms pass in which a second result or a
    // late progress report would show up.
    sim.waitFor([] { return false; }, 200);
    EXPECT_EQ(results, QVector<int>{0});
    EXPECT_EQ(stored(), QStringList{"ftp stored /a.dfw 200000"});
    ASSERT_FALSE(progress.isEmpty());
    for (float fraction : progress)
        EXPECT_TRUE(fraction >= 0.0f && fraction <= 1.0f) << fraction;
    EXPECT_FLOAT_EQ(progress.last(), 1.0f);
    EXPECT_EQ(events.first(), "progress");
    // With the check on the first event, this also rules out progress reported after the result.
    EXPECT_EQ(events.last(), "finished 0");
    // The result came through the thread's loop, long after runUpgrade returned.
    EXPECT_TRUE(loopRanOn);
}

TEST_F(FirmwareUpgradeTarix, AbortStopsTheTransfer)
{
    // Set before the worker starts, so that the transfer is still open when the abort comes.
    ASSERT_TRUE(sim.command("ftp 0 stall"));
    start();
    // Waiting for the login makes the abort hit a running transfer and not one that has yet to
    // begin.
    ASSERT_TRUE(sim.waitFor([&] { return !sim.printed().filter("ftp login").isEmpty(); }));
    sim.waitFor([] { return false; }, 300);
    EXPECT_TRUE(results.isEmpty());
    worker.abort();
    ASSERT_TRUE(sim.waitFor([&] { return !results.isEmpty(); }, 10000));
    sim.waitFor([] { return false; }, 300);
    // Exactly one result, with code 1, which the amplifier family's table reads as Aborted.
    EXPECT_EQ(results, QVector<int>{1});
    EXPECT_TRUE(stored().isEmpty());
}

} // namespace
} // namespace zok::testing
