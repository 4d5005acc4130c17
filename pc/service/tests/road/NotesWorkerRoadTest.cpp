// The notes worker against a simulated loudspeaker on the simulated Dante network,
// run on a one-shot thread as the service window runs it.
#include "service/NotesWorker.h"

#include "service/OneShotJob.h"
#include "service/tests/road/LoskRoadFixture.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr int notesDoneWithinMs = 60000;
const QString notesName = QStringLiteral("diagnosticNotes.txt");

class NotesWorkerRoad : public zok::servicetest::LoskRoad
{
protected:
    QString governorNotes() const { return governorFile(notesName); }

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
        EXPECT_TRUE(zok::testing::runEventLoopUntil([&] { return outcome.has_value(); }, notesDoneWithinMs));
        return outcome;
    }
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
