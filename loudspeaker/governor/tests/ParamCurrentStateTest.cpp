/*
 * Checks how the governor keeps its parameters on disk: two state files written in turn, snapshots
 * beside them, and the writer that saves changes. Each file is a 16-byte header with version,
 * generation, word count and CRC, followed by the parameter words. At start the newer good file is
 * loaded, and the next write goes to the other one with the next generation, so a good copy
 * survives a write that fails. The tests build files byte by byte, damage them in chosen ways, and
 * compare the live parameters and the files afterwards. The writer tests call single passes
 * directly, except for the last, which runs the thread.
 */
#include "governor/Crc32.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"
#include "governor/tests/GovernorFixture.h"

#include <cstring>
#include <vector>

namespace {

typedef std::vector<uint32_t> Words;

// Paths as the governor sees them; root_ places them below the test's own folder.
const std::string currentFolder = "/home/user/LoskGovernorApp/Current/";
const std::string snapshotFolder = "/home/user/LoskGovernorApp/Snapshot/";

// A state or snapshot file as it lies on disk.
struct StateFile {
    PrmFileHeader header;
    Words words;
};

// Copies header and words in the machine's own byte order, just as they lie in memory. The CRC is
// not computed here, so a caller can store a wrong one.
std::string fileBytes(const PrmFileHeader& header, const Words& words)
{
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(words.data()), 4 * words.size());
    return bytes;
}

class ParamCurrentStateTest : public GovernorFixture {
protected:
    void SetUp() override
    {
        // The daemon fills the table with its debug logs; a test run alone must too.
        CRC32_InitTable();
        root_.makeFolder("/home/user");
        // PRM_Init comes first, then the table defaults are set, so that no value from an earlier
        // test in the process is left.
        printedBy([] {
            PRM_Init();
            prm_StateSetDefaults();
        });
        // Taken before any file is read, so defaults_ holds the plain table values that the tests
        // compare with.
        defaults_.resize(prm_StateWords());
        prm_StateWordsGet(0, prm_StateWords(), defaults_.data());
    }

    // The table defaults with one CURRENT_STATE parameter changed.
    Words imageWith(uint32_t number, float value) const
    {
        Words image = defaults_;
        // Parameter numbers start at 1. Number 1 is word 17 of the image and number 3049, the
        // last, is word 3065.
        image[PRM_STATE_APPLICATION_BASE + number] = prm_FloatToWord(value);
        return image;
    }

    void writeState(uint32_t index, uint32_t generation, const Words& image) const
    {
        // Version 4 is the accepted one, and the CRC covers the words but not the header. The file
        // is therefore good apart from what the image itself holds.
        PrmFileHeader header = {4, generation, uint32_t(image.size()), CRC32_Compute(image.data(), image.size())};
        root_.write(statePath(index), fileBytes(header, image));
    }

    static std::string statePath(uint32_t index) { return currentFolder + "CurrentState" + std::to_string(index) + ".dat"; }

    // A missing or short file gives a zeroed header and no words, so comparisons with it fail
    // instead of reading past the end.
    StateFile readFile(const std::string& devicePath) const
    {
        std::string bytes = root_.read(devicePath);
        StateFile file{};
        if (bytes.size() >= sizeof file.header) {
            std::memcpy(&file.header, bytes.data(), sizeof file.header);
            // Bytes left over after the last whole word are dropped by the division.
            file.words.resize((bytes.size() - sizeof file.header) / 4);
            std::memcpy(file.words.data(), bytes.data() + sizeof file.header, 4 * file.words.size());
        }
        return file;
    }

    // Reads from an image, whereas liveParameter asks the running parameter table.
    static float parameter(const Words& image, uint32_t number)
    {
        return prm_WordToFloat(image[PRM_STATE_APPLICATION_BASE + number]);
    }

    static float liveParameter(uint32_t number) { return prm_WordToFloat(PRM_GetTargetParameter(0, number)); }

    Words defaults_;
};

TEST_F(ParamCurrentStateTest, FreshRootWritesBothStateFilesAndTheFactorySnapshotFromTheTables)
{
    std::string printed = printedBy([] { PRM_CurrentStateRead(); });
    EXPECT_TRUE(contains(printed, "PRM_CurrentStateRead: CurrentRead Neither file 0 or 1 is good\r")) << printed;
    EXPECT_TRUE(contains(printed, "PRM_CurrentStateRead: Restoring defaults from tables and saving Factory Snapshot"));
    for (uint32_t index : {0u, 1u}) {
        StateFile file = readFile(statePath(index));
        EXPECT_EQ(file.header.version, 4u);
        // File 1 is written first with generation 1, then file 0 with generation 2. File 0 is thus
        // the newer one, and the next write goes to file 1.
        EXPECT_EQ(file.header.generation, index == 0 ? 2u : 1u);
        // The state holds 17 leading words, 3049 parameters and 17 words after them, which makes
        // 3083.
        EXPECT_EQ(file.header.count, 3083u);
        EXPECT_EQ(file.words, defaults_);
        EXPECT_EQ(file.header.crc, CRC32_Compute(file.words.data(), 3083));
        // The data is written under a .new name first; once a write has succeeded, that name must
        // be gone.
        EXPECT_FALSE(root_.exists(statePath(index) + ".new"));
    }
    StateFile snapshot = readFile(snapshotFolder + "Snapshot0.dat");
    EXPECT_EQ(snapshot.header.version, 4u);
    EXPECT_EQ(snapshot.header.generation, 0u);
    EXPECT_EQ(snapshot.header.count, 3049u);
    // A snapshot holds only the 3049 parameter words, 17 to 3065 of the state, without the words
    // on either side.
    EXPECT_EQ(snapshot.words, Words(defaults_.begin() + 17, defaults_.begin() + 3066));
    EXPECT_EQ(snapshot.header.crc, CRC32_Compute(snapshot.words.data(), 3049));
    EXPECT_EQ(liveParameter(4), -100.0f);
}

TEST_F(ParamCurrentStateTest, EmptyTextFactoryDefaultsServeAndNoSnapshotIsWritten)
{
    // An empty text counts as a successful read that overrides nothing, so the state equals the
    // table defaults. Since the text supplied the defaults, no factory snapshot is made.
    root_.write(currentFolder + "FactoryDefault.txt", "");
    std::string printed = printedBy([] { PRM_CurrentStateRead(); });
    EXPECT_TRUE(contains(printed, "PRM_FactoryDefaultsRead: success: 1\n")) << printed;
    EXPECT_FALSE(root_.exists(snapshotFolder + "Snapshot0.dat"));
    EXPECT_EQ(readFile(statePath(0)).words, defaults_);
}

TEST_F(ParamCurrentStateTest, AValidFactorySnapshotBecomesTheRebuiltState)
{
    Words values(defaults_.begin() + 17, defaults_.begin() + 3066);
    // The snapshot starts at parameter 1, so parameter 9 is at index 8.
    values[9 - 1] = prm_FloatToWord(440.0f);
    PrmFileHeader header = {4, 0, 3049, CRC32_Compute(values.data(), 3049)};
    root_.write(snapshotFolder + "Snapshot0.dat", fileBytes(header, values));
    printedBy([] { PRM_CurrentStateRead(); });
    EXPECT_EQ(liveParameter(9), 440.0f);
    EXPECT_EQ(parameter(readFile(statePath(1)).words, 9), 440.0f);
}

// Each file holds parameter 9 at a value of its own, so the one chosen shows.
TEST_F(ParamCurrentStateTest, TheNewerGoodFileIsChosenAndTheNextWriteGoesToTheOther)
{
    // The damaged file mostly carries the higher generation, 9 against 1, so it would be chosen if
    // its damage went unnoticed.
    enum Damage { none, crc, truncated, empty, wrongCount, wrongVersion, lastOutOfRange };
    struct Case {
        const char* name;
        uint32_t generation0, generation1;
        Damage damage0, damage1;
        uint32_t chosen;
    } cases[] = {
        {"7 vs 8", 7, 8, none, none, 1},
        {"8 vs 7", 8, 7, none, none, 0},
        {"equal", 5, 5, none, none, 1},
        {"signed difference", 1, 0xFFFFFFFFu, none, none, 0},
        {"file 0 crc", 9, 1, crc, none, 1},
        {"file 1 crc", 1, 9, none, crc, 0},
        {"file 0 truncated", 9, 1, truncated, none, 1},
        {"file 1 empty", 1, 9, none, empty, 0},
        {"file 0 count", 9, 1, wrongCount, none, 1},
        {"file 1 version", 1, 9, none, wrongVersion, 0},
        {"file 0 last parameter", 9, 1, lastOutOfRange, none, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Damage damage[2] = {c.damage0, c.damage1};
        const uint32_t generation[2] = {c.generation0, c.generation1};
        uint32_t storedCrc[2] = {};
        uint32_t actualCrc[2] = {};
        for (uint32_t index : {0u, 1u}) {
            // File 0 holds 100 and file 1 holds 101, so the live value tells which one was loaded.
            Words image = imageWith(9, 100.0f + index);
            // Set before the CRC is computed, so the checksum is good and only the range of the
            // last parameter can reject the file.
            if (damage[index] == lastOutOfRange)
                image[PRM_STATE_APPLICATION_BASE + 3049] = prm_FloatToWord(65.0f);
            PrmFileHeader header = {4, generation[index], 3083, CRC32_Compute(image.data(), 3083)};
            storedCrc[index] = header.crc;
            actualCrc[index] = header.crc;
            std::string bytes = fileBytes(header, image);
            switch (damage[index]) {
            case crc:
                // Byte 100 lies in the payload, at word (100 - 16) / 4 = 21. The header keeps the
                // old CRC, and the new one is computed for the expected message.
                bytes[100] ^= 0x01;
                actualCrc[index] = CRC32_Compute(reinterpret_cast<const uint32_t*>(bytes.data() + 16), 3083);
                break;
            case truncated:
                bytes.resize(bytes.size() - 4);
                break;
            case empty:
                bytes.clear();
                break;
            case wrongCount:
                // The count 3083 is 0x0C0B with its low byte first, at offset 8. Writing 0x0A
                // there makes it 3082, one short of the real number of words.
                bytes[8] = 0x0A;
                break;
            case wrongVersion:
                bytes[0] = 3;
                break;
            default:
                break;
            }
            root_.write(statePath(index), bytes);
        }
        // The cases share one process, so the parameters of the case before are cleared first.
        printedBy([] { PRM_Init(); });
        std::string printed = printedBy([] { PRM_CurrentStateRead(); });
        EXPECT_EQ(liveParameter(9), 100.0f + c.chosen) << printed;
        EXPECT_FALSE(contains(printed, "Neither file")) << printed;
        EXPECT_TRUE(contains(printed, "Using Current State file " + std::to_string(c.chosen) + "\r")) << printed;
        // The message about both files must appear exactly when neither was damaged.
        EXPECT_EQ(contains(printed, "Both Current State files are good"), c.damage0 == none && c.damage1 == none);
        for (uint32_t index : {0u, 1u}) {
            char mismatch[80];
            std::snprintf(mismatch, sizeof mismatch, "CurrentStateRead %u Crc Mismatch %8.8X != %8.8X\r\n", index,
                          actualCrc[index], storedCrc[index]);
            // The CRC line appears only for the payload damage. Files cut short or with a wrong
            // header are refused without it.
            EXPECT_EQ(contains(printed, mismatch), damage[index] == crc) << printed;
        }

        // The chosen file stays; the other one takes the next generation.
        uint32_t other = c.chosen ^ 1;
        Words next = imageWith(9, 300.0f);
        printedBy([&] { EXPECT_EQ(PRM_CurrentStateWrite(next.data(), 3083), 1); });
        StateFile written = readFile(statePath(other));
        // For 7 vs 8, file 1 is chosen and file 0 receives 9. The chosen file is read again below
        // to show that the write left it alone.
        EXPECT_EQ(written.header.generation, generation[c.chosen] + 1);
        EXPECT_EQ(parameter(written.words, 9), 300.0f);
        EXPECT_EQ(parameter(readFile(statePath(c.chosen)).words, 9), 100.0f + c.chosen);
    }
}

TEST_F(ParamCurrentStateTest, OutOfRangeValuesOfAGoodFileTakeTheirDefaults)
{
    // 25 is outside the range of parameter 4. Unlike a bad last parameter, this does not reject
    // the file: the value alone falls back to its default of -100.
    Words image = imageWith(4, 25.0f);
    writeState(0, 3, image);
    std::string printed = printedBy([] { PRM_CurrentStateRead(); });
    EXPECT_TRUE(contains(printed, "Using Current State file 0\r")) << printed;
    EXPECT_TRUE(contains(printed, "Target SNAPSHOT Parameter num=4 value not in range val=25.000000")) << printed;
    EXPECT_EQ(liveParameter(4), -100.0f);
}

TEST_F(ParamCurrentStateTest, NeitherFileGoodRebuildsBothFromTheDefaults)
{
    writeState(0, 40, imageWith(9, 500.0f));
    writeState(1, 41, imageWith(9, 600.0f));
    for (uint32_t index : {0u, 1u}) {
        std::string bytes = root_.read(statePath(index));
        // 1000 bytes keep the header whole and cut the payload, so the headers still claim
        // generations 40 and 41.
        root_.write(statePath(index), bytes.substr(0, 1000));
    }
    std::string printed = printedBy([] { PRM_CurrentStateRead(); });
    EXPECT_TRUE(contains(printed, "Neither file 0 or 1 is good")) << printed;
    EXPECT_EQ(liveParameter(9), 20.0f);
    // The generations start again from 1 and 2 instead of going on from the damaged 41.
    EXPECT_EQ(readFile(statePath(1)).header.generation, 1u);
    EXPECT_EQ(readFile(statePath(0)).header.generation, 2u);
    EXPECT_EQ(readFile(statePath(0)).words, defaults_);
}

TEST_F(ParamCurrentStateTest, CutSnapshotsAreNotLoaded)
{
    printedBy([] { PRM_CurrentStateRead(); });
    // Every word holds 30.0 while parameter 9 defaults to 20.0, so a snapshot that was loaded in
    // part would show in the live value.
    Words values(prm_SnapshotFileWords(), prm_FloatToWord(30.0f));
    PrmFileHeader header = {4, 0, prm_SnapshotFileWords(), CRC32_Compute(values.data(), prm_SnapshotFileWords())};
    const std::string whole = fileBytes(header, values);
    struct Case {
        const char* name;
        size_t length;
        bool headerMismatch;
    } cases[] = {
        {"zero-length", 0, true},
        {"header cut", 10, true},
        {"payload cut", 16 + 4 * 3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_.write(snapshotFolder + "Snapshot5.dat", whole.substr(0, c.length));
        std::string printed = printedBy([] { EXPECT_EQ(PRM_SnapshotLoad(3, 5), 0); });
        EXPECT_EQ(contains(printed, "prm_SnapshotLoadRead: Faild Version match 0=4, Payload Length Match 0=3049\n"),
                  c.headerMismatch)
            << printed;
        EXPECT_TRUE(contains(printed, "prm_SnapshotLoadRead: Snapshot=5 end NOT VALID\n")) << printed;
        EXPECT_FALSE(PRM_StateChanged());
        EXPECT_EQ(liveParameter(9), 20.0f);
    }
}

// The full device fails every write the way a full disk does.
TEST_F(ParamCurrentStateTest, ASnapshotThatCannotBeWrittenIsReportedAndTheOldOneKept)
{
    printedBy([] { PRM_CurrentStateRead(); });
    ASSERT_EQ(PRM_SnapshotStore(3, 2), 1);
    const std::string stored = root_.read(snapshotFolder + "Snapshot2.dat");
    const std::string factory = root_.read(snapshotFolder + "Snapshot0.dat");
    // The change makes the new snapshot differ from the stored one, so an overwrite could not go
    // unnoticed.
    PRM_SetTargetParameter(0, 9, prm_FloatToWord(880.0f));
    for (const char* name : {"Snapshot2.dat.new", "Snapshot0.dat.new"})
        std::filesystem::create_symlink("/dev/full", root_.at(snapshotFolder + name));
    std::string printed = printedBy([] {
        EXPECT_EQ(PRM_SnapshotStore(3, 2), 0);
        EXPECT_EQ(PRM_MakeFactorySnapshot(), 0);
    });
    EXPECT_TRUE(contains(printed, "prm_StateFileReplace: writing /home/user/LoskGovernorApp/Snapshot/Snapshot2.dat "
                                  "failed, error 28\n"))
        << printed;
    EXPECT_EQ(root_.read(snapshotFolder + "Snapshot2.dat"), stored);
    EXPECT_EQ(root_.read(snapshotFolder + "Snapshot0.dat"), factory);
    // The temporary file is removed after a failure, so the link must be gone too.
    EXPECT_FALSE(std::filesystem::is_symlink(root_.at(snapshotFolder + "Snapshot2.dat.new")));
}

// Starts from an empty root that has been read once, so file 0 stands at generation 2 and file 1
// at generation 1. The first change therefore goes to file 1 with generation 3.
class CurrentStateWriterTest : public ParamCurrentStateTest {
protected:
    void SetUp() override
    {
        ParamCurrentStateTest::SetUp();
        printedBy([] { PRM_CurrentStateRead(); });
    }

    // Runs one step of the writer in the test's own thread. The pause it asks for comes back as
    // sleepMs and is not slept, so no test here waits for it.
    PrmWriterPass pass(std::string* printed = nullptr)
    {
        PrmWriterPass result{};
        std::string text = printedBy([&] { result = prm_CurrentStateWritePass(); });
        if (printed)
            *printed = text;
        return result;
    }

    uint32_t generation(uint32_t index) const { return readFile(statePath(index)).header.generation; }
};

TEST_F(CurrentStateWriterTest, AChangeIsWrittenByTheNextPassThenTheWriterPauses)
{
    PrmWriterPass idle = pass();
    // With nothing changed the writer looks again after a second; after a pass that handled a
    // change it rests for five.
    EXPECT_EQ(idle.sleepMs, 1000u);
    EXPECT_FALSE(idle.wrote);

    ASSERT_EQ(PRM_SetTargetParameter(0, 9, prm_FloatToWord(1000.0f)), 1);
    PrmWriterPass first = pass();
    EXPECT_TRUE(first.wrote);
    EXPECT_EQ(first.sleepMs, 5000u);
    StateFile file = readFile(statePath(1));
    EXPECT_EQ(file.header.generation, 3u);
    EXPECT_EQ(parameter(file.words, 9), 1000.0f);
    EXPECT_EQ(file.header.crc, CRC32_Compute(file.words.data(), 3083));

    PRM_SetTargetParameter(0, 3049, prm_FloatToWord(8.0f));
    // Two changes between passes go out in one write, which uses file 0 again, now with generation
    // 4.
    PRM_SetTargetParameter(2, 14, 77);
    PrmWriterPass second = pass();
    EXPECT_TRUE(second.wrote);
    file = readFile(statePath(0));
    EXPECT_EQ(file.header.generation, 4u);
    // The value written to file 1 by the pass before must be here as well, since each file holds
    // the whole state and not just the latest change.
    EXPECT_EQ(parameter(file.words, 9), 1000.0f);
    EXPECT_EQ(parameter(file.words, 3049), 8.0f);
    // Parameters of group 2 follow the 3049 others, from word 3066 on.
    EXPECT_EQ(file.words[3066 + 14], 77u);
    EXPECT_EQ(pass().sleepMs, 1000u);
}

TEST_F(CurrentStateWriterTest, ValuesSetToThemselvesWriteNothing)
{
    // A group 0 value equal to the present one does not even mark a change, so the writer stays on
    // its short pause.
    PRM_SetTargetParameter(0, 9, PRM_GetTargetParameter(0, 9));
    EXPECT_FALSE(PRM_StateChanged());
    PrmWriterPass same = pass();
    EXPECT_FALSE(same.wrote);
    EXPECT_EQ(same.sleepMs, 1000u);

    // A GLOBAL value marks a change even when it is the same; the writer
    // finds no difference, writes nothing and pauses.
    PRM_SetTargetParameter(2, 14, PRM_GetTargetParameter(2, 14));
    EXPECT_TRUE(PRM_StateChanged());
    PrmWriterPass global = pass();
    EXPECT_FALSE(global.wrote);
    EXPECT_EQ(global.sleepMs, 5000u);
    // Neither file was touched: the generations are still those of the start.
    EXPECT_EQ(generation(0), 2u);
    EXPECT_EQ(generation(1), 1u);
}

TEST_F(CurrentStateWriterTest, ALoadedSnapshotIsWrittenWhole)
{
    Words values(defaults_.begin() + 17, defaults_.begin() + 3066);
    // The first word of the snapshot becomes word 17 of the state, where it is looked up after the
    // pass.
    values[0] = 3;
    PrmFileHeader header = {4, 0, 3049, CRC32_Compute(values.data(), 3049)};
    root_.write(snapshotFolder + "Snapshot2.dat", fileBytes(header, values));
    printedBy([] { EXPECT_EQ(PRM_SnapshotLoad(3, 2), 1); });
    EXPECT_TRUE(PRM_StateChanged());
    EXPECT_TRUE(pass().wrote);
    EXPECT_EQ(readFile(statePath(1)).words[17], 3u);

    // One flipped bit in the stored CRC spoils a snapshot that was accepted a moment ago. It must
    // then leave no change for the writer to save.
    header.crc ^= 1;
    root_.write(snapshotFolder + "Snapshot3.dat", fileBytes(header, values));
    std::string printed = printedBy([] { EXPECT_EQ(PRM_SnapshotLoad(3, 3), 0); });
    EXPECT_TRUE(contains(printed, "prm_SnapshotLoadRead: Snapshot=3 end NOT VALID")) << printed;
    EXPECT_FALSE(PRM_StateChanged());
}

TEST_F(CurrentStateWriterTest, AFailedWriteKeepsTheOldFileAndIsTriedAgain)
{
    // A folder in the way of the temporary file fails its opening; the full
    // device fails the writing itself, as a full disk does.
    struct Obstacle {
        const char* name;
        bool fullDisk;
    } obstacles[] = {{"folder in the way", false}, {"full disk", true}};
    // File 1 is next in turn after the start, and its generation follows the 2 of file 0.
    uint32_t index = 1;
    uint32_t nextGeneration = 3;
    float value = 777.0f;
    for (const Obstacle& o : obstacles) {
        SCOPED_TRACE(o.name);
        const std::string temporary = root_.at(statePath(index) + ".new");
        const StateFile before = readFile(statePath(index));
        PRM_SetTargetParameter(0, 9, prm_FloatToWord(value));
        if (o.fullDisk)
            std::filesystem::create_symlink("/dev/full", temporary);
        else
            root_.makeFolder(statePath(index) + ".new/x");
        std::string printed;
        PrmWriterPass failed = pass(&printed);
        EXPECT_FALSE(failed.wrote);
        EXPECT_TRUE(contains(printed, "CurrentState" + std::to_string(index) + ".dat")) << printed;
        const StateFile after = readFile(statePath(index));
        // A failed pass leaves generation and words of the target file as they were.
        EXPECT_EQ(after.header.generation, before.header.generation);
        EXPECT_EQ(after.words, before.words);
        // The link to the full device has been cleaned up by the failed pass. In the folder case
        // there was no link, so this holds anyway.
        EXPECT_EQ(std::filesystem::is_symlink(temporary), false);

        std::filesystem::remove_all(temporary);
        // No parameter is set again: the change must still be pending after the failure. It goes
        // to the same file, and the failed attempt has not used up a generation.
        PrmWriterPass retried = pass();
        EXPECT_TRUE(retried.wrote);
        StateFile file = readFile(statePath(index));
        EXPECT_EQ(file.header.generation, nextGeneration);
        EXPECT_EQ(parameter(file.words, 9), value);
        // The next round works on the other file with the following generation, and with a new
        // value, since setting the same one would mark no change.
        index ^= 1;
        ++nextGeneration;
        value += 1.0f;
    }
}

TEST_F(CurrentStateWriterTest, TheThreadWritesAChangeAndStopsPromptly)
{
    ASSERT_EQ(PRM_StartCurrentStateWriter(), 1);
    PRM_SetTargetParameter(0, 9, prm_FloatToWord(55.0f));
    // Polls for up to about three seconds and leaves early once file 1 reaches generation 3. The
    // check after the loop reports a timeout.
    for (int i = 0; i < 300 && generation(1) != 3; ++i)
        usleep(10000);
    EXPECT_EQ(generation(1), 3u);
    printedBy([] { PRM_StopCurrentStateWriter(); });
    EXPECT_EQ(parameter(readFile(statePath(1)).words, 9), 55.0f);
}

} // namespace
