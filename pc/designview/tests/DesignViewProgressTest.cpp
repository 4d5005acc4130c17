/*
 * Plays the calculation worker from a second thread, reporting progress, errors and readiness
 * through the thread object, and checks what then reaches the view's signals, the status bar, the
 * message strip and the export actions. The fixture turns each watched signal into a word in one
 * shared list, so a single comparison covers both which signals came and in what order. Effects
 * show up later than the reports, so every test runs the event loop before it looks.
 */
#include "DesignViewFixture.h"

#include "acoustics/bridge/GLModelInterface.h"
#include "engine/Dsa.h"
#include "engine/GLObject.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "gui/ExpandableLabel.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zok::testing {
namespace {

class DesignViewProgress : public DesignViewTest
{
protected:
    void SetUp() override
    {
        DesignViewTest::SetUp();
        makeWindow();
        // The thread flag is sticky: one signal heard off the application's thread leaves it false
        // for the rest of the test.
        const auto note = [this](std::string name) {
            heard.push_back(std::move(name));
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
        };
        QObject::connect(view, &DesignView::acousticModelBuildStart, window.get(), [=] { note("start"); });
        QObject::connect(view, &DesignView::aimsCalculated, window.get(), [=](const MapArrayToDoubles& aims) {
            note("aims");
            lastAims = aims;
        });
        QObject::connect(view, &DesignView::cellInfoCalculated, window.get(), [=] { note("cells"); });
        QObject::connect(view, &DesignView::seamsCalculated, window.get(), [=] { note("seams"); });
        QObject::connect(view, &DesignView::filterSettingsCalculated, window.get(),
                         [=](const GLModelInterface::MapArrayToSpeakerParams& settings) {
                             // Settings that hold values get a different word, so a plain
                             // "filters" in an expected list also says that the map was empty.
                             note(settings.empty() ? "filters" : "filters with values");
                         });
        QObject::connect(view, &DesignView::acousticModelBuildEnd, window.get(),
                         [=](bool success) { note(success ? "end true" : "end false"); });
    }

    // Reports as the worker does, from a thread of its own.
    void report(const std::vector<std::pair<float, std::string>>& reports)
    {
        // The join keeps the captured list alive for as long as the worker reads it. It promises
        // that the reports were made, not that the GUI has handled them.
        std::thread worker([&] {
            for (const auto& [fraction, message] : reports)
                thread->notifyProgress(fraction, message);
        });
        worker.join();
    }

    void waitForEnd()
    {
        // Looks at the last entry alone and takes "end true" or "end false". An end left over from
        // an earlier build would satisfy it at once, so clear the list before a second build.
        EXPECT_TRUE(runEventLoopUntil([&] { return !heard.empty() && heard.back().rfind("end", 0) == 0; }, 3000));
    }

    QLabel* taskLabel() const { return window->bar->findChild<QLabel*>(); }
    QProgressBar* progressBar() const { return window->bar->findChild<QProgressBar*>(); }

    std::vector<std::string> heard;
    bool onGuiThread = true;
    MapArrayToDoubles lastAims;
};

TEST_F(DesignViewProgress, ABuildOpensOneTaskAndDeliversItsResultsInOrderOnTheGuiThread)
{
    report({{0.0f, ""}});
    ASSERT_TRUE(runEventLoopUntil([&] { return taskLabel()->text() == "Generating Acoustic Model"; }, 3000));
    // The second report at 0.0 carries a text and must not start another build: the list below
    // still holds a single "start".
    report({{0.0f, "any"}, {0.5f, "Computing"}});
    ASSERT_TRUE(runEventLoopUntil([&] { return taskLabel()->text() == "Computing"; }, 3000));
    EXPECT_EQ(progressBar()->value(), 50) << "one task, half done";
    EXPECT_EQ(heard, std::vector<std::string>{"start"});

    // The final report gives the outcome in its message, and the results go out between "start"
    // and "end".
    report({{1.0f, "!BuildEnd=success"}});
    waitForEnd();
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "aims", "cells", "seams", "filters", "end true"}));
    EXPECT_TRUE(onGuiThread);
    EXPECT_TRUE(runEventLoopUntil([&] { return progressBar()->isHidden(); }, 3000)) << "the task is closed";
}

TEST_F(DesignViewProgress, FailedAndUnfinishedBuildsEndFalseWithNoResults)
{
    report({{0.0f, ""}, {1.0f, "!BuildEnd=failed"}});
    waitForEnd();
    // An unsuccessful build still sends its filter settings, but empty, and leaves out aims, cells
    // and seams.
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "filters", "end false"}));
    EXPECT_TRUE(runEventLoopUntil([&] { return progressBar()->isHidden(); }, 3000));

    heard.clear();
    report({{0.0f, ""}, {1.0f, "!notdone"}});
    waitForEnd();
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "filters", "end false"}));
    // Nothing can be waited for when the bar is expected to stay, so the loop runs for a fixed
    // time in which a wrong closing would show.
    runEventLoopFor(600);
    EXPECT_FALSE(progressBar()->isHidden()) << "the task stays open";

    // A last report closes the task without a second end.
    heard.clear();
    report({{1.0f, "done"}});
    EXPECT_TRUE(runEventLoopUntil([&] { return progressBar()->isHidden(); }, 3000));
    // Without a build started a final report collects nothing, whatever it says.
    report({{1.0f, "success"}});
    runEventLoopFor(100);
    EXPECT_TRUE(heard.empty());
}

// Adds a group with one aim angle, held by a XF_Dsa in the group's own inner model. The tests use
// the angle as a tag that tells which group a result came from.
XF_Group* groupIn(XF_Model& model, const std::string& description, double aim)
{
    auto* group = new XF_Group(&model);
    group->description = description;
    model.AddCurve(group);
    auto* dsa = new XF_Dsa;
    dsa->m_vAimAngles = {aim};
    group->m_pThisModel->AddCurve(dsa);
    return group;
}

TEST_F(DesignViewProgress, EngineGroupsAreKeyedByTheirFirstNumberAndAnOverlongOneIsDropped)
{
    CGLObject& engine = thread->modelInterface()->acousticModel();
    // A fresh root leaves just the groups added here. They must be in place before the final
    // report, which is when the aims are delivered.
    engine.m_pRoot = std::make_unique<XF_Group>();
    XF_Model& root = *engine.m_pRoot->m_pThisModel;
    groupIn(root, "VelmaricArray 12", 1.0);
    groupIn(root, "VelmaricArray12abc", 2.0);
    groupIn(root, "VelmaricArraySubs", 3.0);
    groupIn(root, "VelmaricArray99999999999", 4.0);
    groupIn(root, "VelmaricArray7", 7.0);

    report({{0.0f, ""}, {1.0f, "!BuildEnd=success"}});
    waitForEnd();
    // The first two groups both give key 12 and the later one wins, hence 2.0 and not 1.0. The
    // group without a number and the one whose number exceeds 32 bits leave no entry.
    EXPECT_EQ(lastAims, (MapArrayToDoubles{{7, {7.0}}, {12, {2.0}}}));
    EXPECT_EQ(view->viewState().moduleAims, lastAims) << "kept for the archive";
}

TEST_F(DesignViewProgress, OnlyTheLatestCalculationErrorIsShownInTheStripAndTheStatusBarAndAnEmptyOneClears)
{
    // The status bar's list, as its button's tool tip shows it.
    const auto problems = [&] {
        for (QPushButton* button : window->bar->findChildren<QPushButton*>())
            if (!button->isHidden() && !button->toolTip().isEmpty())
                return button->toolTip();
        return QString();
    };
    QObject::connect(view, &DesignView::splCalcErrorSignal, window.get(), [&] { heard.push_back("error"); });
    const auto reportError = [&](const char* text) {
        // Waiting for the list to grow, not for a certain text, also works for the empty error.
        // The extra 20 ms let the strip and the status bar catch up with the signal.
        const size_t before = heard.size();
        std::thread worker([&] { thread->notifyError(QString::fromLatin1(text)); });
        worker.join();
        ASSERT_TRUE(runEventLoopUntil([&] { return heard.size() > before; }, 3000));
        runEventLoopFor(20);
    };
    reportError("First problem");
    EXPECT_EQ(window->area->messageCount(), 1);
    EXPECT_EQ(problems(), "First problem");
    reportError("Second <problem>\nand a third");
    ASSERT_EQ(window->area->messageCount(), 1);
    EXPECT_EQ(window->strip->findChild<ExpandableLabel*>()->toolTip(), "Second <problem>\nand a third");
    // The strip keeps the raw text, while the status bar's tool tip is rich text: angle brackets
    // are escaped and the newline becomes a line break.
    EXPECT_EQ(problems(), "Second &lt;problem&gt;<br>and a third");
    reportError("");
    EXPECT_EQ(window->area->messageCount(), 0);
    EXPECT_EQ(problems(), QString());
}

TEST_F(DesignViewProgress, AReadyModelEnablesTheEngineModelExports)
{
    QAction* glo = window->action("actionExport_GLO_File");
    QAction* xglc = window->action("actionExport_EASE_xglc_File");
    // Ending on true leaves both actions enabled, so that the start of a calculation below has
    // something to disable.
    for (bool ready : {true, false, true}) {
        std::thread worker([&] { thread->notifyCalculationFinished(ready); });
        worker.join();
        EXPECT_TRUE(runEventLoopUntil([&] { return glo->isEnabled() == ready && xglc->isEnabled() == ready; }, 3000));
    }
    std::thread worker([&] { thread->notifyCalculationStarted(); });
    worker.join();
    EXPECT_TRUE(runEventLoopUntil([&] { return !glo->isEnabled(); }, 3000)) << "a new calculation takes it back";
}

} // namespace
} // namespace zok::testing
