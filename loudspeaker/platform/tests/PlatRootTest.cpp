/*
 * Checks how device paths are turned into host paths below a chosen root, where that root is taken
 * from, and that file calls obey it. The root is one setting for the whole process, so every test
 * but the default-root one builds a TempRoot, which sets it and resets it to "/" at the end.
 * Expected results are built from that folder's own path.
 */
#include "platform/PlatRoot.h"
#include "platform/tests/TempRoot.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string mapped(const char* device)
{
    char out[PLAT_PATH_MAX];
    EXPECT_EQ(PLAT_Path(device, out, sizeof out), 1) << device;
    return out;
}

TEST(PlatRoot, DevicePathsLandBelowTheRoot)
{
    TempRoot root;
    // A ".." that has nothing left to climb is dropped: in the third case two of the four undo
    // "tmp" and "var", the other two stay at the top, and "/etc/passwd" remains. The device's "/"
    // gives the root's path with no slash added.
    struct Case {
        const char* device;
        const char* below;
    } cases[] = {
        {"/home/user/LoskGovernorApp/MACAddress.txt", "/home/user/LoskGovernorApp/MACAddress.txt"},
        {"/", ""},
        {"/var/tmp/../../../../etc/passwd", "/etc/passwd"},
        {"../../etc/shadow", "/etc/shadow"},
        {"DebugLogs/./DebugLogSharc1.txt", "/DebugLogs/DebugLogSharc1.txt"},
        {"//dev//rtc0", "/dev/rtc0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapped(c.device), root.path() + c.below) << c.device;
}

TEST(PlatRoot, WorkingFolderOutsideTheRootIsADevicePath)
{
    TempRoot root;
    // Overrides the folder TempRoot entered; its destructor still returns to the folder held
    // before.
    std::filesystem::current_path("/tmp");
    EXPECT_EQ(mapped("DebugLogs/x.txt"), root.path() + "/tmp/DebugLogs/x.txt");
}

TEST(PlatRoot, DefaultRootIsTheIdentity)
{
    PLAT_RootSet("/");
    EXPECT_STREQ(PLAT_RootGet(), "/");
    EXPECT_EQ(mapped("/var/tmp/BootCode.txt"), "/var/tmp/BootCode.txt");
    EXPECT_EQ(mapped("/"), "/");
}

TEST(PlatRoot, RootComesFromTheCommandLineBeforeTheEnvironment)
{
    TempRoot root;
    std::string option = "--root=" + root.path();
    char program[] = "LoskGovernorApp";
    char rate[] = "-r";
    char value[] = "100";
    // Were the environment preferred, this other path would show up in the last expectation.
    setenv("SONOPLEXIS_ROOT", "/nonexistent-environment-root", 1);
    char* argv[] = {program, rate, option.data(), value, nullptr};
    int argc = 4;
    PLAT_RootInit(&argc, argv);
    unsetenv("SONOPLEXIS_ROOT");
    // The option is taken out of the argument list: the later arguments move down one place and
    // the closing null moves with them.
    ASSERT_EQ(argc, 3);
    EXPECT_STREQ(argv[1], "-r");
    EXPECT_STREQ(argv[2], "100");
    EXPECT_EQ(argv[3], nullptr);
    EXPECT_EQ(std::string(PLAT_RootGet()), root.path());
}

TEST(PlatRoot, RootFromTheEnvironment)
{
    TempRoot root;
    setenv("SONOPLEXIS_ROOT", root.path().c_str(), 1);
    char program[] = "LoskGovernorApp";
    char* argv[] = {program, nullptr};
    int argc = 1;
    PLAT_RootInit(&argc, argv);
    unsetenv("SONOPLEXIS_ROOT");
    EXPECT_EQ(std::string(PLAT_RootGet()), root.path());
}

TEST(PlatRoot, FileCallsWriteBelowTheRoot)
{
    TempRoot root;
    ASSERT_EQ(PLAT_Mkdir("/var", 0755), 0);
    FILE* file = PLAT_Fopen("/var/note.txt", "w");
    ASSERT_NE(file, nullptr);
    std::fputs("kept", file);
    std::fclose(file);
    EXPECT_EQ(root.read("/var/note.txt"), "kept");
}

TEST(PlatRoot, RenameAndRemoveStayBelowTheRoot)
{
    TempRoot root;
    root.write("/var/new.txt", "new");
    root.write("/var/old.txt", "old");
    ASSERT_EQ(PLAT_Rename("/var/new.txt", "/var/../var/old.txt"), 0);
    EXPECT_EQ(root.read("/var/old.txt"), "new");
    EXPECT_FALSE(root.exists("/var/new.txt"));
    EXPECT_EQ(PLAT_Remove("/../../var/old.txt"), 0);
    EXPECT_FALSE(root.exists("/var/old.txt"));
    EXPECT_EQ(PLAT_Remove("/var/old.txt"), -1);
    EXPECT_EQ(PLAT_Rename("/var/missing.txt", "/var/other.txt"), -1);
}

TEST(PlatRoot, OverlongPathIsRefused)
{
    TempRoot root;
    // The slash and PLAT_PATH_MAX letters are too long for the buffer even before the root is put
    // in front.
    std::string device = "/" + std::string(PLAT_PATH_MAX, 'a');
    char out[PLAT_PATH_MAX];
    EXPECT_EQ(PLAT_Path(device.c_str(), out, sizeof out), 0);
    EXPECT_EQ(PLAT_Fopen(device.c_str(), "w"), nullptr);
}

} // namespace
