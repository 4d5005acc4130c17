/*
 * Checks that nested trackers scale progress on its way up to a recording root, and that the
 * question of cancelling travels the same way.
 */
#include "RecordingTracker.h"

#include <gtest/gtest.h>

TEST(TaskTracker, ProgressClimbsScaledIntoEachShareWithTheNameForAnEmptyText)
{
    RecordingTracker root;
    TaskTracker build(&root, 0.5f, 1.0f, "Building model");
    // Half of the share 0.5 to 1.0 is 0.5 to 0.75 at the root, so 0.5 here becomes 0.25 in build
    // and 0.5 + 0.25 * 0.5 = 0.625.
    TaskTracker arrays(&build, 0.0f, 0.5f, "Arrays");

    std::string empty;
    arrays.progress(0.5f, empty);
    std::string own = "Array 2";
    arrays.progress(1.0f, own);
    arrays.progress(0.0f);

    ASSERT_EQ(root.reports.size(), 3u);
    EXPECT_FLOAT_EQ(root.reports[0].first, 0.625f);
    EXPECT_EQ(root.reports[0].second, "Arrays");
    EXPECT_FLOAT_EQ(root.reports[1].first, 0.75f);
    EXPECT_EQ(root.reports[1].second, "Array 2");
    // The shorthand passes no text of its own.
    EXPECT_FLOAT_EQ(root.reports[2].first, 0.5f);
    EXPECT_EQ(root.reports[2].second, "Arrays");
}

TEST(TaskTracker, CancellingTheRootReachesEveryNestedTrackerAndALoneTrackerIsNeverCancelled)
{
    RecordingTracker root;
    TaskTracker child(&root, 0.0f, 1.0f, "child");
    TaskTracker grandchild(&child, 0.0f, 1.0f, "grandchild");
    EXPECT_FALSE(grandchild.isCancelled());
    // Set once the children exist, so an answer kept from their construction would fail.
    root.cancelled = true;
    EXPECT_TRUE(grandchild.isCancelled());

    TaskTracker alone(nullptr, 0.0f, 1.0f, "alone");
    std::string text;
    alone.progress(0.5f, text);
    EXPECT_FALSE(alone.isCancelled());
}
