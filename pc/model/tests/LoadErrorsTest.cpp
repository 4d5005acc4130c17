/*
 * Checks that coded load errors stay sorted by code, keep their order of addition within a code
 * and drop repeats.
 */
#include "model/LoadErrors.h"

#include <gtest/gtest.h>

namespace {

using zok::LoadErrors;

TEST(LoadErrors, OrderedByCodeThenByAdditionWithoutDuplicates)
{
    LoadErrors errors;
    errors.add(7, "B-2");
    errors.add(4, "speaker");
    errors.add(7, "A-1");
    errors.add(7, "B-2");
    EXPECT_EQ(errors.details(7), (QList<QString>{"B-2", "A-1"}));
    ASSERT_EQ(errors.entries().size(), 3u);
    EXPECT_EQ(errors.entries().front().first, 4);
    EXPECT_EQ(errors.detail(7), "B-2");
    EXPECT_TRUE(errors.has(4));
}

TEST(LoadErrors, AbsentCode)
{
    LoadErrors errors;
    EXPECT_FALSE(errors.has(6));
    EXPECT_TRUE(errors.detail(6).isEmpty());
    EXPECT_TRUE(errors.details(6).isEmpty());
    // An empty detail still records its code, so has() tells whether a code was added and the text
    // does not.
    errors.add(2, QString());
    EXPECT_TRUE(errors.has(2));
}

} // namespace
