/*
 * Saves archives with zipkit::WritableArchive and examines the result from two sides:
 * readCentralDirectory shows the raw header fields, and zipkit::Archive reads the contents back.
 * The failure test puts an old file at the path first, then makes save fail under a file size
 * limit and again for want of entries. Both times the old bytes must still be there.
 */
#include "zipkit/Archive.h"
#include "zipkit/WritableArchive.h"
#include "zipkit/tests/CentralDirectory.h"
#include "zipkit/tests/FileSizeLimit.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace zipkit::testing;

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The marker text keeps an entry that is absent or cannot be opened apart from one that is empty,
// which gives "". The second request for the stream returns the one opened by the check.
std::string entryBytes(const zipkit::Archive& archive, const std::string& name)
{
    auto entry = archive.entry(name);
    if (!entry || !entry->decompressionStream())
        return "<missing>";
    std::istream& in = *entry->decompressionStream();
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ZipKitWritableArchive, EntriesAreDeflatedAtTheirLevelAndReadBack)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("out.zip").toStdString();
    auto archive = zipkit::WritableArchive::create(path);
    ASSERT_NE(archive, nullptr);
    const std::string text(5000, 'a');
    EXPECT_TRUE(archive->setEntry("one.txt", "first", zipkit::DeflateMethod(1)));
    EXPECT_TRUE(archive->setEntry("two.bin", text, zipkit::DeflateMethod(1)));
    // Setting "one.txt" again replaces its content, so four calls leave three entries.
    EXPECT_TRUE(archive->setEntry("one.txt", "second", zipkit::DeflateMethod(1)));
    EXPECT_TRUE(archive->setEntry("empty", std::string(), zipkit::DeflateMethod(1)));
    EXPECT_EQ(archive->entryCount(), 3);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path))) << "nothing is written before save";
    ASSERT_TRUE(archive->save());

    const auto records = readCentralDirectory(path);
    ASSERT_EQ(records.size(), 3u);
    for (const DirectoryRecord& record : records) {
        // Method 8 is deflate, and version 20 stands for 2.0, the ZIP version that introduced it.
        // Even the empty entry has to be recorded this way.
        EXPECT_EQ(record.method, 8u) << record.name;
        EXPECT_EQ(record.versionNeeded, 20u) << record.name;
        EXPECT_EQ(deflateSpeedBits(record.flags), 2u) << record.name;
    }
    const auto read = zipkit::Archive::open(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(entryBytes(*read, "one.txt"), "second");
    EXPECT_EQ(entryBytes(*read, "two.bin"), text);
    EXPECT_EQ(entryBytes(*read, "empty"), "");
}

TEST(ZipKitWritableArchive, AFailedSaveKeepsTheOldFile)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("out.zip").toStdString();
    {
        // The block closes the stream, so the old content is on disk before the archive comes to
        // the same path.
        std::ofstream old(path, std::ios::binary);
        old << "the old archive";
    }
    // Random bytes do not deflate below the limit.
    std::string noise(200000, '\0');
    // A linear congruential generator with a fixed start gives the same noise on every run. Its
    // low bits repeat after short periods, so the byte is taken from bit 16 upwards.
    unsigned state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 16);
    }
    {
        auto archive = zipkit::WritableArchive::create(path);
        ASSERT_NE(archive, nullptr);
        ASSERT_TRUE(archive->setEntry("noise", noise, zipkit::DeflateMethod(1)));
        // Declared after the archive, the limit is lifted before the archive is destroyed. The
        // 200000 bytes of noise cannot fit into 4096, so the write has to fail.
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(archive->save());
    }
    // Checked after the block, when the archive object is gone and the file size is no longer
    // limited.
    EXPECT_EQ(fileBytes(path), "the old archive");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"out.zip"})) << "no temporary file stays";

    auto empty = zipkit::WritableArchive::create(path);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->save()) << "an archive without entries writes nothing";
    EXPECT_EQ(fileBytes(path), "the old archive");
}

} // namespace
