/*
 * Runs the upgrade state machine in the test process against a simulated boot loader. A test puts
 * an image file under the temporary root, sets it on the global port and starts it, and runUpgrade
 * then drives the machine while the harness records requests, progress and printed text. The
 * checks compare those records, the outcome and the simulated flash. Loader knobs and damaged
 * images lead the same path into its polling, retry and failure branches.
 */
#include "governor/DspUpgrade.h"
#include "governor/PortDesc.h"
#include "governor/tests/DspBootLoaderHarness.h"

#include <string>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

const uint32_t flashStart = 0x00040000;

class DspUpgradeTest : public DspBootLoaderHarness {
protected:
    void TearDown() override
    {
        // The port is a global that outlives the fixture, so a run left halfway or a file name
        // would otherwise carry over into the next test. It is reset while the harness is still
        // up.
        UPSM_Init(&g_PortSharc1);
        DspBootLoaderHarness::TearDown();
    }

    // Writes the image and starts flashing it.
    void start(const std::string& bytes)
    {
        root_.write(imagePath, bytes);
        // A failed ASSERT inside the lambda leaves only the lambda, so the check on the printed
        // file name below still runs and reports as well.
        std::string printed = printedBy([] {
            ASSERT_EQ(UPSM_SetFileName(&g_PortSharc1, imagePath), 1);
            ASSERT_EQ(UPSM_Start(&g_PortSharc1), 1);
        });
        EXPECT_TRUE(contains(printed, std::string("with filename=") + imagePath + "\n")) << printed;
    }

    // Picks the recorded requests with this message id, in the order sent. A subId of 0 takes them
    // all; any other value must equal the first payload word, and a request without payload is
    // then passed over rather than read.
    std::vector<Request> withId(uint8_t id, uint32_t subId = 0) const
    {
        std::vector<Request> found;
        for (const Request& request : upgradeRequests()) {
            if (request.id == id && (subId == 0 || (!request.words.empty() && request.words[0] == subId)))
                found.push_back(request);
        }
        return found;
    }
};

// A full run is nine requests: reset 1, information, erase, three writes, verify, reset 2,
// information. The progress figures during the write fit 40 + 40 * written / 1000, so 400 words
// give 56 and 800 give 72.
TEST_F(DspUpgradeTest, ImageIsFlashedInChunksBetweenTheTwoResets)
{
    const std::vector<uint16_t> data = imageData(1000);
    start(image(flashStart, data, 1000));
    std::string printed = runUpgrade(20000);
    EXPECT_FALSE(UPSM_Running(&g_PortSharc1));
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_SUCCEEDED)) << printed;
    EXPECT_TRUE(contains(printed, "Upgrade: End\n")) << printed;

    std::vector<Request> sent = upgradeRequests();
    ASSERT_EQ(sent.size(), 9u) << printed;
    EXPECT_EQ(sent[0].id, MANDOLIN_MSG_REBOOT);
    EXPECT_EQ(sent[0].words, Words{1});
    EXPECT_EQ(sent[1].id, MANDOLIN_MSG_GET_SOFTWARE_INFO);
    EXPECT_EQ(sent[2].words, (Words{MANDOLIN_CUSTOM_FLASH_ERASE, flashStart, 1000}));
    // The 1000 words are split into pieces of at most 400, which leaves 200 for the last. Two
    // words share one payload word behind the command, address and count, so a piece of 400 makes
    // 400 / 2 + 3 = 203 payload words.
    const uint32_t chunks[] = {400, 400, 200};
    uint32_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const Words& write = sent[3 + i].words;
        ASSERT_EQ(write.size(), chunks[i] / 2 + 3) << i;
        EXPECT_EQ(write[0], uint32_t(MANDOLIN_CUSTOM_FLASH_WRITE));
        // Addresses advance in 16-bit words, not bytes: the pieces start at 0, 400 and 800 past
        // the flash start.
        EXPECT_EQ(write[1], flashStart + at);
        EXPECT_EQ(write[2], chunks[i]);
        EXPECT_EQ(write[3], uint32_t(data[at]) << 16 | data[at + 1]) << "the first word in the upper half";
        at += chunks[i];
    }
    // The verify carries ids instead of a length. The last two are packed with the later one in
    // the upper half, giving 0x0C0C0B0B, which is the reverse of the order used for written data.
    EXPECT_EQ(sent[6].words, (Words{MANDOLIN_CUSTOM_FLASH_VERIFY, flashStart, 0x000A, 0x0B0B + 0x0C0Cu * 65536}));
    EXPECT_EQ(sent[7].id, MANDOLIN_MSG_REBOOT);
    EXPECT_EQ(sent[7].words, Words{2});
    EXPECT_EQ(sent[8].id, MANDOLIN_MSG_GET_SOFTWARE_INFO);
    EXPECT_EQ(loader_.flash(flashStart, 1000), data);
    EXPECT_FALSE(loader_.inBootLoader());

    // The write climbs with each chunk written (400 and 800 of 1000 words)
    // and reaches 80 only in the pass that moves on to the verify.
    EXPECT_EQ(progress_, (std::vector<uint32_t>{5, 10, 15, 40, 56, 72, 85, 91, 93, 95}));
}

TEST_F(DspUpgradeTest, OddImageEndsWithAPaddedPair)
{
    // 401 words leave a single word after the first piece of 400, half of a payload pair.
    std::vector<uint16_t> data = imageData(401);
    start(image(flashStart, data, 401));
    runUpgrade(20000);
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_SUCCEEDED));
    std::vector<Request> writes = withId(MANDOLIN_MSG_CUSTOM, MANDOLIN_CUSTOM_FLASH_WRITE);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].words[2], 400u);
    // The count sent is 2 and not 1: the last word sits in the upper half and the lower half is
    // the zero padding.
    EXPECT_EQ(writes[1].words, (Words{MANDOLIN_CUSTOM_FLASH_WRITE, flashStart + 400, 2, uint32_t(data[400]) << 16}));
    // The padding is flashed too, so the expected data grows to 402 words before the comparison.
    data.push_back(0);
    EXPECT_EQ(loader_.flash(flashStart, 402), data);
}

// Ids of zero are ids like any other: the boot loader is asked to verify
// them, not how a verify it never got went.
TEST_F(DspUpgradeTest, ImageWithZeroIdsIsVerifiedInFull)
{
    std::vector<uint16_t> data = imageData(40);
    data[0] = data[1] = data[2] = 0;
    start(image(flashStart, data, 40));
    runUpgrade(20000);
    std::vector<Request> verifies = withId(MANDOLIN_MSG_CUSTOM, MANDOLIN_CUSTOM_FLASH_VERIFY);
    ASSERT_EQ(verifies.size(), 1u);
    // All four words must be there although both id words are 0; a payload cut to command and
    // address would be a poll.
    EXPECT_EQ(verifies[0].words, (Words{MANDOLIN_CUSTOM_FLASH_VERIFY, flashStart, 0, 0}));
}

TEST_F(DspUpgradeTest, BusyEraseIsPolledUntilDone)
{
    sim::SimSharcBootLoader::Knobs knobs;
    // 70 busy answers are more than the sixty tries a silent loader gets, which shows that a busy
    // answer does not use up those tries.
    knobs.eraseBusy = 70;
    loader_.setKnobs(knobs);
    start(image(flashStart, imageData(40), 40));
    runUpgrade(120000);
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_SUCCEEDED));
    std::vector<Request> erases = withId(MANDOLIN_MSG_CUSTOM, MANDOLIN_CUSTOM_FLASH_ERASE);
    // One full erase with its length, then one poll for each of the 70 busy answers, makes 71. The
    // polls leave the length out.
    ASSERT_EQ(erases.size(), 71u);
    EXPECT_EQ(erases[0].words.size(), 3u);
    for (size_t i = 1; i < erases.size(); ++i)
        EXPECT_EQ(erases[i].words, (Words{MANDOLIN_CUSTOM_FLASH_ERASE, flashStart})) << "a poll";
}

TEST_F(DspUpgradeTest, SilentBootLoaderGetsTheFullEraseSixtyTimesAndTheUpgradeStopsWithoutALine)
{
    sim::SimSharcBootLoader::Knobs knobs;
    knobs.silent = true;
    loader_.setKnobs(knobs);
    start(image(flashStart, imageData(40), 40));
    std::string printed = runUpgrade(400000, 10);
    EXPECT_FALSE(UPSM_Running(&g_PortSharc1));
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_FAILED));
    std::vector<Request> erases = withId(MANDOLIN_MSG_CUSTOM, MANDOLIN_CUSTOM_FLASH_ERASE);
    ASSERT_EQ(erases.size(), 60u);
    // Without an answer the erase is repeated with its length of 40. The short polling form is
    // used only after the loader has answered busy.
    for (const Request& erase : erases)
        EXPECT_EQ(erase.words, (Words{MANDOLIN_CUSTOM_FLASH_ERASE, flashStart, 40}));
    // This way of failing prints neither verdict, so the outcome is the only sign of it.
    EXPECT_FALSE(contains(printed, "FAIL")) << printed;
    EXPECT_FALSE(contains(printed, "End")) << printed;
}

TEST_F(DspUpgradeTest, WrongAnswersEndInFail)
{
    struct Case {
        const char* name;
        sim::SimSharcBootLoader::Knobs knobs;
        // Erase requests expected before the failure: 0 when the loader never leaves its program,
        // 1 when a later step fails.
        size_t erases;
    };
    sim::SimSharcBootLoader::Knobs stays;
    stays.stayInProgram = true;
    sim::SimSharcBootLoader::Knobs failsWrite;
    failsWrite.failSubId = MANDOLIN_CUSTOM_FLASH_WRITE;
    sim::SimSharcBootLoader::Knobs failsVerify;
    failsVerify.failSubId = MANDOLIN_CUSTOM_FLASH_VERIFY;
    const Case cases[] = {
        {"still in its program", stays, 0},
        {"write failed", failsWrite, 1},
        {"verify failed", failsVerify, 1},
    };
    for (const Case& c : cases) {
        // The cases share one fixture. Requests of the previous case would spoil the counts, and a
        // failed upgrade sends no second reset, so the loader is put back by hand before the next
        // start.
        requests_.clear();
        loader_.reboot(2);
        loader_.setKnobs(c.knobs);
        start(image(flashStart, imageData(40), 40));
        std::string printed = runUpgrade(20000);
        EXPECT_FALSE(UPSM_Running(&g_PortSharc1)) << c.name;
        EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_FAILED)) << c.name;
        char line[64];
        std::snprintf(line, sizeof line, "Sharc %u:%u Upgrade: FAIL\n", g_PortSharc1.portType, g_PortSharc1.portIndex);
        EXPECT_TRUE(contains(printed, line)) << c.name << printed;
        EXPECT_EQ(withId(MANDOLIN_MSG_CUSTOM, MANDOLIN_CUSTOM_FLASH_ERASE).size(), c.erases) << c.name;
        // No first word is given, so resets of both kinds count: the one found is the reset that
        // opened the upgrade.
        EXPECT_TRUE(withId(MANDOLIN_MSG_REBOOT).size() == 1u) << c.name << ": no reset back";
    }
}

TEST_F(DspUpgradeTest, ShortSoftwareInformationIsPassedOverUntilAProperAnswer)
{
    shortInfoAnswers_ = 1;
    start(image(flashStart, imageData(40), 40));
    std::string printed = runUpgrade(30000);
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_SUCCEEDED)) << printed;
    std::vector<Request> sent = upgradeRequests();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[1].id, MANDOLIN_MSG_GET_SOFTWARE_INFO);
    // The short answer is not taken as a failure. The repeated question moves the erase from index
    // 2, where a plain run has it, to index 3.
    EXPECT_EQ(sent[2].id, MANDOLIN_MSG_GET_SOFTWARE_INFO) << "asked again once the wait ran out";
    EXPECT_EQ(sent[3].words[0], uint32_t(MANDOLIN_CUSTOM_FLASH_ERASE));
}

// The header is the file's own word: a length of 0 or one beyond the data
// must not send the DSP into its boot loader with nothing to flash.
TEST_F(DspUpgradeTest, ImageWhoseLengthDoesNotFitItsFileFails)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The 40 words of data are declared as 0 and as 41, one too many, and the last file ends after
    // 6 of the 8 header bytes.
    const Case cases[] = {
        {"length 0", image(flashStart, imageData(40), 0)},
        {"length past the end", image(flashStart, imageData(40), 41)},
        {"header cut short", image(flashStart, {}, 0).substr(0, 6)},
    };
    for (const Case& c : cases) {
        requests_.clear();
        start(c.bytes);
        std::string printed = runUpgrade(1000);
        EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_FAILED)) << c.name;
        EXPECT_TRUE(contains(printed, "Upgrade: FAIL\n")) << c.name << printed;
        // Not even the first reset may go out, so the header has to be checked against the file
        // before the DSP is touched.
        EXPECT_TRUE(upgradeRequests().empty()) << c.name;
    }
}

TEST_F(DspUpgradeTest, NothingStartsWithoutAnImage)
{
    // Start is refused first for want of a file name, which prints nothing, and then for a missing
    // file. Setting the name succeeds even for a missing file, since the file is opened only at
    // the start; the single printed line comes from there.
    std::string printed = printedBy([] {
        UPSM_Init(&g_PortSharc1);
        EXPECT_EQ(UPSM_Start(&g_PortSharc1), 0);
        EXPECT_EQ(UPSM_SetFileName(&g_PortSharc1, "/home/user/LoskGovernorApp/NoDSP.ldr"), 1);
        EXPECT_EQ(UPSM_Start(&g_PortSharc1), 0);
    });
    EXPECT_EQ(printed, "Upgrade Start: Cannot open the file /home/user/LoskGovernorApp/NoDSP.ldr\n");
    EXPECT_FALSE(UPSM_Running(&g_PortSharc1));
}

} // namespace
