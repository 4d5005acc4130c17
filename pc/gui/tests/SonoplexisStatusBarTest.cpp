/*
 * Checks the status bar's two sides: the tasks, with their progress bar and cycling label, and the
 * problems, with their buttons and pop-up. Task reports reach the widgets through the event loop,
 * so the task tests let it run before they look. The look and pop-up tests change theme state that
 * the whole program shares and put it back afterwards.
 */
#include "core/TextFunctions.h"
#include "gui/SonoplexisStatusBar.h"
#include "gui/Theme.h"
#include "resources/Resources.h"
#include "testing/TestSupport.h"
#include "win/Dwm.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class StatusBarTasks : public ::testing::Test
{
protected:
    QProgressBar* progress() { return bar.findChild<QProgressBar*>(); }
    QLabel* label() { return bar.findChild<QLabel*>(); }
    // The queued progress reports reach the widgets.
    void settle() { zok::testing::runEventLoopFor(20); }

    // Each test gets a new bar, so task ids begin at 1 again.
    SonoplexisStatusBar bar;
};

// Two tasks at 0.5 and 1.0 average 0.75 and show 75. The single 0.996 shows 100, where cutting off
// the decimals would give 99.
TEST_F(StatusBarTasks, TheBarShowsTheAverageOfItsTasksRounded)
{
    struct Row
    {
        std::vector<double> progress;
        int shown;
    };
    const Row rows[] = {{{0.5, 1.0}, 75}, {{0.333}, 33}, {{0.996}, 100}};
    for (const Row& row : rows) {
        std::vector<unsigned> ids;
        for (double value : row.progress) {
            ids.push_back(bar.beginTask(QStringLiteral("task")));
            bar.updateTaskProgress(ids.back(), value);
        }
        settle();
        EXPECT_EQ(progress()->value(), row.shown);
        // The status bar itself is never shown here, so isVisible() would be false in any case;
        // isHidden() tells what the progress bar was asked to do.
        EXPECT_FALSE(progress()->isHidden());
        // Ending the tasks keeps them out of the next row's average and hides the progress bar.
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
    // An empty text keeps the task's old one and changes only the progress, so "Sending parameters
    // to A" is still expected below.
    bar.updateTask(first, QString(), 0.5);
    bar.updateTask(second, QStringLiteral("Sending parameters to B"), 0.0);
    // Unknown ids are ignored.
    bar.updateTask(99, QStringLiteral("none"), 1.0);
    bar.endTask(99);
    QStringList shown;
    // The label shows one task at a time, so it is polled for up to 3 seconds until two different
    // texts have been seen.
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

// Four threads with 50 tasks each use up the ids 1 to 200, so the next one must be 201; a lower
// number would mean that two tasks shared an id.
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
    // All threads must be done before the events are run, or a late report could come after the
    // check.
    for (std::thread& thread : threads)
        thread.join();
    settle();
    EXPECT_TRUE(progress()->isHidden());
    EXPECT_EQ(bar.beginTask(QStringLiteral("after")), 201u);
}

// Each bar is built after its theme is loaded and checked as built: the dark theme gives it a
// style sheet, the light one none.
TEST(StatusBarLook, AnAppliedThemeColoursTheBar)
{
    initSonoplexisResources();
    const QPalette palette = QApplication::palette();
    const QString style = QApplication::style()->objectName();
    ASSERT_TRUE(theme::loadTheme(QStringLiteral("ZokDark")));
    const SonoplexisStatusBar themed;
    EXPECT_EQ(themed.styleSheet(), "QStatusBar{background-color:rgb(42,65,90);color:rgb(235,235,235)}");
    EXPECT_TRUE(themed.findChild<QProgressBar*>()->styleSheet().startsWith("QProgressBar{background-color:palette(base);"));
    theme::loadTheme(QStringLiteral("ZokLight"));
    const SonoplexisStatusBar plain;
    EXPECT_TRUE(plain.styleSheet().isEmpty());
    EXPECT_TRUE(plain.findChild<QProgressBar*>()->styleSheet().isEmpty());
    // The flags, style and palette belong to the whole program and would otherwise colour the
    // tests that follow.
    theme::darkTitleBar = theme::darkIconSet = theme::isDark = false;
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
}

class StatusBarProblems : public ::testing::Test
{
protected:
    // The bar is shown because these tests ask isVisible(), which needs a visible parent.
    StatusBarProblems()
    {
        initSonoplexisResources();
        bar.resize(600, 28);
        bar.show();
    }
    // The warnings button is made before the errors button.
    QPushButton* warningsButton() { return bar.findChildren<QPushButton*>().at(0); }
    QPushButton* errorsButton() { return bar.findChildren<QPushButton*>().at(1); }

    // Clicks the button and reads the pop-up it opens, then closes it.
    void readPopup(QPushButton* button)
    {
        // Queued before the click, because the pop-up is modal and the click returns only once it
        // is closed. The timer then fires in the pop-up's own event loop, while the box is the
        // active modal widget.
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            popupTitle = box->windowTitle();
            popupText = box->text();
            popupWindow = box->winId();
            EXPECT_EQ(box->iconPixmap().size(), QSize(64, 64));
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(button, Qt::LeftButton);
    }

    SonoplexisStatusBar bar;
    QString popupTitle;
    QString popupText;
    quintptr popupWindow = 0;
};

// Warnings and errors count their keys separately, each from 0. While there is an error, only the
// errors button shows and it lists the warnings too; when the last error goes, the warnings button
// takes over.
TEST_F(StatusBarProblems, OneButtonShowsEveryProblemErrorsFirst)
{
    EXPECT_FALSE(warningsButton()->isVisible());
    EXPECT_FALSE(errorsButton()->isVisible());
    EXPECT_EQ(bar.addWarning("  first warning"), 0);
    EXPECT_TRUE(warningsButton()->isVisible());
    EXPECT_EQ(bar.addError("the error"), 0);
    EXPECT_EQ(bar.addWarning("second warning  "), 1);
    EXPECT_TRUE(errorsButton()->isVisible());
    EXPECT_FALSE(warningsButton()->isVisible());
    // Blanks are trimmed from the joined text and not from each line: "  first warning" keeps its
    // indent in the middle here and loses it below, where it comes first.
    EXPECT_EQ(errorsButton()->toolTip(), "the error\n  first warning\nsecond warning");
    EXPECT_EQ(errorsButton()->iconSize(), QSize(24, 24));
    EXPECT_TRUE(errorsButton()->isFlat());

    bar.removeProblem(SonoplexisStatusBar::ErrorProblem, 0);
    EXPECT_FALSE(errorsButton()->isVisible());
    EXPECT_TRUE(warningsButton()->isVisible());
    EXPECT_EQ(warningsButton()->toolTip(), "first warning\nsecond warning");
    // Unknown kinds and keys change nothing; keys are not reused.
    bar.removeProblem(2, 0);
    bar.removeProblem(SonoplexisStatusBar::ErrorProblem, 0);
    EXPECT_EQ(bar.addError("another"), 1);
    bar.removeProblem(SonoplexisStatusBar::ErrorProblem, 1);
    bar.removeProblem(SonoplexisStatusBar::WarningProblem, 0);
    bar.removeProblem(SonoplexisStatusBar::WarningProblem, 1);
    EXPECT_FALSE(warningsButton()->isVisible());
    EXPECT_FALSE(errorsButton()->isVisible());
}

// "one" and "two" share the headline H and come under it once, while "three" gets a group of its
// own. A text without a headline is listed plainly.
TEST_F(StatusBarProblems, ThePopupGroupsTextsUnderTheirHeadlines)
{
    bar.addError("<b>H</b>one");
    bar.addError("<b>H</b>two");
    bar.addError("<b>Other</b>three");
    bar.addWarning("plain warning");
    theme::darkTitleBar = true;
    // Forgets earlier calls, so that the single one counted below must come from this pop-up.
    win::clearDwmAttributeCalls();
    readPopup(errorsButton());
    theme::darkTitleBar = false;
    EXPECT_EQ(popupTitle, "Errors and Warnings");
    const QString windowText = colorToRgbString(QApplication::palette().color(QPalette::WindowText));
    EXPECT_EQ(popupText, "<span style=\"color:" + windowText + ";\"><h3>Errors</h3><dl><dt><b>H</b></dt><dd>one</dd>"
                         "<dd>two</dd></dl><dl><dt><b>Other</b></dt><dd>three</dd></dl>"
                         "<h3>Warnings</h3><dd>plain warning</dd></dl></span>");
    ASSERT_EQ(win::dwmAttributeCalls().size(), 1u);
    EXPECT_EQ(win::dwmAttributeCalls()[0].window, popupWindow);

    // With the errors 0 to 2 gone only the warning is left, and the title names warnings alone.
    for (int key = 0; key < 3; ++key)
        bar.removeProblem(SonoplexisStatusBar::ErrorProblem, key);
    readPopup(warningsButton());
    EXPECT_EQ(popupTitle, "Warnings");
}

} // namespace
