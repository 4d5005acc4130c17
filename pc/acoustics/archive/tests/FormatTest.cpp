/*
 * Pins down the naming rules of archive entries, the creation of temporary files and the
 * recognition of the manifest. The text functions are checked on literal strings, mostly at the
 * edges where a name or manifest just passes or just fails. The temporary file test works in a
 * real folder and looks at content, permissions, links and a write that breaks off.
 */
#include "acoustics/archive/ArchiveFormat.h"
#include "zipkit/tests/FileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace zok::archive;

TEST(AcousticModelArchiveFormat, EntryNamesCarryTheSignedIdBetweenKindAndSuffix)
{
    EXPECT_EQ(entryName("dvqsfc", 1234), "dvqsfc.1234.data");
    // The lowest 32-bit value keeps its minus sign in the name; ids are not turned into unsigned
    // numbers.
    EXPECT_EQ(entryName("dvspot", -2147483648LL), "dvspot.-2147483648.data");
    EXPECT_EQ(singleEntryName("dvsmap"), "dvsmap.data");

    const std::string first = temporaryFileName("/x/a.zokcab", "glm.glo");
    const std::string second = temporaryFileName("/x/a.zokcab", "glm.glo");
    // rfind with position 0 can match at the start alone, so this is a prefix test. The temporary
    // name thus stays in the archive's own folder.
    EXPECT_EQ(first.rfind("/x/a.zokcab.", 0), 0u);
    EXPECT_EQ(first.substr(first.size() - 8), ".glm.glo");
    EXPECT_NE(first, second) << "each name takes a new clock reading";
}

TEST(AcousticModelArchiveFormat, TemporaryFilesAreNewFilesOfTheOwnerWithTheirBytesWhole)
{
    QTemporaryDir folder;
    const auto path = [&](const char* name) { return folder.filePath(name).toStdString(); };
    const auto bytesOf = [](const std::string& file) {
        QFile in(QString::fromStdString(file));
        return in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string("<none>");
    };
    const std::string model(100000, 'm');
    ASSERT_TRUE(createTemporaryFile(path("new.glm.glo"), model));
    EXPECT_EQ(bytesOf(path("new.glm.glo")), model);
    struct stat status {};
    ASSERT_EQ(::stat(path("new.glm.glo").c_str(), &status), 0);
    // The mask drops the file type bits. 0600 leaves reading and writing to the owner and nothing
    // to group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A file or link that stands at the name first keeps what it holds.
    EXPECT_FALSE(createTemporaryFile(path("new.glm.glo"), "other"));
    // The refused call brought different bytes, so an overwritten or emptied file would show here.
    EXPECT_EQ(bytesOf(path("new.glm.glo")), model);
    {
        // The block closes the file, so "kept" is on disk before the link to it is tried.
        QFile victim(folder.filePath("victim"));
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("kept");
    }
    ASSERT_TRUE(QFile::link(folder.filePath("victim"), folder.filePath("link.glm.glo")));
    // Following the link would write into the victim, so its content is checked as well as the
    // refusal.
    EXPECT_FALSE(createTemporaryFile(path("link.glm.glo"), "other"));
    EXPECT_EQ(bytesOf(path("victim")), "kept");

    // Bytes that cannot be written whole leave no file.
    {
        // 64 bytes are far fewer than the model's 100000, so the write begins and cannot finish.
        const zipkit::testing::FileSizeLimit limit(64);
        EXPECT_FALSE(createTemporaryFile(path("cut.glm.glo"), model));
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("cut.glm.glo")));
}

TEST(AcousticModelArchiveFormat, SurfaceEntriesAreRecognisedByKindPrefixAndDataSuffix)
{
    struct Case {
        const char* name;
        bool surface;
    };
    // The list type is spelled out because a bare braced list of aggregates has no type to deduce.
    // In "dvqsfc.data" the prefix "dvqsfc." takes 7 characters and the suffix ".data" 5, yet the
    // name has 11: both share the one dot.
    for (const Case& c : std::initializer_list<Case>{
             {"dvqsfc.12.data", true},
             {"dvqsfc.-5.data", true},
             {"dvqsfc.anything.data", true},
             {"dvqsfc..data", true},
             // The text between kind and suffix is not looked at; the kind's dot may be it.
             {"dvqsfc.data", true},
             {"dvqsfcx.1.data", false},
             {"dvsmap.data", false},
             {"dvqsfc.1.datum", false},
             {"dvqsfc.1data", false},
             {"dvqsfc", false},
         })
        EXPECT_EQ(isSurfaceEntry(c.name), c.surface) << c.name;
    EXPECT_FALSE(hasDataSuffix(".data", "data")) << "something must stand before the dot";
    EXPECT_TRUE(hasDataSuffix("x.data", "data"));
    EXPECT_FALSE(hasKindPrefix("dv", "dv"));
    // Unlike the suffix, the prefix needs nothing beyond its dot; without the dot, as above, it
    // does not match.
    EXPECT_TRUE(hasKindPrefix("dv.", "dv"));
}

TEST(AcousticModelArchiveFormat, ManifestIsWrittenWithoutEncodingAndReadByItsTypeAlone)
{
    // Compares the whole text, so a change of indentation, line ends or declaration is noticed.
    EXPECT_EQ(writeManifest(), "<?xml version=\"1.0\"?>\n<manifest>\n    <type>AcouModel</type>\n</manifest>\n");
    EXPECT_TRUE(readManifest(writeManifest()));

    struct Case {
        const char* text;
        bool archive;
    };
    // The type must be a direct child of a manifest root. Blanks around it are dropped, but case
    // counts. One matching type among several is enough, and a document that is not closed is
    // refused even though its type was already seen.
    for (const Case& c : std::initializer_list<Case>{
             {"<manifest><type>  AcouModel\n</type></manifest>", true},
             {"<manifest><type>\n\tAcouModel \r\n</type><other/></manifest>", true},
             {"<manifest><note/><type>Other</type><type>AcouModel</type></manifest>", true},
             {"<manifest><type>acoumodel</type></manifest>", false},
             {"<manifest><inner><type>AcouModel</type></inner></manifest>", false},
             {"<other><type>AcouModel</type></other>", false},
             {"<type>AcouModel</type>", false},
             {"<manifest><type>AcouModel</type>", false},
             {"", false},
         })
        EXPECT_EQ(readManifest(c.text), c.archive) << c.text;
}

} // namespace
