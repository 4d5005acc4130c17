#include "platform/PlatProgram.h"
#include "platform/tests/TempRoot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A name that a shell would read as two commands stays one argument.
TEST(PlatProgram, ArgumentsReachTheProgramAsGiven)
{
    TempRoot root;
    root.makeFolder("/var/tmp");
    const std::string target = root.at("/var/tmp/a; touch b");
    const char* const argv[] = {"touch", target.c_str(), nullptr};
    EXPECT_TRUE(PLAT_ProgramSucceeded(PLAT_ProgramRun(argv)));
    EXPECT_TRUE(root.exists("/var/tmp/a; touch b"));
    EXPECT_FALSE(root.exists("/var/tmp/a"));
    EXPECT_FALSE(root.exists("/b"));
}

TEST(PlatProgram, OnlyAZeroExitIsASuccess)
{
    TempRoot root;
    const char* const fails[] = {"false", nullptr};
    const char* const missing[] = {"sonoplexis-no-such-program", nullptr};
    const char* const succeeds[] = {"true", nullptr};
    EXPECT_FALSE(PLAT_ProgramSucceeded(PLAT_ProgramRun(fails)));
    EXPECT_FALSE(PLAT_ProgramSucceeded(PLAT_ProgramRun(missing)));
    EXPECT_TRUE(PLAT_ProgramSucceeded(PLAT_ProgramRun(succeeds)));
    const char* const none[] = {nullptr};
    EXPECT_EQ(PLAT_ProgramRun(none), -1);
}

} // namespace
