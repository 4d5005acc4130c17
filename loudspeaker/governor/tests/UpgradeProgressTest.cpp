#include "governor/DspUpgrade.h"
#include "governor/PortDesc.h"
#include "governor/UpgradeManager.h"
#include "governor/tests/DspBootLoaderHarness.h"
#include "governor/tests/UpgradePackages.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

const char homeFolder[] = "/home/user/LoskGovernorApp/";

// The manager on the linked ports, with the Dante module's client as the
// owner of the transfer and the DSP played by the simulated boot loader.
class UpgradeProgressTest : public DspBootLoaderHarness {
protected:
    void SetUp() override
    {
        DspBootLoaderHarness::SetUp();
        root_.makeFolder(homeFolder);
        root_.makeFolder("/var/tmp");
        ASSERT_EQ(event({MANDOLIN_SE_BEGIN_UPDATE}), Words{MANDOLIN_SE_BEGIN_UPDATE});
    }
    void TearDown() override
    {
        __atomic_store_n(&g_PortSharc1.dspUpgrade.active, 0, __ATOMIC_RELEASE);
        printedBy([] { UPM_Init(); });
        UPSM_Init(&g_PortSharc1);
        DspBootLoaderHarness::TearDown();
    }

    // The words of the answer to a system event from the owner.
    Words event(const Words& words)
    {
        uint8_t sequence = ++sequence_;
        Traffic sent = fromDante(mandolinBytes(sequence, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, words));
        for (const Bytes& frame : sent.dante) {
            Bytes message = inner(frame);
            if ((message[4] & MANDOLIN_FLAG_REPLY) && message[1] == sequence)
                return payloadOf(message);
        }
        ADD_FAILURE() << "no answer to event " << words[0];
        return {};
    }
    Words processFiles() { return event({MANDOLIN_SE_PROCESS_FILES}); }

    // Polls until processing has ended, stepping the DSP meanwhile.
    Words processed(int realLimitMs = 10000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realLimitMs);
        Words answer = processFiles();
        while (answer.size() > 1 && answer[1] == UPM_STATE_PROCESSING && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runUpgrade(60000, 10);
            answer = processFiles();
        }
        return answer;
    }

    void add(const std::string& path, const std::string& content, uint32_t size)
    {
        root_.write(path, content);
        printedBy([&] { ASSERT_EQ(UPM_UpgradeAddFile(&g_PortBrooklyn, path.c_str(), size), 1); });
    }
    void addPackage(const std::string& path, const std::vector<PackageEntry>& entries, uint32_t size)
    {
        root_.makeFolder("/scratch");
        ASSERT_TRUE(makePackage(root_.at(path), entries, root_.at("/scratch")));
        printedBy([&] { ASSERT_EQ(UPM_UpgradeAddFile(&g_PortBrooklyn, path.c_str(), size), 1); });
    }

    uint8_t sequence_ = 0;
};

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
