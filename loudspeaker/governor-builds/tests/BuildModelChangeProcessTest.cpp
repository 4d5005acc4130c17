#include "governor/tests/GovernorFixture.h"
#include "governor/tests/UpgradeProcessHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The platform build as a process beside its board changes its model on
// the PC's request.

namespace {

class YubModelChangeProcess : public UpgradeProcessHarness {
protected:
    YubModelChangeProcess() : UpgradeProcessHarness(sim::SimLoudspeaker::Board::YUB, "/home/user/YubGovernorApp/") {}
    void SetUp() override
    {
        root_.write("/modelFile", "2");
        UpgradeProcessHarness::SetUp();
        for (const char* folder : {"/var/tmp", "/home/user/DrupGovernorApp", "/home/user/YubManuGovernorApp"})
            root_.makeFolder(folder);
        root_.write("/home/user/YubGovernorApp/YubGovernorApp", "program");
        root_.write("/home/user/DrupGovernorApp/DrupGovernorApp", "program");
        root_.write("/home/user/YubManuGovernorApp/YubManuGovernorApp", "manufacturing");
    }
    bool exists(const std::string& path) { return std::filesystem::exists(root_.at(path)); }
};

TEST_F(YubModelChangeProcess, TypeTwoOnAModelTwoUnitMakesItModelOne)
{
    startGovernor({}, YUB_GOVERNOR_APP);
    Answer answer = ask(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_SET_MODEL_TYPE, 2});
    EXPECT_EQ(answer.flags, MANDOLIN_FLAG_REPLY) << governor_->printed();
    EXPECT_EQ(answer.words, (Words{MANDOLIN_CUSTOM_SET_MODEL_TYPE, 2, 0}));
    EXPECT_TRUE(contains(printedUpTo("The model is set to"), "The model is set to MIRT1.\n")) << governor_->printed();
    EXPECT_EQ(root_.read("/var/tmp/modelFile"), "2");
    EXPECT_EQ(root_.read("/modelFile"), "1");
    EXPECT_FALSE(exists("/home/user/DrupGovernorApp"));
    EXPECT_EQ(root_.read("/home/user/YubManuGovernorApp/YubManuGovernorApp2"), "manufacturing");
    // The infra-red list carries the identity of model 1 at once.
    Answer list = ask(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_IRDA, 2});
    ASSERT_GE(list.words.size(), 4u);
    EXPECT_EQ(list.words[2] >> 16, 0x2002u);
}

} // namespace
