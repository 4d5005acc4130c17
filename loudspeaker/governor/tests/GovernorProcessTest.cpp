/*
 * Starts the governor daemon in a temporary root beside a simulated loudspeaker and judges it by
 * what it prints, its exit status and the files it leaves. The tests wait for a printed line
 * before they go on, since the process runs on its own and its output is the sign of how far it
 * has come. They cover the start with options, the usage text, the MAC address file and a button
 * press in the idle loop.
 */
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The governor daemon as a process working in a temporary root.
class GovernorProcess : public sim::DaemonProcess {
public:
    GovernorProcess(const TempRoot& root, std::vector<std::string> arguments, bool rootFromEnvironment = false)
        : sim::DaemonProcess(LOSK_GOVERNOR_APP, root.path(), arguments, rootFromEnvironment)
    {
    }
};

class GovernorProcessTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no governor is started beside
    // hardware that is not ready.
    void SetUp() override { ASSERT_TRUE(loudspeaker_.ready()); }
    // Must stay declared before the loudspeaker, which takes its path on construction and is
    // destroyed before the root is.
    TempRoot root_;
    sim::SimLoudspeaker loudspeaker_{root_.path()};
};

TEST_F(GovernorProcessTest, StartsWithItsOptionsAndWritesOnlyBelowTheRoot)
{
    const char* const outside[] = {"/home/user/LoskGovernorApp", "/DebugLogs/DebugLogSharc1.txt", "/.platform"};
    std::vector<bool> existedBefore;
    // These are real paths of the machine running the test. Noting which exist beforehand means
    // that just a newly created one counts as a failure.
    for (const char* path : outside)
        existedBefore.push_back(std::filesystem::exists(path));
    GovernorProcess governor(root_, {"-r", "100", "-b", "5000"});
    ASSERT_TRUE(governor.waitFor("main - starting main loop\n")) << governor.printed();
    for (size_t i = 0; i < existedBefore.size(); ++i) {
        if (!existedBefore[i]) {
            EXPECT_FALSE(std::filesystem::exists(outside[i])) << outside[i];
        }
    }
    // The arguments were 100 and 5000, yet the start reports 500 and 1500.
    EXPECT_NE(governor.printed().find("Brooklyn Rate = 500 uSec\n"), std::string::npos);
    EXPECT_NE(governor.printed().find("Brooklyn MinRX = 1500 uSec\n"), std::string::npos);
    EXPECT_NE(governor.printed().find("LoskGovernorApp Version Dec 05, 2023 - V01.00, Build 0022\n"),
              std::string::npos);
    EXPECT_EQ(root_.read("/DebugLogs/DebugLogSharc1.txt").size(), 27u);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/Log/ErrorLog.dat").size(), 16u);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/Log/ImpedanceLog.dat").size(), 16u);
    EXPECT_FALSE(root_.read("/var/tmp/KernelVersion.txt").empty());
    // The whole text is compared, so an additional command or another order fails too.
    EXPECT_EQ(root_.read("/.platform/recorded-commands.txt"), "devmem 0x80056080\ndevmem 0x80056080 32 0\n");
}

TEST_F(GovernorProcessTest, UnknownOptionAndDisableCommsPrintTheUsage)
{
    for (std::vector<std::string> arguments : {std::vector<std::string>{"-x"}, std::vector<std::string>{"-p", "1"}}) {
        GovernorProcess governor(root_, arguments);
        // The exit status is taken before the output is examined, and the main loop's line must be
        // absent from it.
        EXPECT_EQ(governor.exitStatus(), 1) << arguments[0];
        EXPECT_NE(governor.printed().find("Usage: " LOSK_GOVERNOR_APP " [-cCSK]\n"), std::string::npos)
            << governor.printed();
        EXPECT_EQ(governor.printed().find("main - starting main loop"), std::string::npos);
    }
}

TEST_F(GovernorProcessTest, MacFileIsReadFromTheApplicationFolder)
{
    // The file has to be there before the process starts; its text is expected back with the dots
    // unchanged.
    root_.write("/home/user/LoskGovernorApp/MACAddress.txt", "00.1a.2b.3c.4d.5e");
    GovernorProcess governor(root_, {}, true);
    ASSERT_TRUE(governor.waitFor("main - starting main loop\n")) << governor.printed();
    EXPECT_NE(governor.printed().find("Mac Address = 00.1a.2b.3c.4d.5e\n"), std::string::npos);
}

// The loop sleeps while both buttons rest; a press wakes it through the
// button's line, and the press and its release are recognised as ever.
TEST_F(GovernorProcessTest, APressWakesTheIdleLoopAndIsRecognised)
{
    GovernorProcess governor(root_, {});
    ASSERT_TRUE(governor.waitFor("main - starting main loop\n")) << governor.printed();
    // Waiting for the resting state to be reported keeps the press below from being taken as a
    // button held at startup.
    ASSERT_TRUE(governor.waitFor("\t\t\tBTN0(ID:59) Startup Not Pressed\n")) << governor.printed();
    // Later searches begin at this offset, so output from the start cannot satisfy them.
    const size_t idle = governor.printed().size();
    ASSERT_TRUE(loudspeaker_.sysfs().setGpio(59, true));
    ASSERT_TRUE(governor.waitFor("\t\t\tBTN0(ID:59) Pressed\n", 10000, idle)) << governor.printed().substr(idle);
    // The release follows once the press has been reported; released earlier, the press could pass
    // unseen.
    ASSERT_TRUE(loudspeaker_.sysfs().setGpio(59, false));
    EXPECT_TRUE(governor.waitFor("\t\t\tBTN0(ID:59) Short Press\n", 10000, idle)) << governor.printed().substr(idle);
}

} // namespace
