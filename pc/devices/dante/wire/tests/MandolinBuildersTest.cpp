#include "CodecTestSupport.h"

#include "devices/dante/wire/MandolinHandlers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zok;
using zok::testing::bitsOf;
using zok::testing::MessageRoom;

namespace {

struct BuilderCase {
    const char* name;
    std::function<bool(const MandolinHandlers&, MandolinMsg*)> build;
    uint8_t id;
    uint8_t flags;
    std::vector<uint32_t> words;
};

} // namespace

TEST(MandolinBuildersTest, EveryBuilderPlacesIdFlagsAndWords)
{
    const uint32_t ids[3] = {5, 9, 12};
    const uint32_t values[3] = {100, 200, 300};
    const uint8_t chunk[5] = {1, 2, 3, 4, 5};
    using H = const MandolinHandlers&;
    using M = MandolinMsg*;
    const std::vector<BuilderCase> cases = {
        {"GetHardwareInfo 0", [](H h, M m) { return h.MandolinMsg_buildGetHardwareInfo(m, 4, 0); }, 3, 0, {}},
        {"GetHardwareInfo 7", [](H h, M m) { return h.MandolinMsg_buildGetHardwareInfo(m, 4, 7); }, 3, 0, {7}},
        {"HardwareInfoReply", [](H h, M m) { return h.MandolinMsg_buildHardwareInfoReply(m, 4, 1, 2); }, 3, 1, {1, 2}},
        {"GetSoftwareInfo", [](H h, M m) { return h.MandolinMsg_buildGetSoftwareInfo(m, 4); }, 4, 0, {}},
        {"Reboot", [](H h, M m) { return h.MandolinMsg_buildReboot(m, 4, 2); }, 5, 0, {2}},
        {"SystemEvent", [](H h, M m) { return h.MandolinMsg_buildSystemEvent(m, 4, 11); }, 6, 0, {11}},
        {"Connect", [](H h, M m) { return h.MandolinMsg_buildConnect(m, 4, 3, 4); }, 6, 0, {0, 3, 4}},
        {"Connect a1 0", [](H h, M m) { return h.MandolinMsg_buildConnect(m, 4, 0, 4); }, 6, 0, {0, 0}},
        {"Identify", [](H h, M m) { return h.MandolinMsg_buildIdentify(m, 4, 5000); }, 6, 0, {4, 5000}},
        {"SyncCurrentState", [](H h, M m) { return h.MandolinMsg_buildSyncCurrentState(m, 4); }, 6, 0, {6}},
        {"BeginUpdate", [](H h, M m) { return h.MandolinMsg_buildBeginUpdate(m, 4); }, 6, 0, {8}},
        {"EndUpdate", [](H h, M m) { return h.MandolinMsg_buildEndUpdate(m, 4); }, 6, 0, {9}},
        {"ProcessFiles", [](H h, M m) { return h.MandolinMsg_buildProcessFiles(m, 4); }, 6, 0, {10}},
        {"LoadSnapshot 3", [](H h, M m) { return h.MandolinMsg_buildLoadSnapshot(m, 4, 3); }, 7, 0, {1, 3}},
        {"LoadSnapshot 0", [](H h, M m) { return h.MandolinMsg_buildLoadSnapshot(m, 4, 0); }, 7, 0, {1, 1}},
        {"StoreSnapshot 0", [](H h, M m) { return h.MandolinMsg_buildStoreSnapshot(m, 4, 0); }, 7, 0, {2, 1}},
        {"AppEvent67", [](H h, M m) { return h.MandolinMsg_buildAppEvent67(m, 4, 8); }, 7, 0, {67, 8}},
        {"AppEvent69", [](H h, M m) { return h.MandolinMsg_buildAppEvent69(m, 4); }, 7, 0, {69}},
        {"Test128", [](H h, M m) { return h.MandolinMsg_buildTest128(m, 4); }, 8, 0, {128}},
        {"Test129 0", [](H h, M m) { return h.MandolinMsg_buildTest129(m, 4, 0); }, 8, 0, {129}},
        {"Test129 6", [](H h, M m) { return h.MandolinMsg_buildTest129(m, 4, 6); }, 8, 0, {129, 6}},
        {"GetFileInfo", [](H h, M m) { return h.MandolinMsg_buildGetFileInfo(m, 4, 17); }, 9, 0, {2, 17}},
        {"FileOpen read", [](H h, M m) { return h.MandolinMsg_buildFileOpen(m, 4, "a.tx", 0x12345678, false); }, 10, 0,
         {0x80345678, 0x612E7478, 0}},
        {"FileOpen write", [](H h, M m) { return h.MandolinMsg_buildFileOpen(m, 4, "log", 9, true); }, 10, 0,
         {9, 0x6C6F6700}},
        {"FileOpenRaw", [&](H h, M m) { return h.MandolinMsg_buildFileOpenRaw(m, 4, chunk, 5); }, 10, 0,
         {0x01020304, 0x05000000}},
        {"FileClose", [](H h, M m) { return h.MandolinMsg_buildFileClose(m, 4, 17); }, 11, 0, {17}},
        {"GetFile", [](H h, M m) { return h.MandolinMsg_buildGetFile(m, 4, 1, 2, 3, 4); }, 12, 0, {1, 2, 3, 4}},
        {"PostFile", [&](H h, M m) { return h.MandolinMsg_buildPostFile(m, 4, 17, 900, 40, chunk, 5); }, 13, 0,
         {17, 900, 40, 5, 0x01020304, 0x05000000}},
        {"PostFile empty", [&](H h, M m) { return h.MandolinMsg_buildPostFile(m, 4, 17, 900, 900, chunk, 0); }, 13, 0,
         {17, 900, 900, 0}},
        {"GetMaxWords", [](H h, M m) { return h.MandolinMsg_buildGetMaxWords(m, 4); }, 14, 0, {2}},
        {"MaxWordsReply", [](H h, M m) { return h.MandolinMsg_buildMaxWordsReply(m, 4, 362); }, 14, 1, {2, 362}},
        {"GetSystemStatus10", [](H h, M m) { return h.MandolinMsg_buildGetSystemStatus10(m, 4); }, 14, 0, {10}},
        {"GetParameters", [&](H h, M m) { return h.MandolinMsg_buildGetParameters(m, 4, 2, ids, 3); }, 18, 0,
         {5, 0x20000200, 9, 12}},
        {"SetParameters", [&](H h, M m) { return h.MandolinMsg_buildSetParameters(m, 4, 1, ids, values, 3, true); },
         19, 8, {5, 0x20000100, 100, 9, 200, 12, 300}},
        {"SetParameters group masked",
         [&](H h, M m) { return h.MandolinMsg_buildSetParameters(m, 4, 0x1FF, ids, values, 1, false); }, 19, 0,
         {5, 0x2000FF00, 100}},
        {"SubscribeParameters",
         [](H h, M m) { return h.MandolinMsg_buildSubscribeParameters(m, 4, 0x10064, 3, 0x101); }, 21, 0,
         {3, 0x1F000100, 0x00640000}},
        {"CreateParameterList",
         [&](H h, M m) { return h.MandolinMsg_buildCreateParameterList(m, 4, 2, ids, 3); }, 22, 0, {2, 5, 9, 12}},
        {"CreateParameterList empty",
         [&](H h, M m) { return h.MandolinMsg_buildCreateParameterList(m, 4, 2, ids, 0); }, 22, 0, {2, 0}},
        {"LinuxCommand", [](H h, M m) { return h.MandolinMsg_buildLinuxCommand(m, 4, "sync"); }, 112, 0,
         {6, 0x73796E63, 0}},
        {"MicSweep1", [](H h, M m) { return h.MandolinMsg_buildMicSweep1(m, 4, 3, -6.5f, 480, 1, 10); }, 112, 0,
         {7, 1, 3, bitsOf(-6.5f), 480, 1, 10}},
        {"MicSweep2", [](H h, M m) { return h.MandolinMsg_buildMicSweep2(m, 4); }, 112, 0, {7, 2}},
        {"MicSweep3", [](H h, M m) { return h.MandolinMsg_buildMicSweep3(m, 4); }, 112, 0, {7, 3}},
        {"MicSweep4", [](H h, M m) { return h.MandolinMsg_buildMicSweep4(m, 4, 14, 0.5f, 96, 0, 10); }, 112, 0,
         {7, 4, 14, bitsOf(0.5f), 96, 0, 10}},
        {"MicSweep5", [](H h, M m) { return h.MandolinMsg_buildMicSweep5(m, 4); }, 112, 0, {7, 5}},
        {"MicSweep6", [](H h, M m) { return h.MandolinMsg_buildMicSweep6(m, 4); }, 112, 0, {7, 6}},
        {"MicSweep8", [](H h, M m) { return h.MandolinMsg_buildMicSweep8(m, 4); }, 112, 0, {7, 8}},
        {"MicSweep9", [](H h, M m) { return h.MandolinMsg_buildMicSweep9(m, 4); }, 112, 0, {7, 9}},
        {"Irda1", [](H h, M m) { return h.MandolinMsg_buildIrda1(m, 4); }, 112, 0, {10, 1}},
        {"Irda2", [](H h, M m) { return h.MandolinMsg_buildIrda2(m, 4); }, 112, 0, {10, 2}},
        {"Irda3 one value", [](H h, M m) { return h.MandolinMsg_buildIrda3(m, 4, 15, 0, 0); }, 112, 0, {10, 3, 15}},
        {"Irda3 range", [](H h, M m) { return h.MandolinMsg_buildIrda3(m, 4, 15, 0, 3); }, 112, 0, {10, 3, 15, 0, 3}},
        {"Irda4 range", [](H h, M m) { return h.MandolinMsg_buildIrda4(m, 4, 1, 2, 3); }, 112, 0, {10, 4, 1, 2, 3}},
        {"Irda4 start only", [](H h, M m) { return h.MandolinMsg_buildIrda4(m, 4, 1, 2, 0); }, 112, 0,
         {10, 4, 1, 2, 0}},
        {"GetDiagnostics", [](H h, M m) { return h.MandolinMsg_buildGetDiagnostics(m, 4, 0x1FE); }, 112, 0,
         {11, 1, 0xFE}},
        {"SetTime", [](H h, M m) { return h.MandolinMsg_buildSetTime(m, 4, 2026, 12, 16, 13, 5, 59); }, 112, 0,
         {12, 1, 2026u << 16 | 12 << 8 | 16, 13u << 16 | 5 << 8 | 59}},
        {"TiltCommand", [](H h, M m) { return h.MandolinMsg_buildTiltCommand(m, 4, 7); }, 112, 0, {13, 2, 3}},
        {"GetApiState", [](H h, M m) { return h.MandolinMsg_buildGetApiState(m, 4); }, 112, 0, {39}},
        {"VelmaricApiEnable on", [](H h, M m) { return h.MandolinMsg_buildVelmaricApiEnable(m, 4, true); }, 112, 0, {40, 1}},
        {"VelmaricApiEnable off", [](H h, M m) { return h.MandolinMsg_buildVelmaricApiEnable(m, 4, false); }, 112, 0, {40, 0}},
        {"RebootNode1", [](H h, M m) { return h.MandolinMsg_buildRebootNode1(m, 4, 2); }, 113, 0, {0x50001, 2}},
        {"RebootNode3", [](H h, M m) { return h.MandolinMsg_buildRebootNode3(m, 4, 1); }, 113, 0, {0x50003, 1}},
        {"RebootNode4", [](H h, M m) { return h.MandolinMsg_buildRebootNode4(m, 4, 1); }, 113, 0, {0x50004, 1}},
        {"RebootNode5", [](H h, M m) { return h.MandolinMsg_buildRebootNode5(m, 4, 2); }, 113, 0, {0x50005, 2}},
    };
    const MandolinHandlers handlers;
    for (const BuilderCase& c : cases) {
        MessageRoom room;
        room.msg.flags = 0xF0;
        ASSERT_TRUE(c.build(handlers, &room.msg)) << c.name;
        EXPECT_EQ(room.msg.id, c.id) << c.name;
        EXPECT_EQ(room.msg.flags, c.flags) << c.name;
        EXPECT_EQ(room.msg.sequence, 4) << c.name;
        EXPECT_EQ(room.msg.sync, 0xAB) << c.name;
        EXPECT_EQ(room.msg.headerCheck, MandolinMsg_headerCheck(&room.msg)) << c.name;
        EXPECT_EQ(room.payload(), c.words) << c.name;
    }
}

TEST(MandolinBuildersTest, SetParametersWritesAtMost150Pairs)
{
    uint32_t ids[200];
    uint32_t values[200];
    for (uint32_t i = 0; i < 200; ++i) {
        ids[i] = i;
        values[i] = 1000 + i;
    }
    MessageRoom room;
    const MandolinHandlers handlers;
    ASSERT_TRUE(handlers.MandolinMsg_buildSetParameters(&room.msg, 1, 0, ids, values, 200, false));
    EXPECT_EQ(room.msg.length, 301);
    EXPECT_EQ(room.words[299], 149u);
    EXPECT_EQ(room.words[300], 1149u);
}

TEST(MandolinBuildersTest, NestedCarriesTheInnerPayloadWithFlagsZero)
{
    const MandolinHandlers handlers;
    MessageRoom inner;
    ASSERT_TRUE(handlers.MandolinMsg_buildMaxWordsReply(&inner.msg, 9, 512));
    MessageRoom outer;
    ASSERT_TRUE(handlers.MandolinMsg_buildNested(&outer.msg, 3, &inner.msg, 0x10003));
    EXPECT_EQ(outer.msg.id, MANDOLIN_ID_NESTED);
    EXPECT_EQ(outer.msg.flags, 0);
    EXPECT_EQ(outer.payload(), (std::vector<uint32_t>{0x000E0003, 2, 512}));

    MessageRoom ping;
    ASSERT_TRUE(handlers.MandolinMsg_buildPing(&ping.msg, 1));
    ASSERT_TRUE(handlers.MandolinMsg_buildNested(&outer.msg, 3, &ping.msg, 1));
    EXPECT_EQ(outer.payload(), (std::vector<uint32_t>{0x00010001}));
    EXPECT_FALSE(handlers.MandolinMsg_buildNested(&outer.msg, 3, nullptr, 1));
}

TEST(MandolinBuildersTest, RefusesWithoutPayloadBufferOrParameters)
{
    const MandolinHandlers handlers;
    const uint32_t ids[1] = {1};
    MandolinMsg bare{};
    bare.id = 77;
    EXPECT_FALSE(handlers.MandolinMsg_buildReboot(&bare, 1, 0));
    EXPECT_FALSE(handlers.MandolinMsg_buildFileOpen(&bare, 1, "x", 0, false));
    EXPECT_FALSE(handlers.MandolinMsg_buildPostFile(&bare, 1, 0, 0, 0, nullptr, 0));
    EXPECT_FALSE(handlers.MandolinMsg_buildGetParameters(&bare, 1, 0, ids, 1));
    EXPECT_FALSE(handlers.MandolinMsg_buildGetHardwareInfo(&bare, 1, 5));
    EXPECT_EQ(bare.id, 77) << "a refusing builder leaves the record alone";
    EXPECT_TRUE(handlers.MandolinMsg_buildGetHardwareInfo(&bare, 1, 0));
    EXPECT_TRUE(handlers.MandolinMsg_buildGetSoftwareInfo(&bare, 1));

    MessageRoom room;
    EXPECT_FALSE(handlers.MandolinMsg_buildGetParameters(&room.msg, 1, 0, ids, 0));
    EXPECT_FALSE(handlers.MandolinMsg_buildSetParameters(&room.msg, 1, 0, ids, ids, 0, false));
    ASSERT_TRUE(handlers.MandolinMsg_buildPing(&room.msg, 2));
    EXPECT_EQ(room.msg.payload, nullptr);
    EXPECT_EQ(room.msg.length, 0);
}
