/*
 * Sends TEST requests in from the Dante module's side and checks which panel hooks run, what goes
 * back, and what is printed or logged. The hooks append their names to one shared list, so a
 * request's effect on the walk reads as a sequence of calls, and a shared flag plays the walk's
 * running state. The fixture resets both and installs the hook table before each test, then takes
 * the table out again so that a later test does not find it.
 */
#include "governor-builds/dornet/tests/DornetRoadHarness.h"

#include <string>
#include <utility>
#include <vector>

// The TEST request of the output check, which steers the front panel's walk
// through the hooks the panel sets and is never answered.

namespace {

std::vector<std::string> dtr_calls;
bool dtr_active = false;

const DornetOutputCheckHooks dtr_hooks = {
    [] { dtr_calls.push_back("self"); },     [] { dtr_calls.push_back("start"); },
    [] { dtr_calls.push_back("stop"); },     [] { dtr_calls.push_back("next"); },
    [] { dtr_calls.push_back("previous"); }, [] { return dtr_active ? 1 : 0; }};

class DornetTestRequest : public DornetRoadHarness {
protected:
    void SetUp() override
    {
        DornetRoadHarness::SetUp();
        // The DSP link test counts on this: it takes down one link and expects the other two to
        // pass.
        linksUp();
        dtr_calls.clear();
        dtr_active = false;
        DORNET_SetOutputCheckHooks(&dtr_hooks);
    }
    void TearDown() override
    {
        DORNET_SetOutputCheckHooks(nullptr);
        DornetRoadHarness::TearDown();
    }
};

TEST_F(DornetTestRequest, TheOutputCheckStartsStopsOrStepsTheWalkByItsLengthAndIsNotAnswered)
{
    // The word count decides before the values do. Exactly two words are a step, where 2 is next,
    // 1 is previous, and 0 or 3 calls nothing. One or three words toggle the walk by its running
    // state, so {129, 2, 0} starts an idle walk and its 2 is not taken as a step.
    const struct {
        Words words;
        bool active;
        std::vector<std::string> calls;
    } table[] = {
        {{129}, false, {"self", "start"}},
        {{129}, true, {"stop"}},
        {{129, 2}, true, {"next"}},
        {{129, 1}, true, {"previous"}},
        // Steps are passed on whether the walk runs or not: the walk itself
        // takes them only while it runs.
        {{129, 1}, false, {"previous"}},
        {{129, 0}, true, {}},
        {{129, 3}, true, {}},
        {{129, 2, 0}, false, {"self", "start"}},
        {{129, 2, 0}, true, {"stop"}},
    };
    uint8_t sequence = 1;
    for (const auto& c : table) {
        dtr_calls.clear();
        dtr_active = c.active;
        Traffic out = fromDante(sequence++, MANDOLIN_MSG_TEST, 0, c.words);
        EXPECT_EQ(dtr_calls, c.calls) << c.words.size() << " words, active " << c.active;
        for (const Sent& sent : out.dante)
            EXPECT_FALSE(sent.flags & MANDOLIN_FLAG_REPLY) << int(sent.id);
        EXPECT_NE(out.printed.find("MANDOLIN_handle_TEST:TEST ID 81:OUTPUT_CHECK\n"), std::string::npos)
            << out.printed;
    }
}

TEST_F(DornetTestRequest, IdsBetweenTheRangesAndOutsideThemAreRefusedAndWithoutAPanelTheOutputCheckDoesNothing)
{
    for (uint32_t id : {64u, 84u, 100u, 127u, 130u, 0xFFFFFFFFu}) {
        Traffic out = fromDante(3, MANDOLIN_MSG_TEST, 0, {id, 5});
        ASSERT_EQ(out.dante.size(), 1u) << id;
        EXPECT_EQ(out.dante[0].flags, nack);
        EXPECT_EQ(out.dante[0].words, (Words{id, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}));
    }
    Traffic empty = fromDante(3, MANDOLIN_MSG_TEST, 0, {});
    ASSERT_EQ(empty.dante.size(), 1u);
    EXPECT_EQ(empty.dante[0].words, (Words{0, MANDOLIN_ERROR_LENGTH_MISMATCH}));
    EXPECT_TRUE(dtr_calls.empty());

    // The ids 129 and 128 stay known without their hooks, so they meet silence and not the nack of
    // an unknown id.
    DORNET_SetOutputCheckHooks(nullptr);
    EXPECT_TRUE(fromDante(4, MANDOLIN_MSG_TEST, 0, {129}).dante.empty());
    EXPECT_TRUE(fromDante(5, MANDOLIN_MSG_TEST, 0, {128}).dante.empty()) << "no panel, no QC screen";
}

// The test log's records as id and result pairs.
std::vector<std::pair<uint32_t, uint32_t>> dtr_LogRecords(const std::string& bytes)
{
    std::vector<std::pair<uint32_t, uint32_t>> records;
    // Big-endian. Each byte goes through uint8_t first because char may be signed, and a byte from
    // 0x80 up would then fill the upper bits with ones.
    auto word = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16
               | uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    // A record takes 24 bytes, with the id at 16 and the result at 20. The bound drops a partial
    // record at the end: 30 bytes give one pair.
    for (size_t at = 0; at + 24 <= bytes.size(); at += 24) {
        EXPECT_EQ(uint8_t(bytes[at + 2]) << 8 | uint8_t(bytes[at + 3]), 8) << "payload bytes";
        EXPECT_EQ(uint8_t(bytes[at + 4]), 5u) << "record type";
        records.emplace_back(word(at + 16), word(at + 20));
    }
    return records;
}

TEST_F(DornetTestRequest, TheDspLinkTestAnswersTheAskedDspsLinkAndEveryFinishedTestIsLogged)
{
    DORNET_SetLinkUp(DORNET_LINK_DSP1, false);
    // The request counts DSPs from 0 and the printed line from 1, so 0 asks for DSP1, whose link
    // is down, and gets 0. 3 and 0xFFFFFFFF name no link, yet are acknowledged with the result 0
    // and logged.
    const struct {
        uint32_t dsp;
        uint32_t result;
    } table[] = {{2, 1}, {0, 0}, {1, 1}, {3, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : table) {
        Traffic out = fromDante(6, MANDOLIN_MSG_TEST, 0, {79, c.dsp});
        ASSERT_EQ(out.dante.size(), 1u) << c.dsp;
        EXPECT_EQ(out.dante[0].flags, ack);
        EXPECT_EQ(out.dante[0].words, (Words{79, c.dsp, c.result})) << c.dsp;
        EXPECT_NE(out.printed.find("MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_DSP_COMMS:DSP1 = FAIL, DSP2 = PASS, DSP3 = "
                                   "PASS\n"),
                  std::string::npos)
            << out.printed;
    }
    // A shared quick test runs as every build runs it.
    Traffic board = fromDante(7, MANDOLIN_MSG_TEST, 0, {73});
    ASSERT_EQ(board.dante.size(), 1u);
    EXPECT_EQ(board.dante[0].words, (Words{73, 1}));

    const auto records = dtr_LogRecords(root_.read("/home/user/DornetGovernorApp/Log/TestLog.dat"));
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{79, 1}, {79, 0}, {79, 1}, {79, 0}, {79, 0}, {73, 1}};
    EXPECT_EQ(records, expected);
}

TEST_F(DornetTestRequest, ThePanelTestsOfTheReferenceGetNoAnswerAndTheQcTestGoesToTheScreen)
{
    for (uint32_t id : {74u, 75u, 76u}) {
        Traffic out = fromDante(8, MANDOLIN_MSG_TEST, 0, {id, 1, 2});
        EXPECT_TRUE(out.dante.empty()) << id;
    }
    static std::vector<uint8_t> dtr_qcSequences;
    dtr_qcSequences.clear();
    const DornetQcTestHooks qc = {[](MandolinContext* request) { dtr_qcSequences.push_back(request->message->sequence); }};
    DORNET_SetQcTestHooks(&qc);
    Traffic out = fromDante(9, MANDOLIN_MSG_TEST, 0, {128});
    // Unset before the checks because qc lives on this test's stack and must not stay installed
    // after it.
    DORNET_SetQcTestHooks(nullptr);
    EXPECT_TRUE(out.dante.empty());
    EXPECT_EQ(dtr_qcSequences, std::vector<uint8_t>{9});
    EXPECT_NE(out.printed.find("MANDOLIN_handle_TEST:TEST ID 80:GOVN_UI\n"), std::string::npos) << out.printed;
    EXPECT_FALSE(root_.exists("/home/user/DornetGovernorApp/Log/TestLog.dat"));
}

} // namespace
