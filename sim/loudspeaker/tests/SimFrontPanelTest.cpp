#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/SimDisplayLoudspeaker.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(SimFrontPanel, RecordsAreTheTargetsSixteenLittleEndianBytesThroughTheDeviceFifos)
{
    EXPECT_EQ(sim::SimFrontPanel::record(1, 28, -1),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 28, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    TempRoot root;
    sim::SimDisplayLoudspeaker hardware(root.path());
    ASSERT_TRUE(hardware.ready());
    sim::SimFrontPanel& panel = hardware.frontPanel();
    const int keys = open((root.path() + sim::SimFrontPanel::KEYS_DEVICE).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(keys, 0);
    uint8_t bytes[64];
    // No writer has gone away: an empty device has nothing to read yet.
    EXPECT_EQ(read(keys, bytes, sizeof bytes), -1);
    ASSERT_TRUE(panel.press(true));
    ASSERT_TRUE(panel.contactEvent(sim::SimFrontPanel::Contact::P1, true));
    ASSERT_EQ(read(keys, bytes, sizeof bytes), 32);
    EXPECT_EQ(bytes[10], 28);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[16 + 10], 61);
    close(keys);
    EXPECT_EQ(panel.backlight(), "0");
    EXPECT_TRUE(panel.removeBacklight());
    EXPECT_EQ(panel.backlight(), "");
}

} // namespace
