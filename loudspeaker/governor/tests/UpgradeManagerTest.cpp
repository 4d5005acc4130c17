#include "governor/Main.h"
#include "governor/UpgradeManager.h"
#include "mandolin/MandolinIds.h"

#include <gtest/gtest.h>

namespace {

TEST(UpgradeManager, OnePortOwnsTheTransferAndHoldsTheLock)
{
    PortDesc* first = reinterpret_cast<PortDesc*>(0x100);
    PortDesc* second = reinterpret_cast<PortDesc*>(0x200);
    UPM_Init();
    EXPECT_EQ(UPM_UpgradeBegin(nullptr), MANDOLIN_ERROR_INVALID_DATA);
    EXPECT_EQ(UPM_UpgradeBegin(first), MANDOLIN_NO_ERROR);
    EXPECT_EQ(UPM_OwnerGet(), first);
    EXPECT_TRUE(UPM_LockFlag());
    EXPECT_EQ(UPM_LockValue(), first);
    EXPECT_EQ(UPM_UpgradeBegin(second), MANDOLIN_ERROR_BUSY);
    EXPECT_EQ(UPM_UpgradeEnd(second), 0);
    EXPECT_EQ(UPM_UpgradeEnd(first), 1);
    EXPECT_EQ(UPM_OwnerGet(), nullptr);
    EXPECT_FALSE(UPM_LockFlag());

    ASSERT_EQ(MAIN_ExclusiveOwnerSet(second), 1);
    EXPECT_EQ(UPM_UpgradeBegin(first), MANDOLIN_ERROR_LOCKED);
    EXPECT_EQ(UPM_OwnerGet(), nullptr);
    MAIN_ExclusiveOwnerSet(nullptr);
}

} // namespace
