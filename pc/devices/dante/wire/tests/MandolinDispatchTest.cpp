#include "CodecTestSupport.h"
#include "DispatchRecorder.h"

#include <gtest/gtest.h>

using namespace zok;
using zok::testing::DispatchRecorder;
using zok::testing::bitsOf;
using zok::testing::MessageRoom;
using zok::testing::messageOf;

namespace {

using Lines = std::vector<std::string>;

enum : uint8_t { REQUEST = 0, REPLY = 1, NACK = 5 };

std::vector<uint32_t> micSweepResults()
{
    std::vector<uint32_t> words = {7, 2, 2, 55};
    for (uint32_t i = 0; i < 22; ++i)
        words.push_back(i == 0 ? 0x0A000000 : i == 21 ? 0x000000BB : 0);
    return words;
}

struct RouteCase {
    const char* name;
    uint8_t id;
    uint8_t flags;
    std::vector<uint32_t> words;
    Lines lines;
};

} // namespace

TEST(MandolinDispatchTest, EachMessageReachesItsSlot)
{
    const std::vector<RouteCase> cases = {
        {"NESTED node 1 API state", 113, REPLY, {0x00700001, 39, 1}, {"api-state 1 node=1"}},
        {"NESTED from DSP1 software info", 113, REPLY, {0x00040003, 7, 1, 0x10203},
         {"software-info -1:7 1:66051 node=3"}},
        {"parameter reply", 18, REPLY, {5, 0x20000100, 11, 9, 22}, {"parameters group=1 5:11 9:22 node=0"}},
        {"parameter NACK", 18, NACK, {5, 7}, {"any-reply 18 node=0"}},
        {"parameter set request", 19, REQUEST, {5, 0x20000200, 11},
         {"parameters group=2 5:11 node=0", "any-request 19 node=0"}},
        {"string set request", 24, REQUEST, {3, 0x00010100, 0x41000000},
         {"strings group=1 3:A node=0", "any-request 24 node=0"}},
        {"tilt reply", 112, REPLY, {13, 1, 0, 0, 0, 0}, {"any-reply 112 node=0"}},
        {"irda reply", 112, REPLY, {10, 2, 0}, {"any-reply 112 node=0"}},
        {"time reply", 112, REPLY, {12, 1, 0}, {"any-reply 112 node=0"}},
        {"unknown custom reply", 112, REPLY, {99, 1}, {"any-reply 112 node=0"}},
        {"short custom reply", 112, REPLY, {11}, {"any-reply 112 node=0"}},
        {"diagnostic reply", 112, REPLY, {11, 1, 77, 78}, {"diagnostic 77 count=2 node=0"}},
        {"diagnostic without data", 112, REPLY, {11, 1}, {"any-reply 112 node=0"}},
        {"tilt report request", 112, REQUEST, {13, 3, bitsOf(1.5f), bitsOf(-2.0f)},
         {"tilt 15 -20 node=0", "any-request 112 node=0"}},
        {"tilt report too short", 112, REQUEST, {13, 3, 0}, {"any-request 112 node=0"}},
        {"test request", 8, REQUEST, {128}, {"test node=0", "any-request 8 node=0"}},
        {"ping request", 1, REQUEST, {}, {"any-request 1 node=0"}},
        {"process files running", 6, REPLY, {10, 2, 40}, {"process-files 2 40 node=0"}},
        {"process files done", 6, REPLY, {10, 1}, {"process-files 1 0 node=0"}},
        {"process files running without its percent", 6, REPLY, {10, 2}, {"system-event 10 node=0"}},
        {"system event reply", 6, REPLY, {6}, {"system-event 6 node=0"}},
        {"system event without payload", 6, REPLY, {}, {"any-reply 6 node=0"}},
        {"file info ready", 9, REPLY, {2, 4, 900, 1, 0xCAFE}, {"file-info state=1 crc=51966 length=900 node=0"}},
        {"file info computing", 9, REPLY, {2, 4, 0, 2, 40}, {"file-info state=2 crc=40 length=0 node=0"}},
        {"file info short", 9, REPLY, {2, 4}, {"file-info state=0 crc=4 length=-1 node=0"}},
        {"file info refusal", 9, NACK, {2}, {"file-info state=0 crc=-1 length=-1 node=0"}},
        {"file info other sub-id", 9, REPLY, {3, 0, 0, 0, 0}, {"any-reply 9 node=0"}},
        {"file open", 10, REPLY, {1, 6}, {"file-open-result 1 6 node=0"}},
        {"file open short", 10, REPLY, {0}, {"any-reply 10 node=0"}},
        {"file data", 12, REPLY, {6, 900, 0, 8, 0x41424344, 0x45464748},
         {"file-data 6 900 0 8 data=1094861636 node=0"}},
        {"file data header only", 12, REPLY, {6, 900, 0, 0}, {"file-data 6 900 0 0 no-data node=0"}},
        {"file data short", 12, REPLY, {6, 900, 0}, {"any-reply 12 node=0"}},
        {"hardware info", 3, REPLY, {0x2005ABCD, 0x11}, {"hardware-info 2 5 43981 17 0 0 node=0"}},
        {"hardware info short", 3, REPLY, {0x2005ABCD}, {"any-reply 3 node=0"}},
        {"mic sweep started", 112, REPLY, {7, 1, 0}, {"mic-sweep 0 0 no-results node=0"}},
        {"mic sweep results", 112, REPLY, micSweepResults(), {"mic-sweep 2 55 results=10,187 node=0"}},
        {"mic sweep status not running", 112, REPLY, {7, 5, 1}, {"mic-sweep 1 0 results=0,0 node=0"}},
        {"mic sweep running, results cut", 112, REPLY, {7, 2, 2, 30, 0x0A000000},
         {"mic-sweep 2 30 results=0,0 node=0"}},
        {"mic sweep unknown command", 112, REPLY, {7, 11, 0}, {"any-reply 112 node=0"}},
        {"NESTED reboot request", 113, REQUEST, {0x00050003, 1}, {"any-request 5 node=3"}},
        {"empty NESTED", 113, REPLY, {}, {"any-reply 113 node=0"}},
    };
    for (const RouteCase& c : cases) {
        MandolinHandlers handlers;
        DispatchRecorder recorder;
        recorder.attachAll(handlers);
        MessageRoom room = messageOf(c.id, c.flags, c.words);
        handlers.MandolinHandlers_dispatch(&room.msg);
        EXPECT_EQ(recorder.lines, c.lines) << c.name;
    }
}

TEST(MandolinDispatchTest, EmptySlotsLeaveRepliesToAnyReply)
{
    MandolinHandlers handlers;
    Lines lines;
    handlers.MandolinHandlers_setAnyReply(
        [](const MandolinMsg* m, void* user) {
            static_cast<Lines*>(user)->push_back("any-reply " + std::to_string(m->id));
        },
        &lines);
    const std::vector<MessageRoom> replies = {
        messageOf(3, REPLY, {0x2005ABCD, 1}), messageOf(4, REPLY, {1}),          messageOf(18, REPLY, {5, 0, 1}),
        messageOf(112, REPLY, {39, 1}),       messageOf(6, REPLY, {10, 1}),       messageOf(10, REPLY, {1, 2}),
    };
    for (const MessageRoom& room : replies)
        EXPECT_EQ(handlers.MandolinHandlers_dispatch(&room.msg), 0);
    EXPECT_EQ(lines, (Lines{"any-reply 3", "any-reply 4", "any-reply 18", "any-reply 112", "any-reply 6",
                            "any-reply 10"}));

    handlers.MandolinHandlers_clear();
    MessageRoom again = messageOf(3, REPLY, {0x2005ABCD, 1});
    handlers.MandolinHandlers_dispatch(&again.msg);
    EXPECT_EQ(lines.size(), 6u) << "clear empties every slot";
}

TEST(MandolinDispatchTest, FileOpenFallsBackToTheCodeSlotAndSharesItsUserWord)
{
    MandolinHandlers handlers;
    Lines first, second;
    handlers.MandolinHandlers_setFileOpenCode(
        [](const MandolinMsg*, uint32_t word0, void* user) {
            static_cast<Lines*>(user)->push_back("code " + std::to_string(word0));
        },
        &first);
    MessageRoom refused = messageOf(10, REPLY, {0});
    handlers.MandolinHandlers_dispatch(&refused.msg);
    EXPECT_EQ(first, (Lines{"code 0"}));

    handlers.MandolinHandlers_setFileOpenResult(
        [](const MandolinMsg*, bool opened, uint32_t id, void* user) {
            static_cast<Lines*>(user)->push_back("result " + std::to_string(opened) + " " + std::to_string(id));
        },
        &second);
    MessageRoom opened = messageOf(10, REPLY, {1, 4});
    handlers.MandolinHandlers_dispatch(&opened.msg);
    EXPECT_EQ(second, (Lines{"result 1 4"}));
    EXPECT_EQ(first.size(), 1u);
}

TEST(MandolinDispatchTest, RequestsReturnTheAnyRequestResultAndLastNodeFollowsTheMessage)
{
    MandolinHandlers handlers;
    DispatchRecorder recorder;
    recorder.attachAll(handlers);
    recorder.requestResult = 12;
    MessageRoom nested = messageOf(113, REQUEST, {0x00010004, 1});
    EXPECT_EQ(handlers.MandolinHandlers_dispatch(&nested.msg), 12);
    EXPECT_EQ(handlers.MandolinHandlers_lastNode(), 4u);
    MessageRoom plain = messageOf(1, REQUEST, {});
    handlers.MandolinHandlers_dispatch(&plain.msg);
    EXPECT_EQ(handlers.MandolinHandlers_lastNode(), 0u);
    EXPECT_EQ(recorder.lines, (Lines{"any-request 1 node=4", "any-request 1 node=0"}));
}
