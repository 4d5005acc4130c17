// The file fetch worker against a simulated loudspeaker on the simulated Dante
// network (hub, hardware with its SPI pipe, governor and bridge, each a process of
// its own), run on a one-shot thread as the log viewer runs it.
#include "service/GetFileWorker.h"

#include "service/tests/road/LoskRoadFixture.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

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

class GetFileWorkerRoad : public zok::servicetest::LoskRoad
{
protected:
    void writeLog(const QByteArray& bytes) { writeGovernorFile(QStringLiteral("Log/") + logName, bytes); }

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
