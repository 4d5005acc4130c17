#include "governor/tests/GovernorFixture.h"
#include "governor/tests/UpgradeProcessHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The platform build as a process beside its board: the PC's firmware
// upgrade, played through the simulated Dante module, flashes one DSP image
// into both simulated DSPs.

namespace {

const uint32_t flashStart = 0x00020000;

class YubUpgradeProcess : public UpgradeProcessHarness {
protected:
    YubUpgradeProcess() : UpgradeProcessHarness(sim::SimLoudspeaker::Board::YUB, "/home/user/YubGovernorApp/") {}
    void SetUp() override
    {
        root_.write("/modelFile", "2");
        UpgradeProcessHarness::SetUp();
    }

    static std::vector<uint16_t> data(uint32_t count)
    {
        std::vector<uint16_t> words(count);
        for (uint32_t i = 0; i < count; ++i)
            words[i] = uint16_t(0x5000 + 3 * i);
        return words;
    }
    static std::string image(const std::vector<uint16_t>& words)
    {
        std::string bytes;
        for (uint32_t word : {flashStart, uint32_t(words.size())}) {
            for (int i = 0; i < 4; ++i)
                bytes += char(word >> (8 * i));
        }
        for (uint16_t word : words) {
            bytes += char(word);
            bytes += char(word >> 8);
        }
        return bytes;
    }
    // A package of the image, posted and processed.
    Words upgrade(const std::vector<uint16_t>& words)
    {
        startGovernor({}, YUB_GOVERNOR_APP);
        EXPECT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
        postPackage("Firmware.zip", {{"YubDSPImage.ldr", image(words)}});
        return processed(60000);
    }
};

TEST_F(YubUpgradeProcess, APackageWithOneDspImageUpgradesBothDsps)
{
    const std::vector<uint16_t> words = data(1000);
    EXPECT_EQ(upgrade(words), done);
    std::string printed = printedUpTo("success=");
    EXPECT_TRUE(contains(printed, "upm_UpgradeProcessFiles_Run: Upgrade done success=true\n")) << printed;
    EXPECT_TRUE(contains(printed, "Found a DSP in the name, starting the Sharc Ugrade")) << printed;
    EXPECT_EQ(count(printed, "Upgrade: End\n"), 2u) << printed;
    // The run ends only after both DSPs have.
    EXPECT_LT(printed.rfind("Upgrade: End\n"), printed.find("Upgrade done success=")) << printed;
    for (int dsp = 1; dsp <= 2; ++dsp)
        EXPECT_EQ(loudspeaker_.dsp(dsp).bootLoader().flash(flashStart, 1000), words) << "DSP " << dsp;
}

// The second DSP's boot loader failing the write fails the upgrade; the
// first DSP is flashed all the same.
TEST_F(YubUpgradeProcess, ASecondDspThatFailsTheWriteFailsTheUpgrade)
{
    sim::SimSharcBootLoader::Knobs knobs;
    knobs.failSubId = MANDOLIN_CUSTOM_FLASH_WRITE;
    loudspeaker_.dsp(2).bootLoader().setKnobs(knobs);
    const std::vector<uint16_t> words = data(200);
    EXPECT_EQ(upgrade(words), failed);
    std::string printed = printedUpTo("success=");
    EXPECT_TRUE(contains(printed, "upm_UpgradeProcessFiles_Run: Upgrade done success=false\n")) << printed;
    EXPECT_EQ(count(printed, "Upgrade: End\n"), 1u) << printed;
    EXPECT_EQ(count(printed, "Upgrade: FAIL\n"), 1u) << printed;
    EXPECT_EQ(loudspeaker_.dsp(1).bootLoader().flash(flashStart, 200), words);
}

} // namespace
