#include "platform/PlatProgram.h"
#include "platform/tests/TempRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A simulated root's own program of the name stands in for the machine's.
TEST(PlatProgram, TheRootsOwnProgramIsFoundFirst)
{
    TempRoot root;
    root.makeFolder("/usr/sbin");
    root.write("/usr/sbin/false", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(chmod(root.at("/usr/sbin/false").c_str(), 0755), 0);
    const char* const standIn[] = {"false", nullptr};
    EXPECT_TRUE(PLAT_ProgramSucceeded(PLAT_ProgramRun(standIn)));
    // One without the execute permission is passed over.
    root.write("/usr/sbin/true", "#!/bin/sh\nexit 1\n");
    const char* const machines[] = {"true", nullptr};
    EXPECT_TRUE(PLAT_ProgramSucceeded(PLAT_ProgramRun(machines)));
}

// A program that would ask the terminal (unzip does for a password) must not
// find one, even where the daemon was started from one: it would wait for an
// answer that never comes.
TEST(PlatProgram, NoTerminalToAskIsLeftToTheProgram)
{
    TempRoot root;
    pid_t daemon = fork();
    ASSERT_GE(daemon, 0);
    if (daemon == 0) {
        // The daemon's side: a session of its own with a terminal that
        // controls it.
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || setsid() < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            _exit(2);
        const char* slaveName = ptsname(master);
        if (!slaveName || open(slaveName, O_RDWR) < 0 || open("/dev/tty", O_RDWR) < 0)
            _exit(2);
        const char* const asks[] = {"sh", "-c", "exec 3</dev/tty", nullptr};
        _exit(PLAT_ProgramSucceeded(PLAT_ProgramRun(asks)) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(daemon, &status, 0), daemon);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "no terminal could be made for the test";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the program reached the terminal";
}

} // namespace
