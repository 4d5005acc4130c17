/*
 * Checks how archive entries are collected, written, looked up and size-limited, using real zip
 * files in a temporary folder. A writer gathers entries in memory or from disk and puts the
 * archive in place when it is closed, destroyed or opened on another path. A reader then opens the
 * result, so the tests judge the writer by what can be read back. The last test forces a write to
 * fail and compares the folder with its earlier state.
 */
#include "acoustics/archive/ArchiveEntryReader.h"
#include "acoustics/archive/ArchiveEntryWriter.h"
#include "zipkit/tests/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using zok::ArchiveEntryReader;
using zok::ArchiveEntryWriter;

std::string contentOf(ArchiveEntryReader& reader, const std::string& name, std::uint64_t limit = 1 << 20)
{
    std::string bytes;
    return reader.readEntry(name, bytes, limit) ? bytes : "<none>";
}

// gtest makes a new fixture for each test, so archives of the same name in different tests do not
// meet.
class ArchiveEntryStreams : public ::testing::Test
{
protected:
    std::string file(const char* name) const { return folder.filePath(name).toStdString(); }
    QTemporaryDir folder;
};

TEST_F(ArchiveEntryStreams, AWriterCollectsEntriesUntilItIsOpenedElsewhere)
{
    ArchiveEntryWriter writer;
    ASSERT_TRUE(writer.open(file("a.zip")));
    // The content comes first and the entry name second, so this entry is called "one".
    EXPECT_TRUE(writer.addEntry("first", "one"));
    // Opening the path that is already open keeps the entries collected so far: "one" is still
    // found below.
    EXPECT_TRUE(writer.open(file("a.zip")));
    EXPECT_TRUE(writer.addEntry("second", "two"));
    // A second entry named "two" replaces the first, which is why the count below is 2 and the
    // content "more".
    EXPECT_TRUE(writer.addEntry("more", "two"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file("a.zip"))));

    // Opening another path finishes the archive in hand, so a.zip can be read without an explicit
    // close.
    ASSERT_TRUE(writer.open(file("b.zip")));
    ArchiveEntryReader reader;
    ASSERT_TRUE(reader.open(file("a.zip")));
    EXPECT_EQ(reader.entryCount(), 2);
    EXPECT_EQ(contentOf(reader, "one"), "first");
    EXPECT_EQ(contentOf(reader, "two"), "more");

    {
        // The block closes the stream, so the bytes are on disk before the writer reads them.
        std::ofstream onDisk(file("c.bin"), std::ios::binary);
        onDisk << "from a file";
    }
    EXPECT_TRUE(writer.addFileEntry(file("c.bin"), "file"));
    // A missing source file adds nothing; the count of 1 below confirms it.
    EXPECT_FALSE(writer.addFileEntry(file("missing.bin"), "missing"));
    EXPECT_TRUE(writer.close());
    ASSERT_TRUE(reader.open(file("b.zip")));
    EXPECT_EQ(reader.entryCount(), 1);
    EXPECT_EQ(contentOf(reader, "file"), "from a file");
}

TEST_F(ArchiveEntryStreams, AReaderHandsOutStreamsByIndexAndNameAndForgetsUnknownOnes)
{
    {
        // There is no explicit close here: the writer's destruction at the end of the block
        // finishes the archive.
        ArchiveEntryWriter writer;
        writer.open(file("a.zip"));
        writer.addEntry("x", "alpha");
        writer.addEntry("yy", "beta");
    }
    ArchiveEntryReader reader;
    EXPECT_EQ(reader.entryAt(0), nullptr) << "no archive open";
    EXPECT_FALSE(reader.open(file("missing.zip")));
    ASSERT_TRUE(reader.open(file("a.zip")));
    // With two entries the valid indexes are 0 and 1, so -1 and 2 lie just outside on either side.
    EXPECT_EQ(reader.entryAt(-1), nullptr);
    EXPECT_EQ(reader.entryAt(2), nullptr);
    ASSERT_NE(reader.entryAt(1), nullptr);
    std::string name;
    EXPECT_TRUE(reader.entryName(1, name));
    EXPECT_EQ(name, "beta");
    EXPECT_FALSE(reader.entryName(2, name));
    EXPECT_EQ(reader.entryStream(5), nullptr);
    EXPECT_EQ(reader.entryStream("gamma"), nullptr);

    std::istream* byIndex = reader.entryStream(0);
    ASSERT_NE(byIndex, nullptr);
    EXPECT_EQ(reader.entryStream("alpha"), byIndex) << "an open entry keeps its one stream";
    // Closing an unknown name or index must leave the open stream usable, which the next read of
    // 'x' shows.
    reader.closeEntryStream("gamma");
    reader.closeEntryStream(7);
    EXPECT_EQ(byIndex->get(), 'x');
    // The single byte has been consumed, so reading "x" again below needs a fresh stream and not
    // the old position.
    reader.closeEntryStream("alpha");
    EXPECT_EQ(contentOf(reader, "alpha"), "x") << "a closed entry opens again from its start";
}

TEST_F(ArchiveEntryStreams, AnEntryStatingMoreThanItsLimitIsRefused)
{
    {
        ArchiveEntryWriter writer;
        writer.open(file("a.zip"));
        writer.addEntry(std::string(5000, 'z'), "zeds");
        writer.addEntry("", "empty");
    }
    ArchiveEntryReader reader;
    ASSERT_TRUE(reader.open(file("a.zip")));
    std::uint64_t size = 0;
    EXPECT_TRUE(reader.statedSize("zeds", size));
    EXPECT_EQ(size, 5000u);
    EXPECT_FALSE(reader.statedSize("none", size));
    // The limit is inclusive: 5000 bytes pass at 5000, while at 4999 the entry is refused whole
    // and not cut short.
    EXPECT_EQ(contentOf(reader, "zeds", 5000), std::string(5000, 'z'));
    EXPECT_EQ(contentOf(reader, "zeds", 4999), "<none>");
    EXPECT_EQ(contentOf(reader, "empty", 0), "");

    // Copied into a file only within the limit, and never over a file already there.
    EXPECT_FALSE(reader.copyEntryToNewFile("zeds", file("over"), 4999));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file("over"))));
    EXPECT_TRUE(reader.copyEntryToNewFile("zeds", file("copy"), 5000));
    std::ifstream copy(file("copy"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>()),
        std::string(5000, 'z'));
    // "copy" exists from the step above, so even an empty entry within its limit is refused.
    EXPECT_FALSE(reader.copyEntryToNewFile("empty", file("copy"), 5000));
    EXPECT_FALSE(reader.copyEntryToNewFile("none", file("none"), 5000));
}

TEST_F(ArchiveEntryStreams, AFailedWriteKeepsTheArchiveThatStoodThere)
{
    {
        ArchiveEntryWriter writer;
        writer.open(file("a.zip"));
        writer.addEntry("old content", "old");
    }
    std::ifstream before(file("a.zip"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string oldBytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());

    // Noise hardly compresses, so these 100000 bytes stay well above the 4096 byte limit below
    // even if the entry is deflated. The fixed start value makes each run the same.
    std::string noise(100000, '\0');
    unsigned state = 7;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23 because the low bits of such a generator repeat after short periods.
        c = char(state >> 16);
    }
    ArchiveEntryWriter writer;
    EXPECT_TRUE(writer.open(file("a.zip")));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file("a.zip")))) << "opening removes nothing";
    writer.addEntry(noise, "new");
    {
        // The limit's block covers the close alone, where the new archive has to reach the disk.
        const zipkit::testing::FileSizeLimit limit(4096);
        EXPECT_FALSE(writer.close());
    }
    std::ifstream after(file("a.zip"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), oldBytes);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"a.zip"})) << "no temporary file stays";
}

} // namespace
