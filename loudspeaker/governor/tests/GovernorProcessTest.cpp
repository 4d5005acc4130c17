#include "platform/tests/TempRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The governor daemon as a process working in a temporary root.
class GovernorProcess {
public:
    GovernorProcess(const TempRoot& root, std::vector<std::string> arguments, bool rootFromEnvironment = false)
    {
        std::vector<std::string> all = {LOSK_GOVERNOR_APP};
        if (!rootFromEnvironment)
            all.push_back("--root=" + root.path());
        all.insert(all.end(), arguments.begin(), arguments.end());
        int output[2];
        if (pipe(output) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(output[1], 1);
            dup2(output[1], 2);
            close(output[0]);
            close(output[1]);
            if (chdir(root.path().c_str()) != 0)
                _exit(126);
            if (rootFromEnvironment)
                setenv("SONOPLEXIS_ROOT", root.path().c_str(), 1);
            std::vector<char*> argv;
            for (std::string& argument : all)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(output[1]);
        output_ = output[0];
    }
    ~GovernorProcess()
    {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            close(output_);
    }

    // Reads the console until the text appears or 10 s pass.
    bool waitFor(const std::string& text)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (printed_.find(text) == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(int(left.count())))
                return false;
        }
        return true;
    }

    // Waits for the process to end and returns its exit status.
    int exitStatus()
    {
        while (readSome(10000)) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& printed() const { return printed_; }

private:
    bool readSome(int timeoutMs)
    {
        pollfd ready = {output_, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        ssize_t count = read(output_, buffer, sizeof buffer);
        if (count <= 0)
            return false;
        printed_.append(buffer, size_t(count));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    bool exited_ = false;
    std::string printed_;
};

class GovernorProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        root_.makeFolder("/DebugLogs");
        root_.makeFolder("/var/tmp");
        root_.makeFolder("/home/user");
    }
    TempRoot root_;
};

TEST_F(GovernorProcessTest, StartsWithItsOptionsAndWritesOnlyBelowTheRoot)
{
    const char* const outside[] = {"/home/user/LoskGovernorApp", "/DebugLogs/DebugLogSharc1.txt", "/.platform"};
    std::vector<bool> existedBefore;
    for (const char* path : outside)
        existedBefore.push_back(std::filesystem::exists(path));
    GovernorProcess governor(root_, {"-r", "100", "-b", "5000"});
    ASSERT_TRUE(governor.waitFor("main - starting main loop\n")) << governor.printed();
    for (size_t i = 0; i < existedBefore.size(); ++i) {
        if (!existedBefore[i]) {
            EXPECT_FALSE(std::filesystem::exists(outside[i])) << outside[i];
        }
    }
    EXPECT_NE(governor.printed().find("Brooklyn Rate = 500 uSec\n"), std::string::npos);
    EXPECT_NE(governor.printed().find("Brooklyn MinRX = 1500 uSec\n"), std::string::npos);
    EXPECT_NE(governor.printed().find("LoskGovernorApp Version Dec 05, 2023 - V01.00, Build 0022\n"),
              std::string::npos);
    EXPECT_EQ(root_.read("/DebugLogs/DebugLogSharc1.txt").size(), 27u);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/Log/ErrorLog.dat").size(), 16u);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/Log/ImpedanceLog.dat").size(), 16u);
    EXPECT_FALSE(root_.read("/var/tmp/KernelVersion.txt").empty());
    EXPECT_EQ(root_.read("/.platform/recorded-commands.txt"), "devmem 0x80056080\ndevmem 0x80056080 32 0\n");
}

TEST_F(GovernorProcessTest, UnknownOptionAndDisableCommsPrintTheUsage)
{
    for (std::vector<std::string> arguments : {std::vector<std::string>{"-x"}, std::vector<std::string>{"-p", "1"}}) {
        GovernorProcess governor(root_, arguments);
        EXPECT_EQ(governor.exitStatus(), 1) << arguments[0];
        EXPECT_NE(governor.printed().find("Usage: " LOSK_GOVERNOR_APP " [-cCSK]\n"), std::string::npos)
            << governor.printed();
        EXPECT_EQ(governor.printed().find("main - starting main loop"), std::string::npos);
    }
}

TEST_F(GovernorProcessTest, MacFileIsReadFromTheApplicationFolder)
{
    root_.write("/home/user/LoskGovernorApp/MACAddress.txt", "00.1a.2b.3c.4d.5e");
    GovernorProcess governor(root_, {}, true);
    ASSERT_TRUE(governor.waitFor("main - starting main loop\n")) << governor.printed();
    EXPECT_NE(governor.printed().find("Mac Address = 00.1a.2b.3c.4d.5e\n"), std::string::npos);
}

} // namespace
