/*
 * Runs one set of parameter store checks against three builds, each described by a row of expected
 * sizes. The helpers turn a version, a generation and a word list into a file image and take such
 * an image apart again. A typical test writes images into the temporary root, lets the store read
 * them through readState, then compares the printed text, the live values and the files left
 * behind. The selected variant, the model and the live state are shared by the whole process, so
 * SetUp establishes them before the store is initialised and TearDown puts the variant and model
 * back.
 */
#include "governor-builds/BuildVariants.h"
#include "governor/Crc32.h"
#include "governor/Main.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"
#include "governor/tests/GovernorFixture.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// The parameter store under each product build's record: its table sizes,
// its file version, and the platform build's own texts and LED rule. Files
// are written and read in a fresh root.

namespace {

typedef std::vector<uint32_t> Words;

// Expected numbers of one build. In each of the three rows globalBase is snapshotWords + 17 and
// stateWords is globalBase + 17, so a build whose snapshot table grows needs all three changed
// together: 781, 798 and 815 for drup.
struct StoreProfile {
    const GovernorVariant* variant;
    uint32_t fileVersion;
    uint32_t stateWords;
    uint32_t snapshotWords;
    uint32_t globalBase;
};

// These are literals, not values read from the variant, so a table that gains or loses a parameter
// fails here until its row is brought in line.
const StoreProfile losk = {&GOVERNOR_VARIANT_LOSK, 4, 3083, 3049, 3066};
const StoreProfile drup = {&GOVERNOR_VARIANT_DRUP, 2, 815, 781, 798};
const StoreProfile yub = {&GOVERNOR_VARIANT_YUB, 5, 3759, 3725, 3742};

// The CRC covers the words alone, not the header. A test can therefore change version or
// generation and still have a file whose CRC matches, which isolates the reason for a refusal.
std::string fileBytes(uint32_t version, uint32_t generation, const Words& words)
{
    PrmFileHeader header = {version, generation, uint32_t(words.size()), CRC32_Compute(words.data(), words.size())};
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(words.data()), 4 * words.size());
    return bytes;
}

PrmFileHeader headerOf(const std::string& bytes)
{
    // Input shorter than a header gives all zeros, so the caller's comparison fails instead of
    // reading past the end.
    PrmFileHeader header{};
    if (bytes.size() >= sizeof header)
        std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

Words wordsOf(const std::string& bytes)
{
    // The length test comes first because the subtraction is unsigned: 10 bytes minus 16 would
    // wrap to a huge count. Bytes that don't fill a last word are dropped, so 16 + 4 * 781 + 3
    // bytes still give 781 words.
    Words words(bytes.size() < 16 ? 0 : (bytes.size() - 16) / 4);
    if (!words.empty())
        std::memcpy(words.data(), bytes.data() + 16, 4 * words.size());
    return words;
}

class BuildParamStore : public GovernorFixture, public testing::WithParamInterface<StoreProfile> {
protected:
    void SetUp() override
    {
        // The CRC table must be filled before a test calls fileBytes, and the variant and model
        // chosen before PRM_Init runs, since the expected sizes differ by variant.
        CRC32_InitTable();
        GOVERNOR_VariantSet(profile().variant);
        root_.makeFolder("/home/user");
        root_.write("/modelFile", "1");
        MAIN_ModelFileRead();
        printedBy([] { PRM_Init(); });
    }
    void TearDown() override
    {
        // The file is written before it is read again because a test may have left the process on
        // model 2. Without this, and the variant set back below, the next test in the process
        // would inherit this one's build and model.
        root_.write("/modelFile", "1");
        MAIN_ModelFileRead();
        GOVERNOR_VariantSet(&GOVERNOR_VARIANT_LOSK);
    }

    const StoreProfile& profile() const { return GetParam(); }
    // Compares the address of the record, so a copy of the variant would not count as the platform
    // build.
    bool isYub() const { return profile().variant == &GOVERNOR_VARIANT_YUB; }

    std::string home() const { return std::string(profile().variant->homeFolder); }
    std::string statePath(int index) const
    {
        return home() + "/Current/CurrentState" + std::to_string(index) + ".dat";
    }
    std::string snapshotPath(int index) const
    {
        return home() + "/Snapshot/Snapshot" + std::to_string(index) + ".dat";
    }

    // A state of the build at its table defaults, with the changes given.
    Words defaultState() const
    {
        // Although const, this overwrites the live state with the defaults before copying it out.
        // Callers use the copy to build files and then let readState replace the live state.
        printedBy([] { prm_StateSetDefaults(); });
        Words image(prm_StateWords());
        prm_StateWordsGet(0, prm_StateWords(), image.data());
        return image;
    }

    std::string readState() const
    {
        return printedBy([] { PRM_CurrentStateRead(); });
    }
};

// With no files at all, file 1 is written first with generation 1 and file 0 second with
// generation 2, so file 0 ends up the newer one.
TEST_P(BuildParamStore, AFreshUnitWritesBothStateFilesOfItsVersionAndLength)
{
    std::string printed = readState();
    EXPECT_TRUE(contains(printed, "Neither file 0 or 1 is good")) << printed;
    for (int index : {0, 1}) {
        std::string bytes = root_.read(statePath(index));
        // Sixteen header bytes plus the words: for drup 16 + 4 * 815 = 3276 bytes.
        EXPECT_EQ(bytes.size(), 16 + 4 * size_t(profile().stateWords)) << index;
        PrmFileHeader header = headerOf(bytes);
        EXPECT_EQ(header.version, profile().fileVersion);
        EXPECT_EQ(header.count, profile().stateWords);
        EXPECT_EQ(header.generation, index == 1 ? 1u : 2u);
        Words words = wordsOf(bytes);
        EXPECT_EQ(header.crc, CRC32_Compute(words.data(), words.size()));
    }
    // The same read also leaves a factory snapshot, number 0, holding the snapshot words without
    // the rest of the state.
    PrmFileHeader factory = headerOf(root_.read(snapshotPath(0)));
    EXPECT_EQ(factory.version, profile().fileVersion);
    EXPECT_EQ(factory.count, profile().snapshotWords);
    // The count is one past the highest number, since snapshot numbers run from 1 to
    // snapshotWords.
    EXPECT_EQ(PRM_GetTargetParameterCount(PRM_TARGET_SNAPSHOT), profile().snapshotWords + 1);
}

// The reference build's files, whole and checked, count for no other build:
// the unit starts from its defaults and writes file 1, then file 0.
TEST_P(BuildParamStore, AFileOfAnotherBuildIsNotTaken)
{
    if (profile().variant == losk.variant)
        GTEST_SKIP() << "the reference build's own files";
    Words loskState(losk.stateWords, 0);
    loskState[PRM_STATE_APPLICATION_BASE + 2] = prm_FloatToWord(7.0f);
    // Both files are complete with matching CRCs; what differs is the version and the word count.
    // The 7.0 in parameter 2 is a marker that would show up if either file were taken.
    root_.write(statePath(0), fileBytes(losk.fileVersion, 40, loskState));
    root_.write(statePath(1), fileBytes(losk.fileVersion, 41, loskState));
    std::string printed = readState();
    EXPECT_TRUE(contains(printed, "PRM_CurrentStateRead: CurrentRead Neither file 0 or 1 is good")) << printed;
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 2), 0u);
    // The generations start over at 1 and 2 instead of going on from 41, so nothing of the refused
    // headers is carried along.
    EXPECT_EQ(headerOf(root_.read(statePath(1))).generation, 1u);
    EXPECT_EQ(headerOf(root_.read(statePath(0))).generation, 2u);
    EXPECT_EQ(headerOf(root_.read(statePath(0))).version, profile().fileVersion);
}

TEST_P(BuildParamStore, TheNewerFileByTheSignedDifferenceWinsAndTiesGoToFileOne)
{
    struct Case {
        uint32_t generation0, generation1;
        int used;
    };
    // The sign of generation0 - generation1 decides. 1 - 0xFFFFFFFF is 2 in 32 bits, so file 0 is
    // newer although its number looks smaller; swapped, the difference is -2 and file 1 wins. 9 -
    // 3 = 6 picks file 0, and 7 - 7 = 0 picks file 1.
    const Case cases[] = {{7, 7, 1}, {1, 0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 1, 1}, {9, 3, 0}};
    for (const Case& c : cases) {
        // Both images start from the same defaults and differ in parameter 2 alone, so reading
        // that value back tells which file was loaded.
        Words state0 = defaultState();
        Words state1 = state0;
        state0[PRM_STATE_APPLICATION_BASE + 2] = prm_FloatToWord(10.0f);
        state1[PRM_STATE_APPLICATION_BASE + 2] = prm_FloatToWord(11.0f);
        root_.write(statePath(0), fileBytes(profile().fileVersion, c.generation0, state0));
        root_.write(statePath(1), fileBytes(profile().fileVersion, c.generation1, state1));
        std::string printed = readState();
        EXPECT_TRUE(contains(printed, "Both Current State files are good")) << printed;
        EXPECT_TRUE(contains(printed, "Using Current State file " + std::to_string(c.used))) << c.generation0;
        EXPECT_EQ(prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 2)), c.used == 0 ? 10.0f : 11.0f)
            << c.generation0 << " " << c.generation1;
    }
}

TEST_P(BuildParamStore, SnapshotNumbersEndWithTheBuildsTable)
{
    // The highest valid number equals the word count because numbering starts at 1. One more is
    // refused for the snapshot and for the current state alike.
    const uint32_t last = profile().snapshotWords;
    EXPECT_EQ(PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, last, prm_FloatToWord(3.0f)), 1);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, last), prm_FloatToWord(3.0f));
    EXPECT_EQ(PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, last + 1, prm_FloatToWord(3.0f)), 0);
    EXPECT_EQ(PRM_SetTargetParameter(PRM_TARGET_CURRENT_STATE, last + 1, prm_FloatToWord(3.0f)), 0);
    // Reading the raw word before and after the set pins globalBase: the word is 0, then becomes
    // 600. For losk that is word 3066 + 14 = 3080. The 600 lies inside the platform build's range
    // of 500 to 10000.
    EXPECT_EQ(prm_StateWord(profile().globalBase + 14), 0u);
    PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 14, 600);
    EXPECT_EQ(prm_StateWord(profile().globalBase + 14), 600u);
}

TEST_P(BuildParamStore, MetersCountAndUncheckedNumbersFollowTheTable)
{
    // Three zones are checked in turn: numbers below metersDefined have table rows, the seven from
    // metersDefined on accept any value, and the next one is refused. The reported count,
    // metersDefined + 2, ends inside the second zone.
    const uint32_t count = PRM_GetTargetParameterCount(PRM_TARGET_METERS);
    const uint32_t defined = prm_Tables()->metersDefined;
    EXPECT_EQ(count, defined + 2);
    uint32_t value = prm_FloatToWord(1e30f);
    uint32_t level = prm_FloatToWord(5.0f);
    EXPECT_EQ(PRM_ValidateTargetParameter(PRM_TARGET_METERS, defined - 1, &level), 1);
    // The product builds' meters have their ranges; the reference build's
    // rows take any value.
    EXPECT_EQ(PRM_ValidateTargetParameter(PRM_TARGET_METERS, defined - 1, &value),
              profile().variant == &GOVERNOR_VARIANT_LOSK ? 1 : 0);
    // The validator is handed a pointer, so the word is set again here instead of being relied on
    // after a refusal.
    value = prm_FloatToWord(1e30f);
    for (uint32_t number = defined; number < defined + 7; ++number)
        EXPECT_EQ(PRM_ValidateTargetParameter(PRM_TARGET_METERS, number, &value), 1) << number;
    // The same word passed for the number before it, so the refusal comes from the number, not the
    // value.
    EXPECT_EQ(PRM_ValidateTargetParameter(PRM_TARGET_METERS, defined + 7, &value), 0);
}

// Read back from a file, GLOBAL 14 at 300 is below the platform build's
// range and becomes its default; a bad snapshot value names its target as the
// build names it.
TEST_P(BuildParamStore, OutOfRangeValuesReadBackTakeTheDefaultWithTheBuildsMessage)
{
    // Only file 0 is written. With file 1 absent, the generation comparison plays no part and file
    // 0 must be the one used.
    Words state = defaultState();
    state[profile().globalBase + 14] = 300;
    // Parameter 1, the input source, runs from 0 to 5.
    state[PRM_STATE_APPLICATION_BASE + 1] = 9;
    root_.write(statePath(0), fileBytes(profile().fileVersion, 3, state));
    std::string printed = readState();
    EXPECT_TRUE(contains(printed, "Using Current State file 0")) << printed;
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 1), 1u);
    // The messages print in hexadecimal: 12c is the 300 written above, 1f4 is 500 and 2710 is
    // 10000. The platform build replaces 300 by 1000, while the other builds keep it.
    if (isYub()) {
        EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 14), 1000u);
        EXPECT_TRUE(contains(printed, "Target 2 Parameter num=14 value not in range val=12c, min=1f4, max=2710\n"))
            << printed;
        EXPECT_TRUE(contains(printed, "Target 3 Parameter num=1 value not in range val=9, min=0, max=5\n")) << printed;
        // The platform build's range line comes without the function name that the other builds
        // put in front of it.
        EXPECT_FALSE(contains(printed, "PRM_ValidateTargetParameter")) << printed;
    } else {
        EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 14), 300u);
        EXPECT_TRUE(contains(printed, "PRM_ValidateTargetParameter: Target SNAPSHOT Parameter num=1 value not in "
                                      "range val=9, min=0, max=5\n"))
            << printed;
    }
}

// The indicator GLOBAL values drive the LEDs only where the LED driver is
// fitted: always in the subwoofer line's build, on a model-2 platform unit.
TEST_P(BuildParamStore, IndicatorGlobalsReachTheLedsOnlyWhereTheDriverIs)
{
    readState();
    for (const char* model : {"1", "2"}) {
        root_.write("/modelFile", model);
        MAIN_ModelFileRead();
        const bool driven = !isYub() || std::string(model) == "2";
        for (uint32_t number : {8u, 15u, 16u}) {
            // The write pass clears the changed mark, so finding it set below is the work of this
            // one set call. On the second model the values are already held from the first round,
            // and the set must still mark the state and reach the LEDs.
            printedBy([] { prm_CurrentStateWritePass(); });
            ASSERT_FALSE(PRM_StateChanged());
            // GLOBAL 8 holds a float, 15 and 16 plain integers, so the same "one" needs two
            // encodings.
            const uint32_t value = number == 8 ? prm_FloatToWord(1.0f) : 1u;
            std::string printed = printedBy([&] { PRM_SetTargetParameter(PRM_TARGET_GLOBAL, number, value); });
            EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, number), value);
            EXPECT_TRUE(PRM_StateChanged()) << number;
            // Either text counts as evidence of an LED call, since the three globals need not
            // print the same one.
            const bool ledCall = contains(printed, "ILM_SetLEDEvent") || contains(printed, "*****");
            EXPECT_EQ(ledCall, driven) << "model " << model << ", global " << number << ": " << printed;
            if (driven && number != 8) {
                // The printed type is the number less 13: GLOBAL 15 gives "type 02" and GLOBAL 16
                // "type 03".
                EXPECT_TRUE(contains(printed, "type 0" + std::to_string(number - 13) + ", state (On), timeout=-1"))
                    << printed;
            }
        }
        // Applying the globals as a group has to obey the same rule as setting them one by one.
        std::string applied = printedBy([] { PRM_ApplyGlobalParameters(); });
        EXPECT_EQ(contains(applied, "ILM_SetLEDEvent"), driven) << applied;
    }
}

TEST_P(BuildParamStore, ASnapshotWithAWrongCrcIsRefusedAndLeavesTheLiveState)
{
    readState();
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 2, prm_FloatToWord(5.0f));
    Words values(profile().snapshotWords, prm_FloatToWord(9.0f));
    std::string bytes = fileBytes(profile().fileVersion, 0, values);
    // Byte 12 starts the CRC, the fourth header word. Flipping one bit there leaves version, count
    // and values right, so the CRC is the sole ground for refusal.
    bytes[12] ^= 1;
    root_.write(snapshotPath(0), bytes);
    std::string printed = printedBy([] { EXPECT_EQ(prm_SnapshotLoadRead(0), 0); });
    EXPECT_TRUE(contains(printed, "prm_SnapshotLoadRead: Snapshot=0 end NOT VALID")) << printed;
    EXPECT_EQ(prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 2)), 5.0f);

    // The same image with its CRC intact is accepted, which shows that nothing else in it was at
    // fault. Checking the last number proves that the copy runs to the end of the build's table.
    root_.write(snapshotPath(0), fileBytes(profile().fileVersion, 0, values));
    printed = printedBy([] { EXPECT_EQ(prm_SnapshotLoadRead(0), 1); });
    EXPECT_EQ(prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, profile().snapshotWords)), 9.0f);
}

TEST_P(BuildParamStore, ASnapshotOfAnotherBuildNamesBothMismatches)
{
    if (profile().variant != drup.variant)
        GTEST_SKIP() << "the subwoofer line's numbers";
    // A complete file with a matching CRC but losk's version and length. In the expected line the
    // file's number stands first and the build's second: 4=2, then 3049=781.
    root_.write(snapshotPath(4), fileBytes(losk.fileVersion, 0, Words(losk.snapshotWords, 0)));
    std::string printed = printedBy([] { EXPECT_EQ(prm_SnapshotLoadRead(4), 0); });
    EXPECT_TRUE(contains(printed, "prm_SnapshotLoadRead: Faild Version match 4=2, Payload Length Match 3049=781\n"))
        << printed;
    EXPECT_TRUE(contains(printed, "end NOT VALID")) << printed;
}

// The factory-default step of a unit without usable state files: the
// platform build's own lines, the others' reference lines.
TEST_P(BuildParamStore, TheFactoryDefaultStepPrintsTheBuildsLines)
{
    struct Case {
        bool goodSnapshot;
        bool text;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
        // Every round has to start without the files the previous one left, because readState
        // writes state files and a snapshot itself; a surviving state file would bypass the
        // factory-default step. Removing a file that does not exist is no error.
        for (int index : {0, 1})
            std::filesystem::remove(root_.at(statePath(index)));
        std::filesystem::remove(root_.at(snapshotPath(0)));
        std::filesystem::remove(root_.at(home() + "/Current/FactoryDefault.txt"));
        if (c.goodSnapshot)
            root_.write(snapshotPath(0), fileBytes(profile().fileVersion, 0, Words(profile().snapshotWords, 0)));
        if (c.text)
            root_.write(home() + "/Current/FactoryDefault.txt", "1 2\n");
        std::string printed = readState();
        EXPECT_TRUE(contains(printed, "PRM_FactoryDefaultsRead: start\n")) << printed;
        // The platform build mentions the text step whenever the snapshot is not good. The others
        // announce the binary read in every case, then the text read if that failed, then the
        // tables if there was no text either.
        if (isYub()) {
            EXPECT_EQ(contains(printed, "PRM_FactoryDefaultsRead: Reading as text\n"), !c.goodSnapshot) << printed;
            EXPECT_TRUE(contains(printed, "PRM_FactoryDefaultsRead: end\n")) << printed;
            EXPECT_FALSE(contains(printed, "read as bin")) << printed;
            EXPECT_FALSE(contains(printed, "Restoring defaults")) << printed;
        } else {
            EXPECT_TRUE(contains(printed, "PRM_FactoryDefaultsRead: read as bin\n")) << printed;
            EXPECT_EQ(contains(printed, "PRM_FactoryDefaultsRead: read as text\n"), !c.goodSnapshot) << printed;
            EXPECT_EQ(contains(printed, "Restoring defaults from tables"), !c.goodSnapshot && !c.text) << printed;
        }
        // Whatever served, a factory snapshot of the build stands afterwards
        // when neither had: the one written from the table defaults.
        if (!c.goodSnapshot && !c.text) {
            EXPECT_EQ(headerOf(root_.read(snapshotPath(0))).count, profile().snapshotWords);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, BuildParamStore, testing::Values(losk, drup, yub),
                         [](const testing::TestParamInfo<StoreProfile>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return std::string(info.param.variant->programName);
                         });

} // namespace
