#include "session/DesignSession.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "model/AbstractLineArray.h"
#include "model/DocumentFile.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "testing/DemoDesign.h"
#include "testing/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zok {
namespace {

juce::File fileAt(const QString& path)
{
    return juce::File(toJuceString(path));
}

QStringList arrayNames(const Model& model)
{
    QStringList names;
    for (const AbstractLineArray* array : model.arrays())
        names << QString::fromStdString(array->name());
    return names;
}

// The demo project of ./dev.sh run, with its products installed, in a session of a
// process that has no widgets and no display. The project is opened from a copy, so
// that saves and backups stay out of the checkout.
class DemoSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QCoreApplication::instance()->metaObject()->className(), QByteArray("QCoreApplication"));
        DefinitionLibrary::deleteInstance();
        QProcess script;
        script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), productFolder()});
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        ASSERT_TRUE(
            testing::copyDemoDesignWithoutProcessors(QStringLiteral(DEMO_PROJECT_FOLDER "/demo.zoksonoplexis"), demoCopy()));
    }

    void TearDown() override
    {
        session.reset();
        DefinitionLibrary::deleteInstance();
        QDir folder(productFolder());
        for (const QString& file : folder.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
            folder.remove(file);
    }

    static QString productFolder() { return fromJuceString(settingsDirectory().getFullPathName()); }
    QString demoCopy() const { return folder.filePath(QStringLiteral("demo.zoksonoplexis")); }

    void openDemo()
    {
        juce::File file = fileAt(demoCopy());
        LoadErrors errors;
        ASSERT_EQ(session->openFile(file, errors), DesignSession::OpenResult::Opened);
        session->finishOpen();
        ASSERT_TRUE(errors.isEmpty()) << errors.entries().front().second.toStdString();
    }

    // Waits out the undo history's quiet time, after which it keeps a step.
    void waitForUndoStep()
    {
        UndoRedoManager* undo = session->undoManager();
        ASSERT_TRUE(testing::runEventLoopUntil([undo] { return undo->index() > 0; }, 20000));
    }

    QTemporaryDir folder;
    std::unique_ptr<DesignSession> session = std::make_unique<DesignSession>();
};

TEST_F(DemoSession, OpensTheDemoWithItsSplModelsAndUndoHistory)
{
    QSignalSpy modelSet(session.get(), &DesignSession::modelSet);
    ASSERT_NO_FATAL_FAILURE(openDemo());
    ASSERT_NE(session->model(), nullptr);
    ASSERT_FALSE(modelSet.isEmpty());
    EXPECT_EQ(modelSet.back().front().value<Model*>(), session->model());
    EXPECT_EQ(arrayNames(*session->model()), (QStringList{"Left", "Right", "Losk", "Subs"}));
    EXPECT_EQ(fromJuceString(session->currentFile().getFullPathName()), demoCopy());
    EXPECT_FALSE(session->isModified());
    EXPECT_FALSE(session->backupTimer().isActive());
    EXPECT_EQ(session->splManager().model(), session->model());
    EXPECT_FALSE(session->splManager().calcThreads().empty());
    EXPECT_EQ(session->undoManager()->document(), session->model());
    EXPECT_EQ(WorkspaceSettings::instance()->value(QLatin1String(DesignSession::recentFilesKey)).toStringList().value(0),
              demoCopy());
}

// Saved and read back in a second session, the demo is the same document.
TEST_F(DemoSession, SavesWhatReadsBackTheSame)
{
    ASSERT_NO_FATAL_FAILURE(openDemo());
    session->model()->venue()->spotMeasures().front()->setName(QStringLiteral("Front of house"));
    ASSERT_TRUE(session->isModified());
    const QString saved = folder.filePath(QStringLiteral("saved.zoksonoplexis"));
    ASSERT_TRUE(session->saveTo(fileAt(saved)));
    EXPECT_FALSE(session->isModified());
    EXPECT_FALSE(session->backupTimer().isActive());

    DesignSession second;
    juce::File file = fileAt(saved);
    LoadErrors errors;
    ASSERT_EQ(second.openFile(file, errors), DesignSession::OpenResult::Opened);
    EXPECT_EQ(arrayNames(*second.model()), arrayNames(*session->model()));
    EXPECT_EQ(second.model()->venue()->spotMeasures().front()->name(), QStringLiteral("Front of house"));
    EXPECT_EQ(second.splManager().calcThreads().size(), session->splManager().calcThreads().size());
}

// A change starts the backup a second later; the backup lies beside the project,
// reads as a project, and the next one waits five minutes.
TEST_F(DemoSession, BacksUpAChangeBesideTheProject)
{
    ASSERT_NO_FATAL_FAILURE(openDemo());
    SpotMeasure* microphone = session->model()->venue()->spotMeasures().front();
    microphone->setName(QStringLiteral("Backed up"));
    ASSERT_TRUE(session->backupTimer().isActive());
    EXPECT_EQ(session->backupTimer().interval(), DesignSession::firstBackupMs);
    const QString backup = demoCopy() + QLatin1String(backupSuffix);
    EXPECT_EQ(session->backupPath(), backup);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return QFile::exists(backup); }, 20000));
    EXPECT_EQ(session->backupTimer().interval(), DesignSession::nextBackupMs);
    EXPECT_TRUE(session->isModified());

    DesignSession restored;
    juce::File file = fileAt(backup);
    LoadErrors errors;
    ASSERT_EQ(restored.openFile(file, errors), DesignSession::OpenResult::Opened);
    EXPECT_EQ(restored.model()->venue()->spotMeasures().front()->name(), QStringLiteral("Backed up"));
}

TEST_F(DemoSession, ABackupThatCannotBeWrittenIsReported)
{
    ASSERT_NO_FATAL_FAILURE(openDemo());
    // The project's folder is gone, so nothing can be written beside it.
    session->setCurrentFile(fileAt(folder.filePath(QStringLiteral("gone/demo.zoksonoplexis"))));
    QSignalSpy failed(session.get(), &DesignSession::backupFailed);
    EXPECT_FALSE(session->saveBackup());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.front().front().toString(), session->backupPath());
    EXPECT_EQ(session->backupTimer().interval(), DesignSession::nextBackupMs);
}

// Undo puts the document back in place: the same nodes, their old values, and the
// session's file and models untouched.
TEST_F(DemoSession, UndoesAnEditOfTheDemo)
{
    ASSERT_NO_FATAL_FAILURE(openDemo());
    SpotMeasure* microphone = session->model()->venue()->spotMeasures().front();
    const Point3D before = microphone->position();
    microphone->setPosition(Point3D(before.x - 2000.0f, before.y + 1000.0f, before.z));
    ASSERT_NE(microphone->position(), before);
    ASSERT_NO_FATAL_FAILURE(waitForUndoStep());
    session->undoManager()->undo();
    ASSERT_EQ(session->model()->venue()->spotMeasures().size(), 1u);
    EXPECT_EQ(session->model()->venue()->spotMeasures().front()->position(), before);
    EXPECT_EQ(session->undoManager()->index(), 0);
    EXPECT_EQ(session->undoManager()->snapshots().size(), 2u);
    EXPECT_EQ(fromJuceString(session->currentFile().getFullPathName()), demoCopy());
}

// What cannot be read leaves the open document as it was.
TEST_F(DemoSession, AFileThatDoesNotOpenKeepsTheDocument)
{
    ASSERT_NO_FATAL_FAILURE(openDemo());
    Model* open = session->model();
    const QString broken = folder.filePath(QStringLiteral("broken.zoksonoplexis"));
    const QString newer = folder.filePath(QStringLiteral("newer.zoksonoplexis"));
    for (const auto& [path, text] : {std::pair{broken, QByteArray("<document")},
                                     std::pair{newer, QByteArray("<document docversion=\"3\"><model/></document>")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const std::pair<QString, DesignSession::OpenResult> cases[] = {
        {broken, DesignSession::OpenResult::Unreadable},
        {newer, DesignSession::OpenResult::Refused},
        {folder.filePath(QStringLiteral("missing.zoksonoplexis")), DesignSession::OpenResult::Unreadable},
    };
    for (const auto& [path, expected] : cases) {
        juce::File file = fileAt(path);
        LoadErrors errors;
        EXPECT_EQ(session->openFile(file, errors), expected) << path.toStdString();
        EXPECT_EQ(session->model(), open) << path.toStdString();
        EXPECT_EQ(fromJuceString(session->currentFile().getFullPathName()), demoCopy());
        EXPECT_FALSE(session->isLoading());
    }
}

} // namespace
} // namespace zok
