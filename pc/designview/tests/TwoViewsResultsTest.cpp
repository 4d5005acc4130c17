#include "ArrayResultsFixture.h"

#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace zok::testing {
namespace {

using TwoViewsResults = ArrayResultsTest;

// The free view and the top view of one design: a finished build writes each
// array's results into the document once, with one notice per array, however many
// views show them.
TEST_F(TwoViewsResults, AFinishedBuildWritesEachArrayOnceWithTwoViewsOpen)
{
    LineArray* first = addArray({"STEER", "STEER"});
    LineArray* second = addArray({"STEER", "STEER", "STEER"});
    sendAims({{0, {1.0, 2.0}}, {1, {3.0, 4.0, 5.0}}});
    TestMainWindow top(thread.get());
    top.results.setCalcThread(nullptr);
    top.view->setResults(&window->results);
    top.view->setModel(model.get());
    top.view->setViewModeTop();
    view->setViewModeFree();
    notices.counts.clear();

    std::map<LineArray*, int> heard;
    QObject::connect(&window->results, &SessionResults::arrayResultsChanged, window.get(),
                     [&](LineArray* array) { ++heard[array]; });
    int freeAims = 0;
    int topAims = 0;
    QObject::connect(view, &DesignView::aimsCalculated, window.get(), [&] { ++freeAims; });
    QObject::connect(top.view, &DesignView::aimsCalculated, &top, [&] { ++topAims; });
    // The worker's reports of a build whose engine computed nothing for the arrays.
    thread->notifyProgress(0.0f, "");
    thread->notifyProgress(1.0f, "!BuildEnd=success");
    ASSERT_TRUE(runEventLoopUntil([&] { return heard.size() == 2; }, 3000));
    runEventLoopFor(50);

    EXPECT_EQ(heard, (std::map<LineArray*, int>{{first, 1}, {second, 1}}));
    EXPECT_EQ(freeAims, 1);
    EXPECT_EQ(topAims, 1);
    for (LineArray* array : {first, second})
        for (LineArrayItem* module : array->items()) {
            EXPECT_FALSE(module->isModuleAimSet());
            EXPECT_EQ(notices.of(module), 1) << "the aim cleared once";
        }
}

} // namespace
} // namespace zok::testing
