// The notes worker against a simulated loudspeaker on the simulated Dante network,
// run on a one-shot thread as the service window runs it.
#include "service/NotesWorker.h"

#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "roadharness/DemoDefinitions.h"
#include "roadharness/RoadPc.h"
#include "service/OneShotJob.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr int listedWithinMs = 30000;
constexpr int doneWithinMs = 60000;
const QString notesName = QStringLiteral("diagnosticNotes.txt");

class NotesWorkerRoad : public SettingsFixture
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
        pc = std::make_unique<zok::road::RoadPc>(QStringLiteral("NotesPC"),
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

    QString governorNotes() const
    {
        return QDir(base.path()).filePath(QStringLiteral("governor/home/user/LoskGovernorApp/") + notesName);
    }

    struct Outcome
    {
        bool ok = false;
        QString text;
    };

    // Runs the worker's job on its one-shot thread; cancelled first when asked.
    std::optional<Outcome> run(NotesWorker* worker, bool cancelFirst)
    {
        std::optional<Outcome> outcome;
        QObject receiver;
        QObject::connect(worker, &NotesWorker::saveSuccess, &receiver, [&](bool ok) { outcome = Outcome{ok, {}}; });
        QObject::connect(worker, &NotesWorker::loadSuccess, &receiver,
                         [&](bool ok, const QString& text) { outcome = Outcome{ok, text}; });
        if (cancelFirst)
            worker->cancel();
        zok::OneShotJob job;
        if (worker->isSaving())
            job.start(worker, &NotesWorker::saveNotes);
        else
            job.start(worker, &NotesWorker::loadNotes);
        EXPECT_TRUE(zok::testing::runEventLoopUntil([&] { return outcome.has_value(); }, doneWithinMs));
        return outcome;
    }

    QTemporaryDir base;
    std::unique_ptr<sim::SimNetwork> network;
    std::unique_ptr<zok::road::RoadPc> pc;
    QSharedPointer<zok::DanteDeviceSpecificsLosk> losk;
    zok::DanteDevice* device = nullptr;
};

TEST_F(NotesWorkerRoad, ASaveStoresUtf8NotesEvenWhenCancelledAndALoadReadsThemBack)
{
    const QString text = QStringLiteral("Gehäuse geprüft – Treiber HF3 getauscht €");
    const auto saved = run(new NotesWorker(1, device, text), true);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->ok);
    QFile stored(governorNotes());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), text.toUtf8());

    QFile::remove(losk->cachedFilePath(notesName));
    const auto loaded = run(new NotesWorker(0, device, QString()), false);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->ok);
    EXPECT_EQ(loaded->text, text);

    // A cancel before the read fails the load.
    const auto cancelled = run(new NotesWorker(0, device, QString()), true);
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(cancelled->ok);
    EXPECT_EQ(cancelled->text, QString());
}

TEST_F(NotesWorkerRoad, ALoadWithoutTheFileFails)
{
    ASSERT_TRUE(QFile::remove(governorNotes()));
    QFile::remove(losk->cachedFilePath(notesName));
    const auto loaded = run(new NotesWorker(0, device, QString()), false);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->ok);
    EXPECT_EQ(loaded->text, QString());
}

} // namespace
