// The file fetch worker against a simulated loudspeaker on the simulated Dante
// network (hub, hardware with its SPI pipe, governor and bridge, each a process of
// its own), run on a one-shot thread as the log viewer runs it.
#include "service/GetFileWorker.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "roadharness/DemoDefinitions.h"
#include "roadharness/RoadPc.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "core/tests/SettingsFixture.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int listedWithinMs = 30000;
constexpr int fetchedWithinMs = 60000;
const QString logName = QStringLiteral("TemperatureLog.dat");

// Cancelled as soon as the device layer has kept its copy of the file, which it
// does only once every byte is in and checked.
class CancelOnceKept : public GetFileWorker
{
public:
    CancelOnceKept(zok::DanteDevice* device, const QString& fileName, const QString& keptAt)
        : GetFileWorker(device, fileName), keptAt(keptAt)
    {
    }
    bool isCancelled() override
    {
        if (QFile::exists(keptAt))
            cancel();
        return GetFileWorker::isCancelled();
    }

private:
    QString keptAt;
};

class GetFileWorkerRoad : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        QString failure;
        ASSERT_TRUE(zok::road::writeDemoDefinitions(failure)) << failure.toStdString();
        ASSERT_TRUE(base.isValid());
        network = std::make_unique<sim::SimNetwork>(
            sim::SimNetworkPrograms{LOSK_GOVERNOR_APP, DIVED_APP, SIM_DANTE_HUB_APP}, base.path().toStdString());
        ASSERT_TRUE(network->ready());
        pc = std::make_unique<zok::road::RoadPc>(QStringLiteral("ServicePC"),
                                                 QStringLiteral("127.0.0.1:%1").arg(network->hubPort()));
        losk = pc->waitForLoudspeaker(listedWithinMs);
        ASSERT_TRUE(losk) << "the loudspeaker was not listed with Losk specifics";
        device = pc->manager->getDevice(QLatin1String(sim::SimNetwork::deviceName));
        ASSERT_TRUE(device);
    }

    void TearDown() override
    {
        losk.reset();
        pc.reset();
        network.reset();
        SettingsFixture::TearDown();
    }

    void writeLog(const QByteArray& bytes)
    {
        QFile file(QDir(base.path()).filePath(QStringLiteral("governor/home/user/LoskGovernorApp/Log/") + logName));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Runs the worker on a thread of its own, released as its owner releases it.
    std::pair<bool, QByteArray> fetch(GetFileWorker* worker)
    {
        std::vector<std::pair<bool, QByteArray>> outcomes;
        QObject receiver;
        auto* thread = new QThread;
        QObject::connect(thread, &QThread::started, worker, &GetFileWorker::getFile);
        QObject::connect(worker, &GetFileWorker::success, &receiver,
                         [&](bool ok, const QByteArray& data) { outcomes.emplace_back(ok, data); });
        worker->moveToThread(thread);
        thread->start(QThread::InheritPriority);
        thread->quit();
        EXPECT_TRUE(zok::testing::runEventLoopUntil([&] { return !outcomes.empty(); }, fetchedWithinMs));
        worker->cancel();
        thread->wait();
        delete thread;
        delete worker;
        return outcomes.empty() ? std::make_pair(false, QByteArray("<none>")) : outcomes.front();
    }

    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
    std::unique_ptr<zok::road::RoadPc> pc;
    QSharedPointer<zok::DanteDeviceSpecificsLosk> losk;
    zok::DanteDevice* device = nullptr;
};

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

TEST_F(GetFileWorkerRoad, TheLogArrivesWholeAndACancelAfterTheReadStillFails)
{
    writeLog(pattern(2300));
    QFile::remove(losk->cachedFilePath(logName));
    const auto [ok, data] = fetch(new GetFileWorker(device, logName));
    EXPECT_TRUE(ok);
    EXPECT_EQ(data, pattern(2300));

    QFile::remove(losk->cachedFilePath(logName));
    const auto [late, bytes] = fetch(new CancelOnceKept(device, logName, losk->cachedFilePath(logName)));
    EXPECT_FALSE(late);
    EXPECT_TRUE(QFile::exists(losk->cachedFilePath(logName)));
}

} // namespace
