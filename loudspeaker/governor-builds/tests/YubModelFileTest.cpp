/*
 * Checks how the speaker's model number is read from the model file and written back to it. The
 * tests put a file in the root folder, call the reader or the setter, then compare the number in
 * memory, the file's text and the printed lines. The number and the file are separate states that
 * can differ until the file is read again.
 */
#include "governor-builds/BuildVariants.h"
#include "governor/Main.h"
#include "governor/tests/GovernorFixture.h"

#include <filesystem>

// The platform build's speaker model number and its model file.

namespace {

class YubModelFile : public GovernorFixture {
protected:
    void SetUp() override { governor_variant = &GOVERNOR_VARIANT_YUB; }
    void TearDown() override
    {
        // The variant pointer is global and outlives the test. It is switched back before the
        // read, so that the read already runs under the other variant.
        governor_variant = &GOVERNOR_VARIANT_LOSK;
        MAIN_ModelFileRead();
    }
};

TEST_F(YubModelFile, OnlyAFirstCharacterTwoGivesModelTwo)
{
    // Only the first character counts: "21" gives 2, while " 2" starts with a space and gives 1.
    const struct {
        const char* text;
        uint32_t model;
    } table[] = {{"2", 2}, {"2\n", 2}, {"21", 2}, {"1", 1}, {"0", 1}, {"3", 1}, {"x", 1}, {"", 1}, {" 2", 1}};
    for (const auto& row : table) {
        root_.write("/modelFile", row.text);
        MAIN_ModelFileRead();
        EXPECT_EQ(MAIN_MirtVersionMajor(), row.model) << '"' << row.text << '"';
    }
    std::filesystem::remove(root_.at("/modelFile"));
    MAIN_ModelFileRead();
    EXPECT_EQ(MAIN_MirtVersionMajor(), 1u);
}

TEST_F(YubModelFile, SettingTheModelWritesOneDigitOnlyWhenTheFileHoldsAnother)
{
    std::string printed;
    // The setter returns 1 when it has written the file and 0 when it has left it alone.
    printed = printedBy([] { EXPECT_EQ(SetMirtVersionMajor(2), 1u); });
    EXPECT_EQ(root_.read("/modelFile"), "2");
    EXPECT_TRUE(contains(printed, "SetMirtVersionMajor - current id = 0")) << printed;
    EXPECT_TRUE(contains(printed, "SetMirtVersionMajor - next id = 2\nSetMirtVersionMajor to 2\n")) << printed;
    EXPECT_EQ(MAIN_MirtVersionMajor(), 2u);

    // The file already says 2 while the model number is 1: neither changes.
    root_.write("/modelFile", "1");
    MAIN_ModelFileRead();
    root_.write("/modelFile", "2 kept");
    // With the file dated an hour back, even a write of the same digit would show in its time.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(root_.at("/modelFile"), old);
    printed = printedBy([] { EXPECT_EQ(SetMirtVersionMajor(2), 0u); });
    EXPECT_TRUE(contains(printed, "SetMirtVersionMajor - current id = 2 2\n")) << printed;
    EXPECT_FALSE(contains(printed, "SetMirtVersionMajor to")) << printed;
    EXPECT_EQ(root_.read("/modelFile"), "2 kept");
    EXPECT_EQ(std::filesystem::last_write_time(root_.at("/modelFile")), old);
    EXPECT_EQ(MAIN_MirtVersionMajor(), 1u);

    // Back to 1: only the first character is written.
    printed = printedBy([] { EXPECT_EQ(SetMirtVersionMajor(1), 1u); });
    EXPECT_TRUE(contains(printed, "SetMirtVersionMajor to 1\n")) << printed;
    EXPECT_EQ(root_.read("/modelFile"), "1 kept");
    EXPECT_EQ(MAIN_MirtVersionMajor(), 1u);
}

TEST_F(YubModelFile, AFileThatCannotBeMadeChangesNothing)
{
    // A folder at the file's path makes the opening for writing fail, whatever rights the test
    // runs with.
    root_.makeFolder("/modelFile");
    std::string printed = printedBy([] { EXPECT_EQ(SetMirtVersionMajor(2), 0u); });
    EXPECT_EQ(printed, "Error opening modelFile for writing. Aborted!\n");
    EXPECT_EQ(MAIN_MirtVersionMajor(), 1u);
}

} // namespace
