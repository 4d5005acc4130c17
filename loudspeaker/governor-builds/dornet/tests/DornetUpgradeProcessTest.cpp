/*
 * Runs the governor program as a process of its own beside simulated hardware and plays the PC's
 * part through the Dante module. Each test starts the program, opens an update, posts one file and
 * waits for the processing to report its end. The result is then read from the simulated DSP flash
 * or the partition files under the temporary root, and from what the program printed.
 */
#include "governor/tests/DspImage.h"
#include "governor/tests/UpgradePeer.h"
#include "mandolin/MandolinIds.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimDisplayLoudspeaker.h"
#include "sim/loudspeaker/SimMtdFlash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// DornetGovernorApp beside the display line's hardware, upgraded as the PC
// does it: files posted through the Dante module, then processed.

namespace {

const uint64_t dornetUpgradeClient = 0x0A0B0C0D01020304ull;
const uint32_t dornetUpgradeStart = 0x00030000;
const Words dornetUpgradeDone{MANDOLIN_SE_PROCESS_FILES, 1};

class DornetUpgradeProcess : public testing::Test {
protected:
    // The order matters: the hardware has to be ready before the program looks for it, and the
    // main loop has to run before the peer's first request can be answered. The begin event opens
    // the update that the posted files belong to.
    void start(const std::string& program = DORNET_GOVERNOR_APP)
    {
        hardware_ = std::make_unique<sim::SimDisplayLoudspeaker>(root_.path());
        ASSERT_TRUE(hardware_->ready());
        governor_ = std::make_unique<sim::DaemonProcess>(program, root_.path(), std::vector<std::string>{});
        ASSERT_TRUE(governor_->waitFor("main - starting main loop\n")) << governor_->printed();
        peer_ = std::make_unique<UpgradePeer>(hardware_->module(), dornetUpgradeClient);
        ASSERT_EQ(peer_->event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE}) << governor_->printed();
    }
    void TearDown() override { governor_.reset(); }

    static std::vector<uint16_t> data(uint32_t length)
    {
        std::vector<uint16_t> words(length);
        // The odd step makes the words differ from each other for any length up to 65536, so a
        // chunk flashed to the wrong place cannot compare equal.
        for (uint32_t i = 0; i < length; ++i)
            words[i] = uint16_t(0x4000 + 9 * i);
        return words;
    }
    static std::string image(uint32_t length) { return dspImage(dornetUpgradeStart, data(length), length); }

    TempRoot root_;
    std::unique_ptr<sim::SimDisplayLoudspeaker> hardware_;
    std::unique_ptr<sim::DaemonProcess> governor_;
    std::unique_ptr<UpgradePeer> peer_;
};

TEST_F(DornetUpgradeProcess, APostedDspImageIsFlashedIntoAllThreeDsps)
{
    start();
    peer_->post("DSP_1234.ldr", image(1000));
    EXPECT_EQ(peer_->processed(60000), dornetUpgradeDone) << governor_->printed();
    ASSERT_TRUE(governor_->waitFor("Upgrade done success=true", 5000)) << governor_->printed();
    for (int dsp = 1; dsp <= 3; ++dsp) {
        EXPECT_EQ(hardware_->dsp(dsp).bootLoader().flash(dornetUpgradeStart, 1000), data(1000)) << dsp;
        EXPECT_FALSE(hardware_->dsp(dsp).bootLoader().inBootLoader()) << dsp;
        EXPECT_NE(governor_->printed().find("Sharc 1:" + std::to_string(dsp - 1) + " Upgrade: End\n"),
                  std::string::npos);
    }
    EXPECT_EQ(root_.read("/home/user/DornetGovernorApp/DSP_1234.ldr"), image(1000));
}

TEST_F(DornetUpgradeProcess, UnderTheRecoveryNameARootFileSystemIsFormattedOntoItsPartition)
{
    const std::string link = root_.at("/YubGovernorDedarEvu");
    // The program takes its mode from the name it is started under, so a link with the recovery
    // name is enough and no second program is needed.
    std::filesystem::create_symlink(DORNET_GOVERNOR_APP, link);
    start(link);
    const std::string rootfs = "UBI#" + std::string(5000, 'f');
    peer_->post("rootfs.ubi", rootfs);
    EXPECT_EQ(peer_->processed(), dornetUpgradeDone) << governor_->printed();
    // The partition is larger than the image, so only its beginning is compared.
    EXPECT_EQ(root_.read("/dev/mtd7").substr(0, rootfs.size()), rootfs);
    EXPECT_EQ(sim::SimMtdFlash::ubiformatArguments(root_.path(), 7),
              "-y " + root_.at("/dev/mtd7") + " -f " + root_.at("/var/tmp/rootfs.ubi") + "\n");
    EXPECT_NE(governor_->printed().find("Running command: (ubiformat -y /dev/mtd7 -f /var/tmp/rootfs.ubi)...\n"),
              std::string::npos)
        << governor_->printed();
}

} // namespace
