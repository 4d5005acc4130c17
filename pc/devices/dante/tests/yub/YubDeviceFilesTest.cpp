#include "devices/dante/tests/yub/YubRequestFixture.h"

#include "devices/dante/wire/Crc32.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace zok::yubtest {
namespace {

QByteArray unpack(const std::vector<uint32_t>& words, size_t first, size_t count)
{
    QByteArray bytes;
    for (size_t i = 0; i < count; ++i)
        bytes.append(char(words[first + i / 4] >> (24 - 8 * (i % 4))));
    return bytes;
}

std::vector<uint32_t> pack(const QByteArray& bytes)
{
    std::vector<uint32_t> words(size_t(bytes.size() + 3) / 4, 0);
    for (int i = 0; i < bytes.size(); ++i)
        words[size_t(i) / 4] |= uint32_t(quint8(bytes[i])) << (24 - 8 * (i % 4));
    return words;
}

quint32 crcOf(const QByteArray& bytes)
{
    return Crc32_compute(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

// The governor's file messages as scripted answers: a store of named files
// and knobs for the replies a test wants to go wrong.
struct ScriptedFiles
{
    std::map<QString, QByteArray> files;
    std::map<quint32, QString> names;
    quint32 nextId = 7;
    // Answers nothing to the frame when it returns true.
    std::function<bool(const SentFrame&)> drop = [](const SentFrame&) { return false; };
    // POST_FILE chunks answered with code 10, as for a repeat of a chunk
    // the store had written already.
    int outOfSequenceAnswers = 0;
    // GET_INFO answers "still computing" so many times first.
    int computing = 0;
    // The CRC GET_INFO reports for a file, when set.
    std::function<quint32(const QByteArray&)> reportedCrc = crcOf;
    std::vector<SentFrame> seen;

    std::optional<Bytes> answer(const SentFrame& frame)
    {
        seen.push_back(frame);
        if (drop(frame))
            return std::nullopt;
        const std::vector<uint32_t>& p = frame.payload;
        switch (frame.id) {
        case MANDOLIN_ID_FILE_OPEN: {
            const QByteArray name = unpack(p, 1, 4 * (p.size() - 1));
            const QString text = QString::fromUtf8(name.left(name.indexOf('\0')));
            const bool read = p[0] & 0x80000000u;
            if (read && files[text].isEmpty())
                return replyFrame({0, 128}, frame.id, frame.sequence);
            if (!read)
                files[text].clear();
            names[nextId] = text;
            return replyFrame({1, nextId++}, frame.id, frame.sequence);
        }
        case MANDOLIN_ID_POST_FILE: {
            QByteArray& file = files[names[p[0]]];
            if (p[2] == quint32(file.size()))
                file += unpack(p, 4, p[3]);
            if (outOfSequenceAnswers > 0 && p[3] > 0) {
                --outOfSequenceAnswers;
                return replyFrame({10}, frame.id, frame.sequence, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
            }
            return replyFrame({0}, frame.id, frame.sequence);
        }
        case MANDOLIN_ID_GET_INFO: {
            const QByteArray& file = files[names[p[1]]];
            if (computing > 0) {
                --computing;
                return replyFrame({2, p[1], 0, 2, 0}, frame.id, frame.sequence);
            }
            return replyFrame({2, p[1], quint32(file.size()), 1, reportedCrc(file)}, frame.id, frame.sequence);
        }
        case MANDOLIN_ID_GET_FILE: {
            const QByteArray chunk = files[names[p[0]]].mid(int(p[2]), int(p[3]));
            std::vector<uint32_t> words{p[0], p[1], p[2], p[3]};
            for (uint32_t word : pack(chunk))
                words.push_back(word);
            return replyFrame(words, frame.id, frame.sequence);
        }
        case MANDOLIN_ID_FILE_CLOSE:
            return replyFrame({}, frame.id, frame.sequence);
        default:
            return replyFrame({}, frame.id, frame.sequence);
        }
    }
};

class YubDeviceFilesTest : public YubRequestFixture
{
protected:
    void SetUp() override
    {
        YubRequestFixture::SetUp();
        shape([](ShapedProduct&) {});
        QFile::remove(shaped->cachedFilePath(QStringLiteral("ErrorLog.dat")));
    }

    // Runs the request on a worker while the script answers its frames.
    int serve(const std::function<bool(DanteThreadItem*)>& operation,
              const std::function<std::optional<Bytes>(const SentFrame&)>& script)
    {
        size_t handled = sent().size();
        RunningRequest request([&](DanteThreadItem* item) { return operation(item) ? 1 : 0; });
        while (!request.done) {
            zok::testing::runEventLoopUntil([&] { return request.done || sent().size() > handled; }, 20000);
            const std::vector<SentFrame> frames = sent();
            for (; handled < frames.size(); ++handled) {
                if (std::optional<Bytes> body = script(frames[handled]))
                    receiveShaped(*body);
            }
        }
        return request.finish();
    }

    int serve(const std::function<bool(DanteThreadItem*)>& operation, ScriptedFiles& files)
    {
        return serve(operation, [&](const SentFrame& frame) { return files.answer(frame); });
    }

    bool post(ScriptedFiles& files, const QByteArray& bytes, std::vector<float>* progress = nullptr)
    {
        QByteArray copy = bytes;
        return serve(
            [&](DanteThreadItem* item) {
                struct Recorder : DanteThreadItem
                {
                    std::vector<float>* seen = nullptr;
                    explicit Recorder(DanteThreadItem* parent) : DanteThreadItem(parent, 0.0f, 1.0f) {}
                    void reportProgress(float fraction) override
                    {
                        if (seen)
                            seen->push_back(fraction);
                        DanteThreadItem::reportProgress(fraction);
                    }
                } recorder(item);
                recorder.seen = progress;
                QBuffer buffer(&copy);
                return shaped->postFile(&buffer, QStringLiteral("upload.bin"), &recorder);
            },
            files);
    }

    static std::vector<quint8> ids(const std::vector<SentFrame>& frames)
    {
        std::vector<quint8> out;
        for (const SentFrame& frame : frames)
            out.push_back(frame.id);
        return out;
    }
};

QByteArray pattern(int size, int seed = 0)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) & 0xFF);
    return bytes;
}

TEST_F(YubDeviceFilesTest, PostSendsWholeChunksThenTheEndMarkerAndChecksTheCrc)
{
    ScriptedFiles files;
    files.computing = 1;
    std::vector<float> progress;
    const QByteArray content = pattern(3000);
    EXPECT_TRUE(post(files, content, &progress));
    EXPECT_EQ(files.files[QStringLiteral("upload.bin")], content);
    std::vector<std::pair<quint32, quint32>> posts;
    for (const SentFrame& frame : files.seen) {
        if (frame.id == MANDOLIN_ID_POST_FILE)
            posts.emplace_back(frame.payload[2], frame.payload[3]);
    }
    EXPECT_EQ(posts, (std::vector<std::pair<quint32, quint32>>{{0, 1024}, {1024, 1024}, {2048, 952}, {3000, 0}}));
    EXPECT_EQ(ids(files.seen), (std::vector<quint8>{MANDOLIN_ID_FILE_OPEN, MANDOLIN_ID_POST_FILE, MANDOLIN_ID_POST_FILE,
                                                    MANDOLIN_ID_POST_FILE, MANDOLIN_ID_POST_FILE, MANDOLIN_ID_GET_INFO,
                                                    MANDOLIN_ID_GET_INFO, MANDOLIN_ID_FILE_CLOSE}));
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_FLOAT_EQ(progress[0], 1024.0f / 3000.0f);
    EXPECT_FLOAT_EQ(progress[1], 2048.0f / 3000.0f);
    EXPECT_FLOAT_EQ(progress[2], 1.0f);

    ScriptedFiles empty;
    EXPECT_TRUE(post(empty, QByteArray()));
    EXPECT_EQ(ids(empty.seen), (std::vector<quint8>{MANDOLIN_ID_FILE_OPEN, MANDOLIN_ID_POST_FILE, MANDOLIN_ID_GET_INFO,
                                                    MANDOLIN_ID_FILE_CLOSE}));

    ScriptedFiles wrongCrc;
    wrongCrc.reportedCrc = [](const QByteArray& bytes) { return crcOf(bytes) ^ 1u; };
    EXPECT_FALSE(post(wrongCrc, content));
}

TEST_F(YubDeviceFilesTest, ALostPostReplyResendsTheChunkAndFiveOutOfSequenceAnswersPass)
{
    ScriptedFiles lost;
    int posts = 0;
    lost.drop = [&](const SentFrame& frame) { return frame.id == MANDOLIN_ID_POST_FILE && ++posts == 2; };
    const QByteArray content = pattern(2500, 3);
    EXPECT_TRUE(post(lost, content));
    EXPECT_EQ(lost.files[QStringLiteral("upload.bin")], content);
    std::vector<quint32> offsets;
    for (const SentFrame& frame : lost.seen) {
        if (frame.id == MANDOLIN_ID_POST_FILE)
            offsets.push_back(frame.payload[2]);
    }
    EXPECT_EQ(offsets, (std::vector<quint32>{0, 1024, 1024, 2048, 2500}));

    // Six chunks and the end marker: five code-10 answers each take a
    // chunk; a sixth is a failed try, and the chunk goes once more.
    for (const int answers : {5, 6}) {
        SCOPED_TRACE(answers);
        ScriptedFiles refusing;
        refusing.outOfSequenceAnswers = answers;
        EXPECT_TRUE(post(refusing, pattern(6 * 1024 - 1)));
        int sends = 0;
        for (const SentFrame& frame : refusing.seen)
            sends += frame.id == MANDOLIN_ID_POST_FILE;
        EXPECT_EQ(sends, answers == 5 ? 7 : 8);
    }
}

TEST_F(YubDeviceFilesTest, AnOpenRefusedOrUnansweredPostsNothing)
{
    const auto refuse = [](const SentFrame& frame) -> std::optional<Bytes> {
        return replyFrame({0, 0}, frame.id, frame.sequence);
    };
    QByteArray bytes = pattern(10);
    QBuffer buffer(&bytes);
    EXPECT_EQ(serve([&](DanteThreadItem* item) { return shaped->postFile(&buffer, QStringLiteral("a"), item); },
                    refuse),
              0);
    const size_t before = sent().size();
    EXPECT_EQ(serve([&](DanteThreadItem* item) { return shaped->postFile(&buffer, QStringLiteral("a"), item); },
                    [](const SentFrame&) { return std::nullopt; }),
              0);
    EXPECT_EQ(sent().size(), before + 1);
}

TEST_F(YubDeviceFilesTest, ProcessingFollowsThePercentAndEndsOnTheThirdMissInARow)
{
    int requests = 0;
    EXPECT_EQ(serve([&](DanteThreadItem* item) { return shaped->processFiles(item); },
                    [&](const SentFrame& frame) -> std::optional<Bytes> {
                        ++requests;
                        if (requests < 3)
                            return replyFrame({MANDOLIN_EVENT_PROCESS_FILES, 2, 40}, frame.id, frame.sequence);
                        return replyFrame({MANDOLIN_EVENT_PROCESS_FILES, 1}, frame.id, frame.sequence);
                    }),
              1);
    EXPECT_EQ(requests, 3);

    requests = 0;
    EXPECT_EQ(serve([&](DanteThreadItem* item) { return shaped->processFiles(item); },
                    [&](const SentFrame& frame) -> std::optional<Bytes> {
                        // Processing, then silence: a miss repeats the request.
                        if (++requests == 1)
                            return replyFrame({MANDOLIN_EVENT_PROCESS_FILES, 2, 10}, frame.id, frame.sequence);
                        return std::nullopt;
                    }),
              0);
    EXPECT_EQ(requests, 4);

    EXPECT_EQ(serve([&](DanteThreadItem* item) { return shaped->processFiles(item); },
                    [&](const SentFrame& frame) -> std::optional<Bytes> {
                        return replyFrame({MANDOLIN_EVENT_PROCESS_FILES, 0}, frame.id, frame.sequence);
                    }),
              0);
}

TEST_F(YubDeviceFilesTest, AGrownLogCostsOneChunkAndItsTailAndAChangedOneIsReadWhole)
{
    ScriptedFiles files;
    const QString log = QStringLiteral("ErrorLog.dat");
    const auto read = [&](QByteArray& out) {
        return serve([&](DanteThreadItem* item) { return shaped->getFile(log, out, item); }, files) == 1;
    };
    const auto chunkReads = [&] {
        std::vector<quint32> offsets;
        for (const SentFrame& frame : files.seen) {
            if (frame.id == MANDOLIN_ID_GET_FILE)
                offsets.push_back(frame.payload[2]);
        }
        files.seen.clear();
        return offsets;
    };
    files.files[log] = pattern(2500);
    QByteArray data = "kept:";
    ASSERT_TRUE(read(data));
    EXPECT_EQ(data, "kept:" + pattern(2500));
    EXPECT_EQ(chunkReads(), (std::vector<quint32>{0, 1024, 2048}));
    const QString cache = shaped->cachedFilePath(log);
    EXPECT_EQ(QFileInfo(cache).fileName(), QStringLiteral("001dc1000009_ErrorLog.dat"));
    EXPECT_EQ(QFileInfo(cache).dir().dirName(), QStringLiteral("fileCache"));

    files.files[log] = pattern(2500) + pattern(700, 9);
    data.clear();
    ASSERT_TRUE(read(data));
    EXPECT_EQ(data, files.files[log]);
    EXPECT_EQ(chunkReads(), (std::vector<quint32>{0, 2500}));

    files.files[log] = pattern(1500, 5);
    data.clear();
    ASSERT_TRUE(read(data));
    EXPECT_EQ(data, files.files[log]);
    EXPECT_EQ(chunkReads(), (std::vector<quint32>{0, 1024}));

    // The head still matches, later bytes do not: the stale copy gives way
    // to one read from the start.
    QByteArray changed = pattern(1500, 5);
    changed[1300] = char(changed[1300] ^ 0x40);
    files.files[log] = changed;
    data.clear();
    ASSERT_TRUE(read(data));
    EXPECT_EQ(data, changed);
    EXPECT_EQ(chunkReads(), (std::vector<quint32>{0, 0, 1024}));
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), changed);
}

TEST_F(YubDeviceFilesTest, AReadFailsOnAnEmptyFileABadCrcAndDuringAnUpgrade)
{
    ScriptedFiles files;
    const QString log = QStringLiteral("ErrorLog.dat");
    QByteArray data;
    EXPECT_EQ(serve([&](DanteThreadItem* item) { return shaped->getFile(log, data, item); }, files), 0);
    int opens = 0;
    for (const SentFrame& frame : files.seen)
        opens += frame.id == MANDOLIN_ID_FILE_OPEN;
    EXPECT_EQ(opens, 3);

    files.files[log] = pattern(100);
    files.reportedCrc = [](const QByteArray&) { return 5u; };
    EXPECT_EQ(serve([&](DanteThreadItem* item) { return shaped->getFile(log, data, item); }, files), 0);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_FALSE(QFile::exists(shaped->cachedFilePath(log)));

    shaped->messaging()->upgradeRunning = 1;
    const size_t before = sent().size();
    DanteThreadItem item;
    EXPECT_FALSE(shaped->getFile(log, data, &item));
    EXPECT_EQ(sent().size(), before);
    shaped->messaging()->upgradeRunning = 0;
}

TEST_F(YubDeviceFilesTest, NotesGoUpInAnUpdateSessionAndComeBackAsTheyWere)
{
    ScriptedFiles files;
    const QString text = QStringLiteral("Tür geprüft, 12 € Teile");
    const auto script = [&](const SentFrame& frame) -> std::optional<Bytes> {
        if (frame.id == MANDOLIN_ID_TRIGGER_SYSTEM_EVENT && frame.payload[0] == MANDOLIN_EVENT_PROCESS_FILES)
            return replyFrame({MANDOLIN_EVENT_PROCESS_FILES, 1}, frame.id, frame.sequence);
        return files.answer(frame);
    };
    EXPECT_EQ(serve([&](DanteThreadItem* item) { return shaped->saveNotes(text, item); }, script), 1);
    EXPECT_EQ(files.seen.front().id, MANDOLIN_ID_TRIGGER_SYSTEM_EVENT);
    EXPECT_EQ(files.seen.front().payload[0], quint32(MANDOLIN_EVENT_BEGIN_UPDATE));
    EXPECT_EQ(files.seen.back().payload[0], quint32(MANDOLIN_EVENT_END_UPDATE));
    QString loaded = QStringLiteral("> ");
    EXPECT_EQ(serve([&](DanteThreadItem* item) { return shaped->loadNotes(loaded, item); }, script), 1);
    EXPECT_EQ(loaded, QStringLiteral("> ") + text);
}

TEST_F(YubDeviceFilesTest, ClearingLogsSendsOneCommandPerChosenLog)
{
    const size_t before = sent().size();
    shaped->clearLogs(5);
    const std::vector<SentFrame> frames = sentAfter(before, 2);
    ASSERT_EQ(frames.size(), 2u);
    const char* expected[] = {"dd bs=1 count=1 if=/dev/zero of=Log/ErrorLog.dat",
                              "dd bs=1 count=1 if=/dev/zero of=Log/TemperatureLog.dat"};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(frames[i].id, MANDOLIN_ID_CUSTOM);
        const QByteArray text = unpack(frames[i].payload, 1, 4 * (frames[i].payload.size() - 1));
        EXPECT_EQ(text.left(text.indexOf('\0')), QByteArray(expected[i]));
    }
}

} // namespace
} // namespace zok::yubtest
