#include "governor/DspUpgrade.h"
#include "governor/PortDesc.h"
#include "governor/UpgradeManager.h"
#include "governor/tests/UpgradeOwnerHarness.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

class UpgradeProgressTest : public UpgradeOwnerHarness {};

// The worker is held in its wait for the DSP upgrade, which the test marks
// as running, so that only the manual clock moves the percent.
TEST_F(UpgradeProgressTest, PercentFollowsTheEstimateAndBlendsInTheDsp)
{
    struct Case {
        const char* path;
        uint32_t size;
        int halfwayMs;
    };
    const Case cases[] = {
        {"/var/tmp/Bundle.zip", 2000000, 55000},
        {"/var/tmp/Bundle.zokfw", 2000000, 30000},
        {"/var/tmp/Notes.txt", 1000, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (std::string(c.path).find(".z") != std::string::npos)
            addPackage(c.path, {{"Readme.txt", "notes"}}, c.size);
        else
            add(c.path, "notes", c.size);
        // As the main loop starts and ends it, for the worker that waits on it.
        __atomic_store_n(&g_PortSharc1.dspUpgrade.active, 1, __ATOMIC_RELEASE);
        g_PortSharc1.dspUpgrade.progress = 0;
        EXPECT_EQ(processFiles(), (Words{MANDOLIN_SE_PROCESS_FILES, UPM_STATE_PROCESSING, 1}));
        passAfter(c.halfwayMs);
        EXPECT_EQ(processFiles(), (Words{MANDOLIN_SE_PROCESS_FILES, UPM_STATE_PROCESSING, 50}));
        g_PortSharc1.dspUpgrade.progress = 80;
        EXPECT_EQ(processFiles(), (Words{MANDOLIN_SE_PROCESS_FILES, UPM_STATE_PROCESSING, 59}));
        passAfter(2 * c.halfwayMs);
        EXPECT_EQ(processFiles(), (Words{MANDOLIN_SE_PROCESS_FILES, UPM_STATE_PROCESSING, 93}));
        g_PortSharc1.dspUpgrade.progress = 0;
        EXPECT_EQ(processFiles(), (Words{MANDOLIN_SE_PROCESS_FILES, UPM_STATE_PROCESSING, 99}));
        __atomic_store_n(&g_PortSharc1.dspUpgrade.active, 0, __ATOMIC_RELEASE);
        EXPECT_EQ(processed(), (Words{MANDOLIN_SE_PROCESS_FILES, UPM_STATE_READY}));
    }
}

// A DSP left in its boot loader, or one that never answered, is no upgrade.
TEST_F(UpgradeProgressTest, ManagerTakesTheOutcomeOfTheDspUpgrade)
{
    struct Case {
        const char* name;
        sim::SimSharcBootLoader::Knobs knobs;
        uint32_t state;
    };
    sim::SimSharcBootLoader::Knobs answers;
    sim::SimSharcBootLoader::Knobs stays;
    stays.stayInProgram = true;
    sim::SimSharcBootLoader::Knobs silent;
    silent.silent = true;
    const int outcomeLimitMs = 60000;
    const Case cases[] = {
        {"flashed", answers, UPM_STATE_READY},
        {"still in its program", stays, UPM_STATE_FAILED},
        {"silent", silent, UPM_STATE_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loader_.reboot(2);
        loader_.setKnobs(c.knobs);
        add("/var/tmp/DSPImage.ldr", image(0x1000, imageData(100), 100), 208);
        // The boot loader's answers, or their absence, take real time: a loaded
        // machine under the sanitizers needs more than the default bound.
        EXPECT_EQ(processed(outcomeLimitMs).at(1), c.state);
    }
    EXPECT_EQ(loader_.flash(0x1000, 100), imageData(100));
}

} // namespace
