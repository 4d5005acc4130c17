#include "governor/Crc32.h"
#include "governor/ParamFiles.h"
#include "governor/ParamStore.h"
#include "governor/UpgradeManager.h"
#include "governor/tests/GovernorFixture.h"

#include <zlib.h>

#include <cstring>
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
        printedBy([] { prm_FileTableInit(); });
    }
    uint32_t open(const char* name, int32_t mode, uint32_t* reason = nullptr)
    {
        uint32_t id = 0;
        uint32_t why = 0;
        printedBy([&] { PRM_FileOpen(nullptr, name, appFolder, mode, &id, &why); });
        if (reason)
            *reason = why;
        return id;
    }
    std::string pathOf(uint32_t id)
    {
        char path[256];
        int32_t mode = 0;
        EXPECT_EQ(PRM_FileName(id, path, sizeof path, &mode), 0);
        return path;
    }
};

TEST_F(ParamFilesTest, TwentyEntriesAtMostAndIdsSkipOpenOnes)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(open("upload.bin", 0));
    EXPECT_EQ(ids.front(), 1u);
    EXPECT_EQ(ids.back(), 20u);
    uint32_t reason = 99;
    std::string printed = printedBy([&] {
        uint32_t id = 0;
        EXPECT_EQ(PRM_FileOpen(nullptr, "one.bin", appFolder, 0, &id, &reason), 0);
    });
    EXPECT_EQ(reason, 0u);
    EXPECT_TRUE(contains(printed, "PRM_FileOpen: name=one.bin, Could not find an empty record in table"));

    printedBy([&] { EXPECT_EQ(PRM_FileClose(nullptr, 3), 1); });
    EXPECT_EQ(open("again.bin", 0), 21u);
    printedBy([&] { EXPECT_EQ(PRM_FileClose(nullptr, 3), 0); });
    EXPECT_EQ(PRM_FileClose(nullptr, 0), 1);
}

TEST_F(ParamFilesTest, IdsWrapFrom65535ToOneAndSkipOpenIds)
{
    uint32_t first = open("keep.bin", 0);
    EXPECT_EQ(first, 1u);
    uint32_t mismatches = 0;
    printedBy([&] {
        for (uint32_t expected = 2; expected <= 65535; ++expected) {
            uint32_t id = 0;
            uint32_t reason = 0;
            PRM_FileOpen(nullptr, "cycle.bin", appFolder, 0, &id, &reason);
            mismatches += id != expected;
            PRM_FileClose(nullptr, id);
        }
    });
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(open("cycle.bin", 0), 2u);
}

TEST_F(ParamFilesTest, ReadingAMissingOrEmptyFileFails)
{
    uint32_t reason = 0;
    EXPECT_EQ(open("missing.bin", -1, &reason), 0u);
    EXPECT_EQ(reason, uint32_t(PRM_FILE_OPEN_FAILED));
    root_.write("/home/user/LoskGovernorApp/empty.bin", "");
    EXPECT_EQ(open("empty.bin", -1, &reason), 0u);
    EXPECT_EQ(reason, uint32_t(PRM_FILE_OPEN_FAILED));
    UPM_Init();
    PortDesc* port = reinterpret_cast<PortDesc*>(0x40);
    ASSERT_EQ(UPM_UpgradeBegin(port), 0);
    EXPECT_EQ(open("missing.bin", -1, &reason), 0u);
    EXPECT_EQ(reason, uint32_t(PRM_FILE_OPEN_FAILED_UPGRADE));
    UPM_UpgradeEnd(port);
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
    const uint32_t chunk = 8176;
    uint32_t result = 0;
    printedBy([&] {
        for (uint32_t position = 0; position < total; position += chunk) {
            uint32_t count = std::min(chunk, total - position);
            ASSERT_EQ(PRM_PostFile(id, nullptr, path.c_str(), 0, total, position, count, &content[position], &result), 1);
        }
        EXPECT_EQ(PRM_PostFile(id, nullptr, path.c_str(), 0, total, total, 0, nullptr, &result), 1);
    });
    EXPECT_EQ(root_.read(path).size(), content.size());

    uint32_t length = 0;
    uint32_t crc = 0;
    std::vector<uint32_t> progress;
    printedBy([&] {
        for (int i = 0; i < 100; ++i) {
            uint32_t now = PRM_GetFileInfo(id, &length, &crc);
            progress.push_back(now);
            if (now == 100)
                break;
            PRM_ProcessMSec(10);
        }
    });
    ASSERT_EQ(progress.back(), 100u);
    ASSERT_GT(progress.size(), 3u);
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_GE(progress[i], 1u);
        EXPECT_LE(progress[i], 99u);
    }
    EXPECT_EQ(length, total);
    EXPECT_EQ(crc, uint32_t(crc32(0, content.data(), uInt(content.size()))));
}

TEST_F(ParamFilesTest, ChunksOutOfSequenceAreRefusedAndPositionZeroTruncates)
{
    root_.write("/home/user/LoskGovernorApp/notes.txt", "old contents that are long");
    uint32_t id = open("notes.txt", 0);
    std::string path = pathOf(id);
    const uint8_t hello[] = {'h', 'e', 'l', 'l', 'o'};
    uint32_t result = 0;
    printedBy([&] {
        EXPECT_EQ(PRM_PostFile(id, nullptr, path.c_str(), 0, 10, 0, 5, hello, &result), 1);
        EXPECT_EQ(PRM_PostFile(id, nullptr, path.c_str(), 0, 10, 0, 5, hello, &result), 1);
        EXPECT_EQ(PRM_PostFile(id, nullptr, path.c_str(), 0, 10, 7, 3, hello, &result), 0);
        EXPECT_EQ(result, uint32_t(PRM_POST_OUT_OF_SEQUENCE));
        EXPECT_EQ(PRM_PostFile(id, nullptr, path.c_str(), 0, 10, 5, 5, hello, &result), 1);
        EXPECT_EQ(PRM_PostFile(id, nullptr, path.c_str(), 0, 10, 5, 5, hello, &result), 0);
        EXPECT_EQ(result, uint32_t(PRM_POST_OUT_OF_SEQUENCE));
    });
    EXPECT_EQ(root_.read(path), "hellohello");
    uint32_t length = 0;
    uint32_t crc = 0;
    printedBy([&] { EXPECT_EQ(PRM_GetFileInfo(id, &length, &crc), 0u); });
}

TEST_F(ParamFilesTest, ReadGivesExactChunksPaddedToWholeWords)
{
    root_.write("/home/user/LoskGovernorApp/data.bin", "abcdefgh");
    uint32_t id = open("data.bin", -1);
    ASSERT_NE(id, 0u);
    std::string path = pathOf(id);
    uint8_t buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    uint32_t reason = 99;
    EXPECT_EQ(PRM_FileRead(nullptr, path.c_str(), -1, 2, 5, buffer, &reason), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "cdefg");
    EXPECT_EQ(buffer[5], 0);
    EXPECT_EQ(buffer[7], 0);
    EXPECT_EQ(buffer[8], 0xEE);
    EXPECT_EQ(PRM_FileRead(nullptr, path.c_str(), -1, 6, 5, buffer, &reason), 0);
    EXPECT_EQ(reason, uint32_t(PRM_FILE_READ_FAILED));
    EXPECT_EQ(PRM_FileRead(nullptr, "", -1, 0, 1, buffer, &reason), 0);
}

TEST_F(ParamFilesTest, IdleAndStalledEntriesClose)
{
    root_.write("/home/user/LoskGovernorApp/data.bin", "abcdefgh");
    uint32_t reader = open("data.bin", -1);
    uint32_t writer = open("stalled.bin", 0);
    std::string path = pathOf(writer);
    const uint8_t byte = 1;
    uint32_t result = 0;
    std::string printed = printedBy([&] {
        PRM_PostFile(writer, nullptr, path.c_str(), 0, 10, 0, 1, &byte, &result);
        for (int ms = 0; ms < 12000; ms += 100)
            PRM_ProcessMSec(100);
    });
    EXPECT_TRUE(contains(printed, "PRM_PostFile_ProcessMSec: Post File Timeout"));
    char name[256];
    int32_t mode;
    EXPECT_EQ(PRM_FileName(writer, name, sizeof name, &mode), 1);
    EXPECT_EQ(PRM_FileName(reader, name, sizeof name, &mode), 0);
    printed = printedBy([&] {
        for (int ms = 0; ms < 300000; ms += 1000)
            PRM_ProcessMSec(1000);
    });
    EXPECT_TRUE(contains(printed, "PRM_ProcessMSec: File Activity Timeout"));
    EXPECT_EQ(PRM_FileName(reader, name, sizeof name, &mode), 1);
}

} // namespace
