#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// True once the sleeping daemon has ended (gone, a zombie nobody has reaped
// yet, or its number taken by another program).
bool ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    if (!(stat >> pidField >> name >> state))
        return true;
    return name != "(sleep)" || state == "Z" || state == "X";
}

TEST(DaemonProcessTest, DaemonEndsWithTheProcessThatStartedIt)
{
    TempRoot root;
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t starter = fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        // A test process that dies without ending its daemon.
        close(report[0]);
        sim::DaemonProcess daemon("/bin/sh", root.path(), {"-c", "echo $$; exec sleep 60"}, true);
        bool started = daemon.waitFor("\n");
        std::string pid = started ? daemon.printed() : "0\n";
        _exit(write(report[1], pid.data(), pid.size()) == ssize_t(pid.size()) ? 0 : 1);
    }
    close(report[1]);
    char text[32] = {};
    ssize_t count = read(report[0], text, sizeof text - 1);
    close(report[0]);
    int status = 0;
    waitpid(starter, &status, 0);
    ASSERT_GT(count, 0);
    pid_t daemon = pid_t(std::stol(text));
    ASSERT_GT(daemon, 0);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended(daemon) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool endedWithItsStarter = ended(daemon);
    if (!endedWithItsStarter)
        kill(daemon, SIGKILL);
    EXPECT_TRUE(endedWithItsStarter);
}

// A daemon prints whether or not its test is reading: a megabyte of console
// while the test looks only at the daemon's files must not hold it up.
TEST(DaemonProcessTest, ConsoleThatNobodyReadsNeverStopsTheDaemon)
{
    TempRoot root;
    sim::DaemonProcess daemon("/bin/sh", root.path(),
                              {"-c", "head -c 1048576 /dev/zero | tr '\\0' x; echo; touch printed; echo the end"}, true);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!root.exists("/printed") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(root.exists("/printed"));
    EXPECT_TRUE(daemon.waitFor("the end\n"));
    EXPECT_EQ(daemon.printed().size(), 1048576u + 9u);
    EXPECT_EQ(daemon.exitStatus(), 0);
    EXPECT_FALSE(daemon.waitFor("more", 100)) << "an ended daemon's wait ends at once";
}

} // namespace
