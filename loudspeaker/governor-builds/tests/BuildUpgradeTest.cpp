#include "governor-builds/BuildVariants.h"
#include "governor/DspUpgrade.h"
#include "governor/PortDesc.h"
#include "governor/UpgradeWorker.h"
#include "governor/tests/UpgradeOwnerHarness.h"

#include <string>
#include <vector>

// The product builds' DSP upgrade and upgrade manager in the test process,
// each DSP port served by a simulated boot loader of its own.

namespace {

const GovernorVariant* const drup = &GOVERNOR_VARIANT_DRUP;
const GovernorVariant* const yub = &GOVERNOR_VARIANT_YUB;
const uint32_t flashStart = 0x00040000;
const uint32_t imageWords = 1000;

// The build's record from before the ports are made until after the test.
template <typename Harness>
class UnderBuild : public Harness {
protected:
    explicit UnderBuild(const GovernorVariant* variant) : variant_(variant) {}
    void SetUp() override
    {
        GOVERNOR_VariantSet(variant_);
        Harness::SetUp();
    }
    void TearDown() override
    {
        Harness::TearDown();
        GOVERNOR_VariantSet(&GOVERNOR_VARIANT_LOSK);
    }
    const GovernorVariant* variant_;
};

class BuildDspUpgrade : public UnderBuild<DspBootLoaderHarness> {
protected:
    explicit BuildDspUpgrade(const GovernorVariant* variant = drup) : UnderBuild(variant) {}
    void TearDown() override
    {
        for (uint32_t dsp = 0; dsp < dspsServed(); ++dsp)
            UPSM_Init(PORTDESC_DspPort(dsp));
        UnderBuild::TearDown();
    }
    // Flashes an image into the first DSP.
    std::string flash()
    {
        root_.write(imagePath, image(flashStart, imageData(imageWords), imageWords));
        printedBy([] {
            ASSERT_EQ(UPSM_SetFileName(&g_PortSharc1, imagePath), 1);
            ASSERT_EQ(UPSM_Start(&g_PortSharc1), 1);
        });
        return runUpgrade(30000);
    }
    // What a request of the id and first word was sent at; -1 for none.
    long lastAt(uint8_t id, uint32_t word) const
    {
        long at = -1;
        for (const Request& request : upgradeRequests()) {
            if (request.id == id && !request.words.empty() && request.words[0] == word)
                at = request.atMs;
        }
        return at;
    }
    long firstAt(uint8_t id, long from) const
    {
        for (const Request& request : upgradeRequests()) {
            if (request.id == id && request.atMs >= from)
                return request.atMs;
        }
        return -1;
    }
    // The states from the flash verification on.
    std::vector<Step> fromVerify() const
    {
        const std::vector<Step>& all = steps_[0];
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].state == UPSM_STATE_FLASHVERIFY)
                return std::vector<Step>(all.begin() + long(i), all.end());
        }
        return {};
    }
};

class YubDspUpgrade : public BuildDspUpgrade {
protected:
    YubDspUpgrade() : BuildDspUpgrade(yub) {}
};

// After a verification answered with success the subwoofer line resets the
// DSP into its program at once, shows 90 and then 95, and ends in its END.
TEST_F(BuildDspUpgrade, DrupResetsToTheProgramWithoutAPauseAndEndsInNine)
{
    std::string printed = flash();
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_SUCCEEDED)) << printed;
    EXPECT_EQ(fromVerify(), (std::vector<Step>{{6, 85}, {7, 90}, {8, 95}}));
    EXPECT_EQ(UPSM_EndState(&g_PortSharc1), 9u);
    // Straight from the verification's answer.
    EXPECT_TRUE(contains(printed, "msg=CUSTOM , length =3  payload ok\nSharc 1:0 Upgrade: Reset to OS\n")) << printed;
    EXPECT_TRUE(contains(printed, "Upgrade: End\n")) << printed;
    EXPECT_EQ(loader_.flash(flashStart, imageWords), imageData(imageWords));

    // The reset follows the verification's answer in the next pass; the mode
    // query follows the reset's 3000 ms.
    long verified = lastAt(MANDOLIN_MSG_CUSTOM, MANDOLIN_CUSTOM_FLASH_VERIFY);
    long reset = lastAt(MANDOLIN_MSG_REBOOT, 2);
    ASSERT_GE(verified, 0);
    EXPECT_LT(reset - verified, 100) << printed;
    EXPECT_GE(firstAt(MANDOLIN_MSG_GET_SOFTWARE_INFO, reset) - reset, 2999);
}

// A DSP still in its boot loader after the reset fails the upgrade.
TEST_F(BuildDspUpgrade, DrupFailsInTenWhenTheDspStaysInItsBootLoader)
{
    sim::SimSharcBootLoader::Knobs knobs;
    knobs.stayInBootLoader = true;
    loader_.setKnobs(knobs);
    std::string printed = flash();
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_FAILED));
    EXPECT_EQ(UPSM_EndState(&g_PortSharc1), 10u);
    EXPECT_TRUE(contains(printed, "Upgrade: FAIL\n")) << printed;
}

TEST_F(YubDspUpgrade, YubShowsNinetyInBothStepsBeforeTheRestart)
{
    std::string printed = flash();
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_SUCCEEDED)) << printed;
    EXPECT_EQ(fromVerify(), (std::vector<Step>{{6, 85}, {7, 90}, {8, 90}, {9, 95}}));
    EXPECT_EQ(UPSM_EndState(&g_PortSharc1), 10u);
}

// A DSP that answers another flash step than the one asked fails its own
// port's upgrade; the other port runs on to its end.
TEST_F(YubDspUpgrade, AnAnswerOutOfOrderFailsOnlyItsPort)
{
    root_.write(imagePath, image(flashStart, imageData(imageWords), imageWords));
    printedBy([] {
        for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2}) {
            ASSERT_EQ(UPSM_SetFileName(port, imagePath), 1);
            ASSERT_EQ(UPSM_Start(port), 1);
        }
    });
    sim::SimSharcBootLoader::Knobs slower;
    slower.eraseBusy = 3;
    loaders_[1].setKnobs(slower);
    printedBy([&] {
        for (int ms = 0; ms < 10000 && UPSM_State(&g_PortSharc2) != UPSM_STATE_FLASHERASE; ++ms)
            step(1);
    });
    ASSERT_EQ(UPSM_State(&g_PortSharc2), uint32_t(UPSM_STATE_FLASHERASE));
    uint32_t words[3] = {MANDOLIN_CUSTOM_FLASH_WRITE, flashStart, 1};
    MandolinMsg stray{};
    stray.id = MANDOLIN_MSG_CUSTOM;
    stray.flags = MANDOLIN_FLAG_REPLY;
    stray.length = 3;
    stray.payload = words;
    std::string printed = printedBy([&] { EXPECT_EQ(UPSM_handle_REPLY(&g_PortSharc2, &stray), 1); });
    EXPECT_TRUE(contains(printed, "UPSM_handle_REPLY: sub-id 3 out of order in FLASHERASE\n")) << printed;
    EXPECT_EQ(UPSM_EndState(&g_PortSharc2), 11u);
    printed = runUpgrade(30000);
    EXPECT_EQ(UPSM_EndState(&g_PortSharc1), 10u) << printed;
    EXPECT_EQ(loaders_[0].flash(flashStart, imageWords), imageData(imageWords));
}

TEST(BuildDspUpgradeStates, EachBuildNamesItsOwnStates)
{
    struct Case {
        const GovernorVariant* variant;
        uint32_t state;
        const char* name;
    };
    const Case cases[] = {
        {drup, 6, "FLASHVERIFY"},  {drup, 7, "RESETTOOS"},       {drup, 9, "END"},     {drup, 10, "FAIL"},
        {drup, 11, "Invalid"},     {yub, 7, "WAITTORESETTOOS"}, {yub, 11, "FAIL"},    {yub, 12, "Invalid"},
        {&GOVERNOR_VARIANT_LOSK, 10, "END"}, {&GOVERNOR_VARIANT_LOSK, 12, "Invalid"}, {yub, 0xFFFFFFFF, "Invalid"},
    };
    for (const Case& c : cases) {
        GOVERNOR_VariantSet(c.variant);
        EXPECT_STREQ(UPSM_StateName(c.state), c.name) << c.variant->programName << " " << c.state;
    }
    GOVERNOR_VariantSet(&GOVERNOR_VARIANT_LOSK);
}

class YubUpgrade : public UnderBuild<UpgradeOwnerHarness> {
protected:
    YubUpgrade() : UnderBuild(yub) {}
    void addImage(uint32_t words = imageWords)
    {
        add("/var/tmp/DSPImage.ldr", image(flashStart, imageData(words), words), 2 * words + 8);
    }
};

// One image goes to both DSPs, and the upgrade ends only once both have.
TEST_F(YubUpgrade, OneImageIsFlashedIntoBothDspsAndTheRunWaitsForBoth)
{
    sim::SimSharcBootLoader::Knobs slower;
    slower.eraseBusy = 20;
    loaders_[1].setKnobs(slower);
    addImage();
    Words answer = processFiles();
    ASSERT_EQ(answer.at(1), uint32_t(UPM_STATE_PROCESSING));
    // The worker starts both ports; the first then ends before the second.
    std::string printed;
    for (int i = 0; i < 2000 && !(UPSM_Running(&g_PortSharc1) && UPSM_Running(&g_PortSharc2)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    printed += printedBy([&] {
        for (int ms = 0; ms < 60000 && UPSM_Running(&g_PortSharc1); ms += 10)
            step(10);
    });
    ASSERT_FALSE(UPSM_Running(&g_PortSharc1)) << printed;
    ASSERT_TRUE(UPSM_Running(&g_PortSharc2)) << printed;
    EXPECT_EQ(processFiles().at(1), uint32_t(UPM_STATE_PROCESSING));
    EXPECT_EQ(processed(30000).at(1), uint32_t(UPM_STATE_READY));
    for (uint32_t dsp = 0; dsp < 2; ++dsp) {
        EXPECT_EQ(UPSM_Outcome(PORTDESC_DspPort(dsp)), uint32_t(UPSM_OUTCOME_SUCCEEDED)) << dsp;
        EXPECT_EQ(loaders_[dsp].flash(flashStart, imageWords), imageData(imageWords)) << dsp;
    }
}

// Either port's failure fails the upgrade; the other port runs to its end.
class YubSecondDspFails : public YubUpgrade, public testing::WithParamInterface<int> {};

TEST_P(YubSecondDspFails, TheFirstIsFlashedAndTheUpgradeFails)
{
    sim::SimSharcBootLoader::Knobs knobs;
    if (GetParam() == 0)
        knobs.failSubId = MANDOLIN_CUSTOM_FLASH_WRITE;
    else
        knobs.silent = true;
    loaders_[1].setKnobs(knobs);
    addImage(100);
    EXPECT_EQ(processed(60000).at(1), uint32_t(UPM_STATE_FAILED));
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_SUCCEEDED));
    EXPECT_EQ(UPSM_EndState(&g_PortSharc1), 10u);
    EXPECT_EQ(loaders_[0].flash(flashStart, 100), imageData(100));
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc2), uint32_t(UPSM_OUTCOME_FAILED));
    // A DSP that stops answering ends silently, in no state of its end.
    EXPECT_EQ(UPSM_EndState(&g_PortSharc2), GetParam() == 0 ? 11u : 0u);
}

INSTANTIATE_TEST_SUITE_P(WriteFailsOrSilent, YubSecondDspFails, testing::Values(0, 1));

// An image whose path the first port cannot take starts neither port.
TEST_F(YubUpgrade, AnImageTheFirstPortCannotTakeStartsNeither)
{
    const std::string name = "/var/tmp/" + std::string(90, 'x') + "DSP.ldr";
    root_.write(name, image(flashStart, imageData(100), 100));
    int result = -1;
    std::string printed = printedBy([&] { result = upm_UpgradeProcessFiles_ProcessFile(name.c_str()); });
    EXPECT_EQ(result, 0) << printed;
    EXPECT_FALSE(UPSM_Running(&g_PortSharc1));
    EXPECT_FALSE(UPSM_Running(&g_PortSharc2));
    EXPECT_TRUE(contains(printed, "Found a DSP in the name, starting the Sharc Ugrade")) << printed;
}

// An image shorter than its header fails the port that reads it; the run
// waits for the other and fails the file.
TEST_F(YubUpgrade, AnImageShorterThanItsHeaderFailsTheUpgrade)
{
    add("/var/tmp/DSPImage.ldr", image(flashStart, imageData(10), 400), 28);
    EXPECT_EQ(processed(30000).at(1), uint32_t(UPM_STATE_FAILED));
    for (uint32_t dsp = 0; dsp < 2; ++dsp) {
        EXPECT_NE(UPSM_Outcome(PORTDESC_DspPort(dsp)), uint32_t(UPSM_OUTCOME_SUCCEEDED)) << dsp;
        EXPECT_EQ(loaders_[dsp].flash(flashStart, 1), std::vector<uint16_t>{sim::SimSharcBootLoader::ERASED});
    }
}

// The time share blends with the furthest DSP that runs.
TEST_F(YubUpgrade, TheProgressTakesTheFurthestRunningDsp)
{
    add("/var/tmp/Notes.txt", "notes", 1000);
    // As the main loop starts and ends them, for the worker that waits.
    __atomic_store_n(&g_PortSharc1.dspUpgrade.active, 1, __ATOMIC_RELEASE);
    g_PortSharc1.dspUpgrade.progress = 0;
    EXPECT_EQ(processFiles(), (Words{MANDOLIN_SE_PROCESS_FILES, UPM_STATE_PROCESSING, 1}));
    passAfter(50);
    g_PortSharc1.dspUpgrade.progress = 40;
    g_PortSharc2.dspUpgrade.progress = 85;
    EXPECT_EQ(processFiles(), (Words{MANDOLIN_SE_PROCESS_FILES, UPM_STATE_PROCESSING, 47}));
    __atomic_store_n(&g_PortSharc2.dspUpgrade.active, 1, __ATOMIC_RELEASE);
    EXPECT_EQ(processFiles(), (Words{MANDOLIN_SE_PROCESS_FILES, UPM_STATE_PROCESSING, 60}));
    passAfter(500);
    g_PortSharc1.dspUpgrade.progress = 0;
    g_PortSharc2.dspUpgrade.progress = 0;
    EXPECT_EQ(processFiles(), (Words{MANDOLIN_SE_PROCESS_FILES, UPM_STATE_PROCESSING, 99}));
    __atomic_store_n(&g_PortSharc1.dspUpgrade.active, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&g_PortSharc2.dspUpgrade.active, 0, __ATOMIC_RELEASE);
    EXPECT_EQ(processed().at(1), uint32_t(UPM_STATE_READY));
}

struct InstallCase {
    const GovernorVariant* variant;
    const char* name;
    const char* destination;
};

class BuildInstall : public UnderBuild<UpgradeOwnerHarness>, public testing::WithParamInterface<InstallCase> {
protected:
    BuildInstall() : UnderBuild(GetParam().variant) {}
};

// The start script's name holds the platform's program name: the order of
// the rules sends it to the start scripts.
TEST_P(BuildInstall, TheBuildsProgramGoesToItsHomeFolder)
{
    const InstallCase& c = GetParam();
    root_.makeFolder("/etc/init.d");
    const std::string from = std::string("/var/tmp/") + c.name;
    root_.write(from, "program");
    int result = 0;
    std::string printed = printedBy([&] { result = upm_UpgradeProcessFiles_ProcessFile(from.c_str()); });
    EXPECT_EQ(result, 1) << printed;
    EXPECT_EQ(root_.read(c.destination), "program") << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Builds, BuildInstall,
    testing::Values(InstallCase{yub, "S99startYubGovernorApp", "/etc/init.d/S99startYubGovernorApp"},
                    InstallCase{yub, "YubGovernorApp", "/home/user/YubGovernorApp/YubGovernorApp"},
                    InstallCase{drup, "DrupGovernorApp", "/home/user/DrupGovernorApp/DrupGovernorApp"},
                    InstallCase{&GOVERNOR_VARIANT_LOSK, "LoskGovernorApp", "/home/user/LoskGovernorApp/LoskGovernorApp"}));

} // namespace
