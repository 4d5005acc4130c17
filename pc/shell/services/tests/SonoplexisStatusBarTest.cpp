/*
 * Runs progress tasks on a real status bar and reads the outcome from its widgets. Progress
 * reports are queued and the label changes on a timer, so the tests turn the event loop before
 * they look. The last test builds bars after a theme load and compares their style sheets.
 */
#include "shell/services/SonoplexisStatusBar.h"
#include "shell/services/Theme.h"
#include "testing/TestSupport.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class StatusBarTasks : public ::testing::Test
{
protected:
    // Both lookups go by type alone and take the first match, so they count on the bar having one
    // progress bar and one label.
    QProgressBar* progress() { return bar.findChild<QProgressBar*>(); }
    QLabel* label() { return bar.findChild<QLabel*>(); }
    // The queued progress reports reach the widgets.
    void settle() { zok::testing::runEventLoopFor(20); }

    SonoplexisStatusBar bar;
};

TEST_F(StatusBarTasks, TheBarShowsTheAverageOfItsTasksRounded)
{
    struct Row
    {
        std::vector<double> progress;
        int shown;
    };
    // 0.5 and 1.0 average to 0.75, shown as 75; 0.996 must give 100, which cutting off the
    // fraction would miss.
    const Row rows[] = {{{0.5, 1.0}, 75}, {{0.333}, 33}, {{0.996}, 100}};
    for (const Row& row : rows) {
        std::vector<unsigned> ids;
        for (double value : row.progress) {
            ids.push_back(bar.beginTask(QStringLiteral("task")));
            bar.updateTaskProgress(ids.back(), value);
        }
        settle();
        EXPECT_EQ(progress()->value(), row.shown);
        EXPECT_FALSE(progress()->isHidden());
        // Ending the row's tasks hides the bar and lets the next row's average start afresh.
        for (unsigned id : ids)
            bar.endTask(id);
        settle();
        EXPECT_TRUE(progress()->isHidden());
    }
}

TEST_F(StatusBarTasks, IdsStartAtOneAndTheLabelCyclesUntilTheLastTaskEnds)
{
    const unsigned first = bar.beginTask(QStringLiteral("Sending parameters to A"));
    const unsigned second = bar.beginTask(QStringLiteral("Querying parameters for B"));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    // An empty text keeps the task's earlier one, as the label check below confirms.
    bar.updateTask(first, QString(), 0.5);
    bar.updateTask(second, QStringLiteral("Sending parameters to B"), 0.0);
    // Unknown ids are ignored.
    bar.updateTask(99, QStringLiteral("none"), 1.0);
    bar.endTask(99);
    QStringList shown;
    // Polls the label and gathers its distinct texts until both tasks have appeared or three
    // seconds have passed.
    zok::testing::runEventLoopUntil(
        [&] {
            const QString text = label()->text();
            if (!text.isEmpty() && !shown.contains(text))
                shown << text;
            return shown.size() == 2;
        },
        3000);
    EXPECT_TRUE(shown.contains(QStringLiteral("Sending parameters to A")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Sending parameters to B")));
    bar.endTask(first);
    bar.endTask(second);
    EXPECT_TRUE(zok::testing::runEventLoopUntil([&] { return label()->text().isEmpty(); }, 2000));
}

TEST_F(StatusBarTasks, WorkerThreadsBeginUpdateAndEndTasks)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < 50; ++i) {
                const unsigned id = bar.beginTask(QStringLiteral("work"));
                bar.updateTask(id, QString(), 0.5);
                bar.endTask(id);
            }
        });
    }
    // Joining blocks the GUI thread, so a task call that waited for that thread would hang here.
    // After it, all reports are queued and settle() can deliver them.
    for (std::thread& thread : threads)
        thread.join();
    settle();
    EXPECT_TRUE(progress()->isHidden());
    // Four threads with 50 tasks each used ids 1 to 200.
    EXPECT_EQ(bar.beginTask(QStringLiteral("after")), 201u);
}

TEST(StatusBarLook, AnAppliedThemeColoursTheBar)
{
    // The theme is loaded before the bar is built; the expected numbers are its StatusBar and
    // StatusBarText colours.
    theme::loadTheme(QStringLiteral("ZokDark"));
    const SonoplexisStatusBar themed;
    EXPECT_EQ(themed.styleSheet(), "QStatusBar{background-color:rgb(42,65,90);color:rgb(235,235,235)}");
    theme::loadTheme(QStringLiteral("ZokLight"));
    const SonoplexisStatusBar plain;
    EXPECT_TRUE(plain.styleSheet().isEmpty());
}

} // namespace
