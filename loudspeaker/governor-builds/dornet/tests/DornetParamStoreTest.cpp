/*
 * Drives the parameter store through its calls and compares the live values, the printed lines,
 * the messages on the ports and the exact bytes of the files. The state is kept in two files
 * written in turn, each with a generation number and a check, so most file tests write such files,
 * restart the store on them and look at which values came out. Tests that look for a write or a
 * change mark first run a write pass, because a change still pending from start-up would be
 * mistaken for their own. One test uses the real clock and the writer thread; the others call the
 * writer's pass directly or need none.
 */
#include "governor-builds/dornet/tests/DornetBoardHarness.h"

#include "governor/SpiDriverBrooklyn.h"
#include "platform/PlatDevice.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <thread>

// The display build's parameter store: its range checks, sets and steps, the
// announcement of a change, the current-state files and the snapshots, on
// real files under the harness's root.

namespace {

const char currentFolder[] = "/home/user/DornetGovernorApp/Current/";
const char snapshotFolder[] = "/home/user/DornetGovernorApp/Snapshot/";
// A state file is a 16-byte header and these words: 16 + 4 * 4431 = 17740 bytes, the size checked
// below.
const uint32_t stateWords = 4431;
const uint32_t snapshotWords = 4350;
// In the state image the snapshot parameters start at word 16 and the global ones at 4367. That
// leaves 64 words up to 4431, so global 63 is the last.
const uint32_t globalBase = 16 + 4351;

// The check runs over the payload's bytes as they lie in memory and leaves the header out.
uint32_t crcOf(const std::vector<uint32_t>& words)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(words.data()), uInt(4 * words.size())));
}

// Builds a whole file: version, generation, word count and check, then the payload. The count and
// check always fit the words given; a crcDelta other than 0 spoils the check alone.
std::string fileBytes(uint32_t version, uint32_t generation, const std::vector<uint32_t>& words, int crcDelta = 0)
{
    const uint32_t header[4] = {version, generation, uint32_t(words.size()), crcOf(words) + uint32_t(crcDelta)};
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(words.data()), 4 * words.size());
    return bytes;
}

class DornetParamStore : public DornetBoardHarness {
protected:
    // The live image as the store holds it.
    static std::vector<uint32_t> image()
    {
        std::vector<uint32_t> words(stateWords);
        prm_StateWordsGet(0, stateWords, words.data());
        return words;
    }

    // Writes a file that the store accepts, at version 1 with a matching check, whatever values
    // the words hold.
    void writeState(int index, uint32_t generation, const std::vector<uint32_t>& words)
    {
        root_.write(std::string(currentFolder) + "CurrentState" + std::to_string(index) + ".dat",
                    fileBytes(1, generation, words));
    }

    // A fresh start of the store on the files as they are; what it printed.
    static std::string restart()
    {
        return printedBy([] {
            PRM_Init();
            PRM_CurrentStateRead();
        });
    }
};

TEST_F(DornetParamStore, AValueOutOfRangeIsRefusedInItsTypesFormAndTheOldValueStays)
{
    // One row for each printed form: 19 in hexadecimal (3601 is e11), 6 as a float and 21 in
    // decimal.
    const struct {
        uint32_t number;
        uint32_t value;
        const char* line;
    } table[] = {
        {19, 3601, "Target 2 Parameter num=19 value not in range val=e11, min=0, max=e10\n"},
        {6, floatBits(400.0f), "Target 2 Parameter num=6 value not in range val=400.000000, min=0.000000, max=360.000000\n"},
        {21, 8, "Target 2 Parameter num=21 value not in range val=8, min=0, max=7\n"},
    };
    for (const auto& row : table) {
        const uint32_t before = global(row.number);
        // Starts at 1 so that the 0 expected below must come from the call.
        int stored = 1;
        EXPECT_EQ(printedBy([&] { stored = PRM_SetTargetParameter(PRM_TARGET_GLOBAL, row.number, row.value, 1); }),
                  row.line);
        EXPECT_EQ(stored, 0) << row.number;
        EXPECT_EQ(global(row.number), before) << row.number;
        EXPECT_TRUE(sentOn(&g_PortSharc1).empty()) << row.number;
    }
    // Validation replaces a bad value with the parameter's default, 60, and does not pull it back
    // to the nearest limit, 3600.
    uint32_t value = 3601;
    EXPECT_EQ(PRM_ValidateTargetParameter(PRM_TARGET_GLOBAL, 19, &value), 0);
    EXPECT_EQ(value, 60u);
}

TEST_F(DornetParamStore, ASnapshotValueAsItStandsIsNotStoredButAGlobalOneRunsItsEffectAgain)
{
    // Writes out whatever is pending, so that a change mark seen later belongs to this test.
    prm_CurrentStateWritePass();
    ASSERT_FALSE(PRM_StateChanged());
    // Setting the same value counts as success although nothing is stored, marked or sent.
    EXPECT_EQ(PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 4, snapshot(4), 1), 1);
    EXPECT_FALSE(PRM_StateChanged());
    for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3, &g_PortBrooklyn})
        EXPECT_TRUE(sentOn(port).empty());

    // A global parameter is handled differently: its effect runs and the state is marked as
    // changed even when the value stays the same.
    std::string printed = printedBy([] { EXPECT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, 13, 0), 1); });
    EXPECT_TRUE(PRM_StateChanged());
    EXPECT_EQ(printed, ">>>>>>>> ILM_SetLEDEvent = type 02, state (Off), timeout=0\n");
}

TEST_F(DornetParamStore, AStepStopsAtTheLimitItPassesAndStoresNothing)
{
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, 6, floatBits(350.0f)), 1);
    // The step is passed in the parameter's own form, here float bits. 350 + 20 passes the limit
    // and gives 360, and 350 - 400 gives 0.
    EXPECT_EQ(PRM_StepTargetParameter(PRM_TARGET_GLOBAL, 6, floatBits(20.0f)), floatBits(360.0f));
    EXPECT_EQ(PRM_StepTargetParameter(PRM_TARGET_GLOBAL, 6, floatBits(-400.0f)), floatBits(0.0f));
    // 355 and not 5 shows that each step starts from the stored 350 and not from the previous
    // result.
    EXPECT_EQ(PRM_StepTargetParameter(PRM_TARGET_GLOBAL, 6, floatBits(5.0f)), floatBits(355.0f));
    EXPECT_EQ(global(6), floatBits(350.0f));
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, 21, 6), 1);
    EXPECT_EQ(PRM_StepTargetParameter(PRM_TARGET_GLOBAL, 21, 5), 7u);
    // A step down is passed as the unsigned form of a negative number: 6 - 10 falls below the
    // minimum and gives 0.
    EXPECT_EQ(PRM_StepTargetParameter(PRM_TARGET_GLOBAL, 21, uint32_t(-10)), 0u);
    EXPECT_EQ(PRM_StepTargetParameter(PRM_TARGET_GLOBAL, 19, 4000), 3600u);
    // The meters cannot be stepped this way, and the call returns 0.
    EXPECT_EQ(PRM_StepTargetParameter(PRM_TARGET_METERS, 157, 1), 0u);
}

TEST_F(DornetParamStore, AnAnnouncedChangeGoesToEachDspAndTheDanteModuleAndAQuietOneNowhere)
{
    ASSERT_EQ(PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 4, floatBits(-3.0f), 1), 1);
    EXPECT_EQ(snapshot(4), floatBits(-3.0f));
    for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3}) {
        const std::vector<Sent> sent = sentOn(port);
        ASSERT_EQ(sent.size(), 1u) << port->portIndex;
        EXPECT_EQ(sent[0].id, MANDOLIN_MSG_SET_APPLICATION_PARAMETER);
        EXPECT_EQ(sent[0].flags, MANDOLIN_FLAG_NO_REPLY);
        // The last word is -3.0 as float bits.
        EXPECT_EQ(sent[0].words, (std::vector<uint32_t>{4, 0x20000300, 0xC0400000}));
    }

    // The Dante module's link carries it to the module in a CMWrap frame.
    int link = -1;
    printedBy([&] { SPIDriverBrooklyn_Open(&link, "/dev/spidev0.0"); });
    ASSERT_GE(link, 0);
    sim::SimDanteModule& module = hardware_->module();
    printedBy([&] {
        // The port has to hand its frame over before the driver can carry it, hence this order in
        // each pass. The limit of 20 ends the loop if nothing ever arrives.
        for (int pass = 0; pass < 20 && module.received().empty(); ++pass) {
            PORTDESC_ServiceTxMsg(&g_PortBrooklyn);
            SPIDriverBrooklyn_ServicePass(SPIBROOKLYN_MIN_READ_DEFAULT);
        }
    });
    // Closed ahead of the checks, since a failing ASSERT leaves the test at once.
    PLAT_Close(link);
    int badFrames = 0;
    const std::vector<Bytes> messages = sim::SimCMWrapMessages(module.received(), &badFrames);
    EXPECT_EQ(badFrames, 0);
    ASSERT_EQ(messages.size(), 1u);
    const Bytes& message = messages[0];
    // Eight bytes in front, three payload words and four bytes behind make 24.
    ASSERT_EQ(message.size(), 8u + 3 * 4 + 4);
    EXPECT_EQ(message[0], 0xAB);
    EXPECT_EQ(Bytes(message.begin() + 2, message.begin() + 6), (Bytes{0x00, 0x03, 0x08, 0x13}));
    // On this link the payload words travel with the high byte first, unlike the words of the
    // state files.
    EXPECT_EQ(Bytes(message.begin() + 8, message.begin() + 20),
              (Bytes{0, 0, 0, 4, 0x20, 0, 0x03, 0, 0xC0, 0x40, 0, 0}));
    // The value really changes from -3 to 2, so the silence that follows comes from the quiet call
    // and not from an unchanged value.
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(2.0f)), 1);
    EXPECT_EQ(snapshot(4), floatBits(2.0f));
    for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3, &g_PortBrooklyn})
        EXPECT_TRUE(sentOn(port).empty());
}

TEST_F(DornetParamStore, TheNewerOfTwoGoodFilesIsTakenAndTheNextWriteGoesToTheOther)
{
    std::vector<uint32_t> older = image();
    std::vector<uint32_t> newer = image();
    // Word 16 + 4 is snapshot parameter 4. The two files differ only there, so its value tells
    // which one was taken.
    older[16 + 4] = floatBits(2.5f);
    newer[16 + 4] = floatBits(1.5f);
    // Both files are valid, so the generation alone decides, and 8 beats 7.
    writeState(0, 7, older);
    writeState(1, 8, newer);
    const std::string printed = restart();
    EXPECT_TRUE(contains(printed, "Both Current State files are good\n")) << printed;
    EXPECT_TRUE(contains(printed, "Using Current State file 1\r")) << printed;
    EXPECT_EQ(snapshot(4), floatBits(1.5f));

    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(0.5f)), 1);
    const PrmWriterPass pass = prm_CurrentStateWritePass();
    EXPECT_TRUE(pass.wrote);
    // The writer rests before it looks again.
    EXPECT_EQ(pass.sleepMs, 5000u);
    // File 0 held the older state. Writing there leaves the newest good copy untouched until the
    // new one is complete.
    const std::string file = root_.read(std::string(currentFolder) + "CurrentState0.dat");
    ASSERT_EQ(file.size(), 17740u);
    newer[16 + 4] = floatBits(0.5f);
    const uint32_t crc = crcOf(newer);
    const Bytes header(file.begin(), file.begin() + 16);
    // The header is stored low byte first: version 1, generation 9 (one above the 8 that was
    // loaded), then 0x114F, which is 4431 words.
    EXPECT_EQ(header, (Bytes{0x01, 0, 0, 0, 0x09, 0, 0, 0, 0x4F, 0x11, 0, 0, uint8_t(crc), uint8_t(crc >> 8),
                             uint8_t(crc >> 16), uint8_t(crc >> 24)}));
    EXPECT_EQ(file.substr(16), std::string(reinterpret_cast<const char*>(newer.data()), 4 * stateWords));
    // Nothing changed since: the next pass writes nothing and looks again a
    // second later.
    const PrmWriterPass idle = prm_CurrentStateWritePass();
    EXPECT_FALSE(idle.wrote);
    EXPECT_EQ(idle.sleepMs, 1000u);
}

// On the real clock: the writer thread sleeps as it would on the loudspeaker.
TEST_F(DornetParamStore, AChangeReachesTheDiskWithinASecondAndTheNextOnlyAfterTheQuietTime)
{
    // Leaves the manual clock, on which the writer's sleeps would not pass by themselves.
    PLAT_ClockSetManual(0);
    prm_CurrentStateWritePass();
    const std::string path = std::string(currentFolder) + "CurrentState";
    // Reads only the low byte of the generation, which is enough for the few writes made here. A
    // missing or short file counts as 0.
    auto generation = [&](int index) {
        const std::string file = root_.read(path + std::to_string(index) + ".dat");
        return file.size() >= 8 ? uint8_t(file[4]) : 0;
    };
    // The files are written in turn, so the higher of the two generations is the current one.
    const int before = std::max(generation(0), generation(1));
    ASSERT_EQ(PRM_CurrentStateWriterStart(), 1);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(1.0f)), 1);
    // A write lies after the last look that still saw the old generation and no
    // later than the first look that saw the new one; a loaded machine can only
    // make the looks late, so the bounds below hold whatever the scheduling.
    struct Seen {
        long long lastOldMs = 0;
        long long newMs = 0;
    };
    auto elapsedMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    // Looks every 10 ms until the wanted generation appears or the limit is reached. On a timeout
    // newMs is at or past the limit, which the checks below detect.
    auto waitForGeneration = [&](int wanted, int limitMs) {
        Seen seen;
        while (std::max(generation(0), generation(1)) < wanted && elapsedMs() < limitMs) {
            seen.lastOldMs = elapsedMs();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        seen.newMs = elapsedMs();
        return seen;
    };
    const Seen first = waitForGeneration(before + 1, 3000);
    EXPECT_LT(first.newMs, 3000) << "the first change never reached the disk";
    // Made right after the first write, so this change has to wait out the writer's whole rest.
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(2.0f)), 1);
    const Seen second = waitForGeneration(before + 2, 9000);
    PRM_StopCurrentStateWriter();
    // The writer rests 5000 ms after a write; timers may fire up to 5 % early.
    EXPECT_GE(second.newMs - first.lastOldMs, 4750);
    EXPECT_LT(second.newMs, 9000) << "the second change never reached the disk";
}

TEST_F(DornetParamStore, FilesThatAreNotWholeAreRefusedAndTheDefaultsRewriteBoth)
{
    std::vector<uint32_t> words = image();
    // Every damaged file carries 9.0 here, so the 0 read back proves that nothing was taken from
    // it.
    words[16 + 4] = floatBits(9.0f);
    const std::string good = fileBytes(1, 3, words);
    // Each row breaks one rule. The "word count" file is one word short, but its header and check
    // agree with what it holds, so only the fixed count of 4431 can refuse it.
    const struct {
        const char* name;
        std::string bytes;
    } table[] = {
        {"empty", ""},
        {"header cut", good.substr(0, 10)},
        {"payload cut", good.substr(0, good.size() - 4)},
        {"version 2", fileBytes(2, 3, words)},
        {"word count", fileBytes(1, 3, std::vector<uint32_t>(words.begin(), words.end() - 1))},
        {"check", fileBytes(1, 3, words, 1)},
    };
    for (const auto& row : table) {
        // Both files get the same damage, otherwise the store would fall back on the good one.
        root_.write(std::string(currentFolder) + "CurrentState0.dat", row.bytes);
        root_.write(std::string(currentFolder) + "CurrentState1.dat", row.bytes);
        const std::string printed = restart();
        EXPECT_TRUE(contains(printed, "PRM_CurrentStateRead: CurrentRead Neither file 0 or 1 is good\r")) << row.name;
        EXPECT_EQ(snapshot(4), 0u) << row.name;
        EXPECT_EQ(global(19), 60u) << row.name;
        EXPECT_EQ(global(26), 17u) << row.name;
        EXPECT_EQ(global(63), floatBits(1000.0f)) << row.name;
        // Both files must be whole again after the read itself, with no writer pass in between.
        for (int index : {0, 1}) {
            const std::string file =
                root_.read(std::string(currentFolder) + "CurrentState" + std::to_string(index) + ".dat");
            ASSERT_EQ(file.size(), 17740u) << row.name;
            EXPECT_EQ(file.substr(16), std::string(reinterpret_cast<const char*>(image().data()), 4 * stateWords))
                << row.name;
        }
    }
}

TEST_F(DornetParamStore, AValueOutOfRangeInAGoodFileTakesItsDefault)
{
    std::vector<uint32_t> words = image();
    // The check is computed over the bad value as well, so the file counts as good and only the
    // range check catches it; 5000 is the 1388 in the printed line.
    words[globalBase + 19] = 5000;
    // A valid neighbour that is not at its default shows that only the bad value is replaced.
    words[globalBase + 20] = 1;
    writeState(0, 1, words);
    // Without the second file the store cannot choose a newer state over the one written here.
    std::remove(root_.at(std::string(currentFolder) + "CurrentState1.dat").c_str());
    const std::string printed = restart();
    EXPECT_TRUE(contains(printed, "Target 2 Parameter num=19 value not in range val=1388, min=0, max=e10\n")) << printed;
    EXPECT_TRUE(contains(printed, "Using Current State file 0\r")) << printed;
    EXPECT_EQ(global(19), 60u);
    EXPECT_EQ(global(20), 1u);
}

TEST_F(DornetParamStore, NeitherFileButTheFactorySnapshotGivesItsValues)
{
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(-6.0f)), 1);
    ASSERT_EQ(PRM_FactorySnapshotSave(), 1);
    // Moves the live value away from the saved one, so the -6 at the end can only come from the
    // factory snapshot.
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(1.0f)), 1);
    for (int index : {0, 1})
        std::remove(root_.at(std::string(currentFolder) + "CurrentState" + std::to_string(index) + ".dat").c_str());
    const std::string printed = restart();
    EXPECT_TRUE(contains(printed, "prm_SnapshotLoadRead: Snapshot=0 end VALID\n")) << printed;
    EXPECT_FALSE(contains(printed, "Reading as text")) << printed;
    EXPECT_EQ(snapshot(4), floatBits(-6.0f));
}

TEST_F(DornetParamStore, ASnapshotOfAnotherVersionIsNotLoadedAndSnapshotZeroIsNotStoredAsOne)
{
    // The count is right and the check matches, so the version, 4 where 1 is expected, is the only
    // reason to refuse the file.
    std::vector<uint32_t> words(snapshotWords, floatBits(4.0f));
    root_.write(std::string(snapshotFolder) + "Snapshot5.dat", fileBytes(4, 0, words));
    const std::vector<uint32_t> before = image();
    int loaded = 1;
    const std::string printed = printedBy([&] { loaded = PRM_SnapshotLoad(PRM_TARGET_SNAPSHOT, 5); });
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(contains(printed, "prm_SnapshotLoadRead: Faild Version match 4=1, Payload Length Match 4350=4350\n"))
        << printed;
    EXPECT_TRUE(contains(printed, "prm_SnapshotLoadRead: Snapshot=5 end NOT VALID\n")) << printed;
    // The whole image is compared, so even a partly applied snapshot would show.
    EXPECT_EQ(image(), before);

    const std::string factory = root_.read(std::string(snapshotFolder) + "Snapshot0.dat");
    // With the live value changed, a store that did write slot 0 would alter the file compared
    // below.
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(7.0f)), 1);
    EXPECT_EQ(prm_SnapshotStoreWrite(PRM_TARGET_SNAPSHOT, 0), 0);
    EXPECT_EQ(root_.read(std::string(snapshotFolder) + "Snapshot0.dat"), factory);
    // Slot 2 is valid for a snapshot, so it is the global target that gets refused, and no file
    // appears.
    EXPECT_EQ(prm_SnapshotStoreWrite(PRM_TARGET_GLOBAL, 2), 0);
    EXPECT_EQ(PRM_SnapshotExists(PRM_TARGET_SNAPSHOT, 2), 0);

    ASSERT_EQ(prm_SnapshotStoreWrite(PRM_TARGET_SNAPSHOT, 2), 1);
    EXPECT_EQ(PRM_SnapshotExists(PRM_TARGET_SNAPSHOT, 2), 1);
    EXPECT_EQ(PRM_SnapshotExists(PRM_TARGET_GLOBAL, 2), 0);
    const std::string stored = root_.read(std::string(snapshotFolder) + "Snapshot2.dat");
    ASSERT_EQ(stored.size(), 16u + 4 * snapshotWords);
    // The length is given because the text holds zero bytes: version 1, generation 0 and 0x10FE,
    // which is 4350 words.
    EXPECT_EQ(stored.substr(0, 12), std::string("\x01\0\0\0\0\0\0\0\xFE\x10\0\0", 12));
    // Loading has to bring back 7, the value at the time of storing, over this 8.
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(8.0f)), 1);
    printedBy([] { EXPECT_EQ(PRM_SnapshotLoad(PRM_TARGET_SNAPSHOT, 2), 1); });
    EXPECT_EQ(snapshot(4), floatBits(7.0f));
}

TEST_F(DornetParamStore, ThePanelIsToldOfItsSettingsAndOfEverySnapshotChange)
{
    // Static because the hooks are lambdas without captures and can reach no local variable. It
    // outlives one run of the test and is therefore cleared first.
    static std::vector<std::string> told;
    told.clear();
    // Static as well, so that the address handed over stays valid after the test ends.
    static const DornetPanelHooks hooks = {
        [](uint32_t percent) { told.push_back("full " + std::to_string(percent)); },
        [](uint32_t percent) { told.push_back("dim " + std::to_string(percent)); },
        [](uint32_t ms) { told.push_back("home " + std::to_string(ms)); },
        [](uint32_t ms) { told.push_back("dim after " + std::to_string(ms)); },
        [](uint32_t ms) { told.push_back("off after " + std::to_string(ms)); },
        [] { told.push_back("snapshot"); },
    };
    DORNET_SetPanelHooks(&hooks);
    printedBy([] { PRM_ApplyAllGlobalParameters(); });
    EXPECT_EQ(told, (std::vector<std::string>{"full 70", "dim 20", "home 5000", "dim after 5000", "off after 60000"}));
    told.clear();
    PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(3.0f));
    // The repeated value changes nothing and is not reported, so a single "snapshot" is expected.
    PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(3.0f));
    // The parameter is in seconds and the hook takes milliseconds: 3600 becomes 3600000, as the
    // default 60 became 60000 above.
    PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, 19, 3600);
    EXPECT_EQ(told, (std::vector<std::string>{"snapshot", "off after 3600000"}));
}

} // namespace
