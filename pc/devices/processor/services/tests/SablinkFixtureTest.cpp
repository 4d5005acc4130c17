/*
 * Loads ready-made sablink files from the test data folder and checks the records or the messages
 * they give. Each test goes through load(), which turns a file name into a path and an id. The
 * checks reach past the record into its tag, down to single leg fields, so a field read at the
 * wrong offset shows up as a wrong value.
 */
#include "devices/processor/services/SablinkFile.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

#include <memory>

// The fixtures come from tools/make-sablink-fixtures.py, which writes them field by
// field from the file format.
namespace zok::testing::sablinkFixtures {
namespace {

// SABLINK_TEST_DATA has to be a string literal supplied by the build, since it is joined with "/"
// at compile time.
QString fixture(const char* name)
{
    return QStringLiteral(SABLINK_TEST_DATA "/") + name;
}

// Returns null when the file gives no record, so callers assert the pointer before using it.
std::unique_ptr<CSablink> load(const char* name)
{
    return loadSablinkFile(fixture(name), QStringLiteral("Demo/%1").arg(name));
}

TEST(SablinkFixtures, BothByteOrdersGiveTheSameRecord)
{
    const std::unique_ptr<CSablink> little = load("little.sbk2");
    const std::unique_ptr<CSablink> big = load("big.sbk2");
    ASSERT_TRUE(little);
    ASSERT_TRUE(big);
    // Both records are held to the same literal values rather than to each other, so an error
    // common to both byte orders is caught too.
    for (const CSablink* record : {little.get(), big.get()}) {
        EXPECT_EQ(record->name, "Demo cabinet");
        EXPECT_EQ(record->author, "ZOK");
        EXPECT_EQ(record->revision, "B");
        EXPECT_EQ(record->versionText(), "B2");
        EXPECT_TRUE(record->flagSet);
        // The path is the one field expected to differ between the two.
        EXPECT_EQ(record->path, fixture(record == little.get() ? "little.sbk2" : "big.sbk2"));
        ASSERT_EQ(record->legSetups.size(), 1u);
        EXPECT_DOUBLE_EQ(record->legSetups[0].excursion4, 4.0);
        const CSablinkTag& tag = record->tag;
        EXPECT_EQ(tag.header[3], 3);
        EXPECT_FLOAT_EQ(tag.boundedFilters.hpfBound, 80.0f);
        EXPECT_FLOAT_EQ(tag.boundedFilters.lpfSlopeB, 12.0f);
        EXPECT_EQ(tag.list3, std::vector<std::int32_t>({6, 7}));
        ASSERT_EQ(tag.legs.size(), 1u);
        EXPECT_FLOAT_EQ(tag.legs[0].delay, 1.25f);
        EXPECT_FLOAT_EQ(tag.legs[0].crossover.lpfFreq, 1200.0f);
        EXPECT_EQ(tag.legs[0].fir.coefficients, std::vector<std::int32_t>({1, 2, 3}));
        EXPECT_FLOAT_EQ(tag.legs[0].vxThresholdVolts, 30.0f);
        EXPECT_TRUE(tag.legs[0].tmaxOn);
    }
}

// Class versions stand before the first record of a type, so the reader has to remember which ones
// it has met. If it expected them again in the second leg, it would take field bytes for versions
// and shift all that follows.
TEST(SablinkFixtures, LaterLegsCarryNoClassVersions)
{
    const std::unique_ptr<CSablink> record = load("two-legs.sbk2");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->legSetups.size(), 2u);
    EXPECT_EQ(record->legSetups[1].legName, "HF");
    EXPECT_FLOAT_EQ(record->tag.legs[1].gain, -6.0f);
    EXPECT_EQ(record->tag.legs[1].eqBands.size(), 2u);
    // The check word is the last field of the leg, so a match shows that the whole second leg was
    // read in step.
    EXPECT_EQ(record->tag.legs[1].checkWord, CSablinkLegTag::loadCheckWord);
}

TEST(SablinkFixtures, AnEmptySlotIsCountedButGetsNoSetup)
{
    const std::unique_ptr<CSablink> record = load("empty-slot.sbk2");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->legSetups.size(), 2u);
    EXPECT_EQ(record->legSetups[0].index, 0);
    EXPECT_EQ(record->legSetups[1].index, 2);
    EXPECT_EQ(record->author, "User");
    EXPECT_EQ(record->revision, "C");
}

// A damaged file reports its reason, while a file with an empty list gives no record and no
// message.
TEST(SablinkFixtures, UnsoundFilesFailWithTheirMessages)
{
    const struct
    {
        const char* file;
        QStringList starts;
    } cases[] = {
        {"bad-check-word.sbk2", {"CSablink::ReadSablinkFromBinStruct - Invalid Sablink file."}},
        {"cut.sbk2", {"An exception occurred loading a sablink file", "Except: "}},
        {"huge-leg-count.sbk2", {"An exception occurred loading a sablink file", "Except: "}},
        {"no-sablink.sbk2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        MessageCapture messages;
        EXPECT_FALSE(load(c.file));
        // The count has to stop the test, because the loop below indexes the messages by it.
        ASSERT_EQ(messages.lines.size(), c.starts.size());
        // Comparing just the beginnings leaves the text after "Except: " free, as it comes from
        // the exception.
        for (int i = 0; i < c.starts.size(); ++i)
            EXPECT_TRUE(messages.lines[i].startsWith(c.starts[i])) << messages.lines[i].toStdString();
    }
}

} // namespace
} // namespace zok::testing::sablinkFixtures
