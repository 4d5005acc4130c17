/*
 * Runs whole exports of one array from a three-array model and checks the files, the reports and
 * the way a cancelled worker is ended. The file dialog is replaced by a fixed answer, and the task
 * shows a modal dialog while its worker builds and writes. A watching subclass records the
 * progress texts, can hold the worker at a chosen moment and notes when its body has ended. The
 * cancel tests act from a timer inside the dialog's event loop and fix the order of the two
 * threads with gates and flags. File chooser and stop wait are static, so each test resets them at
 * its end.
 */
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/EASEExportTask.h"
#include "acoustics/calc/tests/PreparationFixtures.h"
#include "engine/GLObject.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zok {
namespace {

using testing::Gate;

// A task that notes its reports, can hold its worker at the first build text and
// notes when its worker's body has ended.
class WatchedTask : public EASEExportTask
{
public:
    using EASEExportTask::EASEExportTask;
    using EASEExportTask::progress;

    // Called by the worker during an export and by the test itself in the progress test. The lock
    // covers the list only and is released before the hold, so a held worker does not block
    // reports(). The base comes last: a held text has not reached the dialog yet.
    void progress(double fraction, std::string text) override
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            texts.push_back(text);
        }
        // The count has to be taken while the worker is still running, because the private thread
        // is gone once the export returns.
        if (text == "Writing file..." && privateThread())
            arraysInModel = int(privateThread()->modelInterface()->acousticModel().m_Arrays.size());
        if (holdBuild && text.rfind("Building", 0) == 0) {
            // Cleared before the wait, so that only the first build text holds the worker and
            // later ones pass.
            holdBuild = false;
            held.open();
            release.waitOpen();
        }
        EASEExportTask::progress(fraction, text);
    }
    void run() override
    {
        EASEExportTask::run();
        // Set after the base has returned, so finding it true after an export shows that the
        // worker ran to its end and was not left behind.
        ended = true;
    }

    std::vector<std::string> reports()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return texts;
    }

    std::atomic<bool> holdBuild{false};
    Gate held;
    Gate release;
    std::atomic<bool> ended{false};
    // Stays -1 when the export never gets as far as writing.
    std::atomic<int> arraysInModel{-1};

private:
    std::mutex mutex;
    std::vector<std::string> texts;
};

class EASEExportTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing::SyntheticProducts::instance();
        testing::addArray(model, "Left", "SYNTH", 1);
        // One of three arrays, so an export that took the whole model would be seen by its count.
        chosen = testing::addArray(model, "Centre", "SYNTH", 2);
        testing::addArray(model, "Right", "SYNTH", 1);
        answer(folder.filePath("main"));
    }
    void TearDown() override
    {
        EASEExportTask::setFileChooser(nullptr);
        EASEExportTask::setStopWait(60000);
    }

    void answer(const QString& path)
    {
        // The path is captured by value, because the chooser is called long after this function
        // has returned.
        EASEExportTask::setFileChooser([path](QWidget*, const QString&, const QString&, const QString&) { return path; });
    }

    Model model;
    LineArray* chosen = nullptr;
    // Created anew for each test and removed with its contents, so a file found in it was written
    // by that test.
    QTemporaryDir folder;
};

TEST_F(EASEExportTaskTest, ExportsTheSelectedArrayAloneIntoTheFileWithItsSuffix)
{
    WatchedTask task(nullptr, &model, chosen, QStringLiteral("Project"));
    EXPECT_TRUE(task.exportEase());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("main.xhn"))) << "the suffix is added";
    EXPECT_EQ(task.arraysInModel, 1) << "the snapshot holds the exported array alone";
    EXPECT_TRUE(task.ended);
    EXPECT_EQ(task.privateThread(), nullptr);
    const std::vector<std::string> texts = task.reports();
    EXPECT_NE(std::find(texts.begin(), texts.end(), CGLObject::BuildEndText), texts.end());
    EXPECT_EQ(model.arrays().size(), 3u) << "the document keeps its arrays";
}

TEST_F(EASEExportTaskTest, NoArrayOrNoFileWritesNothing)
{
    EXPECT_FALSE(WatchedTask(nullptr, &model, nullptr, QString()).exportEase());
    // An empty path means that no file was chosen; the task must then return before it starts a
    // worker.
    answer(QString());
    WatchedTask task(nullptr, &model, chosen, QString());
    EXPECT_FALSE(task.exportEase());
    EXPECT_FALSE(task.ended) << "no worker was started";
}

TEST_F(EASEExportTaskTest, AFileThatCannotBeWrittenFailsTheExport)
{
    // The folder "missing" is never created, so the file cannot be opened although the build
    // itself succeeds.
    answer(folder.filePath("missing/main.xhn"));
    WatchedTask task(nullptr, &model, chosen, QString());
    EXPECT_FALSE(task.exportEase());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("missing/main.xhn")));
}

TEST_F(EASEExportTaskTest, AConfigurationNeedsARecognisedProductLine)
{
    WatchedTask plain(nullptr, &model, chosen, QString());
    EXPECT_FALSE(plain.exportXglc());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("main.xglc")));

    // Same product and number of modules as the array refused above; only the name differs, so it
    // is the name that decides.
    LineArray* losk = testing::addArray(model, "LOSK Flown", "SYNTH", 2);
    WatchedTask named(nullptr, &model, losk, QString());
    EXPECT_TRUE(named.exportXglc());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("main.xglc")));
}

TEST_F(EASEExportTaskTest, AFailedBuildFailsTheExport)
{
    LineArray* missing = testing::addArray(model, "Missing", "SYNTHX", 1);
    WatchedTask task(nullptr, &model, missing, QString());
    // Nothing here rejects the dialog, so the failed build has to close it, or this call would not
    // return.
    EXPECT_FALSE(task.exportEase()) << "the dialog closes without a Cancel";
    EXPECT_TRUE(task.ended);
    WatchedTask withoutDocument(nullptr, nullptr, chosen, QString());
    EXPECT_FALSE(withoutDocument.exportEase()) << "nothing to build closes it too";
}

TEST_F(EASEExportTaskTest, ProgressMovesTheBarAndShowsTextsButNoMarkers)
{
    WatchedTask task(nullptr, &model, chosen, QString());
    std::vector<int> bar;
    std::vector<QString> label;
    QObject::connect(&task, &EASEExportTask::updateProgress, [&](int value) { bar.push_back(value); });
    QObject::connect(&task, &EASEExportTask::updateMessage, [&](const QString& text) { label.push_back(text); });
    // 99.9 percent gives 99: the value is cut off, not rounded, so the bar does not show 100
    // before the end.
    task.progress(0.999, std::string("Processing Balloon"));
    for (const char* marker : {"!BuildEnd=success", "!BuildEnd", "!notdone"})
        task.progress(0.5f, std::string(marker));
    // All four calls move the bar, but the three texts that begin with an exclamation mark never
    // reach the label.
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[0], 99);
    EXPECT_EQ(bar[1], 50);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0], QStringLiteral("Processing Balloon"));
}

// Kept at namespace scope because a Qt message handler is a plain function and cannot capture the
// test's gate.
Gate* stopWaitSeen = nullptr;
QtMessageHandler previousHandler = nullptr;

void openOnWaitWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (stopWaitSeen && text.contains(QLatin1String("has not ended yet")))
        stopWaitSeen->open();
    if (previousHandler)
        previousHandler(type, context, text);
}

TEST_F(EASEExportTaskTest, CancelDuringTheBuildWaitsForTheWorkerBeforeDeletingItsThread)
{
    // The worker is held at its first build text, so this short wait must run out after the
    // Cancel. The warning that follows opens the gate and lets the worker end. A task that gave up
    // after the wait would return with the worker's body unfinished.
    EASEExportTask::setStopWait(10);
    WatchedTask task(nullptr, &model, chosen, QString());
    task.holdBuild = true;
    stopWaitSeen = &task.release;
    previousHandler = qInstallMessageHandler(openOnWaitWarning);
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        // Until the worker is held the timer just tries again, so the Cancel cannot come before
        // the build has started.
        if (!task.held.isOpen())
            return;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            cancel.stop();
            dialog->reject();
        }
    });
    cancel.start(1);
    EXPECT_FALSE(task.exportEase());
    qInstallMessageHandler(previousHandler);
    // Points into the local task, so it must not stay set after the test.
    stopWaitSeen = nullptr;
    EXPECT_TRUE(task.release.isOpen()) << "the short wait ran out and the task waited on";
    EXPECT_TRUE(task.ended);
    EXPECT_EQ(task.privateThread(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("main.xhn")));
}


TEST_F(EASEExportTaskTest, ACancelAfterTheBuildWritesNothing)
{
    WatchedTask task(nullptr, &model, chosen, QString());
    std::atomic<bool> built{false};
    // On the worker, once the build has ended: the user cancels, and the worker goes
    // on only when the dialog's clean-up has asked everything to stop.
    QObject::connect(
        &task, &EASEExportTask::updateMessage, &task,
        [&](const QString& text) {
            if (text != QLatin1String("Calculating..."))
                return;
            // Runs on the worker through the direct connection. Queued to the main thread, the
            // loop below would block the event loop in which the timer has to cancel, and the test
            // would hang.
            built = true;
            while (!task.privateThread()->stopRequested)
                std::this_thread::yield();
        },
        Qt::DirectConnection);
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (!built)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            cancel.stop();
            dialog->reject();
        }
    });
    cancel.start(1);
    EXPECT_FALSE(task.exportEase());
    // Shows that the Cancel came after the build; a failed build would also leave no file.
    EXPECT_TRUE(built);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("main.xhn")));
    const std::vector<std::string> texts = task.reports();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Writing file...")), 0)
        << "no balloon was computed after the Cancel";
}

} // namespace
} // namespace zok
