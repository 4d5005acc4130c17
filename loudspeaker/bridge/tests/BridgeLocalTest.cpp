#include "bridge/BridgeLocal.h"
#include "bridge/SpiPipe.h"
#include "bridge/VelmaricApi.h"
#include "bridge/tests/BridgeTestFrames.h"
#include "bridge/tests/BridgeTestPipe.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "platform/PlatRoot.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Frame = BridgeTestFrame;

std::vector<uint8_t> message(uint8_t id, uint8_t flags, std::vector<uint32_t> words, uint8_t sequence = 7)
{
    return sim::SimMandolinMessage(sequence, id, flags, std::move(words));
}

std::vector<uint8_t> nested(uint32_t node, uint8_t innerId, uint8_t flags, std::vector<uint32_t> words)
{
    words.insert(words.begin(), node | (uint32_t(innerId) << 16));
    return message(MANDOLIN_MSG_NESTED, flags, std::move(words));
}

class BridgeLocalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pipeEnds_), 0);
        spi_pipe_attach(&bridge_pipe, pipeEnds_[0]);
        bridge_variant = &BRIDGE_VARIANT_DIVED;
        bridge_tables_reset();
        bridge_module.macHigh = 0x0A0B;
        bridge_module.macLow = 0x0C0D0E0F;
        bridge_millis = 0;
        takeStaged();
    }

    void TearDown() override
    {
        bridge_pipe.ready = false;
        close(pipeEnds_[0]);
        close(pipeEnds_[1]);
        bridge_variant = &BRIDGE_VARIANT_DIVED;
    }

    // Hands a message to the local handler as a router does: parsed from
    // its bytes, with the frame's client id and the side it came from.
    void deliver(const std::vector<uint8_t>& bytes, uint32_t address1 = 0, uint32_t address2 = 0,
                 BridgePort* port = &bridge_spi_port)
    {
        const uint8_t* cursor = bytes.data();
        uint16_t remaining = uint16_t(bytes.size());
        MandolinMsg parsed{};
        ASSERT_NE(MANDOLIN_ParseBuffer(&cursor, &remaining, &parsed, payload_.data()), 0u);
        BridgeMandolinContext context{{address1, address2}, false, &parsed, nullptr};
        mandolin_handle_local_message(port, &context);
    }

    // What the answers left in the SPI transmit ring.
    std::vector<Frame> sent()
    {
        std::vector<uint8_t> bytes = bridgeRingBytes(&bridge_pipe.tx);
        RingBuffer_Skip(&bridge_pipe.tx, uint32_t(bytes.size()));
        return bridgeTestFrames(bytes);
    }

    // What the daemon staged for the governor since the last call.
    std::vector<Frame> takeStaged()
    {
        std::vector<uint8_t> bytes;
        {
            std::lock_guard<std::mutex> hold(bridge_staging.lock);
            bytes.assign(bridge_staging.bytes, bridge_staging.bytes + bridge_staging.fill);
            bridge_staging.fill = 0;
        }
        return bridgeTestFrames(bytes);
    }

    // Plays the governor for a request that waits: takes the staged request
    // and answers it with what the test builds from it.
    std::vector<Frame> answerStaged(const std::function<std::vector<std::vector<uint8_t>>(const Frame&)>& replies)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::vector<Frame> staged;
        while (staged.empty() && std::chrono::steady_clock::now() < deadline) {
            staged = takeStaged();
            if (staged.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!staged.empty()) {
            for (const std::vector<uint8_t>& reply : replies(staged[0]))
                deliver(reply);
        }
        return staged;
    }

    int pipeEnds_[2] = {-1, -1};
    std::vector<uint32_t> payload_ = std::vector<uint32_t>(MANDOLIN_PAYLOAD_BUFFER_WORDS);
};

enum AnswerKind { NONE, ACK, DATA, NACK };

struct RequestCase {
    const char* name;
    uint8_t id;
    std::vector<uint32_t> words;
    AnswerKind kind;
    std::vector<uint32_t> answer;
};

const std::vector<RequestCase>& requestCases()
{
    static const std::vector<RequestCase> cases = {
        {"ping without payload", 1, {}, DATA, {}},
        {"advertize", 2, {5, 6}, DATA, {1}},
        {"advertize empty", 2, {}, NACK, {12}},
        {"hardware info", 3, {}, DATA, {0x20030A0B, 0x0C0D0E0F}},
        {"hardware info with words", 3, {1}, NACK, {7}},
        {"software info", 4, {}, DATA, {0x01010002, 3, 0x0100002B}},
        {"software info with words", 4, {0}, NACK, {7}},
        {"reboot", 5, {1}, ACK, {}},
        {"reboot empty", 5, {}, NACK, {12}},
        {"reset system state", 16, {3}, ACK, {}},
        {"reset system state empty", 16, {}, NACK, {12}},
        {"subscribe system state", 17, {0}, ACK, {}},
        {"subscribe system state empty", 17, {}, NACK, {12}},
        {"system event connect", 6, {0}, ACK, {0}},
        {"system event identify", 6, {4, 10000}, ACK, {4}},
        {"system event sync", 6, {6}, ACK, {6}},
        {"system event end update", 6, {9}, ACK, {9}},
        {"system event 5", 6, {5}, NACK, {8}},
        {"system event 7", 6, {7}, NACK, {8}},
        {"system event process files", 6, {10}, NACK, {1}},
        {"system event 11", 6, {11}, NACK, {8}},
        {"system event empty", 6, {}, NACK, {12}},
        {"application event load", 7, {1, 3}, ACK, {1}},
        {"application event pull show", 7, {7}, ACK, {7}},
        {"application event name show", 7, {9}, ACK, {9}},
        {"application event 0", 7, {0}, NACK, {8}},
        {"application event 8", 7, {8}, NACK, {8}},
        {"application event 10", 7, {10}, NACK, {8}},
        {"application event empty", 7, {}, NACK, {12}},
        {"test", 8, {5, 1}, ACK, {5}},
        {"file close", 11, {1}, ACK, {}},
        {"get parameter", 18, {1, 0x20000300}, ACK, {}},
        {"subscribe parameter", 21, {1, 0x1F000100, 100 << 16}, ACK, {}},
        {"create list", 22, {1, 0}, ACK, {}},
        {"get string", 23, {1}, ACK, {}},
        {"set string", 24, {1}, ACK, {}},
        {"reset string", 25, {1}, ACK, {}},
        {"get info", 9, {3}, NONE, {}},
        {"file open", 10, {1}, NONE, {}},
        {"get file", 12, {1}, NACK, {1}},
        {"post file", 13, {1}, NACK, {12}},
        {"system status", 14, {1}, NONE, {}},
        {"system status length 0", 14, {}, NACK, {7}},
        {"system state 2", 15, {2}, NACK, {12}},
        {"system state 4", 15, {4}, NACK, {12}},
        {"system state 1 of two words", 15, {1, 0}, ACK, {1}},
        {"system state 1 of one word", 15, {1}, NACK, {7}},
        {"system state 3", 15, {3, 9}, ACK, {3}},
        {"system state length 0", 15, {}, NACK, {7}},
        {"set parameter", 19, {0, 0x20000100, 5}, ACK, {}},
        {"make factory", 112, {1}, NACK, {1}},
        {"echo", 112, {2, 7, 8}, DATA, {2, 7, 8}},
        {"read switch with a word", 112, {39, 0}, NACK, {12}},
        {"set switch to 2", 112, {40, 2}, NACK, {12}},
        {"set switch without value", 112, {40}, NACK, {12}},
        {"other custom", 112, {77, 1}, ACK, {77}},
        {"custom length 0", 112, {}, NACK, {7}},
        {"id 0", 0, {}, NACK, {8}},
        {"reset parameter", 20, {1}, NACK, {8}},
        {"id 26", 26, {}, NACK, {8}},
        {"notify system event", 33, {11}, NACK, {8}},
        {"id 111", 111, {1}, NACK, {8}},
        {"id 114", 114, {1}, NACK, {8}},
        {"id 255", 255, {}, NACK, {8}},
    };
    return cases;
}

TEST_F(BridgeLocalTest, RequestsGetTheirAnswers)
{
    for (const RequestCase& c : requestCases()) {
        SCOPED_TRACE(c.name);
        deliver(message(c.id, 0, c.words));
        std::vector<Frame> answers = sent();
        if (c.kind == NONE) {
            EXPECT_TRUE(answers.empty());
            continue;
        }
        ASSERT_EQ(answers.size(), 1u);
        const Frame& answer = answers[0];
        EXPECT_EQ(answer.cmwrapFlags, CMWRAP_FLAG_REPLY);
        EXPECT_EQ(answer.address1, 0u);
        EXPECT_EQ(answer.address2, 0u);
        EXPECT_EQ(answer.id, c.id);
        EXPECT_EQ(answer.sequence, 7);
        EXPECT_EQ(answer.flags, c.kind == NACK ? 5 : 1);
        EXPECT_EQ(answer.words, c.answer);
    }
}

TEST_F(BridgeLocalTest, RequestsWantingNoReplyGetOnlyTheirData)
{
    for (const RequestCase& c : requestCases()) {
        SCOPED_TRACE(c.name);
        deliver(message(c.id, MANDOLIN_FLAG_NO_REPLY, c.words));
        std::vector<Frame> answers = sent();
        if (c.kind != DATA) {
            EXPECT_TRUE(answers.empty());
            continue;
        }
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].flags, MANDOLIN_FLAG_NO_REPLY | MANDOLIN_FLAG_REPLY);
        EXPECT_EQ(answers[0].words, c.answer);
    }
}

TEST_F(BridgeLocalTest, NestedRequestsForTheModuleAreAnsweredNestedToTheirClient)
{
    for (const RequestCase& c : requestCases()) {
        // A NESTED message whose inner one has no words carries no payload
        // at all; those are refused apart.
        if (c.words.empty())
            continue;
        SCOPED_TRACE(c.name);
        deliver(nested(BRIDGE_NODE, c.id, 0, c.words), 0x01020304, 0x05060708, &bridge_spi_port);
        std::vector<Frame> answers = sent();
        if (c.kind == NONE) {
            EXPECT_TRUE(answers.empty());
            continue;
        }
        ASSERT_EQ(answers.size(), 1u);
        const Frame& answer = answers[0];
        EXPECT_EQ(answer.address1, 0x01020304u);
        EXPECT_EQ(answer.address2, 0x05060708u);
        EXPECT_EQ(answer.cmwrapFlags, CMWRAP_FLAG_REPLY);
        EXPECT_EQ(answer.id, MANDOLIN_MSG_NESTED);
        EXPECT_EQ(answer.flags, c.kind == NACK ? 5 : 1);
        std::vector<uint32_t> expected = c.answer;
        expected.insert(expected.begin(), (uint32_t(c.id) << 16) | 1);
        EXPECT_EQ(answer.words, expected);
    }
}

TEST_F(BridgeLocalTest, NestedRequestsWithoutInnerWords)
{
    const struct {
        uint8_t id;
        std::vector<uint32_t> answer;
    } cases[] = {
        {4, {0x01010002, 3, 0x0100002B}},
        {3, {0x20030A0B, 0x0C0D0E0F}},
        {14, {12}},
        {15, {12}},
        {112, {12}},
        {6, {12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.id));
        deliver(nested(BRIDGE_NODE, c.id, 0, {}), 9, 10);
        std::vector<Frame> answers = sent();
        ASSERT_EQ(answers.size(), 1u);
        std::vector<uint32_t> expected = c.answer;
        expected.insert(expected.begin(), (uint32_t(c.id) << 16) | 1);
        EXPECT_EQ(answers[0].words, expected);
    }
}

TEST_F(BridgeLocalTest, MessagesNotForTheModuleAreLeftAlone)
{
    // Other nodes, a NESTED message without any words, plain messages of
    // other clients, and replies.
    deliver(nested(MANDOLIN_NODE_GOVN, 4, 0, {}), 9, 10);
    deliver(nested(MANDOLIN_NODE_NONE, 4, 0, {}), 9, 10);
    deliver(nested(MANDOLIN_NODE_DSP1, 1, 0, {2}));
    deliver(message(MANDOLIN_MSG_NESTED, 0, {}), 9, 10);
    deliver(message(4, 0, {}), 5, 0);
    deliver(message(4, 0, {}), 0, 0xFFFFFFFF);
    deliver(message(MANDOLIN_MSG_PING, MANDOLIN_FLAG_REPLY, {2}));
    deliver(message(200, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK, {8}));
    EXPECT_TRUE(sent().empty());

    deliver(message(4, 0, {}), 0xFFFFFFFF, 0xFFFFFFFF);
    std::vector<Frame> answers = sent();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].address1, 0xFFFFFFFFu);
    EXPECT_EQ(answers[0].address2, 0xFFFFFFFFu);
}

TEST_F(BridgeLocalTest, BuildsTellTheirOwnHardwareAndSoftware)
{
    const struct {
        const BridgeVariant* variant;
        uint32_t hardware;
        uint32_t software;
    } builds[] = {
        {&BRIDGE_VARIANT_DIVED, 0x20030A0B, 0x0100002B},
        {&BRIDGE_VARIANT_DRUP, 0x20030A0B, 0x01000015},
        {&BRIDGE_VARIANT_LOSK, 0x20020A0B, 0x01000022},
    };
    for (const auto& build : builds) {
        SCOPED_TRACE(build.variant->programName);
        bridge_variant = build.variant;
        deliver(message(3, 0, {}));
        deliver(message(4, 0, {}));
        std::vector<Frame> answers = sent();
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0].words, (std::vector<uint32_t>{build.hardware, 0x0C0D0E0F}));
        EXPECT_EQ(answers[1].words, (std::vector<uint32_t>{0x01010002, 3, build.software}));
    }
}

TEST_F(BridgeLocalTest, PingAnswersWithAsManyWordsAsTheLinkCarries)
{
    // The SPI transmit ring carries frames of up to 4095 bytes: 1016 words
    // of answer; the reply buffer holds 4126.
    const struct {
        uint32_t word;
        uint8_t flags;
        AnswerKind kind;
        size_t words;
    } cases[] = {
        {3, 0, DATA, 3},
        {0xFFFF0002, 0, DATA, 2},
        {5, MANDOLIN_FLAG_NO_REPLY, DATA, 5},
        {1016, 0, DATA, 1016},
        {1017, 0, NACK, 1},
        {4126, 0, NACK, 1},
        {5000, 0, NACK, 1},
        {5000, MANDOLIN_FLAG_NO_REPLY, NONE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        deliver(message(MANDOLIN_MSG_PING, c.flags, {c.word}));
        std::vector<Frame> answers = sent();
        if (c.kind == NONE) {
            EXPECT_TRUE(answers.empty());
            continue;
        }
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].words.size(), c.words);
        if (c.kind == NACK) {
            EXPECT_EQ(answers[0].words[0], uint32_t(MANDOLIN_ERROR_INVALID_DATA));
        }
        EXPECT_EQ(answers[0].flags, c.flags | (c.kind == NACK ? 5 : 1));
    }
}

TEST_F(BridgeLocalTest, AnAnswerTheRingCannotTakeNowIsDropped)
{
    std::vector<uint8_t> filler(SPI_PIPE_RING_BYTES - 100, 0);
    ASSERT_TRUE(spi_pipe_put(&bridge_pipe, filler.data(), uint32_t(filler.size())));
    deliver(message(MANDOLIN_MSG_PING, 0, {100}));
    EXPECT_EQ(RingBuffer_Used(&bridge_pipe.tx), filler.size());
}

std::vector<uint32_t> diagnosticReply(uint32_t records, uint32_t extraWords = 0)
{
    std::vector<uint32_t> words = {MANDOLIN_CUSTOM_DIAGNOSTIC, 1};
    for (uint32_t i = 0; i < records; ++i) {
        words.push_back(0xAB00 | (i + 1));
        // Alternately every bit but DSP unresponsive, and that bit alone.
        words.push_back(i % 2 == 0 ? 0xFFFFFFBF : 0x40);
        words.push_back(uint32_t(uint8_t(int8_t(-20 + int(i)))) << 16 | 0xFF00FFFF);
        words.push_back(uint32_t(100 + i) << 16);
    }
    for (uint32_t i = 0; i < extraWords; ++i)
        words.push_back(0xFFFFFFFF);
    return words;
}

TEST_F(BridgeLocalTest, DiagnosticRepliesFillTheChannelTable)
{
    bridge_millis = 1234;
    deliver(message(MANDOLIN_MSG_CUSTOM, MANDOLIN_FLAG_REPLY, diagnosticReply(10)));
    ASSERT_EQ(diagnosticReply(10).size(), 42u);
    ChannelStatusTable table{};
    EXPECT_EQ(copy_channel_table(&table), 1234u);
    for (uint32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const ChannelStatusRecord& record = table.records[i];
        bool set = i % 2 == 0;
        EXPECT_EQ(record.channel, i + 1);
        EXPECT_EQ(record.ampProtect, set);
        EXPECT_EQ(record.impedanceFault, set);
        EXPECT_EQ(record.limiterOn, set);
        EXPECT_EQ(record.ampMute, set);
        EXPECT_EQ(record.temperatureFault, set);
        EXPECT_EQ(record.dspUnresponsive, !set);
        EXPECT_EQ(record.temperature, -20 + int(i));
        EXPECT_EQ(record.impedance, int(100 + i));
    }
    EXPECT_EQ(table.records[10].channel, 0);
    EXPECT_TRUE(sent().empty());

    // Five words: a stamp, no records; three words of a record are not one.
    bridge_tables_reset();
    bridge_millis = 999;
    deliver(message(MANDOLIN_MSG_CUSTOM, MANDOLIN_FLAG_REPLY, diagnosticReply(0, 3)));
    EXPECT_EQ(copy_channel_table(&table), 999u);
    EXPECT_EQ(table.records[0].channel, 0);

    // Other DIAGNOSTIC replies, and the same words in a request, are not
    // channel records.
    bridge_millis = 5000;
    std::vector<uint32_t> other = diagnosticReply(2);
    other[1] = 2;
    deliver(message(MANDOLIN_MSG_CUSTOM, MANDOLIN_FLAG_REPLY, other));
    deliver(message(MANDOLIN_MSG_CUSTOM, MANDOLIN_FLAG_NO_REPLY, diagnosticReply(2)));
    EXPECT_EQ(copy_channel_table(&table), 999u);
    EXPECT_EQ(table.records[0].channel, 0);
}

std::vector<uint32_t> consecutive(uint32_t first, uint32_t addressing, uint32_t count)
{
    std::vector<uint32_t> words = {first, addressing};
    for (uint32_t i = 0; i < count; ++i)
        words.push_back(1000 + i);
    return words;
}

TEST_F(BridgeLocalTest, MeterPushesOfGroupOneAreCaptured)
{
    const struct {
        const char* name;
        std::vector<uint32_t> words;
        bool stamped;
        std::vector<std::pair<uint32_t, uint32_t>> stored;
        std::vector<uint32_t> untouched;
    } cases[] = {
        {"pairs 0, 1 and 200", {0, 0x20000100, 11, 1, 12, 200, 13}, true, {{0, 11}, {1, 12}}, {2}},
        {"pairs with an id left without its value", {5, 0x20000100, 11, 6}, true, {{5, 11}}, {6}},
        {"consecutive up", consecutive(10, 0x00000100, 3), true, {{10, 1000}, {11, 1001}, {12, 1002}}, {13, 9}},
        {"consecutive down", consecutive(10, 0x00800100, 3), true, {{10, 1000}, {9, 1001}, {8, 1002}}, {11, 7}},
        {"up to the last value kept", consecutive(155, 0x00000100, 4), true, {{155, 1000}, {156, 1001}}, {}},
        {"list mode from 1", consecutive(1, 0x10800100, 2), true, {{1, 1000}, {2, 1001}}, {0}},
        {"list mode from 2", consecutive(2, 0x10000100, 2), false, {}, {2, 3}},
        {"group 2", {0, 0x20000200, 11}, false, {}, {0}},
        {"one word", {0}, false, {}, {0}},
        // At most 200 values of one message: ids 299 down to 100.
        {"300 values", consecutive(299, 0x00800100, 300), true, {{156, 1143}, {100, 1199}}, {99, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_tables_reset();
        bridge_millis = 77;
        deliver(message(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, MANDOLIN_FLAG_NO_REPLY, c.words));
        InputMeterTable table{};
        EXPECT_EQ(copy_meter_table(&table), c.stamped ? 77u : 0u);
        for (const auto& pair : c.stored)
            EXPECT_EQ(table.values[pair.first], pair.second) << pair.first;
        for (uint32_t id : c.untouched)
            EXPECT_EQ(table.values[id], 0u) << id;
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(BridgeLocalTest, MeterPushWithoutWordsInANestedMessageIsAcknowledged)
{
    deliver(nested(BRIDGE_NODE, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0, {}), 3, 4);
    InputMeterTable table{};
    EXPECT_EQ(copy_meter_table(&table), 0u);
    std::vector<Frame> answers = sent();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].words, (std::vector<uint32_t>{(19u << 16) | 1}));
}

TEST_F(BridgeLocalTest, TablesKeepTheBuildsCounts)
{
    const struct {
        const BridgeVariant* variant;
        uint32_t records;
        uint32_t values;
    } builds[] = {{&BRIDGE_VARIANT_DIVED, 38, 157}, {&BRIDGE_VARIANT_DRUP, 4, 15}, {&BRIDGE_VARIANT_LOSK, 16, 70}};
    for (const auto& build : builds) {
        SCOPED_TRACE(build.variant->programName);
        bridge_variant = build.variant;
        bridge_tables_reset();
        deliver(message(MANDOLIN_MSG_CUSTOM, MANDOLIN_FLAG_REPLY, diagnosticReply(40)));
        deliver(message(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, MANDOLIN_FLAG_NO_REPLY,
                        consecutive(0, 0x00000100, 200)));
        ChannelStatusTable channels{};
        copy_channel_table(&channels);
        EXPECT_EQ(channels.records[build.records - 1].channel, build.records);
        if (build.records < BRIDGE_CHANNEL_RECORDS_MAX) {
            EXPECT_EQ(channels.records[build.records].channel, 0);
        }
        InputMeterTable meters{};
        copy_meter_table(&meters);
        EXPECT_EQ(meters.values[build.values - 1], 1000 + build.values - 1);
        if (build.values < BRIDGE_METER_VALUES_MAX) {
            EXPECT_EQ(meters.values[build.values], 0u);
        }
    }
}

class BridgeLocalSwitchTest : public BridgeLocalTest {
protected:
    void SetUp() override
    {
        BridgeLocalTest::SetUp();
        char pattern[] = "/tmp/sonoplexis-bridge-local-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ + "/etc/config");
        PLAT_RootSet(root_.c_str());
    }

    void TearDown() override
    {
        PLAT_RootSet("/");
        std::filesystem::remove_all(root_);
        BridgeLocalTest::TearDown();
    }

    std::string configuration() const
    {
        std::ifstream file(root_ + VELMARIC_API_CONFIG);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::string root_;
};

TEST_F(BridgeLocalSwitchTest, CustomReadsAndSwitchesTheApi)
{
    std::ofstream(root_ + VELMARIC_API_CONFIG) << "1\n";
    deliver(nested(BRIDGE_NODE, MANDOLIN_MSG_CUSTOM, 0, {39}), 1, 2);
    std::vector<Frame> answers = sent();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].words, (std::vector<uint32_t>{(112u << 16) | 1, 39, 1}));
    EXPECT_EQ(velmaric_api_switch, 1);

    // A value other than 0 or 1 changes nothing.
    deliver(nested(BRIDGE_NODE, MANDOLIN_MSG_CUSTOM, 0, {40, 2}), 1, 2);
    answers = sent();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].flags, 5);
    EXPECT_EQ(answers[0].words, (std::vector<uint32_t>{(112u << 16) | 1, 12}));
    EXPECT_EQ(velmaric_api_switch, 1);
    EXPECT_EQ(std::stoi(configuration()), 1);

    deliver(nested(BRIDGE_NODE, MANDOLIN_MSG_CUSTOM, 0, {40, 0}), 1, 2);
    answers = sent();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].flags, 1);
    EXPECT_EQ(answers[0].words, (std::vector<uint32_t>{(112u << 16) | 1, 40}));
    EXPECT_EQ(velmaric_api_switch, 0);
    EXPECT_EQ(std::stoi(configuration()), 0);
}

struct RequestSender {
    const char* name;
    std::function<void()> send;
    uint8_t id;
    uint8_t flags;
    std::vector<uint32_t> words;
};

TEST_F(BridgeLocalTest, OwnRequestsAreStagedForTheGovernor)
{
    const uint32_t ids[25] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                              14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    const uint32_t values[25] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
                                 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125};
    std::vector<uint32_t> twenty = {1, 0x20000300, 101};
    for (uint32_t i = 1; i < 20; ++i) {
        twenty.push_back(ids[i]);
        twenty.push_back(values[i]);
    }
    const std::vector<RequestSender> senders = {
        {"one parameter", [&] { bridge_send_set_parameters(3, ids, values, 1); }, 19, 8, {1, 0x20000300, 101}},
        {"parameters cut to 20", [&] { bridge_send_set_parameters(3, ids, values, 25); }, 19, 8, twenty},
        {"identify", [] { bridge_send_identify(); }, 6, 8, {4, 10000}},
        {"diagnostics", [] { bridge_request_diagnostics(); }, 112, 8, {11, 1, 0}},
        {"input meters", [] { bridge_subscribe_input_meters(); }, 21, 0, {1, 0x1F000100, 100u << 16}},
    };
    int previous = -1;
    for (const RequestSender& sender : senders) {
        SCOPED_TRACE(sender.name);
        sender.send();
        std::vector<Frame> staged = takeStaged();
        ASSERT_EQ(staged.size(), 1u);
        const Frame& frame = staged[0];
        EXPECT_EQ(frame.cmwrapFlags, CMWRAP_FLAG_REQUEST);
        EXPECT_EQ(frame.address1, 0u);
        EXPECT_EQ(frame.address2, 0u);
        EXPECT_EQ(frame.id, sender.id);
        EXPECT_EQ(frame.flags, sender.flags);
        EXPECT_EQ(frame.words, sender.words);
        if (previous >= 0) {
            EXPECT_EQ(frame.sequence, uint8_t(previous + 1));
        }
        previous = frame.sequence;
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(BridgeLocalTest, StartupNoticeGoesStraightIntoThePipe)
{
    bridge_send_startup_notice();
    EXPECT_TRUE(takeStaged().empty());
    std::vector<Frame> frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].cmwrapFlags, 0);
    EXPECT_EQ(frames[0].address1, 0u);
    EXPECT_EQ(frames[0].address2, 0u);
    EXPECT_EQ(frames[0].id, MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT);
    EXPECT_EQ(frames[0].flags, MANDOLIN_FLAG_NO_REPLY);
    EXPECT_EQ(frames[0].sequence, 0);
    EXPECT_EQ(frames[0].words, (std::vector<uint32_t>{11}));
}

TEST_F(BridgeLocalTest, ParameterReadReturnsTheOneValueOfItsReply)
{
    uint32_t value = 0;
    const uint32_t id = 4;
    auto reading = std::async(std::launch::async, [&] { return bridge_get_parameters(3, &id, 1, &value); });
    std::vector<Frame> staged = answerStaged([](const Frame& request) {
        return std::vector<std::vector<uint8_t>>{
            // Another sequence number and another id are not the reply.
            message(18, 1, {4, 0x20000300, 0x11111111}, uint8_t(request.sequence + 1)),
            message(19, 1, {4, 0x20000300, 0x22222222}, request.sequence),
            message(18, 1, {4, 0x20000300, 0x41A00000}, request.sequence)};
    });
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_EQ(staged[0].id, MANDOLIN_MSG_GET_APPLICATION_PARAMETER);
    EXPECT_EQ(staged[0].flags, 0);
    EXPECT_EQ(staged[0].words, (std::vector<uint32_t>{4, 0x20000300}));
    EXPECT_TRUE(reading.get());
    EXPECT_EQ(value, 0x41A00000u);
    EXPECT_TRUE(sent().empty());
}

TEST_F(BridgeLocalTest, ParameterReadFailsOnARefusalOrMoreThanOneValue)
{
    const std::vector<uint32_t> replies[] = {{12}, {4, 0x20000300, 1, 5, 2}, {4, 0x20000300}};
    const uint8_t flags[] = {5, 1, 1};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        uint32_t value = 99;
        const uint32_t ids[2] = {4, 5};
        auto reading = std::async(std::launch::async, [&] { return bridge_get_parameters(3, ids, 2, &value); });
        std::vector<Frame> staged = answerStaged([&](const Frame& request) {
            return std::vector<std::vector<uint8_t>>{message(18, flags[k], replies[k], request.sequence)};
        });
        ASSERT_EQ(staged.size(), 1u);
        EXPECT_EQ(staged[0].words, (std::vector<uint32_t>{4, 0x20000300, 5}));
        EXPECT_FALSE(reading.get());
        EXPECT_EQ(value, 99u);
    }
}

TEST_F(BridgeLocalTest, PingWithoutItsReplyTimesOutAfterAboutTwoSeconds)
{
    auto start = std::chrono::steady_clock::now();
    auto pinging = std::async(std::launch::async, [] { return bridge_ping_governor(); });
    std::vector<Frame> staged = answerStaged([](const Frame& request) {
        // A reply of 256 words is never taken.
        return std::vector<std::vector<uint8_t>>{message(1, 1, std::vector<uint32_t>(256, 0), request.sequence)};
    });
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_EQ(staged[0].id, MANDOLIN_MSG_PING);
    EXPECT_TRUE(staged[0].words.empty());
    EXPECT_FALSE(pinging.get());
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1900));

    // 255 words are.
    pinging = std::async(std::launch::async, [] { return bridge_ping_governor(); });
    staged = answerStaged([](const Frame& request) {
        return std::vector<std::vector<uint8_t>>{message(1, 1, std::vector<uint32_t>(255, 0), request.sequence)};
    });
    EXPECT_TRUE(pinging.get());
}

TEST_F(BridgeLocalTest, PresetRecallLoadsSnapshotsOneToTen)
{
    bridge_recall_preset(0);
    bridge_recall_preset(11);
    EXPECT_TRUE(takeStaged().empty());

    const struct {
        uint32_t preset;
        uint8_t replyFlags;
        bool loaded;
    } cases[] = {{1, 1, true}, {10, 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        auto loading = std::async(std::launch::async, [&] { return bridge_load_snapshot(c.preset); });
        std::vector<Frame> staged = answerStaged([&](const Frame& request) {
            return std::vector<std::vector<uint8_t>>{message(7, c.replyFlags, {1}, request.sequence)};
        });
        ASSERT_EQ(staged.size(), 1u);
        EXPECT_EQ(staged[0].id, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT);
        EXPECT_EQ(staged[0].flags, 0);
        EXPECT_EQ(staged[0].words, (std::vector<uint32_t>{1, c.preset}));
        EXPECT_EQ(loading.get(), c.loaded);
    }

    auto recalling = std::async(std::launch::async, [] { bridge_recall_preset(5); });
    std::vector<Frame> staged = answerStaged([](const Frame& request) {
        return std::vector<std::vector<uint8_t>>{message(7, 1, {1}, request.sequence)};
    });
    recalling.get();
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_EQ(staged[0].words, (std::vector<uint32_t>{1, 5}));
}

} // namespace
