// The preset slot records: preset.xml byte for byte, what a changed or broken file
// reads as, the folders and files of a slot, and the modules a preset concerns.
#include "service/PresetInfo.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "model/DocumentFile.h"
#include "service/PresetArrays.h"
#include "service/tests/PresetFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace zok::presettest {
namespace {

// The exact bytes for the values set in fill(), line breaks and indentation included. Recalled ids
// stand in ascending order, whatever order they were given in, because the record keeps them in a
// sorted set. An empty source is written as an empty attribute, not left out.
const char goldenXml[] = "<preset id=\"3\">\n"
                         "  <name>Main &lt;L&amp;R&gt; ä</name>\n"
                         "  <description>Description</description>\n"
                         "  <sonoplexis_file>show.zoksonoplexis</sonoplexis_file>\n"
                         "  <devices>\n"
                         "    <device id=\"QK5-1\" crc=\"4294967295\" channelId=\"0\" sourceId=\"Console\" "
                         "sourceChannelId=\"2\"/>\n"
                         "    <device id=\"QK5-2\" crc=\"17\" channelId=\"0\" sourceId=\"\" sourceChannelId=\"0\"/>\n"
                         "  </devices>\n"
                         "  <recalled>\n"
                         "    <array id=\"-9000000000\"/>\n"
                         "    <array id=\"5\"/>\n"
                         "    <array id=\"9000000000\"/>\n"
                         "  </recalled>\n"
                         "</preset>\n";

// A file that cannot be opened gives the same empty result as an empty one, so tests compare with
// text that is not empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros need a function returning void, and they leave only this helper. On a failure
// the test is marked as failed but goes on after the call.
void writeAll(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Sorted by name with capitals before small letters, which is why "Untitled.zoksonoplexis" comes
// before "preset.xml" in the expected lists.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

class PresetInfoTest : public PresetFixture
{
protected:
    // These values and goldenXml belong together; change one and the other must follow. They sit
    // at the edges: the largest 32-bit crc, characters that XML must escape, a letter outside
    // ASCII, and ids of both signs that need more than 32 bits.
    static void fill(PresetInfo& record)
    {
        record.name = QStringLiteral("Main <L&R> ä");
        record.description = QStringLiteral("Description");
        record.projectFileName = QStringLiteral("show.zoksonoplexis");
        record.devices = {{4294967295u, "QK5-1", 0, "Console", 2}, {17, "QK5-2", 0, "", 0}};
        record.recalled = {5, 9000000000LL, -9000000000LL};
    }

    // Reads from memory, so no slot folder is involved. The record is returned even when readXml()
    // fails, because the tests also check what a failed read leaves in it.
    static std::unique_ptr<PresetInfo> readBack(const QByteArray& bytes, bool* ok = nullptr)
    {
        auto record = std::make_unique<PresetInfo>(1);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const bool read = record->readXml(buffer);
        if (ok)
            *ok = read;
        return record;
    }

    // Leaves out index, which comes from the constructor; a test that cares about it checks it
    // separately.
    static void expectSame(const PresetInfo& a, const PresetInfo& b)
    {
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.description, b.description);
        EXPECT_EQ(a.projectFileName, b.projectFileName);
        EXPECT_EQ(a.devices, b.devices);
        EXPECT_EQ(a.recalled, b.recalled);
    }
};

// Also run under a German locale, whose number format must not reach the file.
TEST_F(PresetInfoTest, TheRecordIsWrittenAsTheGoldenTextAndReadsBackEqual)
{
    PresetInfo record(3);
    fill(record);
    // Checked in memory first and on disk afterwards, so a difference in the text can be told from
    // one caused by writing the file.
    EXPECT_EQ(record.xmlText(), QByteArray(goldenXml));
    ASSERT_TRUE(QDir().mkpath(record.folderPath()));
    ASSERT_TRUE(record.save(true));
    EXPECT_EQ(readAll(record.xmlPath()), QByteArray(goldenXml));

    PresetInfo loaded(3);
    EXPECT_TRUE(loaded.exists());
    EXPECT_TRUE(loaded.load());
    expectSame(loaded, record);
    EXPECT_EQ(loaded.index, 3);
}

TEST_F(PresetInfoTest, ChangedOrBrokenFilesReadAsFarAsTheyGo)
{
    struct Case
    {
        const char* text;
        bool result;
        const char* name;
        int devices;
        std::set<qint64> recalled;
    };
    const Case cases[] = {
        // Another root is read but is no preset.
        {"<presets><name>N</name><devices><device id='a'/></devices><recalled><array id='4'/></recalled></presets>",
         false, "N", 1, {4}},
        // The root's id is not read; tags of device entries are not checked.
        {"<preset id='9'><name>A<b>B</b></name><devices><x id='a' crc='7'/><device/></devices></preset>", true, "AB",
         2, {}},
        // Duplicates collapse; unreadable numbers read 0.
        {"<preset><recalled><array id='2'/><array id='2'/><array id='x'/><array/></recalled></preset>", true, "", 0,
         {0, 2}},
        // Cut short: what came before the cut stays.
        {"<preset><name>Kept</name><devices><device id='a' crc='1'/><dev", false, "Kept", 1, {}},
        {"<!-- note --><preset><name>N</name></preset>", false, "", 0, {}},
        {"<!DOCTYPE preset [<!ENTITY e 'x'>]><preset><name>&e;</name></preset>", false, "", 0, {}},
        {"", false, "", 0, {}},
        {"not xml", false, "", 0, {}},
    };
    // The result and the contents are checked separately, since a false result does not mean an
    // empty record. The first case fails on its root element and still yields the name "N", one
    // device and the recalled id 4.
    for (const Case& c : cases) {
        bool ok = true;
        const std::unique_ptr<PresetInfo> read = readBack(c.text, &ok);
        EXPECT_EQ(ok, c.result) << c.text;
        EXPECT_EQ(read->name, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(read->devices.size(), c.devices) << c.text;
        EXPECT_EQ(read->recalled, c.recalled) << c.text;
    }
    // A number that cannot be read becomes 0 without costing the entry its place. That holds for
    // -1 in an unsigned field, for the letter z, and for 4294967296, which is one more than 32
    // bits can hold.
    const std::unique_ptr<PresetInfo> numbers =
        readBack("<preset><devices><device id='a' crc='-1' channelId='z' sourceChannelId='4294967296'/>"
                 "<device id='b' crc='12' channelId='3' sourceId='S' sourceChannelId='5'/></devices></preset>");
    ASSERT_EQ(numbers->devices.size(), 2);
    // The members are given in the order crc, id, channel, source, source channel, so the crc
    // comes before the id, unlike in the XML.
    EXPECT_EQ(numbers->devices[0], (PresetDevice{0, "a", 0, "", 0}));
    EXPECT_EQ(numbers->devices[1], (PresetDevice{12, "b", 3, "S", 5}));

    // A deep file neither crashes nor loses what stands beside the depth.
    const QByteArray deep = "<preset><name>Deep</name><x>" + QByteArray(200000, 'y').replace('y', "<y>") + "</x></preset>";
    // The 200000 <y> elements are opened and never closed, so the text is not well-formed and the
    // result must be false. The name read before them has to survive.
    bool ok = true;
    EXPECT_EQ(readBack(deep, &ok)->name, "Deep");
    EXPECT_FALSE(ok);
}

TEST_F(PresetInfoTest, AFreshSlotHasNoFilesAndAStoreWritesThemAndEmptiesTheFolderFirst)
{
    PresetInfo fresh(7);
    EXPECT_FALSE(fresh.exists());
    EXPECT_FALSE(fresh.load());
    EXPECT_TRUE(fresh.folderPath().endsWith(QDir::toNativeSeparators(QStringLiteral("presets/preset_7"))))
        << fresh.folderPath().toStdString();
    // Going up two folders from presets/preset_7 must lead to the settings directory, which ties
    // the slot to the directory the fixture works with.
    EXPECT_EQ(QDir(fresh.folderPath() + QStringLiteral("/../..")).absolutePath(),
              QDir(fromJuceString(settingsDirectory().getFullPathName())).absolutePath());

    array("Left", {"QK5D", "QK5D"}, {"qk-1", "qk-2"});
    // No project file name is set. The project copy is then stored as "Untitled.zoksonoplexis",
    // while the record keeps the name empty instead of taking over the substitute.
    PresetInfo untitled(7);
    untitled.name = QStringLiteral("Untitled store");
    untitled.liveModel = document.get();
    ASSERT_TRUE(untitled.save(false));
    EXPECT_EQ(filesIn(untitled.folderPath()), QStringList({"Untitled.zoksonoplexis", "preset.xml"}));
    EXPECT_TRUE(readAll(untitled.xmlPath()).contains("<sonoplexis_file></sonoplexis_file>"));

    // Storing again clears every file of the slot, a project of another name too.
    writeAll(untitled.folderPath() + QStringLiteral("/stray.txt"), "x");
    // A name without a suffix shows that clearing does not go by file extension.
    writeAll(untitled.folderPath() + QStringLiteral("/NOSUFFIX"), "x");
    // A new object for the same slot 7: what gets cleared is whatever lies in the folder, not what
    // this object has written itself.
    PresetInfo named(7);
    named.name = QStringLiteral("Named");
    named.projectFileName = QStringLiteral("show.zoksonoplexis");
    named.liveModel = document.get();
    ASSERT_TRUE(named.save(false));
    EXPECT_EQ(filesIn(named.folderPath()), QStringList({"preset.xml", "show.zoksonoplexis"}));

    // Renaming rewrites the record alone.
    named.name = QStringLiteral("Renamed");
    // save(true) needs no document. It must leave the stored project file in place, as there is
    // nothing here to write it from again.
    named.liveModel = nullptr;
    ASSERT_TRUE(named.save(true));
    EXPECT_EQ(filesIn(named.folderPath()), QStringList({"preset.xml", "show.zoksonoplexis"}));
    // Removes the files but keeps the folder itself, so the slot can be written to again without
    // creating it.
    named.clearFolder();
    EXPECT_TRUE(filesIn(named.folderPath()).isEmpty());
    EXPECT_TRUE(QFileInfo(named.folderPath()).isDir());
}

TEST_F(PresetInfoTest, TheProjectCopyReadsBackAsADocumentWithoutItsProcessors)
{
    LineArray* left = array("Left", {"QK5D", "QK5D"}, {"qk-1", "qk-2"});
    PresetInfo stored(2);
    stored.liveModel = document.get();
    stored.projectFileName = QStringLiteral("show.zoksonoplexis");
    stored.recalled = {left->getId(false)};
    ASSERT_TRUE(stored.save(false));
    // A processor the program does not know would fail the read if it were read.
    QByteArray text = readAll(stored.projectFilePath());
    // If the closing tag were missing, the replacement below would change nothing and the test
    // would pass without a processor in the file.
    ASSERT_TRUE(text.contains("</model>"));
    text.replace("</model>", "<processor productid=\"NO-SUCH-PROCESSOR\"/></model>");
    writeAll(stored.projectFilePath(), text);

    PresetInfo read(2);
    ASSERT_TRUE(read.load());
    // No live model is set on this record, so the document has to come from the slot's project
    // file.
    Model* copy = read.model();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, document.get());
    // A second call returns the same object: the file is read once and the result kept, so
    // pointers into the document stay good between calls.
    EXPECT_EQ(read.model(), copy);
    EXPECT_TRUE(copy->processors().processors().empty());
    const std::vector<AbstractLineArray*> arrays = read.presetArrays();
    ASSERT_EQ(arrays.size(), 1u);
    EXPECT_EQ(arrays[0]->name(), "Left");
    // The recalled id was taken from the live array, and the array read from the file has to
    // answer to the same number for the recall to refer to it.
    EXPECT_EQ(arrays[0]->getId(true), left->getId(false));

    // An assignment never shares the loaded document.
    PresetInfo other(2);
    other = read;
    EXPECT_NE(other.model(), copy);
    // Needed beside the inequality above, which a null pointer would satisfy as well.
    EXPECT_TRUE(other.model());
}

TEST_F(PresetInfoTest, AStoredProjectNameThatLeavesTheSlotIsRefused)
{
    // Both kinds of slash, the two dot entries and a drive prefix are refused, since each can lead
    // away from the slot's folder.
    for (const char* name : {"../../x", "..", ".", "a/b", "a\\b", "C:x"})
        EXPECT_FALSE(PresetInfo::isPlainFileName(QLatin1String(name))) << name;
    // Dots within a longer name are harmless, and so is a colon that follows more than a single
    // letter.
    for (const char* name : {"show..zoksonoplexis", "Show: Main.zoksonoplexis", "..show"})
        EXPECT_TRUE(PresetInfo::isPlainFileName(QLatin1String(name))) << name;

    array("Left", {"QK5D"}, {"qk-1"});
    PresetInfo record(4);
    record.liveModel = document.get();
    record.projectFileName = QStringLiteral("show.zoksonoplexis");
    ASSERT_TRUE(record.save(false));
    // A document two folders up, where "../../x" would lead.
    const QString outside = QDir(record.folderPath()).absoluteFilePath(QStringLiteral("../../x"));
    // A readable document now stands where the name leads. A null model() below therefore means
    // the name was refused, not that the file was missing.
    QFile::copy(record.projectFilePath(), outside);
    ASSERT_TRUE(QFile::exists(outside));
    QByteArray xml = readAll(record.xmlPath());
    xml.replace("show.zoksonoplexis", "../../x");
    writeAll(record.xmlPath(), xml);

    PresetInfo changed(4);
    // Loading succeeds and keeps the name as it was read. The refusal comes later, in
    // projectFilePath(), which gives an empty path that model() and save() cannot use.
    ASSERT_TRUE(changed.load());
    EXPECT_EQ(changed.projectFileName, "../../x");
    EXPECT_TRUE(changed.projectFilePath().isEmpty());
    EXPECT_EQ(changed.model(), nullptr);
    // Nor is such a name written to.
    changed.liveModel = document.get();
    // Removed first, so that a file found there afterwards could only have come from save().
    QFile::remove(outside);
    EXPECT_FALSE(changed.save(false));
    EXPECT_FALSE(QFile::exists(outside));
    // The failed store must leave the old record in place, so the name has to be refused before
    // the slot is emptied.
    EXPECT_TRUE(changed.exists());
}

TEST_F(PresetInfoTest, AFailedWriteIsReported)
{
    PresetInfo record(5);
    // Creates a folder at the very path of preset.xml. A folder cannot be opened for writing,
    // which makes the write fail without relying on file permissions.
    ASSERT_TRUE(QDir().mkpath(record.xmlPath()));
    record.name = QStringLiteral("Lost");
    EXPECT_FALSE(record.save(true));
    EXPECT_FALSE(record.save(false));
}

TEST_F(PresetInfoTest, DeviceCrcsHoldTheModulesOfTheRecalledArrays)
{
    LineArray* left = array("Left", {"QK5D", "QK5D"}, {"qk-1", "qk-2"});
    array("Right", {"QK5D"}, {"qk-3"});
    PresetInfo record(1);
    record.liveModel = document.get();
    // "qk-1" is listed twice, with 1 and later with 4. The map holds one value per id, so 4 is
    // expected.
    record.devices = {{1, "qk-1", 0, "", 0}, {2, "qk-2", 0, "", 0}, {3, "qk-3", 0, "", 0}, {4, "qk-1", 0, "", 0}};

    // No recall yet: every stored module, the later of two entries winning.
    EXPECT_EQ(record.deviceCrcs(), (QMap<QString, quint32>{{"qk-1", 4}, {"qk-2", 2}, {"qk-3", 3}}));

    // Recalling only the left array drops "qk-3", which is bound in the right one.
    record.recalled = {left->getId(false)};
    EXPECT_EQ(record.presetArrays(), std::vector<AbstractLineArray*>{left});
    EXPECT_EQ(record.deviceCrcs(), (QMap<QString, quint32>{{"qk-1", 4}, {"qk-2", 2}}));

    // An id that matches no array is not the same as an empty recall list. The empty list stands
    // for every stored module, while a list without a match yields none.
    record.recalled = {left->getId(false) + 1000};
    EXPECT_TRUE(record.presetArrays().empty());
    EXPECT_TRUE(record.deviceCrcs().empty());
}

TEST_F(PresetInfoTest, ArrayQueriesCountQk5ModulesOfSingleArraysAndEveryItemOfAGroup)
{
    // Ids go to networked items in turn: "qk-1" to the first QK5D, "mod-1" to MOD, and the empty
    // id leaves the second QK5D unbound. SUBX has no network device and uses up no id.
    LineArray* mixed = array("Mixed", {"QK5D", "MOD", "QK5D", "SUBX"}, {"qk-1", "mod-1", ""});
    LineArray* other = array("Other", {"MOD"}, {"mod-2"});
    LineArrayGroup* cluster = group("Cluster");
    array("Column 1", {"MOD", "SUBX", "MOD"}, {"mod-3", ""}, cluster);
    LineArray* column = array("Column 2", {"QK5D"}, {"qk-9"}, cluster);

    // The groups first; a column of QK5 modules is a single array as well.
    const std::vector<AbstractLineArray*> candidates = presetCandidateArrays(document.get());
    // The three are the cluster, "Mixed" and "Column 2". "Other" and "Column 1" hold no QK5
    // module, so they are not offered as single arrays.
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], cluster);
    // Compared as a set, since only the group's place at the front is required and the single
    // arrays may come in either order.
    EXPECT_EQ(std::set<AbstractLineArray*>(candidates.begin() + 1, candidates.end()),
              (std::set<AbstractLineArray*>{mixed, column}));
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), other), 0);

    // The unbound QK5 module adds no binding.
    ASSERT_EQ(arrayDeviceBindings(mixed).size(), 1u);
    // MOD is bound to "mod-1" but is no QK5 module, so a single array leaves it out of the
    // bindings as well as the counts.
    EXPECT_EQ(arrayDeviceBindings(mixed)[0]->id(), "qk-1");
    EXPECT_EQ(arrayModuleItems(mixed).size(), 2u);
    EXPECT_EQ(arrayModuleCount(mixed), 2);

    std::vector<std::string> ids;
    for (const NetworkDanteDevice* binding : arrayDeviceBindings(cluster))
        ids.push_back(binding->id());
    // In a group the other networked line counts too, column by column. The second MOD in "Column
    // 1" is unbound and SUBX has no network device, so two ids remain.
    EXPECT_EQ(ids, (std::vector<std::string>{"mod-3", "qk-9"}));
    // Three items in the first column and one in the second give 4: the subwoofer and the unbound
    // module count, though neither has a binding.
    EXPECT_EQ(arrayModuleItems(cluster).size(), 4u);
    EXPECT_EQ(arrayModuleCount(cluster), 4);
    // Null is accepted and counts as nothing, so callers need no check of their own before asking.
    EXPECT_EQ(arrayModuleCount(nullptr), 0);
    EXPECT_TRUE(presetCandidateArrays(nullptr).empty());
}

} // namespace
} // namespace zok::presettest
