#include "governor/Main.h"
#include "governor/ParamFiles.h"
#include "governor/PortDesc.h"
#include "governor/UpgradeManager.h"
#include "governor/UpgradeWorker.h"
#include "governor/tests/GovernorFixture.h"
#include "mandolin/MandolinIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UpgradeManager, OnePortOwnsTheTransferAndHoldsTheLock)
{
    PortDesc* first = &g_PortSocket0;
    PortDesc* second = &g_PortSocket1;
    UPM_Init();
    EXPECT_EQ(UPM_BeginUpdate(nullptr), MANDOLIN_ERROR_INVALID_DATA);
    EXPECT_EQ(UPM_BeginUpdate(first), MANDOLIN_NO_ERROR);
    EXPECT_EQ(UPM_OwnerGet(), first);
    EXPECT_TRUE(UPM_LockFlag());
    EXPECT_EQ(UPM_LockValue(), first);
    EXPECT_EQ(UPM_BeginUpdate(second), MANDOLIN_ERROR_BUSY);
    EXPECT_EQ(UPM_EndTransfer(second), 0);
    EXPECT_EQ(UPM_EndTransfer(first), 1);
    EXPECT_EQ(UPM_OwnerGet(), nullptr);
    EXPECT_FALSE(UPM_LockFlag());

    ASSERT_EQ(MAIN_ExclusiveOwnerSet(second), 1);
    EXPECT_EQ(UPM_BeginUpdate(first), MANDOLIN_ERROR_LOCKED);
    EXPECT_EQ(UPM_OwnerGet(), nullptr);
    MAIN_ExclusiveOwnerSet(nullptr);
}

class UpgradeFiles : public testing::Test {
protected:
    void SetUp() override
    {
        UPM_Init();
        ASSERT_EQ(UPM_BeginUpdate(owner_), MANDOLIN_NO_ERROR);
    }
    void TearDown() override
    {
        UPM_EndTransfer(nullptr);
    }
    PortDesc* owner_ = &g_PortSocket0;
    PortDesc* other_ = &g_PortSocket1;
};

TEST_F(UpgradeFiles, OnlyTheOwnerChangesTheTableAndOnePathKeepsOneEntry)
{
    EXPECT_EQ(UPM_UpgradeAddFile(other_, "/var/tmp/a.zip", 10), 0);
    EXPECT_EQ(UPM_UpgradeAddFile(owner_, "", 10), 0);
    EXPECT_EQ(UPM_UpgradeFileCount(), 0);

    EXPECT_EQ(UPM_UpgradeAddFile(owner_, "/var/tmp/a.zip", 10), 1);
    EXPECT_EQ(UPM_UpgradeAddFile(owner_, "/var/tmp/b.bin", 20), 1);
    EXPECT_EQ(UPM_UpgradeAddFile(owner_, "/var/tmp/a.zip", 30), 1);
    EXPECT_EQ(UPM_UpgradeFileCount(), 2);
    uint32_t size = 0;
    ASSERT_STREQ(UPM_UpgradeFile(0, &size), "/var/tmp/a.zip");
    EXPECT_EQ(size, 30u);

    EXPECT_EQ(UPM_UpgradeRemoveFile(other_, "/var/tmp/b.bin"), 0);
    EXPECT_EQ(UPM_UpgradeFileCount(), 2);
    EXPECT_EQ(UPM_UpgradeRemoveFile(owner_, "/var/tmp/b.bin"), 1);
    EXPECT_EQ(UPM_UpgradeRemoveFile(owner_, "/var/tmp/none"), 1);
    EXPECT_EQ(UPM_UpgradeFileCount(), 1);
    EXPECT_EQ(UPM_UpgradeFile(1, nullptr), nullptr);

    UPM_EndTransfer(owner_);
    ASSERT_EQ(UPM_BeginUpdate(other_), MANDOLIN_NO_ERROR);
    EXPECT_EQ(UPM_UpgradeFileCount(), 0);
}

// A received file's path is its folder and a name of up to 99 characters, so
// it can be longer than an entry holds; cut short it would name another file.
TEST_F(UpgradeFiles, PathLongerThanAnEntryHoldsIsRefused)
{
    const std::string fits = "/var/tmp/" + std::string(UPM_FILE_PATH_BYTES - 1 - 9, 'n');
    const std::string longer = fits + "x";
    EXPECT_EQ(UPM_UpgradeAddFile(owner_, longer.c_str(), 10), 0);
    EXPECT_EQ(UPM_UpgradeAddFile(owner_, longer.c_str(), 10), 0);
    EXPECT_EQ(UPM_UpgradeFileCount(), 0);
    EXPECT_EQ(UPM_UpgradeAddFile(owner_, fits.c_str(), 10), 1);
    EXPECT_STREQ(UPM_UpgradeFile(0, nullptr), fits.c_str());
}

// A file posted under the longest name that a transfer opens is one of the
// upgrade's files: dropped, it would be missing from an upgrade reported done.
TEST_F(UpgradeFiles, EveryReceivedFileFitsAnEntry)
{
    const std::string longest = "/var/tmp/" + std::string(PRM_FILE_NAME_BYTES - 1, 'n');
    EXPECT_EQ(UPM_UpgradeAddFile(owner_, longest.c_str(), 10), 1);
    EXPECT_STREQ(UPM_UpgradeFile(0, nullptr), longest.c_str());
}

TEST_F(UpgradeFiles, TheSixteenthFileIsRefused)
{
    std::string printed = printedBy([this] {
        for (int i = 0; i < UPM_FILE_ENTRIES; ++i)
            EXPECT_EQ(UPM_UpgradeAddFile(owner_, ("/var/tmp/f" + std::to_string(i)).c_str(), 1), 1);
    });
    EXPECT_TRUE(contains(printed, "UPM_UpgradeAddFile: filename=/var/tmp/f14, filesize=1\nUPM_UpgradeAddFile: nTableEntry=14\n"));
    printed = printedBy([this] { EXPECT_EQ(UPM_UpgradeAddFile(owner_, "/var/tmp/f15", 1), 0); });
    EXPECT_EQ(printed, "UPM_UpgradeAddFile: filename=/var/tmp/f15, filesize=1\nUPM_UpgradeAddFile: nTableEntry=-1\n");
    EXPECT_EQ(UPM_UpgradeFileCount(), UPM_FILE_ENTRIES);
}

} // namespace

namespace {

class UpgradeInstall : public GovernorFixture {};

// A file added from its own place on the loudspeaker (the manufacturing
// program kept in its folder) is already installed: copying it onto itself
// must not empty it.
TEST_F(UpgradeInstall, FileAlreadyInItsPlaceKeepsItsContent)
{
    const std::string path = "/home/user/YubManuGovernorApp/YubManuGovernorApp2";
    root_.write(path, "manufacturing two");
    std::string printed = printedBy([&] { EXPECT_EQ(upm_UpgradeProcessFiles_ProcessFile(path.c_str()), 1); });
    EXPECT_EQ(root_.read(path), "manufacturing two") << printed;
}

} // namespace
