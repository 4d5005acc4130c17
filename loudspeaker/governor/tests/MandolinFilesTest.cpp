/*
 * Drives the file messages (open, post, get, information, close) through the port code and checks
 * the answers, the files under root_ and the upgrade list. A test normally opens a name to obtain
 * an id, posts or reads chunks under that id, and asks for information until the CRC is ready. The
 * fixture numbers the requests and checks that a single answer with the same number comes back.
 * File table, upgrade state and ports are global, so the fixture sets them up before a test and
 * clears what a test may leave open. CRC values are compared with those of zlib, which are
 * computed independently.
 */
#include "governor/Crc32.h"
#include "governor/MandolinSend.h"
#include "governor/MandolinFiles.h"
#include "governor/ParamFiles.h"
#include "governor/ParamStore.h"
#include "governor/UpgradeManager.h"
#include "governor/tests/PortHarness.h"

#include <zlib.h>

#include <string>
#include <vector>

namespace {

const uint64_t filesClient = 0x0102030405060708ull;

typedef std::vector<uint32_t> Words;

// When no single answer arrives, the defaults stay in place: flags of 0 and no words, which match
// neither an acknowledgement nor a refusal.
struct Answer {
    uint8_t flags = 0;
    uint8_t id = 0;
    Words words;
};

// The mode goes out as an unsigned word, so -1 becomes 0xFFFFFFFF. In these tests -1 opens a file
// for reading and 0 opens one to be posted.
Words openRequest(int32_t mode, const std::string& name)
{
    return withText({uint32_t(mode)}, name);
}

// Files asked for and posted by a client of the Dante module, with both
// links already answering so that no first-contact request mixes in.
class FilesTest : public PortHarness {
protected:
    // The base fixture comes first, since the calls after it work on the ports. The list id is set
    // to -1 here and again in TearDown because the port is a global that outlives the test, and
    // one test sets it to 5.
    void SetUp() override
    {
        PortHarness::SetUp();
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
        CRC32_InitTable();
        printedBy([] { PRM_Init(); });
        UPM_Init();
        MANDOLIN_FilesInit();
        g_PortBrooklyn.parameterList.id = -1;
    }
    // Some tests begin an update and never end it. The transfer is ended here so that the next
    // test does not start inside an upgrade, where names resolve to other folders and errors have
    // other codes.
    void TearDown() override
    {
        UPM_EndTransfer(nullptr);
        g_PortBrooklyn.parameterList.id = -1;
        PortHarness::TearDown();
    }

    // The one answer that the client gets.
    Answer ask(uint8_t id, const Words& words, std::string* printed = nullptr)
    {
        // The number is raised before use, so sequence_ still holds the number of this request
        // when answerIn compares it.
        feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, filesClient, mandolinBytes(++sequence_, id, 0, words)));
        // The message starts behind 16 bytes of frame header. Messages to the DSP have no frame,
        // which is why askFromDsp reads from offset 0.
        return answerIn(frames(passes(&g_PortBrooklyn, 4, printed)), 16);
    }
    // The same asked by the DSP, whose messages are not wrapped in frames.
    Answer askFromDsp(uint8_t id, const Words& words)
    {
        feed(&g_PortSharc1, mandolinBytes(++sequence_, id, 0, words));
        return answerIn(messages(passes(&g_PortSharc1, 4)), 0);
    }
    // Expects exactly one message and takes it apart by its byte positions: 1 is the sequence
    // number, 4 the flags, 5 the id. Returning early keeps sent[0] from being read when nothing
    // was sent.
    Answer answerIn(const std::vector<Bytes>& sent, size_t at)
    {
        Answer answer;
        EXPECT_EQ(sent.size(), 1u);
        if (sent.size() != 1)
            return answer;
        const uint8_t* message = sent[0].data() + at;
        EXPECT_EQ(message[1], sequence_);
        answer.flags = message[4];
        answer.id = message[5];
        answer.words = payloadOf(message);
        return answer;
    }
    // A good open is answered by {1, id}. The checked at() throws on a short answer, which fails
    // the test instead of reading beyond the words.
    uint32_t openFile(int32_t mode, const std::string& name)
    {
        Answer answer = ask(MANDOLIN_MSG_FILE_OPEN, openRequest(mode, name));
        EXPECT_EQ(answer.words.size(), 2u);
        EXPECT_EQ(answer.words.at(0), 1u) << name;
        return answer.words.at(1);
    }
    // Four words precede the data: file id, total size, position and byte count. The count is in
    // bytes while the data is packed into whole words, so the receiver needs it to tell content
    // from padding.
    Answer post(uint32_t fileId, uint32_t totalSize, uint32_t position, const std::string& bytes,
                std::string* printed = nullptr)
    {
        Words words = {fileId, totalSize, position, uint32_t(bytes.size())};
        Words data = packed(bytes);
        words.insert(words.end(), data.begin(), data.end());
        return ask(MANDOLIN_MSG_POST_FILE, words, printed);
    }
    // The whole file in chunks, then the empty chunk that completes it.
    void postWhole(uint32_t fileId, const std::string& content, size_t chunk, std::string* printed = nullptr)
    {
        // Text printed by each post is gathered in order, so that a caller can count how often a
        // line appeared over the whole upload. With 100 bytes and a chunk of 40 the posts are 40,
        // 40, 20 and then 0 bytes at position 100.
        std::string all;
        for (size_t at = 0; at < content.size(); at += chunk) {
            std::string out;
            EXPECT_EQ(post(fileId, uint32_t(content.size()), uint32_t(at), content.substr(at, chunk), &out).words,
                      Words{1});
            all += out;
        }
        std::string out;
        EXPECT_EQ(post(fileId, uint32_t(content.size()), uint32_t(content.size()), "", &out).words, Words{1});
        if (printed)
            *printed = all + out;
    }
    Answer getFile(uint32_t fileId, uint32_t offset, uint32_t count)
    {
        // The second word has no effect on the bytes returned; it comes back unchanged in the
        // answer.
        return ask(MANDOLIN_MSG_GET_FILE, {fileId, 0x5A5A, offset, count});
    }
    // The error code is always the last word, whatever ids stand before it, so one check serves
    // all file messages. A failing ASSERT leaves only this function, not the test that called it.
    static void expectRefused(const Answer& answer, uint32_t code)
    {
        EXPECT_EQ(answer.flags, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
        ASSERT_FALSE(answer.words.empty());
        EXPECT_EQ(answer.words.back(), code);
    }

    // Wraps from 255 to 0, which the megabyte upload makes happen with its 256 chunks. The
    // comparison still holds because the message carries the same eight bits.
    uint8_t sequence_ = 0;
};

TEST_F(FilesTest, PostedSnapshotLandsInItsFolderAndReadsBackWithItsLengthAndCrc)
{
    const std::string content = "snapshot bytes that do not end on a word: 0123456789";
    uint32_t fileId = openFile(0, "Snapshot1.dat");
    EXPECT_NE(fileId, 0u);
    std::string printed;
    postWhole(fileId, content, 16, &printed);
    EXPECT_EQ(root_.read(std::string(snapshotFolder) + "Snapshot1.dat"), content);
    EXPECT_TRUE(contains(printed, "MANDOLIN_handle_POST_FILE: id=" + std::to_string(fileId)
                                      + ", name=/home/user/LoskGovernorApp/Snapshot/Snapshot1.dat\n"));

    Answer info = ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_FILE, fileId});
    EXPECT_EQ(info.flags, MANDOLIN_FLAG_REPLY);
    // For a finished file the answer is the kind, the id, the length in bytes, a 1 for ready and
    // the CRC.
    EXPECT_EQ(info.words, (Words{MANDOLIN_GI_FILE, fileId, uint32_t(content.size()), 1,
                                 uint32_t(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                                                uInt(content.size())))}));
    EXPECT_EQ(ask(MANDOLIN_MSG_FILE_CLOSE, {fileId}).flags, MANDOLIN_FLAG_REPLY);

    uint32_t readId = openFile(-1, "Snapshot1.dat");
    Answer chunk = getFile(readId, 10, 7);
    EXPECT_EQ(chunk.id, MANDOLIN_MSG_GET_FILE);
    ASSERT_EQ(chunk.words.size(), 4u + 2u);
    EXPECT_EQ(Words(chunk.words.begin(), chunk.words.begin() + 4), (Words{readId, 0x5A5A, 10, 7}));
    // Seven bytes take two words, so eight are unpacked and the last one has to be a zero filler.
    EXPECT_EQ(unpacked(chunk.words, 4, 8), content.substr(10, 7) + '\0');
    // Starting two bytes before the end and asking for three goes one byte too far. The request is
    // refused as a whole rather than answered with the two bytes that exist.
    expectRefused(getFile(readId, uint32_t(content.size()) - 2, 3), MANDOLIN_ERROR);
}

TEST_F(FilesTest, OpenAnswersTheReasonWhenAFileToBeReadIsMissing)
{
    EXPECT_EQ(ask(MANDOLIN_MSG_FILE_OPEN, openRequest(-1, "Missing.dat")).words,
              (Words{0, uint32_t(PRM_FILE_OPEN_FAILED)}));
    root_.write(std::string(snapshotFolder) + "Empty.dat", "");
    EXPECT_EQ(ask(MANDOLIN_MSG_FILE_OPEN, openRequest(-1, "SnapshotEmpty.dat")).words,
              (Words{0, uint32_t(PRM_FILE_OPEN_FAILED)}));
    // The same missing name gives another reason while an update is open, so a client can tell the
    // two situations apart.
    ASSERT_EQ(UPM_BeginUpdate(&g_PortBrooklyn), MANDOLIN_NO_ERROR);
    EXPECT_EQ(ask(MANDOLIN_MSG_FILE_OPEN, openRequest(-1, "Missing.dat")).words,
              (Words{0, uint32_t(PRM_FILE_OPEN_FAILED_UPGRADE)}));
}

TEST_F(FilesTest, LongNameKeepsItsFirstNinetyNineCharacters)
{
    const std::string name(120, 'n');
    std::string printed;
    Answer answer = ask(MANDOLIN_MSG_FILE_OPEN, openRequest(0, name), &printed);
    // The overlong name is cut, not refused: the open still succeeds, and the printed name shows
    // the 99 characters that were kept.
    EXPECT_EQ(answer.words.at(0), 1u);
    EXPECT_TRUE(contains(printed, "PRM_FileOpen: name=" + name.substr(0, 99) + ", id="));
}

// The largest answer fills a whole message. No link of this build carries
// one that long (the transmit service drops it), so the answer is read where
// the handler built it.
TEST_F(FilesTest, ChunkOfAGetFileIsBoundedByTheAnswerSize)
{
    // The file is longer than the largest chunk, so it is the size of the answer that sets the
    // limit below and not the end of the file.
    root_.write("/home/user/LoskGovernorApp/Big.bin", std::string(9000, 'b'));
    uint32_t fileId = openFile(-1, "Big.bin");
    feed(&g_PortSharc1, mandolinBytes(++sequence_, MANDOLIN_MSG_GET_FILE, 0, {fileId, 0, 0, 8176}));
    // One pass is enough to handle the request. The reply buffer is shared, so it has to be
    // examined before another request is answered.
    passes(&g_PortSharc1, 1);
    ASSERT_EQ(MANDOLIN_ReplyMsg.id, MANDOLIN_MSG_GET_FILE);
    EXPECT_EQ(MANDOLIN_ReplyMsg.flags, MANDOLIN_FLAG_REPLY);
    // The payload is 8176 / 4 = 2044 words of data and 4 words in front, 2048 in all. One byte
    // more, 8177, would need another word and is refused.
    ASSERT_EQ(MANDOLIN_ReplyMsg.length, 8176u / 4 + 4);
    Words largest(MANDOLIN_ReplyPayload, MANDOLIN_ReplyPayload + MANDOLIN_ReplyMsg.length);
    EXPECT_EQ(unpacked(largest, 4, 8176), std::string(8176, 'b'));
    expectRefused(askFromDsp(MANDOLIN_MSG_GET_FILE, {fileId, 0, 0, 8177}), MANDOLIN_ERROR_INVALID_DATA);
}

TEST_F(FilesTest, RequestsThatCannotBeServedAreRefused)
{
    // Nothing has been opened yet, so id 1 stands for no file, neither for reading nor for
    // posting.
    expectRefused(getFile(1, 0, 4), MANDOLIN_ERROR_INVALID_DATA);
    expectRefused(post(1, 4, 0, "abcd"), MANDOLIN_ERROR_INVALID_DATA);

    uint32_t fileId = openFile(0, "Upload.bin");
    // A folder of that name takes no bytes.
    root_.makeFolder("/home/user/LoskGovernorApp/Unwritable.bin");
    uint32_t unwritable = openFile(0, "Unwritable.bin");
    struct Case {
        uint8_t id;
        Words words;
        uint32_t code;
    };
    // The cases share the two files opened above and run in order. None of the refused posts may
    // move the end of the first file, which stays at 0, so a post at position 4 is out of
    // sequence.
    const Case cases[] = {
        {MANDOLIN_MSG_FILE_OPEN, {}, MANDOLIN_ERROR_INVALID_DATA},
        {MANDOLIN_MSG_FILE_CLOSE, {}, MANDOLIN_ERROR_INVALID_DATA},
        {MANDOLIN_MSG_GET_FILE, {}, MANDOLIN_ERROR_LENGTH_MISMATCH},
        {MANDOLIN_MSG_GET_FILE, {fileId, 0, 0}, MANDOLIN_ERROR_LENGTH_MISMATCH},
        {MANDOLIN_MSG_POST_FILE, {}, MANDOLIN_ERROR_LENGTH_MISMATCH},
        // Eight bytes announced, four carried.
        {MANDOLIN_MSG_POST_FILE, {fileId, 8, 0, 8, 0x61626364}, MANDOLIN_ERROR_LENGTH_MISMATCH},
        // Not the position where the file ends.
        {MANDOLIN_MSG_POST_FILE, {fileId, 8, 4, 4, 0x61626364}, PRM_POST_OUT_OF_SEQUENCE},
        // No file is open for writing under the id.
        {MANDOLIN_MSG_POST_FILE, {fileId + 2, 4, 0, 4, 0x61626364}, MANDOLIN_ERROR_INVALID_ID},
        {MANDOLIN_MSG_POST_FILE, {unwritable, 4, 0, 4, 0x61626364}, PRM_POST_WRITE_FAILED},
        {MANDOLIN_MSG_GET_INFO, {}, MANDOLIN_ERROR_LENGTH_MISMATCH},
        {MANDOLIN_MSG_GET_INFO, {1, fileId}, MANDOLIN_ERROR_INVALID_DATA},
        {MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_FILE, fileId, 0}, MANDOLIN_ERROR_LENGTH_MISMATCH},
        // Still being posted: neither length nor CRC can be given.
        {MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_FILE, fileId}, MANDOLIN_ERROR_FLASH_READ},
        {MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_LIST}, MANDOLIN_ERROR_INVALID_DATA},
    };
    for (const Case& c : cases) {
        // All cases fail on the same source line, so the trace names the message id and the number
        // of words.
        SCOPED_TRACE(testing::Message() << "id " << int(c.id) << ", " << c.words.size() << " words");
        expectRefused(ask(c.id, c.words), c.code);
    }
    // Opening for a post does not create the file by itself, and the refused posts must not have
    // done so either.
    EXPECT_FALSE(root_.exists("/home/user/LoskGovernorApp/Upload.bin"));
}

TEST_F(FilesTest, InformationOfAFileIsGivenOnceItsCrcIsReady)
{
    std::string content(60000, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    root_.write("/home/user/LoskGovernorApp/Large.bin", content);
    // An id that is not open is no error: the answer is an acknowledgement with length 0xFFFFFFFF
    // and status 0, and the word for the CRC is left out.
    EXPECT_EQ(ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_FILE, 77}).words,
              (Words{MANDOLIN_GI_FILE, 77, 0xFFFFFFFFu, 0}));

    uint32_t fileId = openFile(-1, "Large.bin");
    // Status 2 means that the CRC is still being computed, and the fifth word is then a percentage
    // from 1 to 99 instead of the CRC. A client has to look at the status before using that word.
    Answer computing = ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_FILE, fileId});
    ASSERT_EQ(computing.words.size(), 5u);
    EXPECT_EQ(computing.words[3], 2u);
    EXPECT_GE(computing.words[4], 1u);
    EXPECT_LE(computing.words[4], 99u);

    // The CRC advances in passes of the main loop, not inside the request, so the loop has to turn
    // before the result can be expected.
    for (int i = 0; i < 5; ++i)
        passAfter(10);
    EXPECT_EQ(ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_FILE, fileId}).words,
              (Words{MANDOLIN_GI_FILE, fileId, uint32_t(content.size()), 1,
                     uint32_t(crc32(0, reinterpret_cast<const Bytef*>(content.data()), uInt(content.size())))}));

    ask(MANDOLIN_MSG_FILE_CLOSE, {fileId});
    // Closing forgets the file, and its id is then answered just like the unknown 77 above.
    EXPECT_EQ(ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_FILE, fileId}).words[2], 0xFFFFFFFFu);
}

TEST_F(FilesTest, ListSnapshotAndShowQuestionsAreAnswered)
{
    // The second word names a list, and 0 asks which one is present. Without a list (-1) the
    // answer to 0 is {kind, 0}; with list 5 it is {kind, 0, 5}. Asking for 5 itself repeats the 5,
    // and any other number leaves only the kind.
    EXPECT_EQ(ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_LIST, 0}).words, (Words{MANDOLIN_GI_LIST, 0}));
    EXPECT_EQ(ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_LIST, 5}).words, (Words{MANDOLIN_GI_LIST}));
    g_PortBrooklyn.parameterList.id = 5;
    EXPECT_EQ(ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_LIST, 0}).words, (Words{MANDOLIN_GI_LIST, 0, 5}));
    EXPECT_EQ(ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_LIST, 5}).words, (Words{MANDOLIN_GI_LIST, 5}));
    EXPECT_EQ(ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_LIST, 6}).words, (Words{MANDOLIN_GI_LIST}));
    EXPECT_EQ(ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_SNAPSHOT}).words, (Words{MANDOLIN_GI_SNAPSHOT}));
    EXPECT_EQ(ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_SHOW, 9}).words, (Words{MANDOLIN_GI_SHOW}));
}

TEST_F(FilesTest, FinalPostDuringAnUpgradeHandsTheFileToTheUpgradeOnce)
{
    ASSERT_EQ(UPM_BeginUpdate(&g_PortBrooklyn), MANDOLIN_NO_ERROR);
    // During an update this name is stored under /var/tmp, and the folder has to exist in the test
    // root before the first post.
    root_.makeFolder("/var/tmp");
    const std::string content(100, 'u');
    uint32_t fileId = openFile(0, "LoskGovernorApp");
    std::string printed;
    postWhole(fileId, content, 40, &printed);
    EXPECT_EQ(root_.read("/var/tmp/LoskGovernorApp"), content);

    // The third chunk already brings the file to its 100 bytes, and the empty chunk follows it.
    // The second search, starting one character after the first hit, makes sure that the file was
    // added only once.
    const std::string added = "UPM_UpgradeAddFile: filename=/var/tmp/LoskGovernorApp, filesize=100\n";
    size_t first = printed.find(added);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(printed.find(added, first + 1), std::string::npos);
    EXPECT_TRUE(contains(printed, "MANDOLIN_handle_POST_FILE (3): id=" + std::to_string(fileId)
                                      + ", name=/var/tmp/LoskGovernorApp\n"));
    ASSERT_EQ(UPM_UpgradeFileCount(), 1);
    uint32_t size = 0;
    EXPECT_STREQ(UPM_UpgradeFile(0, &size), "/var/tmp/LoskGovernorApp");
    EXPECT_EQ(size, 100u);

    // An empty file posted again takes it out of the upgrade.
    uint32_t again = openFile(0, "LoskGovernorApp");
    EXPECT_EQ(post(again, 0, 0, "").words, Words{1});
    EXPECT_EQ(UPM_UpgradeFileCount(), 0);
}

TEST_F(FilesTest, NamesWithASlashOrTwoDotsAreRefused)
{
    root_.write("/etc/passwd", "root:x:0:0\n");
    root_.write(std::string(snapshotFolder) + "Snapshot1.dat", "kept");
    // A slash or two dots anywhere is enough, so a harmless looking a..b is refused as well, and
    // so is the empty name.
    for (const char* name : {"../../etc/passwd", "/etc/passwd", "Snapshot/Snapshot1.dat", "..", "a..b",
                             "DebugLogs/DebugLogBrooklyn.txt", ""}) {
        SCOPED_TRACE(name);
        // Every round first opens a file that exists, so that there is an older name which a
        // faulty read could fall back on. The seven files left open this way still fit into the
        // table.
        openFile(-1, "Snapshot1.dat");
        expectRefused(ask(MANDOLIN_MSG_FILE_OPEN, openRequest(-1, name)), MANDOLIN_ERROR_INVALID_DATA);
        // Nor does the chunk read fall back on the refused name or an older one.
        expectRefused(getFile(0, 0, 4), MANDOLIN_ERROR_INVALID_DATA);
    }
}

TEST_F(FilesTest, TheTwentyFirstOpenFileIsRefusedWithErrorZero)
{
    // Ids count up from 1 and are checked against the loop, which also shows that each open took a
    // new entry of the table.
    for (int i = 0; i < PRM_FILE_ENTRIES; ++i)
        EXPECT_EQ(openFile(0, "Upload" + std::to_string(i) + ".bin"), uint32_t(i + 1));
    std::string printed;
    // The pair {0, 0} differs from a missing file, where the second word holds a reason.
    EXPECT_EQ(ask(MANDOLIN_MSG_FILE_OPEN, openRequest(0, "OneTooMany.bin"), &printed).words, (Words{0, 0}));
    EXPECT_TRUE(contains(printed, "PRM_FileOpen: name=OneTooMany.bin, Could not find an empty record in table\n"));
    ask(MANDOLIN_MSG_FILE_CLOSE, {7});
    // Closing id 7 frees its place in the table but not its number: the next file gets 21. The
    // refused open in between used up no number either.
    EXPECT_EQ(openFile(0, "OneTooMany.bin"), 21u);
}

// A megabyte posted in chunks, then asked about while the main loop computes
// its CRC slice by slice.
TEST_F(FilesTest, CompletedUploadReportsItsProgressThenItsCrc)
{
    std::string content(1 << 20, '\0');
    // A fixed seed gives the same bytes in every run. The arithmetic is unsigned and wraps by
    // definition, and the top eight bits of each step are taken.
    uint32_t seed = 12345;
    for (char& byte : content) {
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 24);
    }
    uint32_t fileId = openFile(0, "Upgrade.zokfw");
    postWhole(fileId, content, 4096);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/Upgrade.zokfw"), content);

    std::vector<Words> answers;
    // Stops at the first answer that is not status 2. The limit of 200 rounds keeps a CRC that
    // never finishes from hanging the test; the last comparison then fails instead.
    for (int i = 0; i < 200; ++i) {
        answers.push_back(ask(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_FILE, fileId}).words);
        if (answers.back().size() != 5 || answers.back()[3] != 2)
            break;
        passAfter(10);
    }
    // More than three answers means at least three of them reported progress, so the checks in the
    // loop below have something to compare.
    ASSERT_GT(answers.size(), 3u);
    for (size_t i = 0; i + 1 < answers.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(answers[i].size(), 5u);
        EXPECT_EQ(answers[i][3], 2u);
        EXPECT_GE(answers[i][4], 1u);
        EXPECT_LE(answers[i][4], 99u);
        // The percentage may stand still between two questions but must not go back.
        if (i > 0) {
            EXPECT_GE(answers[i][4], answers[i - 1][4]);
        }
    }
    EXPECT_EQ(answers.back(), (Words{MANDOLIN_GI_FILE, fileId, uint32_t(content.size()), 1,
                                     uint32_t(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                                                    uInt(content.size())))}));
}

} // namespace
