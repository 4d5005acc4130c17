#include "governor-builds/dornet/tests/DornetRoadHarness.h"

#include <string>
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

TEST_F(DornetTestRequest, OtherTestsAreRefusedAndWithoutAPanelTheOutputCheckDoesNothing)
{
    const struct {
        Words words;
        Words answer;
    } refused[] = {
        {{65}, {65, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{128}, {128, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{130, 5}, {130, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
    };
    for (const auto& c : refused) {
        Traffic out = fromDante(3, MANDOLIN_MSG_TEST, 0, c.words);
        ASSERT_EQ(out.dante.size(), 1u) << c.words[0];
        EXPECT_EQ(out.dante[0].flags, nack);
        EXPECT_EQ(out.dante[0].words, c.answer);
    }
    EXPECT_TRUE(dtr_calls.empty());

    DORNET_SetOutputCheckHooks(nullptr);
    Traffic out = fromDante(4, MANDOLIN_MSG_TEST, 0, {129});
    EXPECT_TRUE(out.dante.empty());
}

} // namespace
