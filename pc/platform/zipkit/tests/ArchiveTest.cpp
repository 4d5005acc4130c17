/*
 * Writes archives built by buildZip to a temporary folder, opens them through zipkit::Archive and
 * compares what comes back with what went in. The fixture's openBytes joins the two halves: bytes
 * in, opened archive or null out. Intact archives are checked for lookup, content and stream
 * reuse. Others are cut short, encrypted or changed at offsets from locateEntry, to pin down
 * whether the failure shows at opening, as a null stream or as a stream that ends bad.
 */
#include "zipkit/Archive.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace zipkit::testing;

// Reads in steps that do not divide the stream's own buffer, so its refills show.
std::string readToEnd(std::istream& stream)
{
    // A short read sets the stream's fail state but still leaves its last bytes counted in gcount,
    // so they are appended before the state is tested. 40000 bytes take forty full reads and a
    // forty-first that yields nothing and sets eof. A stream that goes bad ends the loop too, so
    // callers must look at bad() to tell damage from a normal end.
    std::string data;
    char buffer[1000];
    do {
        stream.read(buffer, sizeof buffer);
        data.append(buffer, std::size_t(stream.gcount()));
    } while (stream.good());
    return data;
}

class ZipKitArchiveTest : public ::testing::Test {
protected:
    std::unique_ptr<zipkit::Archive> openBytes(const std::string& bytes)
    {
        // The counter gives every call its own file, archive1.zip, archive2.zip and so on, so a
        // test that opens several archives never writes over one that may still be open.
        const std::string path = directory.filePath(QString("archive%1.zip").arg(++files)).toStdString();
        writeFile(path, bytes);
        return zipkit::Archive::open(path);
    }

    QTemporaryDir directory;
    int files = 0;
};

TEST_F(ZipKitArchiveTest, EntriesByIndexAndByNameStreamTheirInflatedBytes)
{
    // The entries cover stored data, deflated data with a long run of one letter, a name with a
    // path in it, and no data at all.
    const std::vector<TestEntry> entries = {
        {"stored.bin", patternBytes(40000), ZIP_CM_STORE},
        {"deflated.bin", patternBytes(40000) + std::string(30000, 'z')},
        {"../outside.txt", "only a name"},
        {"empty.txt", ""},
    };
    const auto archive = openBytes(buildZip(entries));
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->entryCount(), entries.size());

    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        const auto byIndex = archive->entry(i);
        const auto byName = archive->entry(entries[i].name);
        ASSERT_TRUE(byIndex && byName);
        EXPECT_EQ(byIndex->name(), entries[i].name);
        EXPECT_EQ(byName->statedSize(), entries[i].data.size());
        // The stream belongs to the entry, so byName has to stay alive while it is read.
        std::istream* stream = byName->decompressionStream();
        ASSERT_TRUE(stream);
        EXPECT_EQ(readToEnd(*stream), entries[i].data);
        EXPECT_TRUE(stream->eof());
        EXPECT_FALSE(stream->bad());
    }
    // Valid indexes end at size - 1, so the first one past them must give null. Names match
    // exactly: neither another case nor the last part of "../outside.txt" finds an entry.
    EXPECT_FALSE(archive->entry(entries.size()));
    EXPECT_FALSE(archive->entry("STORED.BIN"));
    EXPECT_FALSE(archive->entry("outside.txt"));
}

TEST_F(ZipKitArchiveTest, StreamIsOneAtATimeAndRestartsAfterClosing)
{
    auto archive = openBytes(buildZip({{"a.txt", "first bytes, then more"}}));
    ASSERT_TRUE(archive);
    const auto entry = archive->entry("a.txt");
    // The archive object goes before its entry is used, so the entry has to keep whatever it reads
    // from alive by itself.
    archive.reset();

    EXPECT_FALSE(entry->isDecompressionStreamOpen());
    std::istream* stream = entry->decompressionStream();
    ASSERT_TRUE(stream);
    EXPECT_TRUE(entry->isDecompressionStreamOpen());
    // Eleven characters are exactly "first bytes". Asking for the stream again must return the
    // same one at its present position, so the rest begins at the comma.
    char start[11] = {};
    stream->read(start, sizeof start);
    EXPECT_EQ(entry->decompressionStream(), stream);
    EXPECT_EQ(readToEnd(*stream), ", then more");

    // Closing drops the position: the next request starts again from the first byte.
    entry->closeDecompressionStream();
    EXPECT_FALSE(entry->isDecompressionStreamOpen());
    EXPECT_EQ(readToEnd(*entry->decompressionStream()), "first bytes, then more");
}

TEST_F(ZipKitArchiveTest, FilesThatAreNoArchivesDoNotOpen)
{
    const std::string good = buildZip({{"a.txt", "text"}});
    // In order: an empty file, half an archive, one whose end record lacks its last byte, and
    // bytes with no ZIP structure. The size in the trace tells which one failed.
    for (const std::string& bytes : {std::string(), good.substr(0, good.size() / 2), good.substr(0, good.size() - 1),
                                     std::string(100, 'P')}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(openBytes(bytes));
    }
    EXPECT_FALSE(zipkit::Archive::open(directory.filePath("missing.zip").toStdString()));
}

TEST_F(ZipKitArchiveTest, EncryptedEntryWithoutPasswordGivesNoStream)
{
    // The entry itself is found, because its name can be read without the password; only asking
    // for its content fails.
    const auto archive = openBytes(buildZip({{"secret.txt", "hidden", ZIP_CM_DEFLATE, ZIP_EM_AES_256, "pw"}}));
    ASSERT_TRUE(archive);
    const auto entry = archive->entry("secret.txt");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->decompressionStream(), nullptr);
    EXPECT_FALSE(entry->isDecompressionStreamOpen());
}

// One way to spoil an archive. The function overwrites bytes without changing the length, so the
// offsets located beforehand stay right.
struct Damage {
    const char* what;
    zip_int32_t compression;
    std::function<void(std::string& zip, const EntryLayout& entry)> apply;
};

// libzip finds a bad CRC itself, but lets deflated data end at another length than
// the headers give; both must end the stream as failed, not as complete.
TEST_F(ZipKitArchiveTest, DamagedEntryEndsItsStreamBad)
{
    // The pattern bytes hardly compress, so the deflated data is also about 40000 bytes long and
    // offset 20000 falls well inside it. In the stored entry the flip at 39000 changes one content
    // byte and leaves the lengths right, so only the CRC can tell.
    const std::vector<Damage> damages = {
        {"flipped data byte", ZIP_CM_STORE, [](std::string& zip, const EntryLayout& e) { zip[e.data + 39000] ^= 1; }},
        {"flipped compressed byte", ZIP_CM_DEFLATE,
         [](std::string& zip, const EntryLayout& e) { zip[e.data + 20000] ^= 0x40; }},
        {"size stated too small", ZIP_CM_DEFLATE,
         [](std::string& zip, const EntryLayout& e) {
             // Central and local header get the same wrong size, so they still agree with each
             // other and only the real 40000 bytes contradict them.
             putU32(zip, e.centralSize(), 30000);
             putU32(zip, e.localSize(), 30000);
         }},
        {"size stated too large", ZIP_CM_DEFLATE,
         [](std::string& zip, const EntryLayout& e) {
             putU32(zip, e.centralSize(), 50000);
             putU32(zip, e.localSize(), 50000);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::string zip = buildZip({{"big.bin", patternBytes(40000), damage.compression}, {"small.txt", "intact"}});
        damage.apply(zip, locateEntry(zip, "big.bin"));
        const auto archive = openBytes(zip);
        ASSERT_TRUE(archive);

        const auto damaged = archive->entry("big.bin");
        std::istream* stream = damaged->decompressionStream();
        ASSERT_TRUE(stream);
        // The bytes read are of no interest here; reading to the end is what brings the stream
        // into its final state.
        readToEnd(*stream);
        EXPECT_TRUE(stream->bad());

        // Damage in one entry must not spill over: its neighbour in the same archive still reads
        // whole.
        const auto small = archive->entry("small.txt");
        std::istream* intact = small->decompressionStream();
        ASSERT_TRUE(intact);
        EXPECT_EQ(readToEnd(*intact), "intact");
        EXPECT_FALSE(intact->bad());
    }
}

} // namespace
