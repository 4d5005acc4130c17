/*
 * Exercises the governor's table of open parameter files through its public calls: opening,
 * posting, reading, CRC progress, timeouts and closing, then the path and folder helpers. Most
 * tests open an entry through the fixture, post chunks to it or read it by path, and compare both
 * the file under root_ and the captured text with literal expectations. CRC work and timeouts are
 * driven by calling PRM_ProcessMSec with the milliseconds that pass. Expected ids and entry
 * numbers follow from the order of opens within a test, so an added open shifts the ones after it.
 */
#include "governor/Crc32.h"
#include "governor/ParamFiles.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "governor/UpgradeManager.h"
#include "governor/tests/GovernorFixture.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

const char appFolder[] = "/home/user/LoskGovernorApp/";

class ParamFilesTest : public GovernorFixture {
protected:
    void SetUp() override
    {
        CRC32_InitTable();
        root_.makeFolder("/home/user/LoskGovernorApp");
        // Set up anew for each test, because the tests count on ids starting at 1 and entries at 0
        // whatever ran before.
        printedBy([] { prm_FileTableInit(); });
    }
    // Gives the id, or 0 when the open failed, since id starts at 0 and the return value of
    // PRM_FileOpen is not looked at. Mode 0 is used for files to be posted and -1 for files to be
    // read.
    uint32_t open(const char* name, int32_t mode, uint32_t* error = nullptr, PortDesc* port = nullptr)
    {
        uint32_t id = 0;
        uint32_t why = 0;
        printedBy([&] { PRM_FileOpen(port, name, appFolder, mode, &id, &why); });
        if (error)
            *error = why;
        return id;
    }
    // The id must be open. Asking for the name counts as a use of the entry and so puts off its
    // activity timeout.
    std::string pathOf(uint32_t id)
    {
        char path[PRM_FILE_PATH_BYTES];
        int32_t mode = 0;
        EXPECT_EQ(PRM_FileNameById(id, path, sizeof path, &mode), 0);
        return path;
    }
    // Looks the id up by name, which also counts as a use: a test waiting for the activity timeout
    // must not call this during the wait.
    bool isOpen(uint32_t id)
    {
        char path[PRM_FILE_PATH_BYTES];
        int32_t mode = 0;
        return PRM_FileNameById(id, path, sizeof path, &mode) == 0;
    }
    // Takes size as the declared length of the whole file, while the chunk's own length comes from
    // bytes; an empty string therefore posts a chunk of count 0. The path is looked up first, so
    // the entry must be open.
    uint32_t post(uint32_t id, uint32_t size, uint32_t position, const std::string& bytes)
    {
        uint32_t status = 0;
        std::string path = pathOf(id);
        printedBy([&] {
            PRM_PostFile(id, nullptr, path.c_str(), size, position, uint32_t(bytes.size()),
                         reinterpret_cast<const uint8_t*>(bytes.data()), &status);
        });
        return status;
    }
};

TEST_F(ParamFilesTest, TwentyEntriesAtMostAndIdsSkipOpenOnes)
{
    std::vector<uint32_t> ids;
    // All twenty opens use one name: an open does not share the entry of an earlier one, so the
    // same file can fill the table.
    for (int i = 0; i < 20; ++i)
        ids.push_back(open("upload.bin", 0));
    EXPECT_EQ(ids.front(), 1u);
    EXPECT_EQ(ids.back(), 20u);
    // Starts at 99 to show that a full table writes 0 here, unlike a file that cannot be opened,
    // which gives an error code.
    uint32_t reason = 99;
    std::string printed = printedBy([&] {
        uint32_t id = 0;
        EXPECT_EQ(PRM_FileOpen(nullptr, "one.bin", appFolder, 0, &id, &reason), 0);
    });
    EXPECT_EQ(reason, 0u);
    EXPECT_TRUE(contains(printed, "PRM_FileOpen: name=one.bin, Could not find an empty record in table"));

    printed = printedBy([&] { EXPECT_EQ(PRM_FileClose(3), 1); });
    EXPECT_EQ(printed, "PRM_FileClose: name=upload.bin, id=3, entry=2\n");
    // The new file can only sit in the entry that id 3 left, yet it gets 21: ids go on counting
    // and a closed one is not handed out again at once.
    EXPECT_EQ(open("again.bin", 0), 21u);
    printedBy([&] { EXPECT_EQ(PRM_FileClose(3), 0); });
    // Closing id 0 counts as success, while closing an id that is no longer open gives 0.
    EXPECT_EQ(PRM_FileClose(0), 1);
}

TEST_F(ParamFilesTest, IdsWrapFrom65535ToOneAndSkipOpenIds)
{
    // Stays open during the whole cycle, so that id 1 is taken when the count wraps.
    uint32_t first = open("keep.bin", 0);
    EXPECT_EQ(first, 1u);
    uint32_t mismatches = 0;
    printedBy([&] {
        for (uint32_t expected = 2; expected <= 65535; ++expected) {
            uint32_t id = 0;
            uint32_t reason = 0;
            PRM_FileOpen(nullptr, "cycle.bin", appFolder, 0, &id, &reason);
            // Counted instead of expected in each pass, so that a shift in the ids gives one
            // failure and not tens of thousands.
            mismatches += id != expected;
            PRM_FileClose(id);
        }
    });
    EXPECT_EQ(mismatches, 0u);
    // After 65535 the count goes back to 1, passing over 0; keep.bin still holds 1, so the next
    // free id is 2.
    EXPECT_EQ(open("cycle.bin", 0), 2u);
}

TEST_F(ParamFilesTest, ReadingAMissingOrEmptyFileFailsAndFreesTheEntry)
{
    uint32_t error = 0;
    std::string printed = printedBy([&] {
        uint32_t id = 0;
        EXPECT_EQ(PRM_FileOpen(nullptr, "missing.bin", appFolder, -1, &id, &error), 0);
    });
    EXPECT_EQ(error, uint32_t(PRM_FILE_OPEN_FAILED));
    // The first line already names id 1 and entry 0: the entry is claimed before the file is
    // tried, so the failure has to give it back.
    EXPECT_EQ(printed, "PRM_FileOpen: name=missing.bin, id=1, entry=0, READ Mode\n"
                       "PRM_FileOpen: READ, Cound not open file /home/user/LoskGovernorApp/missing.bin\n");
    EXPECT_FALSE(isOpen(1));
    root_.write("/home/user/LoskGovernorApp/empty.bin", "");
    EXPECT_EQ(open("empty.bin", -1, &error), 0u);
    EXPECT_EQ(error, uint32_t(PRM_FILE_OPEN_FAILED));
    UPM_Init();
    PortDesc* port = &g_PortSocket0;
    // While an update is in progress, the same missing file is reported with a code of its own.
    ASSERT_EQ(UPM_BeginUpdate(port), 0);
    EXPECT_EQ(open("missing.bin", -1, &error), 0u);
    EXPECT_EQ(error, uint32_t(PRM_FILE_OPEN_FAILED_UPGRADE));
    UPM_EndTransfer(port);
    // Freed entries leave the table room for all twenty.
    for (int i = 0; i < PRM_FILE_ENTRIES; ++i)
        EXPECT_NE(open("upload.bin", 0), 0u);
}

TEST_F(ParamFilesTest, PostedChunksBuildTheFileAndItsCrc)
{
    std::mt19937 random(3);
    std::vector<uint8_t> content(1 << 20);
    for (uint8_t& byte : content)
        byte = uint8_t(random());
    uint32_t id = open("Upgrade.zokfw", 0);
    std::string path = pathOf(id);
    EXPECT_EQ(path, "/home/user/LoskGovernorApp/Upgrade.zokfw");
    const uint32_t total = uint32_t(content.size());
    // 1048576 bytes in chunks of 8176 make 128 full chunks and a last one of 2048, so the final
    // chunk is a short one.
    const uint32_t chunk = 8176;
    uint32_t status = 0;
    printedBy([&] {
        for (uint32_t position = 0; position < total; position += chunk) {
            uint32_t count = std::min(chunk, total - position);
            ASSERT_EQ(PRM_PostFile(id, nullptr, path.c_str(), total, position, count, &content[position], &status), 1);
            ASSERT_EQ(status, uint32_t(PRM_POST_TAKEN));
        }
        // The end marker: an empty chunk at the position just after the last byte. With a count of
        // 0 there are no bytes to point to, hence the null.
        EXPECT_EQ(PRM_PostFile(id, nullptr, path.c_str(), total, total, 0, nullptr, &status), 1);
    });
    EXPECT_EQ(root_.read(path).size(), content.size());

    uint32_t length = 0;
    uint32_t crc = 0;
    std::vector<uint32_t> progress;
    printedBy([&] {
        for (int i = 0; i < 100; ++i) {
            // Asked before each 10 ms step, so the first value is the one before any time has
            // passed.
            uint32_t now = PRM_GetFileInfo(id, &length, &crc);
            progress.push_back(now);
            if (now == 100)
                break;
            PRM_ProcessMSec(10);
        }
    });
    ASSERT_EQ(progress.back(), 100u);
    // More than three readings show that the CRC of a large file is spread over several steps
    // instead of being computed in one go.
    ASSERT_GT(progress.size(), 3u);
    // Leaves out the last reading, which is 100. The ones before must lie from 1 to 99, because 0
    // is the answer for a failure.
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_GE(progress[i], 1u);
        EXPECT_LE(progress[i], 99u);
    }
    EXPECT_EQ(length, total);
    // zlib serves as the independent reference, so the governor's CRC has to be the one zlib
    // computes.
    EXPECT_EQ(crc, uint32_t(crc32(0, content.data(), uInt(content.size()))));
}

TEST_F(ParamFilesTest, ChunksOutOfSequenceAreRefusedAndPositionZeroTruncates)
{
    // Longer than anything posted below: without truncation at position 0, the tail of this text
    // would remain after "hello".
    root_.write("/home/user/LoskGovernorApp/notes.txt", "old contents that are long");
    uint32_t id = open("notes.txt", 0);
    const std::string file = "/home/user/LoskGovernorApp/notes.txt";
    // One post and what it must leave: content is the whole file after the step, also when the
    // chunk was refused.
    struct Step {
        uint32_t position;
        std::string bytes;
        uint32_t status;
        const char* content;
    };
    // The size of 12 leaves room for a completing chunk that is not empty.
    const Step steps[] = {
        {0, "hello", PRM_POST_TAKEN, "hello"},
        // Position 0 always starts the file anew.
        {0, "hello", PRM_POST_TAKEN, "hello"},
        {7, "abc", PRM_POST_OUT_OF_SEQUENCE, "hello"},
        {5, "HELLO", PRM_POST_TAKEN, "helloHELLO"},
        // The previous chunk again, at its own position: it does not continue the file.
        {5, "HELLO", PRM_POST_OUT_OF_SEQUENCE, "helloHELLO"},
        {10, "", PRM_POST_TAKEN, "helloHELLO"},
        // An empty chunk repeated is taken without anything written.
        {10, "", PRM_POST_TAKEN, "helloHELLO"},
        {10, "!!", PRM_POST_TAKEN, "helloHELLO!!"},
    };
    // The steps share one file, so their order matters: each position is judged against the length
    // left by the step before. After "hello" the file holds 5 bytes, so 7 would leave a gap and is
    // refused, while 5 continues it.
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.position << " " << step.bytes);
        EXPECT_EQ(post(id, 12, step.position, step.bytes), step.status);
        EXPECT_EQ(root_.read(file), step.content);
    }
    uint32_t length = 0;
    uint32_t crc = 0;
    // The chunk at 10 did not reach the size of 12, so the file is still being posted.
    std::string printed = printedBy([&] { EXPECT_EQ(PRM_GetFileInfo(id, &length, &crc), 0u); });
    EXPECT_EQ(printed, "PRM_GetFileInfo failed for reason 82!\n");
    // The bytes already reached 12 with "!!", but that did not finish the file; the empty chunk at
    // position 12 does.
    EXPECT_EQ(post(id, 12, 12, ""), uint32_t(PRM_POST_TAKEN));
    // No PRM_ProcessMSec runs in between: for a file this small the CRC is there at the first
    // question.
    EXPECT_EQ(PRM_GetFileInfo(id, &length, &crc), 100u);
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(crc, uint32_t(crc32(0, reinterpret_cast<const Bytef*>("helloHELLO!!"), 12)));
}

// A sender whose end marker went unanswered sends it again; a stray chunk
// may follow. Neither may turn the finished file back into one being posted,
// which would refuse its information and close it 12 s later.
TEST_F(ParamFilesTest, ChunksNotTakenLeaveACompleteFileComplete)
{
    uint32_t id = open("notes.txt", 0);
    EXPECT_EQ(post(id, 5, 0, "hello"), uint32_t(PRM_POST_TAKEN));
    EXPECT_EQ(post(id, 5, 5, ""), uint32_t(PRM_POST_TAKEN));
    // The end marker again, which is still answered as taken.
    EXPECT_EQ(post(id, 5, 5, ""), uint32_t(PRM_POST_TAKEN));
    EXPECT_EQ(post(id, 5, 3, "x"), uint32_t(PRM_POST_OUT_OF_SEQUENCE));
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/notes.txt"), "hello");
    std::string printed = printedBy([&] {
        // 130 steps of 100 ms make 13 s, one second beyond the time after which a file still being
        // posted is closed.
        for (int ms = 0; ms < 13000; ms += 100)
            PRM_ProcessMSec(100);
    });
    EXPECT_FALSE(contains(printed, "Post File Timeout"));
    uint32_t length = 0;
    uint32_t crc = 0;
    EXPECT_EQ(PRM_GetFileInfo(id, &length, &crc), 100u);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(crc, uint32_t(crc32(0, reinterpret_cast<const Bytef*>("hello"), 5)));
}

// The length given with the CRC is the one taken when the file was opened or
// declared when it was posted; the CRC must describe those bytes, even when
// the file holds more (a log appended to meanwhile, a sender that posted past
// its size) or has lost some (a log emptied meanwhile).
TEST_F(ParamFilesTest, CrcCoversTheLengthItIsGivenWith)
{
    const std::string file = "/home/user/LoskGovernorApp/ErrorLog.dat";
    const std::string content(30000, 'r');
    const uLong crcOfContent = crc32(0, reinterpret_cast<const Bytef*>(content.data()), uInt(content.size()));
    uint32_t length = 0;
    uint32_t crc = 0;
    // Lets time pass before each question and returns the last progress. A failed CRC stays at 0
    // and uses up all ten passes. The length and CRC land in the variables captured above, which
    // the next call overwrites.
    auto finish = [&](uint32_t id) {
        uint32_t progress = 0;
        printedBy([&] {
            for (int i = 0; i < 10 && progress != 100; ++i) {
                PRM_ProcessMSec(10);
                progress = PRM_GetFileInfo(id, &length, &crc);
            }
        });
        return progress;
    };

    root_.write(file, content);
    uint32_t grown = open("ErrorLog.dat", -1);
    // Appended after the open, so the length stays 30000. The added bytes differ from the content,
    // so including them would change the CRC.
    std::ofstream(root_.at(file), std::ios::binary | std::ios::app) << std::string(100, 'n');
    EXPECT_EQ(finish(grown), 100u);
    EXPECT_EQ(length, content.size());
    EXPECT_EQ(crc, uint32_t(crcOfContent));

    root_.write(file, content);
    uint32_t shrunk = open("ErrorLog.dat", -1);
    root_.write(file, content.substr(0, 1000));
    // Only 1000 of the 30000 bytes are left, so no CRC can describe the length taken at the open,
    // and the answer is a failure.
    EXPECT_EQ(finish(shrunk), 0u);

    uint32_t posted = open("posted.bin", 0);
    EXPECT_EQ(post(posted, 4, 0, "abcdef"), uint32_t(PRM_POST_TAKEN));
    // Six bytes were posted for a declared size of 4. The end marker has to continue the file at
    // 6, where its bytes end, while the length and CRC cover just "abcd".
    EXPECT_EQ(post(posted, 4, 6, ""), uint32_t(PRM_POST_TAKEN));
    EXPECT_EQ(finish(posted), 100u);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(crc, uint32_t(crc32(0, reinterpret_cast<const Bytef*>("abcd"), 4)));
}

TEST_F(ParamFilesTest, PostsThatCannotBeTakenOrWritten)
{
    root_.write("/home/user/LoskGovernorApp/data.bin", "abcdefgh");
    uint32_t reader = open("data.bin", -1);
    // An arbitrary start value: a post refused for its entry returns 0 and leaves the status
    // alone.
    uint32_t status = 77;
    const uint8_t byte = 1;
    EXPECT_EQ(PRM_PostFile(reader, nullptr, "/home/user/LoskGovernorApp/data.bin", 1, 0, 1, &byte, &status), 0);
    EXPECT_EQ(PRM_PostFile(0, nullptr, "/home/user/LoskGovernorApp/x.bin", 1, 0, 1, &byte, &status), 0);
    EXPECT_EQ(status, 77u);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/data.bin"), "abcdefgh");

    // Opening for posting succeeds although the folder is missing; the failure shows only once a
    // chunk is posted.
    uint32_t writer = open("NoFolder/out.bin", 0);
    EXPECT_EQ(post(writer, 4, 0, "abcd"), uint32_t(PRM_POST_WRITE_FAILED));
    // A full disk takes the bytes into the buffer and refuses them when they
    // are written out.
    std::filesystem::create_symlink("/dev/full", root_.at("/home/user/LoskGovernorApp/full.bin"));
    uint32_t full = open("full.bin", 0);
    EXPECT_EQ(post(full, 4, 0, "abcd"), uint32_t(PRM_POST_WRITE_FAILED));
    uint32_t length = 0;
    uint32_t crc = 0;
    printedBy([&] { EXPECT_EQ(PRM_GetFileInfo(writer, &length, &crc), 0u); });
}

TEST_F(ParamFilesTest, ReadGivesExactChunksPaddedToWholeWords)
{
    root_.write("/home/user/LoskGovernorApp/data.bin", "abcdefgh");
    uint32_t id = open("data.bin", -1);
    ASSERT_NE(id, 0u);
    std::string path = pathOf(id);
    uint8_t buffer[16];
    // The filler tells bytes that were written from those left alone.
    std::memset(buffer, 0xEE, sizeof buffer);
    uint32_t status = 99;
    // Five bytes from position 2 are "cdefg". They are padded with zeros to the next multiple of
    // 4, so bytes 5 to 7 become 0 and byte 8 keeps its filler.
    EXPECT_EQ(PRM_ReadFile(path.c_str(), 2, 5, buffer, &status), 1);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "cdefg");
    EXPECT_EQ(buffer[5], 0);
    EXPECT_EQ(buffer[7], 0);
    EXPECT_EQ(buffer[8], 0xEE);
    // Past the end of the file.
    EXPECT_EQ(PRM_ReadFile(path.c_str(), 6, 5, buffer, &status), 0);
    // Position 6 with 5 bytes would need 11 of a file of 8: the call fails instead of reporting a
    // short read.
    EXPECT_EQ(status, uint32_t(PRM_FILE_READ_FAILED));
    EXPECT_EQ(PRM_ReadFile(path.c_str(), 20, 1, buffer, &status), 0);
    // Cleared because the calls before left the failure code in it; otherwise the check below
    // would hold even if the empty path set nothing.
    status = 0;
    EXPECT_EQ(PRM_ReadFile("", 0, 1, buffer, &status), 0);
    EXPECT_EQ(status, uint32_t(PRM_FILE_READ_FAILED));
}

TEST_F(ParamFilesTest, IdleAndStalledEntriesClose)
{
    root_.write("/home/user/LoskGovernorApp/data.bin", "abcdefgh");
    uint32_t reader = open("data.bin", -1);
    uint32_t writer = open("stalled.bin", 0);
    EXPECT_EQ(post(writer, 10, 0, "a"), uint32_t(PRM_POST_TAKEN));
    std::string printed = printedBy([&] {
        // 119 steps of 100 ms stop at 11.9 s; the single step further down reaches the 12 s limit
        // for a stalled post.
        for (int ms = 0; ms < 11900; ms += 100)
            PRM_ProcessMSec(100);
    });
    // This question counts as a use, yet the next step still closes the writer: the posting
    // timeout does not depend on the activity one.
    EXPECT_TRUE(isOpen(writer));
    printed = printedBy([&] { PRM_ProcessMSec(100); });
    EXPECT_TRUE(contains(printed, "PRM_PostFile_ProcessMSec: Post File Timeout\n"
                                  "PRM_FileClose: name=stalled.bin, id=2, entry=1\n"));
    EXPECT_FALSE(isOpen(writer));
    // The reader was last used when its CRC was computed, in the first pass:
    // it closes 300 s after that. Asking for its name would count as a use.
    printed = printedBy([&] {
        // 12 s have passed by now, so 287 steps of one second bring the total to 299 s, one step
        // short of the limit.
        for (int ms = 12000; ms < 299000; ms += 1000)
            PRM_ProcessMSec(1000);
    });
    EXPECT_FALSE(contains(printed, "File Activity Timeout"));
    printed = printedBy([&] { PRM_ProcessMSec(1000); });
    EXPECT_TRUE(contains(printed, "PRM_ProcessMSec: File Activity Timeout\n"));
    EXPECT_FALSE(isOpen(reader));
}

TEST_F(ParamFilesTest, ClosingAllOfAPortFreesOnlyItsEntries)
{
    // Invented addresses with no PortDesc behind them: opening and closing may keep and compare
    // the pointer but must not read through it.
    PortDesc* gone = reinterpret_cast<PortDesc*>(0x100);
    PortDesc* staying = reinterpret_cast<PortDesc*>(0x200);
    uint32_t first = open("a.bin", 0, nullptr, gone);
    uint32_t kept = open("b.bin", 0, nullptr, staying);
    uint32_t second = open("c.bin", 0, nullptr, gone);
    std::string printed = printedBy([&] { EXPECT_EQ(PRM_FileCloseAll(gone), 1); });
    EXPECT_EQ(printed, "PRM_FileCloseAll: name=a.bin, id=1, entry=0\n"
                       "PRM_FileCloseAll: name=c.bin, id=3, entry=2\n");
    EXPECT_FALSE(isOpen(first));
    EXPECT_FALSE(isOpen(second));
    EXPECT_TRUE(isOpen(kept));
    // With no entry left for the port, a second call prints nothing.
    EXPECT_EQ(printedBy([&] { PRM_FileCloseAll(gone); }), "");
}

TEST(FileFolder, NamesChooseTheirFolderAndAnOpenUpgradeTakesThemAll)
{
    struct Case {
        const char* name;
        const char* folder;
    };
    // The first name contains both MicSweep and Snapshot and must go to the MicSweep folder, so
    // the order in which names are matched matters.
    const Case cases[] = {
        {"MicSweepSnapshot.dat", "/home/user/LoskGovernorApp/MicSweep/"},
        {"SnapshotLog.dat", "/home/user/LoskGovernorApp/Snapshot/"},
        {"ErrorLog.dat", "/home/user/LoskGovernorApp/Log/"},
        {"Settings.txt", "/home/user/LoskGovernorApp/"},
    };
    // Has to come first, since an update still open from elsewhere would send all four names to
    // /var/tmp/.
    UPM_Init();
    for (const Case& c : cases)
        EXPECT_STREQ(prm_FileFolder(c.name), c.folder) << c.name;
    PortDesc* owner = &g_PortSocket0;
    ASSERT_EQ(UPM_BeginUpdate(owner), 0);
    EXPECT_STREQ(prm_FileFolder("Snapshot1.dat"), "/var/tmp/");
    UPM_EndTransfer(owner);
}

TEST_F(ParamFilesTest, PathQuestionsAndFolders)
{
    root_.write("/home/user/LoskGovernorApp/five.txt", "12345");
    EXPECT_EQ(PRM_PathExists("/home/user/LoskGovernorApp/five.txt"), 1);
    EXPECT_EQ(PRM_PathExists("/home/user/LoskGovernorApp"), 1);
    EXPECT_EQ(PRM_PathExists("/home/user/LoskGovernorApp/none.txt"), 0);
    EXPECT_EQ(PRM_FileSize("/home/user/LoskGovernorApp/five.txt"), 5u);
    // A missing file has size 0, just like an empty one; PRM_PathExists tells them apart.
    EXPECT_EQ(PRM_FileSize("/home/user/LoskGovernorApp/none.txt"), 0u);

    // Neither New nor Deeper exists yet, so one call has to make both levels.
    EXPECT_EQ(prm_MakeFolder("/home/user/LoskGovernorApp/New/Deeper", 0755), 0);
    EXPECT_TRUE(std::filesystem::is_directory(root_.at("/home/user/LoskGovernorApp/New/Deeper")));
    // A folder that is already there counts as success.
    EXPECT_EQ(prm_MakeFolder("/home/user/LoskGovernorApp/New/Deeper", 0755), 0);
    // Cleared so that the ENOTDIR below can only come from the next call.
    errno = 0;
    EXPECT_EQ(prm_MakeFolder("/home/user/LoskGovernorApp/five.txt", 0755), -1);
    EXPECT_EQ(errno, ENOTDIR);
}

// The paths carry names that peers chose: whatever they hold, each stays one
// path of the command.
TEST_F(ParamFilesTest, MovingAndRemovingTakePathsAsTheyAre)
{
    const std::string folder = "/home/user/LoskGovernorApp/";
    // Were it read by the shell, it would make files in the working folder.
    const std::string awkward = folder + "it's a name;\ntouch planted $(touch ran) `touch ran`\t-r";
    root_.write(awkward + "/inside.txt", "inside");
    // The target has quotes and a space too, so both paths of the command are put to the test.
    printedBy([&] { EXPECT_EQ(PRM_MovePath(awkward.c_str(), (folder + "moved 'here'").c_str()), 1); });
    EXPECT_FALSE(root_.exists(awkward));
    EXPECT_EQ(root_.read(folder + "moved 'here'/inside.txt"), "inside");
    printedBy([&] { EXPECT_EQ(PRM_RemoveTree((folder + "moved 'here'").c_str()), 1); });
    EXPECT_FALSE(root_.exists(folder + "moved 'here'"));
    // "planted" and "ran" are what the touch commands would make; "a" and "name" are words the
    // path would break into at its spaces.
    for (const char* made : {"planted", "ran", "a", "name"}) {
        EXPECT_FALSE(root_.exists(std::string("/") + made)) << made;
        EXPECT_FALSE(root_.exists(folder + made)) << made;
    }
    // Removing the tree must stop at the folder named and leave its parent.
    EXPECT_TRUE(root_.exists(folder));
}

} // namespace
