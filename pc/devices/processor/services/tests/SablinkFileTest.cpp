#include "devices/processor/services/SablinkFile.h"
#include "devices/processor/services/tests/SablinkFileWriter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class SablinkFileTest : public ::testing::Test
{
protected:
    QString write(const std::string& bytes, const QString& name = QStringLiteral("speaker.sbk2"))
    {
        const QString path = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(writeSablinkFile(path, bytes));
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(SablinkFileTest, BothByteOrdersReadTheSameRecord)
{
    SampleSablink sample;
    sample.legs[0].excursionOn = true;
    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        const std::unique_ptr<CSablink> record = loadSablinkFile(write(sablinkBytes(sample, little)), "Demo/a.sbk2");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->name, "Demo cabinet");
        EXPECT_EQ(record->versionText(), "B2");
        EXPECT_EQ(record->revision, "B");
        EXPECT_EQ(record->author, "ZOK");
        EXPECT_EQ(record->notes, "factory");
        EXPECT_EQ(record->focusLevel, "near");
        EXPECT_EQ(record->id, "Demo/a.sbk2");
        EXPECT_EQ(record->nodeIndex, -1);
        EXPECT_EQ(record->dialogIndex, -1);
        EXPECT_TRUE(record->loaded);
        EXPECT_FALSE(record->flagSet);
        ASSERT_EQ(record->legSetups.size(), 1u);
        const SablinkLegSetup& setup = record->legSetups[0];
        EXPECT_EQ(setup.legName, "LF");
        EXPECT_DOUBLE_EQ(setup.excursion1, 1.0);
        EXPECT_DOUBLE_EQ(setup.excursion5, 5.0);
        EXPECT_DOUBLE_EQ(setup.listDist, 12.0);
        EXPECT_DOUBLE_EQ(setup.ampVoltage, 80.0);
        EXPECT_EQ(setup.outputChannel, -1);
        const CSablinkLegTag& leg = record->tag.legs[0];
        EXPECT_FLOAT_EQ(leg.gain, -3.5f);
        ASSERT_EQ(leg.eqBands.size(), 2u);
        EXPECT_FLOAT_EQ(leg.eqBands[1].frequency, 200.0f);
        EXPECT_EQ(leg.eqBands[1].type, 1);
        EXPECT_FLOAT_EQ(record->tag.boundedFilters.filters.lpfFreq, 5000.0f);
    }
}

TEST_F(SablinkFileTest, LegsOfEmptySlotsAreCountedButGetNoSetup)
{
    SampleSablink sample;
    sample.makerFlag = 0;
    sample.revision = "";
    sample.legs = {SampleLeg{}, SampleLeg{}, SampleLeg{}};
    sample.legs[1].slot = -1;
    sample.legs[2].name = "HF";
    const std::unique_ptr<CSablink> record = loadSablinkFile(write(sablinkBytes(sample)), "b.sbk2");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->legSetups.size(), 2u);
    EXPECT_EQ(record->legSetups[0].index, 0);
    EXPECT_EQ(record->legSetups[1].index, 2);
    EXPECT_EQ(record->legSetups[1].legName, "HF");
    // Excursion values count only while the leg's excursion group is on.
    EXPECT_DOUBLE_EQ(record->legSetups[1].excursion3, 0.0);
    EXPECT_EQ(record->author, "User");
    EXPECT_EQ(record->revision, QString(QChar(0)));
}

TEST_F(SablinkFileTest, UnsoundFilesGiveNoRecord)
{
    SampleSablink badWord;
    badWord.legs[0].checkWord = 0x4C4F4144;
    SampleSablink none;
    none.empty = true;
    EXPECT_FALSE(loadSablinkFile(write(sablinkBytes(badWord)), "c"));
    EXPECT_FALSE(loadSablinkFile(write(sablinkBytes(none)), "d"));
    EXPECT_FALSE(loadSablinkFile(QDir(folder.path()).filePath("missing.sbk2"), "e"));

    // Every early end of a sound file.
    const std::string whole = sablinkBytes(SampleSablink{});
    for (std::size_t length = 0; length < whole.size(); ++length) {
        CSablinkTag tag;
        ASSERT_FALSE(readSablinkTag(whole.substr(0, length), tag)) << length;
    }
}

TEST_F(SablinkFileTest, ACountTheBytesCannotHoldEndsTheReadWithoutTheMemory)
{
    SampleSablink sample;
    sample.name = "N";
    std::string bytes = sablinkBytes(sample);
    // The name's byte count follows the array tag's version, word, text, list count,
    // the Sablink tag's and the header's versions and the header.
    const std::size_t nameCount = 1 + 4 + 4 + 8 + 5 + 8 + 4 + 4 + 16;
    ASSERT_EQ(bytes[nameCount], '\x01');
    for (std::size_t i = 0; i < 8; ++i)
        bytes[nameCount + i] = i == 7 ? '\x7F' : '\xFF';
    CSablinkTag tag;
    EXPECT_FALSE(readSablinkTag(bytes, tag));
}

} // namespace
} // namespace zok::testing
