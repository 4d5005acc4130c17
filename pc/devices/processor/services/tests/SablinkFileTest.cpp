/*
 * Checks the reading of sablink files, the headroom sums made from their leg values, and the
 * mapping of ids to paths. Most file tests build bytes with sablinkBytes, write them to a
 * temporary folder and load them back, so the expected values are the defaults in SampleSablink
 * and SampleLeg unless a test changes them. Damaged input is made by cutting or overwriting those
 * bytes. The path tests work in the settings directory instead.
 */
#include "devices/processor/services/SablinkFile.h"
#include "devices/processor/services/tests/SablinkFileWriter.h"

#include "core/WorkspaceSettings.h"
#include "testing/MessageCapture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

class SablinkFileTest : public ::testing::Test
{
protected:
    // A second call with the same name replaces the earlier file. The expectation does not stop
    // the test when writing fails, so the path is returned either way.
    QString write(const std::string& bytes, const QString& name = QStringLiteral("speaker.sbk2"))
    {
        const QString path = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(writeSablinkFile(path, bytes));
        return path;
    }

    // The fixture is built anew for each test, so files of one test are not seen by the next, and
    // the folder is deleted with it.
    QTemporaryDir folder;
};

TEST_F(SablinkFileTest, BothByteOrdersReadTheSameRecord)
{
    SampleSablink sample;
    // Without this the setup would hold 0.0 for its excursion values, and the checks for 1.0 and
    // 5.0 below would fail.
    sample.legs[0].excursionOn = true;
    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        const std::unique_ptr<CSablink> record = loadSablinkFile(write(sablinkBytes(sample, little)), "Demo/a.sbk2");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->name, "Demo cabinet");
        // The file holds the one text "B2". versionText() gives it back whole, while revision
        // keeps its first character, "B".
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
        // The writer gives band i the frequency 100 * (i + 1) and the type i, so the second band
        // reads 200 Hz and type 1.
        EXPECT_FLOAT_EQ(leg.eqBands[1].frequency, 200.0f);
        EXPECT_EQ(leg.eqBands[1].type, 1);
        EXPECT_FLOAT_EQ(record->tag.boundedFilters.filters.lpfFreq, 5000.0f);
    }
}

TEST_F(SablinkFileTest, LegsOfEmptySlotsAreCountedButGetNoSetup)
{
    SampleSablink sample;
    // A maker flag of 0 turns the author into "User", where the sample's usual 1 gives "ZOK".
    sample.makerFlag = 0;
    // An empty revision text does not give an empty revision: the record then holds a string of
    // one null character, as checked at the end.
    sample.revision = "";
    sample.legs = {SampleLeg{}, SampleLeg{}, SampleLeg{}};
    // A slot of -1 marks the leg as empty. The setups keep the leg's position in the file as their
    // index, so the two that remain have 0 and 2, not 0 and 1.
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
    // This is the default check word with its four bytes in reverse order, so the leg has its full
    // length and just the value is wrong.
    badWord.legs[0].checkWord = 0x4C4F4144;
    SampleSablink none;
    none.empty = true;
    {
        MessageCapture messages;
        EXPECT_FALSE(loadSablinkFile(write(sablinkBytes(badWord)), "c"));
        EXPECT_EQ(messages.lines, QStringList({"CSablink::ReadSablinkFromBinStruct - Invalid Sablink file."}));
    }
    {
        MessageCapture messages;
        const std::string whole = sablinkBytes(SampleSablink{});
        // The check word is the last thing written, so cutting three bytes leaves one of its four.
        // An early end is reported in two lines, while a wrong check word gives one.
        EXPECT_FALSE(loadSablinkFile(write(whole.substr(0, whole.size() - 3)), "cut"));
        ASSERT_EQ(messages.lines.size(), 2);
        EXPECT_EQ(messages.lines[0], "An exception occurred loading a sablink file");
        EXPECT_TRUE(messages.lines[1].startsWith("Except: ")) << messages.lines[1].toStdString();
    }
    EXPECT_FALSE(loadSablinkFile(write(sablinkBytes(none)), "d"));
    EXPECT_FALSE(loadSablinkFile(QDir(folder.path()).filePath("missing.sbk2"), "e"));
    // Nothing of a failed read is kept in a record read through.
    CSablink record;
    EXPECT_FALSE(readSablinkArchive(record, QDir(folder.path()).filePath("missing.sbk2"), "f"));
    EXPECT_TRUE(record.id.isEmpty());

    // Every early end of a sound file.
    const std::string whole = sablinkBytes(SampleSablink{});
    // The lengths run from 0 to one byte short of the whole, so the cut falls inside and between
    // fields of every width, and none of these prefixes may pass as a complete tag.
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
    // The sum above comes to 54. With the name "N" the low byte of the little-endian count there
    // must be 1, so this stops the test if the layout before the name changes.
    ASSERT_EQ(bytes[nameCount], '\x01');
    // The count becomes 0x7FFFFFFFFFFFFFFF, the largest positive signed 64-bit value. A reader
    // that reserved that much before comparing it with the bytes left would fail on memory.
    for (std::size_t i = 0; i < 8; ++i)
        bytes[nameCount + i] = i == 7 ? '\x7F' : '\xFF';
    CSablinkTag tag;
    EXPECT_FALSE(readSablinkTag(bytes, tag));
}

TEST(SablinkHeadroom, TheLimitIsTheSmallerOfExcursionAndVoltage)
{
    // 100 volts relative to 0.775 volts, about 42.21 dB.
    const double dbu100 = 20.0 * std::log10(100.0 / 0.775);
    const struct
    {
        double maxGain, ampGain, a, b, c, voltage, gain, limit;
    } cases[] = {
        {32.0, 26.0, 10.0, 5.0, 2.0, 100.0, 6.0, 15.0 - 32.0},
        {32.0, 26.0, 40.0, 20.0, 2.0, 100.0, 6.0, dbu100 + 2.0 - 32.0},
        {0.0, 0.0, dbu100, 0.0, 0.0, 100.0, 0.0, dbu100},
    };
    // The gain is maxGain - ampGain, and the limit is the smaller of a + b and the voltage level +
    // c, less maxGain. The first row takes 10 + 5 = 15 over 44.21, giving -17; the second takes
    // 44.21 over 60, giving about 12.21; in the third both sides are equal.
    for (const auto& c : cases) {
        const Headroom headroom = computeHeadroom(c.maxGain, c.ampGain, c.a, c.b, c.c, c.voltage);
        EXPECT_DOUBLE_EQ(headroom.gain, c.gain);
        EXPECT_DOUBLE_EQ(headroom.limit, c.limit);
    }

    SablinkLegSetup setup;
    // The values are set in the order a, b, c of the table above: excursion3 is added to
    // excursion1, and excursion2 goes with the voltage. Swapping the last two would give 12
    // instead of 15.
    setup.excursion1 = 10.0;
    setup.excursion3 = 5.0;
    setup.excursion2 = 2.0;
    // While the excursion group is off the call leaves both results at 0.
    computeLegHeadroom(setup, 32.0, 100.0);
    EXPECT_EQ(setup.headroomGain, 0.0);
    EXPECT_EQ(setup.headroomLimit, 0.0);
    setup.excursionOn = true;
    computeLegHeadroom(setup, 32.0, 100.0);
    // Here 9999 stands where maxGain stood in the table, though the test never sets it, and the 32
    // passed in takes the place of ampGain.
    EXPECT_DOUBLE_EQ(setup.headroomGain, 9999.0 - 32.0);
    EXPECT_DOUBLE_EQ(setup.headroomLimit, 15.0 - 9999.0);
}

TEST(SablinkPaths, AnIdNamesOnlyAFileBelowTheSablinkFolder)
{
    WorkspaceSettings::instance();
    const QString folder = QString::fromStdString(settingsDirectory().getFullPathName().toStdString()) + "/sablinks/";
    ASSERT_TRUE(QDir().mkpath(folder + "Arvel"));
    QFile file(folder + "Arvel/AR8 SNGL ZOKF.sbk2");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_EQ(sablinkFilePath(legacySablinkFileNames().front()), file.fileName());
    EXPECT_TRUE(sablinkFileExists(legacySablinkFileNames().front()));
    // The folder exists, but an id has to name a file.
    EXPECT_FALSE(sablinkFileExists("Arvel"));
    EXPECT_FALSE(sablinkFileExists("Arvel/missing.sbk2"));
    // An absolute path, two ways of climbing out of the folder, a backslash, an embedded null and
    // an empty id. The one with the null begins with the name of the file created above, so a
    // check that stopped at the null would find a real file.
    const QString refused[] = {"/etc/passwd", "../user.ini", "Arvel/../../x", "Arvel\\x.sbk2",
                               QString("Arvel/AR8 SNGL ZOKF.sbk2") + QChar(0) + "x", ""};
    for (const QString& id : refused) {
        EXPECT_TRUE(sablinkFilePath(id).isEmpty()) << id.toStdString();
        EXPECT_FALSE(sablinkFileExists(id)) << id.toStdString();
    }
    // Two dots at the start of a longer file name do not climb, so a plain search for ".." would
    // refuse too much.
    EXPECT_FALSE(sablinkFilePath("Arvel/..x.sbk2").isEmpty());
    QDir(folder).removeRecursively();
}

TEST(SablinkPaths, TheLegacyIdsKeepTheirOrder)
{
    const std::vector<QString>& names = legacySablinkFileNames();
    ASSERT_EQ(names.size(), 120u);
    // Counts runs of neighbouring names with the same folder. A family split in two would appear
    // twice and change the sizes, which add up to 120.
    std::vector<std::pair<QString, int>> families;
    for (const QString& name : names) {
        const QString family = name.section('/', 0, 0);
        if (families.empty() || families.back().first != family)
            families.push_back({family, 0});
        ++families.back().second;
        EXPECT_TRUE(name.endsWith(".sbk2")) << name.toStdString();
    }
    std::vector<int> sizes;
    for (const auto& family : families)
        sizes.push_back(family.second);
    EXPECT_EQ(sizes, std::vector<int>({26, 18, 13, 12, 12, 10, 10, 9, 5, 2, 2, 1}));
    EXPECT_EQ(names[0], "Arvel/AR8 SNGL ZOKF.sbk2");
    EXPECT_EQ(names[26], "Brisk/BR8 SNGL ZOKF.sbk2");
    EXPECT_EQ(names[119], "Lumen/LU8 SNGL ZOKF.sbk2");
    QStringList joined;
    for (const QString& name : names)
        joined << name;
    // The hash covers every name and the order, so a rename or swap that the spot checks above
    // miss still fails here.
    EXPECT_EQ(QCryptographicHash::hash(joined.join('\n').toUtf8(), QCryptographicHash::Sha1).toHex(),
              "3e5c4b70cb326454650fc04013f78e3904a8f9af");
}

} // namespace
} // namespace zok::testing
