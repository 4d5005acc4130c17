#include "governor/Main.h"
#include "governor/tests/GovernorFixture.h"
#include "platform/PlatShell.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace {

using MainShellTest = GovernorFixture;

void waitWhileActive()
{
    for (int i = 0; i < 500 && MAIN_SystemCallActive(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(MainShellTest, BootCodeIsReadThroughTheMemoryToolAndSetBack)
{
    root_.makeFolder("/var/tmp");
    std::string printed = printedBy([] {
        EXPECT_EQ(MAIN_RebootCodeGet(), 0);
        EXPECT_EQ(MAIN_RebootCodeSet(3), 0);
        EXPECT_EQ(MAIN_RebootCodeGet(), 3);
    });
    EXPECT_TRUE(contains(printed, "MAIN_RebootCodeSet: BootCode=3\n"));
    EXPECT_TRUE(contains(printed, "BootCode=3\n"));
    EXPECT_EQ(root_.read("/var/tmp/BootCode.txt"), "0x00000003\n");
}

TEST_F(MainShellTest, MissingBootCodeFileReadsAsZero)
{
    std::string printed = printedBy([] { EXPECT_EQ(MAIN_RebootCodeGet(), 0); });
    EXPECT_TRUE(contains(printed, "Error opening file /var/tmp/BootCode.txt\n"));
}

TEST_F(MainShellTest, RebootSetsTheBootCodeAndEndsTheDaemonWithItsCode)
{
    root_.makeFolder("/var/tmp");
    EXPECT_EXIT(
        {
            MAIN_KernelVersionRead();
            MAIN_RebootWithType(4);
        },
        testing::ExitedWithCode(PLAT_EXIT_REBOOT), "");
    EXPECT_EQ(root_.read("/.platform/recorded-commands.txt"), "devmem 0x80056080 32 1\nreboot\n");
    EXPECT_EQ(root_.read("/.platform/memory/0x80056080"), "1\n");
}

TEST_F(MainShellTest, KernelVersionPacksItsNumbers)
{
    root_.makeFolder("/var/tmp");
    uint32_t version = MAIN_KernelVersionRead();
    std::string text = root_.read("/var/tmp/KernelVersion.txt");
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "%u.%u.%u", &major, &minor, &patch), 3);
    EXPECT_EQ(version, (major << 24) | (minor << 16) | patch);
}

TEST_F(MainShellTest, SecondNonBlockingCommandIsRefusedWhileOneRuns)
{
    std::string printed = printedBy([] {
        EXPECT_EQ(MAIN_DoSystemCallNonBlocking("sleep 30"), 1);
        EXPECT_EQ(MAIN_DoSystemCallNonBlocking("true"), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        MAIN_DoSystemCallKill();
        EXPECT_FALSE(MAIN_SystemCallActive());
        waitWhileActive();
        EXPECT_EQ(MAIN_DoSystemCallNonBlocking("echo done > /done.txt"), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        waitWhileActive();
    });
    EXPECT_TRUE(contains(printed, "MAIN_DoSystemCallNonBlocking: failed, active thread already"));
    EXPECT_TRUE(contains(printed, "main_SystemCall_Run: echo done > /done.txt\n"));
    EXPECT_EQ(root_.read("/done.txt"), "done\n");
}

// A command started right after a kill runs beside the killed one's worker,
// which ends a moment later; that worker must leave its successor killable.
TEST_F(MainShellTest, EachKillEndsTheCommandStartedAfterTheLastKill)
{
    printedBy([] {
        for (int round = 0; round < 40; ++round) {
            ASSERT_EQ(MAIN_DoSystemCallNonBlocking("sleep 30"), 1);
            MAIN_DoSystemCallKill();
        }
        ASSERT_EQ(MAIN_DoSystemCallNonBlocking("sleep 30"), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        MAIN_DoSystemCallKill();
        for (int i = 0; i < 500 && MAIN_SystemCallWorkers() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    EXPECT_EQ(MAIN_SystemCallWorkers(), 0);
}

TEST_F(MainShellTest, InterruptedShellIsReported)
{
    // A test binary started in the background of a script inherits SIGINT
    // ignored, and so would the shell; the interrupt must reach it.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    struct sigaction inherited;
    sigaction(SIGINT, &byDefault, &inherited);
    std::string printed = printedBy([] { EXPECT_EQ(MAIN_DoSystemCall("kill -INT $$"), 0); });
    sigaction(SIGINT, &inherited, nullptr);
    EXPECT_TRUE(contains(printed, "MAIN_DoSystemCall: kill -INT $$ has return code 2\n"));
    EXPECT_EQ(MAIN_DoSystemCall("exit 3"), 1);
}

TEST_F(MainShellTest, ClockIsSetThroughTheRecordedDateCommand)
{
    std::string printed = printedBy([] { MAIN_SetDateTime(2024, 3, 5, 7, 8, 9); });
    EXPECT_EQ(root_.read("/.platform/recorded-commands.txt"), "date -u -s 2024.03.05-07:08:09\n");
    EXPECT_TRUE(contains(printed, " MAIN_SaveRTC: rtc did not open"));
    int y, mo, d, h, mi, s;
    EXPECT_EQ(MAIN_ReadRTC(&y, &mo, &d, &h, &mi, &s), 0);
}

} // namespace
