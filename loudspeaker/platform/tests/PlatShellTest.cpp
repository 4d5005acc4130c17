/*
 * Runs shell commands through the platform layer and checks that their effects stay inside a
 * temporary root. Ordinary commands run with their absolute paths mapped, while clock, memory and
 * halt commands are recorded in a file under /.platform and simulated. Contained commands see the
 * root as "/" instead, and where the machine allows no sandbox that test is skipped. Results are
 * mostly read back from files the commands wrote, so each command has to be finished before its
 * files are looked at.
 */
#include "platform/PlatClock.h"
#include "platform/PlatShell.h"
#include "platform/tests/TempRoot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <sys/time.h>
#include <sys/wait.h>

namespace {

TEST(PlatShell, AbsolutePathsInCommandsAreMapped)
{
    TempRoot root;
    char out[8192];
    // Only the paths that start with a slash change, also inside quotes; "gpio44/value" is
    // relative to the folder of the cd and stays as written.
    ASSERT_EQ(PLAT_ShellMapCommand("(cd /sys/class/gpio/; echo 0 > gpio44/value) && rm -f \"/var/tmp/x\"", out,
                                   sizeof out), 1);
    EXPECT_EQ(std::string(out), "(cd " + root.path() + "/sys/class/gpio/; echo 0 > gpio44/value) && rm -f \"" +
                                    root.path() + "/var/tmp/x\"");
    ASSERT_EQ(PLAT_ShellMapCommand("date -u -s 2024.03.05-07:08:09", out, sizeof out), 1);
    EXPECT_STREQ(out, "date -u -s 2024.03.05-07:08:09");
}

TEST(PlatShell, CommandsWriteInsideTheRoot)
{
    TempRoot root;
    root.makeFolder("/var/tmp");
    root.makeFolder("/work");
    std::filesystem::current_path(root.at("/work"));
    // This shell is not contained, so pwd after "cd .." prints the host's path of the root, where
    // the contained test below sees a path without it.
    int status = PLAT_ShellRun("echo here > /var/tmp/out.txt && echo rel > relative.txt && cd .. && pwd > /var/tmp/pwd.txt");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(root.read("/var/tmp/out.txt"), "here\n");
    EXPECT_EQ(root.read("/work/relative.txt"), "rel\n");
    EXPECT_EQ(root.read("/var/tmp/pwd.txt"), root.path() + "\n");
}

TEST(PlatShell, ClockAndMemoryCommandsAreRecordedAndMemoryReadsBack)
{
    TempRoot root;
    root.makeFolder("/var/tmp");
    PLAT_ShellRun("date -u -s 2024.03.05-07:08:09");
    PLAT_ShellRun("devmem 0x80056080 > /var/tmp/before.txt");
    PLAT_ShellRun("devmem 0x80056080 32 1");
    PLAT_ShellRun("devmem 0x80056080 > /var/tmp/after.txt");
    // Reading the date is no clock setting: it runs as usual and is missing from the record below.
    // Its output is four digits and a newline, five characters.
    PLAT_ShellRun("date +%Y > /var/tmp/year.txt");
    EXPECT_EQ(root.read("/.platform/recorded-commands.txt"),
              "date -u -s 2024.03.05-07:08:09\n"
              "devmem 0x80056080\n"
              "devmem 0x80056080 32 1\n"
              "devmem 0x80056080\n");
    EXPECT_EQ(root.read("/var/tmp/before.txt"), "0x00000000\n");
    EXPECT_EQ(root.read("/var/tmp/after.txt"), "0x00000001\n");
    EXPECT_EQ(root.read("/var/tmp/year.txt").size(), 5u);
}

// The device's clock moves, the host's stays where it is.
TEST(PlatShell, SettingTheDateMovesTheDaemonsClockOnly)
{
    struct Case {
        const char* command;
        time_t set;
    };
    // Marks a case whose date is not understood; the clock is then expected to go on from the
    // host's time.
    const time_t unchanged = 0;
    // The first and third case differ by the 9 seconds the third leaves out: 1709622489 against
    // 1709622480.
    const Case cases[] = {
        {"date -u -s 2024.03.05-07:08:09", 1709622489},
        {"date --set=@1700000000", 1700000000},
        {"date -u --set 2024-03-05 07:08", 1709622480},
        {"date -s tomorrow", unchanged},
    };
    for (const Case& c : cases) {
        // A new root for each case, so that a clock set by one case can't satisfy the next.
        TempRoot root;
        timeval before;
        gettimeofday(&before, nullptr);
        PLAT_ShellRun(c.command);
        timeval now;
        PLAT_ClockNow(&now);
        time_t expected = c.set == unchanged ? before.tv_sec : c.set;
        EXPECT_NEAR(double(now.tv_sec), double(expected), 5.0) << c.command;
        timeval host;
        gettimeofday(&host, nullptr);
        EXPECT_NEAR(double(host.tv_sec), double(before.tv_sec), 5.0) << c.command;
        EXPECT_FALSE(root.exists("/.platform/clock-request")) << c.command;
    }
    // The last case's root is gone here and the root is "/" again, so no earlier setting may show.
    timeval now;
    PLAT_ClockNow(&now);
    timeval host;
    gettimeofday(&host, nullptr);
    EXPECT_NEAR(double(now.tv_sec), double(host.tv_sec), 5.0) << "a new root's clock was never set";
}

TEST(PlatShell, AContainedCommandSeesTheRootAsSlashAndIsStillRecorded)
{
    TempRoot root;
    root.makeFolder("/var/tmp");
    root.makeFolder("/work");
    std::filesystem::current_path(root.at("/work"));
    pid_t child;
    int started = PLAT_ShellStartContained(
        "pwd > /var/tmp/pwd.txt && date -u -s 2024.03.05-07:08:09 && devmem 0x80056080 32 1 && ls /var > /var/tmp/ls.txt",
        &child);
    // A refusal is told apart from a failed start: the first skips the test, the second fails it.
    if (started == PLAT_SHELL_REFUSED)
        GTEST_SKIP() << "this machine allows no sandbox";
    ASSERT_EQ(started, 1);
    int status = PLAT_ShellWait(child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The same folder the test entered through its host path, now seen from inside the root.
    EXPECT_EQ(root.read("/var/tmp/pwd.txt"), "/work\n");
    EXPECT_EQ(root.read("/var/tmp/ls.txt"), "tmp\n");
    EXPECT_EQ(root.read("/.platform/recorded-commands.txt"), "date -u -s 2024.03.05-07:08:09\ndevmem 0x80056080 32 1\n");
    EXPECT_EQ(root.read("/.platform/memory/0x80056080"), "1\n");
}

TEST(PlatShell, RebootIsRecordedAndEndsTheProcessWithItsCode)
{
    TempRoot root;
    // EXPECT_EXIT runs the command in a child process, so the test itself survives the halt. The
    // record is a file, which is why the parent can read both entries afterwards; "sync" is not
    // among them.
    EXPECT_EXIT(PLAT_ShellRun("sync; reboot"), testing::ExitedWithCode(PLAT_EXIT_REBOOT), "");
    EXPECT_EXIT(PLAT_ShellRun("(poweroff)"), testing::ExitedWithCode(PLAT_EXIT_POWEROFF), "");
    EXPECT_EQ(root.read("/.platform/recorded-commands.txt"), "reboot\npoweroff\n");
    EXPECT_FALSE(root.exists("/.platform/halt-request"));
}

// The daemon's threads still run when a command halts it, and read static
// objects (the simulated devices among them) until the very end: the halt
// ends the process as the machine's would, without tearing those down.
TEST(PlatShell, AHaltRunsNoTearDownUnderTheThreadsStillRunning)
{
    TempRoot root;
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("torn down\n", stderr); });
            std::fputs("said before the halt\n", stderr);
            PLAT_ShellRun("reboot");
        },
        testing::ExitedWithCode(PLAT_EXIT_REBOOT),
        testing::AllOf(testing::HasSubstr("said before the halt"), testing::Not(testing::HasSubstr("torn down"))));
}

TEST(PlatShell, KillEndsTheCommandAndWhatItStarted)
{
    TempRoot root;
    pid_t child;
    ASSERT_EQ(PLAT_ShellStart("sleep 30; echo late > /late.txt", &child), 1);
    PLAT_ShellKill(child);
    int status = PLAT_ShellWait(child);
    EXPECT_TRUE(WIFSIGNALED(status));
    // Had only the sleep been killed, the shell would have gone on to write this file.
    EXPECT_FALSE(root.exists("/late.txt"));
}

} // namespace
