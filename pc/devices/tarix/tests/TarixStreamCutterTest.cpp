#include "devices/tarix/TarixStreamCutter.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

const QByteArray cutterHeartbeat = TIPMessage::networkFrame('H').bytes();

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

} // namespace
