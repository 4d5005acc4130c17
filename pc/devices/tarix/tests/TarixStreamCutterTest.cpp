/*
 * Checks how TarixStreamCutter turns arbitrary reads into whole frames. Each read goes to feed,
 * which calls back once per complete frame and keeps an unfinished tail in pending for the next
 * read. Bytes that cannot start a frame are dropped with a LOST DATA line, and both tests count
 * those lines as well as the frames.
 */
#include "devices/tarix/TarixStreamCutter.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

// Eighteen bytes: a 17-byte header and the payload 'H'.
const QByteArray cutterHeartbeat = TIPMessage::networkFrame('H').bytes();

// One row of the table: the reads to feed in order, then the number of frames, the bytes still
// held after the last read and the number of LOST DATA lines.
struct Feed
{
    const char* what;
    QList<QByteArray> reads;
    int frames;
    QByteArray pending;
    int lostLines;
};

TEST(TarixStreamCutter, KeepsOnlyWhatCanStillBecomeAFrame)
{
    // A tail such as "$TI" is kept because the next read may complete the delimiter, while
    // "abcdef" can never become one. In "ab$T" the two cases meet: ab is lost and $T stays. The
    // 17-byte row has its full header and still has to wait for the one payload byte.
    const Feed feeds[] = {
        {"two frames in one read", {cutterHeartbeat + cutterHeartbeat}, 2, {}, 0},
        {"a frame over two reads", {cutterHeartbeat.left(10), cutterHeartbeat.mid(10)}, 1, {}, 0},
        {"a read ending in $TI", {cutterHeartbeat + "$TI"}, 1, "$TI", 0},
        {"a read ending in $", {cutterHeartbeat + "$"}, 1, "$", 0},
        {"stray bytes in front", {"ab" + cutterHeartbeat}, 1, {}, 1},
        {"no delimiter at all", {"abcdef"}, 0, {}, 1},
        {"stray bytes then $T", {"ab$T"}, 0, "$T", 1},
        {"a frame still arriving", {cutterHeartbeat.left(17)}, 0, cutterHeartbeat.left(17), 0},
    };
    for (const Feed& feed : feeds) {
        zok::testing::MessageCapture capture;
        // A new cutter for each row, so bytes held back by one row cannot complete a frame in the
        // next.
        TarixStreamCutter cutter;
        int frames = 0;
        for (const QByteArray& read : feed.reads)
            cutter.feed(read, [&](const TIPMsgData& frame) {
                EXPECT_EQ(frame.bytes(), cutterHeartbeat) << feed.what;
                ++frames;
            });
        EXPECT_EQ(frames, feed.frames) << feed.what;
        EXPECT_EQ(cutter.pending(), feed.pending) << feed.what;
        EXPECT_EQ(capture.lines.filter("LOST DATA").size(), feed.lostLines) << feed.what;
    }
}

// Each line shows what it skipped, and no more than its first 64 bytes.
TEST(TarixStreamCutter, ALostDataLineShowsTheSkippedBytesCutShort)
{
    zok::testing::MessageCapture capture;
    TarixStreamCutter cutter;
    int frames = 0;
    const auto count = [&](const TIPMsgData&) { ++frames; };
    // Noise between delimiters whose frame type is none.
    QByteArray noise;
    // Each round adds ten equal letters and a five-byte false start, so the noise is 200 * 15 =
    // 3000 bytes and the whole read 3018.
    for (int i = 0; i < 200; ++i)
        noise += QByteArray(10, char('a' + i % 26)) + "$TIPZ";
    cutter.feed(noise + cutterHeartbeat, count);
    cutter.feed(QByteArray(1000, 'q') + cutterHeartbeat, count);
    EXPECT_EQ(frames, 2);
    const QStringList lost = capture.lines.filter("LOST DATA");
    // One line for each of the 200 letter runs, plus one for the 1000 bytes of the second read.
    ASSERT_EQ(lost.size(), 201);
    EXPECT_TRUE(lost[0].endsWith("pendingMessage.size() 3018 61 61 61 61 61 61 61 61 61 61")) << lost[0].toStdString();
    EXPECT_TRUE(lost[1].endsWith(" 3018 62 62 62 62 62 62 62 62 62 62")) << lost[1].toStdString();
    // 'q' is 0x71. One plus 63 repeats show 64 bytes, leaving 1000 - 64 = 936 to be counted only.
    const QString shown = " 71" + QString(" 71").repeated(63) + " ... 936 bytes more";
    EXPECT_TRUE(lost.last().endsWith("pendingMessage.size() 1018" + shown)) << lost.last().toStdString();
}

} // namespace
